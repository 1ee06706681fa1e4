// A private uniform stream for one run: the C library's rand() sequence from
// a seed of the caller's, produced by the built-in replica of the generator,
// so that the process's own rand() state is neither read nor moved.
#pragma once

#include <cstdint>

#include "gaussian_source.h"
#include "uniform_stream.h"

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

// It can be jumped ahead, so the threads of a run make their own stretches
// of its words: the state is the ring read from the next word's place on,
// oldest word first, and a jump writes the state after it back in the same
// order at the place the next word then has.
inline bool uniformJumps(const SeededUniform& u)
{
    return u.random.position >= 0;
}
inline void copyUniformState(const SeededUniform& u, uint32_t* state)
{
    const GlibcRandom& g = u.random;
    for (int32_t k = 0; k < 31; ++k)
        state[k] = g.ring[(g.position + k) % 31];
}
inline void skipUniforms(SeededUniform& u, int64_t count, const uint32_t* stateAfter)
{
    GlibcRandom& g = u.random;
    g.position = static_cast<int32_t>((g.position + count % 31) % 31);
    for (int32_t k = 0; k < 31; ++k)
        g.ring[(g.position + k) % 31] = stateAfter[k];
}
