// The plug-in's uniform stream over the C library's rand(), and what it
// offers the time step while the library's state is held (rand_stream.h).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "glibc_random.h"
#include "rand_stream.h"
#include "uniform_stream.h"

// The plug-in's uniform stream: rand() itself where its range is the one the
// polar method needs (its state is shared with every other caller of rand()),
// else the built-in copy of the glibc sequence. During a simulation the
// library's state may be held here and drawn inline (rand_stream.h).
struct LibcUniform {
#if RAND_MAX != 2147483647
    GlibcRandom fallback;
#else
    RandBlockStream stream;
#endif
};
inline int32_t nextUniform(LibcUniform& u)
{
#if RAND_MAX == 2147483647
    if (u.stream.held)
        return nextFeedbackWord(u.stream.words);
    return randWordThroughLibrary(u.stream);
#else
    return glibcRandomNext(u.fallback);
#endif
}

#if RAND_MAX == 2147483647
inline bool uniformHandsBack(const LibcUniform& u)
{
    return u.stream.held;
}
inline void drawUniformBlock(LibcUniform& u, int32_t* out, int32_t n)
{
    if (u.stream.held) {
        drawRandWords(u.stream, out, n);
        return;
    }
    for (int32_t k = 0; k < n; ++k)
        out[k] = randWordThroughLibrary(u.stream);
}
inline void handBackUniforms(LibcUniform& u, int32_t n)
{
    handBackRandWords(u.stream, n);
}
inline bool uniformJumps(const LibcUniform& u)
{
    return u.stream.held;
}
inline void copyUniformState(const LibcUniform& u, uint32_t* state)
{
    copyFeedbackState(u.stream.words, state);
}
inline void skipUniforms(LibcUniform& u, int64_t count, const uint32_t* stateAfter)
{
    skipRandWords(u.stream, count, stateAfter);
}
inline void beginUniformSession(LibcUniform& u)
{
    takeLibraryRand(u.stream);
}
inline void endUniformSession(LibcUniform& u)
{
    if (u.stream.held)
        giveBackLibraryRand(u.stream);
}
#endif
