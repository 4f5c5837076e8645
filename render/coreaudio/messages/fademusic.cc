/*
 * Registers FadeMusic as a Messaging::Message under code "famu" with a message id; its constructor
 * keeps the header defaults.
 */
#include "render/coreaudio/messages/fademusic.h"

VANTRIS_IMPLEMENT_CLASS(Audio::FadeMusic, "famu", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::FadeMusic)

namespace Audio {

FadeMusic::FadeMusic() = default;

}  // namespace Audio
