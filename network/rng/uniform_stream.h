// What a stream of uniform integers in 0 .. 2147483647 offers the deviates
// of the time step, with the defaults of a stream that offers nothing more
// than its next word (nextUniform, which every stream defines).
//
// A stream that can take back words lets the step draw ahead and return
// what it did not use; any other stream is drawn only as far as the step
// certainly needs. A stream that can be jumped ahead (feedback_jump.h)
// lets threads make its words themselves from its state. A session brackets
// a piece of a run (for rand(): holding the library's state, rand_stream.h).
#pragma once

#include <cstdint>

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
// Whether the stream can be jumped ahead: then copyUniformState gives the
// 31 raw words of the recurrence before its next word, and skipUniforms
// moves it on, given the state after the words skipped.
template <class Uniform>
inline bool uniformJumps(const Uniform&)
{
    return false;
}
template <class Uniform>
inline void copyUniformState(const Uniform&, uint32_t*)
{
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
