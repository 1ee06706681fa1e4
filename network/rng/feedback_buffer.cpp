// rand()'s sequence in blocks: the words made, handed out, handed back and skipped.
#include "feedback_buffer.h"

#include <cassert>
#include <cstring>

#include "vector_passes.h"

// The loop vectoriser for the hand-out of words (the bits do not depend on it).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace {

constexpr int32_t kHistoryWords = static_cast<int32_t>(sizeof(FeedbackBuffer::history) / sizeof(uint32_t));
static_assert(kHistoryWords >= kRandLongLag + kRandMaxHandBack + 2 * kRandBlockWords,
              "room for the state, the hand-back window and two blocks");

// Makes at least `need` (<= kRandBlockWords) words available from `next` on.
void ensureWords(FeedbackBuffer& b, int32_t need)
{
    if (b.end - b.next >= need)
        return;
    if (b.end + kRandBlockWords > kHistoryWords) {
        // Keep the state and the hand-back window; drop older words.
        int32_t from = b.next - kRandLongLag - kRandMaxHandBack;
        if (from < 0)
            from = 0;
        std::memmove(b.history, b.history + from, static_cast<size_t>(b.end - from) * sizeof(uint32_t));
        b.next -= from;
        b.end -= from;
    }
    makeFeedbackWords(b.history, b.end, b.end + kRandBlockWords);
    b.end += kRandBlockWords;
}

}  // namespace

void makeFeedbackWords(uint32_t* h, int32_t from, int32_t to)
{
    static_assert(kRandShortLag == 3 && kRandLongLag == 31, "the lags the vector passes make words with");
    assert(from >= kRandLongLag);
    // Right after a start or a jump only the 31 words of the state are there.
    int32_t k = from;
    for (; k < kFeedbackHistory && k < to; ++k)
        h[k] = h[k - kRandLongLag] + h[k - kRandShortLag];
    extendAdditiveFeedback(h, k, to);
}

void startFeedbackBuffer(FeedbackBuffer& b, const uint32_t* state)
{
    for (int32_t j = 0; j < kRandLongLag; ++j)
        b.history[j] = state[j];
    b.next = kRandLongLag;
    b.end = kRandLongLag;
    b.advanced = 0;
}

void skipFeedbackWords(FeedbackBuffer& b, int64_t count, const uint32_t* stateAfter)
{
    assert(count >= 0);
    const int64_t advanced = b.advanced + count;
    startFeedbackBuffer(b, stateAfter);
    b.advanced = advanced;
}

void drawFeedbackWords(FeedbackBuffer& b, int32_t* out, int32_t n)
{
    while (n > 0) {
        const int32_t piece = n < kRandBlockWords ? n : kRandBlockWords;
        ensureWords(b, piece);
        const uint32_t* h = b.history + b.next;
        for (int32_t k = 0; k < piece; ++k)
            out[k] = static_cast<int32_t>(h[k] >> 1);
        b.next += piece;
        b.advanced += piece;
        out += piece;
        n -= piece;
    }
}

void handBackFeedbackWords(FeedbackBuffer& b, int32_t n)
{
    assert(n >= 0 && n <= kRandMaxHandBack && n <= b.advanced);
    assert(b.next - n >= kRandLongLag);
    b.next -= n;
    b.advanced -= n;
}
