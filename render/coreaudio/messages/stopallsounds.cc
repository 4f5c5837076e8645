/*
 * Registers StopAllSounds as a Messaging::Message under code "stas" with a message id; its
 * constructor has nothing to set.
 */
#include "render/coreaudio/messages/stopallsounds.h"

VANTRIS_IMPLEMENT_CLASS(Audio::StopAllSounds, "stas", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::StopAllSounds)

namespace Audio {

StopAllSounds::StopAllSounds() = default;

}  // namespace Audio
