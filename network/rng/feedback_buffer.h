// The words of rand()'s additive feedback sequence made in blocks and
// handed out from a buffer: drawn, handed back, and moved on by a jump. The
// stream over the library's own state (rand_stream.h) and the seeded
// private stream (seeded_uniform.h) both draw through one.
//
// Word r[i] = r[i-3] + r[i-31] (mod 2^32) is handed out as r[i] >> 1.
#pragma once

#include <cstdint>

constexpr int32_t kRandLongLag = 31;
constexpr int32_t kRandShortLag = 3;
// Words generated at once, and the most words a hand-back may return.
constexpr int32_t kRandBlockWords = 1024;
constexpr int32_t kRandMaxHandBack = 1024;

struct FeedbackBuffer {
    // Words of the recurrence in order: history[k] is r[base + k]. The 31
    // words before `next` are the state; words from `next` to `end` are
    // generated but not yet handed out. Room for several blocks, so that
    // the words kept are moved back to the front only now and then.
    uint32_t history[kRandLongLag + kRandMaxHandBack + 8 * kRandBlockWords] = {};
    int32_t next = kRandLongLag;
    int32_t end = kRandLongLag;
    int64_t advanced = 0;  // words handed out (less those handed back) since the start
};

// At the state `state` (the 31 raw words before the next one), nothing
// handed out yet.
void startFeedbackBuffer(FeedbackBuffer& b, const uint32_t* state);

// The next n words of the sequence (each in 0 .. 2147483647).
void drawFeedbackWords(FeedbackBuffer& b, int32_t* out, int32_t n);

// The next word, inline while the buffer has it.
inline int32_t nextFeedbackWord(FeedbackBuffer& b)
{
    if (b.next < b.end) {
        ++b.advanced;
        return static_cast<int32_t>(b.history[b.next++] >> 1);
    }
    int32_t word;
    drawFeedbackWords(b, &word, 1);
    return word;
}

// The 31 raw words before the next one handed out: the state, in place and
// copied out.
inline const uint32_t* feedbackState(const FeedbackBuffer& b)
{
    return b.history + b.next - kRandLongLag;
}
inline void copyFeedbackState(const FeedbackBuffer& b, uint32_t* state)
{
    const uint32_t* words = feedbackState(b);
    for (int32_t j = 0; j < kRandLongLag; ++j)
        state[j] = words[j];
}

// Moves on by `count` words without handing them out, given the state at
// that point (made by jumping ahead); words before it can no longer be
// handed back.
void skipFeedbackWords(FeedbackBuffer& b, int64_t count, const uint32_t* stateAfter);

// Returns the last n words drawn, unused: the next draw hands them out
// again. n <= kRandMaxHandBack and no more than were drawn since the start
// or the last skip.
void handBackFeedbackWords(FeedbackBuffer& b, int32_t n);

// Words from .. to-1 of the recurrence into h (raw 32-bit words), from
// those before them; from >= kRandLongLag.
void makeFeedbackWords(uint32_t* h, int32_t from, int32_t to);
