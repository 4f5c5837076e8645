/*
 * Registers AudioSound as a run-time class under the code AUSO.
 */
#include "render/coreaudio/audiosound.h"

VANTRIS_IMPLEMENT_CLASS(Audio::AudioSound, "AUSO", Audio::AudioSoundBase)
