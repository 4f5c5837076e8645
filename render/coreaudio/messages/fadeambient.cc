/*
 * Registers FadeAmbient as a Messaging::Message under code "faam" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/fadeambient.h"

VANTRIS_IMPLEMENT_CLASS(Audio::FadeAmbient, "faam", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::FadeAmbient)

namespace Audio {

FadeAmbient::FadeAmbient() = default;

}  // namespace Audio
