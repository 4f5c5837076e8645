/*
 * Steps the calling thread's state and returns its bits 16 to 30.
 */
#include "minigames/minigamerandom.h"

namespace {

thread_local uint32_t state = 1;

}  // namespace

int32_t MiniGameRandom::Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7fffu);
}

void MiniGameRandom::Seed(uint32_t seed) { state = seed; }
