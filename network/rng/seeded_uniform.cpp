// The seeded private stream's Gaussian source and its instantiation of randn.
#include "seeded_uniform.h"

#include "randn.h"

GaussianSource<SeededUniform> seededSource(uint32_t seed)
{
    GaussianSource<SeededUniform> source;
    glibcRandomSeed(source.uniform.random, seed);
    return source;
}

template double randn<SeededUniform>(GaussianSource<SeededUniform>&, double, double);
