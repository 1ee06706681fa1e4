// The seeded private stream: its start from a seed, its Gaussian source and its instantiation of randn.
#include "seeded_uniform.h"

#include "glibc_random.h"
#include "randn.h"

FeedbackBuffer wordsAfterSeed(uint32_t seed)
{
    GlibcRandom g;
    glibcRandomSeed(g, seed);
    // The ring read from the next word's place on: oldest word first.
    uint32_t state[kRandLongLag];
    for (int32_t j = 0; j < kRandLongLag; ++j)
        state[j] = g.ring[(g.position + j) % kRandLongLag];
    FeedbackBuffer words;
    startFeedbackBuffer(words, state);
    return words;
}

GaussianSource<SeededUniform> seededSource(uint32_t seed)
{
    GaussianSource<SeededUniform> source;
    source.uniform.words = wordsAfterSeed(seed);
    return source;
}

template double randn<SeededUniform>(GaussianSource<SeededUniform>&, double, double);
