// A thread's own stretch of the words of a stream that jumps.
#include "jumped_words.h"

#include "feedback_buffer.h"

void jumpWordsBy(JumpedWords& w, const uint32_t* start, const uint32_t* c)
{
    w.from = kFeedbackWords;
    applyFeedbackJump(c, start, w.h);
}

void startWordsAt(JumpedWords& w, const uint32_t* start)
{
    w.from = kFeedbackWords;
    for (int32_t j = 0; j < kFeedbackWords; ++j)
        w.h[j] = start[j];
}

void nextJumpedWords(JumpedWords& w, int32_t* out, int32_t n)
{
    uint32_t* h = w.h;
    const int32_t from = w.from;
    makeFeedbackWords(h, from, from + n);
    for (int32_t k = 0; k < n; ++k)
        out[k] = static_cast<int32_t>(h[from + k] >> 1);
    // The newest words become those before the next ones.
    const int32_t keep = from + n < kFeedbackHistory ? from + n : kFeedbackHistory;
    for (int32_t k = 0; k < keep; ++k)
        h[k] = h[from + n - keep + k];
    w.from = keep;
}

void jumpedState(const JumpedWords& w, uint32_t* state)
{
    for (int32_t j = 0; j < kFeedbackWords; ++j)
        state[j] = w.h[w.from - kFeedbackWords + j];
}
