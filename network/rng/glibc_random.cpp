// The built-in replica of the GNU C library's rand() sequence.
#include "glibc_random.h"

void glibcRandomSeed(GlibcRandom& g, uint32_t seed)
{
    if (seed == 0)
        seed = 1;
    // The library spreads the seed over 31 words by
    // r[i] = 16807 * r[i-1] mod (2^31 - 1), in Schrage's form, on signed
    // 32-bit words: a seed of 2^31 or more enters as a negative word, and the
    // truncating division then gives other words than a 64-bit product would.
    g.ring[0] = seed;
    int32_t word = static_cast<int32_t>(seed);
    for (int i = 1; i < 31; ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0)
            word += 2147483647;
        g.ring[i] = static_cast<uint32_t>(word);
    }
    // Words 31 .. 33 repeat words 0 .. 2, which the ring already holds in
    // their places; the library then throws away the next 310 words.
    g.position = 34 % 31;
    for (int i = 0; i < 310; ++i)
        glibcRandomNext(g);
}

int32_t glibcRandomNext(GlibcRandom& g)
{
    if (g.position < 0)
        glibcRandomSeed(g, 1);
    const int32_t i = g.position;
    const int32_t threeBack = (i + 28) % 31;
    // ring[i] holds r[i-31] until it is overwritten with the new word.
    const uint32_t word = g.ring[i] + g.ring[threeBack];
    g.ring[i] = word;
    g.position = (i + 1) % 31;
    return static_cast<int32_t>(word >> 1);
}
