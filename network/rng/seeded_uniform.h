// A private uniform stream for one run: the C library's rand() sequence from
// a seed of the caller's, made here from the library's seeding, so that the
// process's own rand() state is neither read nor moved.
#pragma once

#include <cstdint>

#include "feedback_buffer.h"
#include "gaussian_source.h"
#include "uniform_stream.h"

// The words rand() gives after srand(seed) (seed 0 acts as 1, as there).
FeedbackBuffer wordsAfterSeed(uint32_t seed);

// Its words are made in blocks and handed out from a buffer, as those of
// the library's own state are while a run holds it. Without a seed it is
// the sequence of seed 1, where a process's rand() starts.
struct SeededUniform {
    FeedbackBuffer words = wordsAfterSeed(1);
};
inline int32_t nextUniform(SeededUniform& u)
{
    return nextFeedbackWord(u.words);
}
inline void drawUniformBlock(SeededUniform& u, int32_t* out, int32_t n)
{
    drawFeedbackWords(u.words, out, n);
}

// A source whose uniforms are those rand() gives after srand(seed), with no
// cached deviate: the first request generates a pair.
GaussianSource<SeededUniform> seededSource(uint32_t seed);

// It can take words back, so the batched step may draw ahead.
inline bool uniformHandsBack(const SeededUniform&)
{
    return true;
}
inline void handBackUniforms(SeededUniform& u, int32_t n)
{
    handBackFeedbackWords(u.words, n);
}

// It can be jumped ahead, so the threads of a run make their own stretches
// of its words.
inline bool uniformJumps(const SeededUniform&)
{
    return true;
}
inline void copyUniformState(const SeededUniform& u, uint32_t* state)
{
    copyFeedbackState(u.words, state);
}
inline void skipUniforms(SeededUniform& u, int64_t count, const uint32_t* stateAfter)
{
    skipFeedbackWords(u.words, count, stateAfter);
}
