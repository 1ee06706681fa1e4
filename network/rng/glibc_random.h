// The GNU C library's rand() sequence (its additive feedback generator),
// built in: the plug-in's stream on platforms whose RAND_MAX is not
// 2147483647 (there the polar method as written would reject every
// attempt), and the private stream of a call given a seed.
#pragma once

#include <cstdint>

// The last 31 words of the recurrence r[i] = r[i-3] + r[i-31] (mod 2^32) are
// kept in a ring; each output is the newest word shifted right by one.
struct GlibcRandom {
    uint32_t ring[31] = {};  // r[i-31] .. r[i-1], word r[j] at ring[j % 31]
    int32_t position = -1;   // i % 31 for the next word; -1: not yet seeded,
                             // then the first draw seeds it with 1, the default
};
int32_t glibcRandomNext(GlibcRandom& g);
// The state in which rand() is after srand(seed); seed 0 acts as 1, as there.
void glibcRandomSeed(GlibcRandom& g, uint32_t seed);
