/*
 * Registers StopEffect as a Messaging::Message under code "stef" with a message id; its
 * constructor has nothing to set.
 */
#include "render/coreaudio/messages/stopeffect.h"

VANTRIS_IMPLEMENT_CLASS(Audio::StopEffect, "stef", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::StopEffect)

namespace Audio {

StopEffect::StopEffect() = default;

}  // namespace Audio
