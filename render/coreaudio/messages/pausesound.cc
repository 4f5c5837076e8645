/*
 * Registers PauseSound as a Messaging::Message under code "psnd" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/pausesound.h"

VANTRIS_IMPLEMENT_CLASS(Audio::PauseSound, "psnd", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::PauseSound)

namespace Audio {

PauseSound::PauseSound() = default;

}  // namespace Audio
