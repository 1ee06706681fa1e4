// A thread's own stretch of the words of a stream that jumps
// (uniformJumps, uniform_stream.h): made from the stream's state at some
// point, first moved on by whole units of kJumpUnit words without making
// the words in between, then word by word as the stream would hand them out.
#pragma once

#include <cstdint>

#include "feedback_jump.h"
#include "vector_passes.h"  // kFeedbackHistory

struct JumpedWords {
    // Raw words of the recurrence: h[from-31 .. from-1] is the state before
    // the next word, with room for the words before it that the vector
    // builds make the next ones from, and for one unit of new words.
    uint32_t h[kFeedbackHistory + kJumpUnit];
    int32_t from = kFeedbackWords;
};

// At the state `start` (its 31 raw words) jumped ahead by the jump
// polynomial c (feedback_jump.h).
void jumpWordsBy(JumpedWords& w, const uint32_t* start, const uint32_t* c);
// At the state `start` itself.
void startWordsAt(JumpedWords& w, const uint32_t* start);

// The next n words (n <= kJumpUnit), each in 0 .. 2147483647.
void nextJumpedWords(JumpedWords& w, int32_t* out, int32_t n);

// The 31 raw words of the state after the words made so far.
void jumpedState(const JumpedWords& w, uint32_t* state);
