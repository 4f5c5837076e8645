/*
 * Registers AudioServer, which keeps its base's behaviour unchanged.
 */
#include "render/coreaudio/audioserver.h"

VANTRIS_IMPLEMENT_CLASS(Audio::AudioServer, "AUSE", Audio::AudioServerBase)
