// Standard normal deviates for the network simulator: the Marsaglia polar
// method over a stream of uniform integers in 0 .. 2147483647.
//
// The uniform stream is a template parameter so that the plug-in's inner loop
// calls the C library's rand() directly (no indirect call per draw) while tests
// feed a scripted stream of their own through the same code. The core
// instantiates randn for LibcUniform here and for SeededUniform (a call's
// private stream from a seed) in seeded_uniform.cpp.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "rand_stream.h"

// The GNU C library's rand() sequence (its additive feedback generator): the
// plug-in's stream on platforms whose RAND_MAX is not 2147483647 (there the
// polar method as written would reject every attempt), and the private stream
// of a call given a seed. The last 31 words of the recurrence
// r[i] = r[i-3] + r[i-31] (mod 2^32) are kept in a ring; each output is the
// newest word shifted right by one.
struct GlibcRandom {
    uint32_t ring[31] = {};  // r[i-31] .. r[i-1], word r[j] at ring[j % 31]
    int32_t position = -1;   // i % 31 for the next word; -1: not yet seeded,
                             // then the first draw seeds it with 1, the default
};
int32_t glibcRandomNext(GlibcRandom& g);
// The state in which rand() is after srand(seed); seed 0 acts as 1, as there.
void glibcRandomSeed(GlibcRandom& g, uint32_t seed);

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
    if (u.stream.held) {
        int32_t word;
        drawRandWords(u.stream, &word, 1);
        return word;
    }
    return randWordThroughLibrary(u.stream);
#else
    return glibcRandomNext(u.fallback);
#endif
}

// Uniforms in blocks, for the batched time step. A stream that can take back
// words lets the step draw ahead and return what it did not use; any other
// stream is drawn only as far as the step certainly needs. A session brackets
// one simulation (for rand(): holding the library's state, see rand_stream.h).
template <class Uniform>
inline bool uniformHandsBack(const Uniform&)
{
    return false;
}
template <class Uniform>
inline void drawUniformBlock(Uniform& u, int32_t* out, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        out[k] = nextUniform(u);
}
template <class Uniform>
inline void handBackUniforms(Uniform&, int32_t)
{
}
// Whether the stream can be jumped ahead (feedback_jump.h): then threads
// make its words themselves from its state (uniformState, the raw words of
// the recurrence), and the stream moves on by skipUniforms.
template <class Uniform>
inline bool uniformJumps(const Uniform&)
{
    return false;
}
template <class Uniform>
inline const uint32_t* uniformState(const Uniform&)
{
    return nullptr;
}
template <class Uniform>
inline void skipUniforms(Uniform&, int64_t, const uint32_t*)
{
}
template <class Uniform>
inline void beginUniformSession(Uniform&)
{
}
template <class Uniform>
inline void endUniformSession(Uniform&)
{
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
inline const uint32_t* uniformState(const LibcUniform& u)
{
    return randStateWords(u.stream);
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

template <class Uniform>
struct GaussianSource {
    double X2 = 0.0;   // second deviate of the last pair, unscaled
    int32_t call = 0;  // 1 while X2 has not been handed out, else 0
    Uniform uniform;
};

// A normal deviate of mean mu and standard deviation sigma. Every other
// request hands out the cached second deviate of the previous pair, scaled by
// this request's own mu and sigma.
template <class Uniform>
double randn(GaussianSource<Uniform>& source, double mu, double sigma);
