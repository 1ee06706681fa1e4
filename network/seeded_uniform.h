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
