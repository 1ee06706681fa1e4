// A uniform stream for the simulator core's tests: a fixed list of integers
// handed out in order and repeated from the start once used up, with a count
// of every draw, so a test can say exactly which integers the generator
// consumed. The core's templates are instantiated for it in
// scripted_instances.cpp.
#pragma once

#include <atomic>
#include <cstdint>

#include "rng/gaussian_source.h"

struct ScriptedUniform {
    const int32_t* values = nullptr;  // length entries, each in 0 .. 2147483647
    int32_t length = 0;               // at least 1
    int32_t position = 0;             // index of the next value
    int64_t draws = 0;                // integers handed out so far
};

inline int32_t nextUniform(ScriptedUniform& u)
{
    const int32_t value = u.values[u.position];
    u.position = (u.position + 1 < u.length) ? u.position + 1 : 0;
    ++u.draws;
    return value;
}

// It can take words back, so the batched step may draw ahead.
inline bool uniformHandsBack(const ScriptedUniform&)
{
    return true;
}
inline void handBackUniforms(ScriptedUniform& u, int32_t n)
{
    u.position = static_cast<int32_t>(((static_cast<int64_t>(u.position) - n) % u.length + u.length) % u.length);
    u.draws -= n;
}

// A stream that cannot take words back (the step then draws no further than
// it needs): the library's default rand() sequence from the built-in
// replica, with a count of every draw. The count is atomic so that another
// thread may watch a run begin.
struct CountingUniform {
    GlibcRandom random;
    std::atomic<int64_t> draws{0};
};
inline int32_t nextUniform(CountingUniform& u)
{
    u.draws.fetch_add(1, std::memory_order_relaxed);
    return glibcRandomNext(u.random);
}
