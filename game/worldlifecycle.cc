/*
 * Defines the storage that the singleton macro declares for WorldLifecycle.
 */
#include "game/worldlifecycle.h"

namespace BaseGameFeature {

VANTRIS_IMPLEMENT_SINGLETON(WorldLifecycle)

}  // namespace BaseGameFeature
