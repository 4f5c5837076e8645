/*
 * Registers IsAudioAvailable as a Messaging::Message under code "1243" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/isaudioavailable.h"

VANTRIS_IMPLEMENT_CLASS(Audio::IsAudioAvailable, "1243", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::IsAudioAvailable)

namespace Audio {

IsAudioAvailable::IsAudioAvailable() = default;

}  // namespace Audio
