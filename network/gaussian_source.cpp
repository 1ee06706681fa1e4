#include "gaussian_source.h"

#include "gaussian_source_impl.h"

namespace {

// Seed 1 spread over 31 words by r[i] = 16807 * r[i-1] mod (2^31 - 1); the
// product is formed in 64 bits, so it cannot overflow. Words 31 .. 33 repeat
// words 0 .. 2, which the ring already holds in their places.
void seedGlibcRandom(GlibcRandom& g)
{
    int64_t word = 1;
    g.ring[0] = 1;
    for (int i = 1; i < 31; ++i) {
        word = (16807 * word) % 2147483647;
        g.ring[i] = static_cast<uint32_t>(word);
    }
    g.position = 34 % 31;
    // The library throws away the first 310 words of the recurrence.
    for (int i = 0; i < 310; ++i)
        glibcRandomNext(g);
}

}  // namespace

int32_t glibcRandomNext(GlibcRandom& g)
{
    if (g.position < 0)
        seedGlibcRandom(g);
    const int32_t i = g.position;
    const int32_t threeBack = (i + 28) % 31;
    // ring[i] holds r[i-31] until it is overwritten with the new word.
    const uint32_t word = g.ring[i] + g.ring[threeBack];
    g.ring[i] = word;
    g.position = (i + 1) % 31;
    return static_cast<int32_t>(word >> 1);
}

template double randn<LibcUniform>(GaussianSource<LibcUniform>&, double, double);
