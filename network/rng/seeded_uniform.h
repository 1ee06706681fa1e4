// A private uniform stream for one run: the C library's rand() sequence from
// a seed of the caller's, produced by the built-in replica of the generator,
// so that the process's own rand() state is neither read nor moved.
#pragma once

#include <cstdint>

#include "gaussian_source.h"

struct SeededUniform {
    GlibcRandom random;
};
inline int32_t nextUniform(SeededUniform& u)
{
    return glibcRandomNext(u.random);
}

// A source whose uniforms are those rand() gives after srand(seed), with no
// cached deviate: the first request generates a pair.
GaussianSource<SeededUniform> seededSource(uint32_t seed);

// It can take words back, so the batched step may draw ahead: each word
// handed back is undrawn by the recurrence run backwards, r[i-31] = r[i] - r[i-3].
inline bool uniformHandsBack(const SeededUniform&)
{
    return true;
}
inline void handBackUniforms(SeededUniform& u, int32_t n)
{
    GlibcRandom& g = u.random;
    for (int32_t k = 0; k < n; ++k) {
        g.position = (g.position + 30) % 31;
        g.ring[g.position] = g.ring[g.position] - g.ring[(g.position + 28) % 31];
    }
}
