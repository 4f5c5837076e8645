/*
 * Registers SetupAudio as a Messaging::Message under code "saud" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/setupaudio.h"

VANTRIS_IMPLEMENT_CLASS(Audio::SetupAudio, "saud", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::SetupAudio)

namespace Audio {

SetupAudio::SetupAudio() = default;

}  // namespace Audio
