/*
 * Registers PauseAllSounds as a Messaging::Message under code "paso" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/pauseallsounds.h"

VANTRIS_IMPLEMENT_CLASS(Audio::PauseAllSounds, "paso", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::PauseAllSounds)

namespace Audio {

PauseAllSounds::PauseAllSounds() = default;

}  // namespace Audio
