/*
 * Registers PlayWave, derived from PlaySoundBase, under code "pwav" with its own message id; its
 * constructor keeps the header defaults.
 */
#include "render/coreaudio/messages/playwave.h"

VANTRIS_IMPLEMENT_CLASS(Audio::PlayWave, "pwav", Audio::PlaySoundBase)
VANTRIS_IMPLEMENT_MSGID(Audio::PlayWave)

namespace Audio {

PlayWave::PlayWave() = default;

}  // namespace Audio
