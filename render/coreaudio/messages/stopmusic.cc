/*
 * Registers StopMusic as a Messaging::Message under code "stmu" with a message id; its constructor
 * has nothing to set.
 */
#include "render/coreaudio/messages/stopmusic.h"

VANTRIS_IMPLEMENT_CLASS(Audio::StopMusic, "stmu", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::StopMusic)

namespace Audio {

StopMusic::StopMusic() = default;

}  // namespace Audio
