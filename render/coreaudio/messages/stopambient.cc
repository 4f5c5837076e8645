/*
 * Registers StopAmbient as a Messaging::Message under code "stam" with a message id; its
 * constructor has nothing to set.
 */
#include "render/coreaudio/messages/stopambient.h"

VANTRIS_IMPLEMENT_CLASS(Audio::StopAmbient, "stam", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::StopAmbient)

namespace Audio {

StopAmbient::StopAmbient() = default;

}  // namespace Audio
