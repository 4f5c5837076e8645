/*
 * Registers PlaySoundBase as a Messaging::Message under code "psba" with a message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/playsoundbase.h"

VANTRIS_IMPLEMENT_CLASS(Audio::PlaySoundBase, "psba", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::PlaySoundBase)

namespace Audio {

PlaySoundBase::PlaySoundBase() = default;

}  // namespace Audio
