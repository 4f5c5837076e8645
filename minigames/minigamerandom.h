// MiniGameRandom: the mini-games' random numbers, 0 to 32767, from a linear congruential
// generator whose state is per thread and starts at 1, so every run of the program draws
// the same numbers until a game seeds it, and no other thread disturbs the main thread's
// sequence.
#pragma once

#include <cstdint>

class MiniGameRandom {
public:
    static constexpr int32_t Max = 32767;

    /// The next number of the calling thread's sequence, 0 to Max.
    static int32_t Next();
    /// Restarts the calling thread's sequence from a seed.
    static void Seed(uint32_t seed);
};
