// Jumps in rand()'s additive feedback sequence against the sequence made
// word by word. (That rand() is this sequence: the threaded runs against
// rand() in test_small_network.cpp.)
#include <gtest/gtest.h>

#include <vector>

#include "every_vector_build.h"
#include "rng/feedback_jump.h"
#include "rng/jumped_words.h"

namespace {

// Words 0 .. count-1 of r[i] = r[i-3] + r[i-31] from 31 given ones.
std::vector<uint32_t> wordByWord(const std::vector<uint32_t>& first, int64_t count)
{
    std::vector<uint32_t> r(first);
    while (static_cast<int64_t>(r.size()) < count)
        r.push_back(r[r.size() - 3] + r[r.size() - 31]);
    return r;
}

// 31 words that use every bit (a xorshift sequence from x), so that a
// coefficient off by any amount shows.
std::vector<uint32_t> wordsOfEveryBit(uint32_t x)
{
    std::vector<uint32_t> words(kFeedbackWords);
    for (uint32_t& w : words) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        w = x;
    }
    return words;
}

TEST(FeedbackJump, LandsOnTheWordsMadeOneByOne)
{
    const std::vector<uint32_t> first = wordsOfEveryBit(2463534242u);
    const int64_t most = 70;
    const std::vector<uint32_t> r = wordByWord(first, kFeedbackWords + most * kJumpUnit);
    for (int64_t units : {0, 1, 2, 3, 5, 8, 13, 21, 34, 64, 69}) {
        SCOPED_TRACE(units);
        uint32_t after[kFeedbackWords];
        jumpFeedback(feedbackJump(), first.data(), units, after);
        for (int32_t j = 0; j < kFeedbackWords; ++j)
            ASSERT_EQ(after[j], r[static_cast<size_t>(units * kJumpUnit + j)]) << "word " << j;
    }
}

// A thread's words after a jump by a polynomial made once: every build's
// lanes give the words made one by one, and so do the words after them.
TEST(FeedbackJump, EveryBuildJumpsToTheWordsMadeOneByOne)
{
    const std::vector<uint32_t> first = wordsOfEveryBit(88172645u);
    const int64_t most = 40;
    const std::vector<uint32_t> r = wordByWord(first, kFeedbackWords + most * kJumpUnit + 64);
    inEveryVectorBuild([&] {
        for (int64_t units : {0, 1, 7, 39}) {
            SCOPED_TRACE(units);
            uint32_t c[kFeedbackWords];
            jumpPolynomial(feedbackJump(), units, c);
            JumpedWords w;
            jumpWordsBy(w, first.data(), c);
            int32_t out[64];
            nextJumpedWords(w, out, 64);
            for (int32_t j = 0; j < 64; ++j) {
                const uint32_t expected = r[static_cast<size_t>(kFeedbackWords + units * kJumpUnit + j)];
                ASSERT_EQ(out[j], static_cast<int32_t>(expected >> 1)) << "word " << j;
            }
        }
    });
}

}  // namespace
