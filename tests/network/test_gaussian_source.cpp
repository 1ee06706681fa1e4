#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "gnu_rand.h"
#include "rng/feedback_jump.h"
#include "rng/gaussian_source.h"
#include "scripted_uniform.h"
#include "rng/seeded_uniform.h"

namespace {

double uniformOf(int32_t r)
{
    return (static_cast<double>(r) / 2147483647.0) * 2 - 1.0;
}

// The pair of unscaled deviates of an accepted attempt, written out here.
struct Pair {
    double first;
    double second;
};
Pair polarPair(int32_t r1, int32_t r2)
{
    const double u1 = uniformOf(r1);
    const double u2 = uniformOf(r2);
    const double w = u1 * u1 + u2 * u2;
    const double mult = std::sqrt((std::log(w) * -2.0) / w);
    return {u1 * mult, u2 * mult};
}

GaussianSource<ScriptedUniform> sourceOver(const std::vector<int32_t>& script)
{
    GaussianSource<ScriptedUniform> source;
    source.uniform.values = script.data();
    source.uniform.length = static_cast<int32_t>(script.size());
    return source;
}

// U1 ~ 0.3 and U2 ~ 0.4: W ~ 0.25, mult = sqrt(8 ln 4) ~ 3.3302184446.
constexpr int32_t kR1 = 1395864371;
constexpr int32_t kR2 = 1503238553;

TEST(GaussianSource, FirstRequestDrawsAPairAndTheSecondHandsOutItsOtherHalf)
{
    const std::vector<int32_t> script = {kR1, kR2};
    auto source = sourceOver(script);
    const Pair pair = polarPair(kR1, kR2);

    const double first = randn(source, 0.0, 1.0);
    EXPECT_EQ(first, pair.first);
    EXPECT_NEAR(first, 0.3 * 3.3302184446, 1e-8);
    EXPECT_EQ(source.uniform.draws, 2);
    EXPECT_EQ(source.call, 1);

    // The cached half is scaled by the later request's own mu and sigma.
    const double second = randn(source, 3.0, 2.0);
    EXPECT_EQ(second, pair.second * 2.0 + 3.0);
    EXPECT_NEAR(second, 0.4 * 3.3302184446 * 2.0 + 3.0, 1e-8);
    EXPECT_EQ(source.uniform.draws, 2);
    EXPECT_EQ(source.call, 0);
    EXPECT_EQ(source.X2, pair.second);
}

TEST(GaussianSource, GeneratedDeviateIsScaledProductFirst)
{
    const std::vector<int32_t> script = {kR1, kR2};
    auto source = sourceOver(script);
    const Pair pair = polarPair(kR1, kR2);
    EXPECT_EQ(randn(source, -1.25, 0.7), pair.first * 0.7 + -1.25);
}

TEST(GaussianSource, RejectsAttemptsOnOrOutsideTheUnitCircle)
{
    // 1073741824 gives U ~ 4.7e-10: with the other U exactly -1 or 1 the sum
    // rounds to 1.0 and is rejected; with U = -1 + 9.3e-10 (integer 1) it is
    // below 1 and accepted.
    struct Case {
        const char* what;
        std::vector<int32_t> script;
        int64_t draws;
        int32_t r1;
        int32_t r2;
    };
    const std::vector<Case> cases = {
        {"0 as U1", {0, 1073741824, kR1, kR2}, 4, kR1, kR2},
        {"2147483647 as U1", {2147483647, 1073741824, kR1, kR2}, 4, kR1, kR2},
        {"0 as U2", {1073741824, 0, kR1, kR2}, 4, kR1, kR2},
        {"2147483647 as U2", {1073741824, 2147483647, kR1, kR2}, 4, kR1, kR2},
        {"both far out, then 0", {2147483000, 2147483000, 0, 0, kR1, kR2}, 6, kR1, kR2},
        {"1 is inside", {1, 1073741824, kR1, kR2}, 2, 1, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = sourceOver(c.script);
        const Pair pair = polarPair(c.r1, c.r2);
        EXPECT_EQ(randn(source, 0.0, 1.0), pair.first);
        EXPECT_EQ(source.uniform.draws, c.draws);
        EXPECT_EQ(source.X2, pair.second);
    }
    EXPECT_EQ(uniformOf(0), -1.0);
    EXPECT_EQ(uniformOf(2147483647), 1.0);
}

TEST(GaussianSource, ZeroSigmaGivesMuAndStillAdvances)
{
    const std::vector<int32_t> script = {kR1, kR2};
    auto source = sourceOver(script);
    EXPECT_EQ(randn(source, 5.0, 0.0), 5.0);
    EXPECT_EQ(source.call, 1);
    EXPECT_EQ(randn(source, 5.0, 0.0), 5.0);
    EXPECT_EQ(source.call, 0);
    EXPECT_EQ(source.uniform.draws, 2);
    randn(source, 0.0, 1.0);
    EXPECT_EQ(source.uniform.draws, 4);
}

TEST(GaussianSource, RequestsAlternateBetweenGeneratingAndCached)
{
    const std::vector<int32_t> script = {kR1, kR2, 536870912, 1181116006};
    auto source = sourceOver(script);
    const Pair a = polarPair(kR1, kR2);
    const Pair b = polarPair(536870912, 1181116006);
    const double expected[] = {a.first, a.second, b.first, b.second, a.first};
    const int64_t draws[] = {2, 2, 4, 4, 6};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(randn(source, 0.0, 1.0), expected[k]) << "request " << k;
        EXPECT_EQ(source.uniform.draws, draws[k]) << "request " << k;
    }
}

TEST(GaussianSource, MatchesThePolarFormulaBitForBitOverManyPairs)
{
    // A few thousand integers from a plain congruential sequence; about one
    // attempt in five falls outside the unit circle. A change in the grouping
    // of any product shows in some of the values.
    std::vector<int32_t> script;
    uint32_t x = 12345;
    for (int k = 0; k < 4000; ++k) {
        x = x * 1103515245u + 12345u;
        script.push_back(static_cast<int32_t>(x & 0x7fffffffu));
    }
    const double mu = -0.3;
    const double sigma = 1.7;
    std::vector<double> expected;
    for (size_t k = 0; k + 1 < script.size(); k += 2) {
        const double u1 = uniformOf(script[k]);
        const double u2 = uniformOf(script[k + 1]);
        const double w = u1 * u1 + u2 * u2;
        if (w >= 1.0 || w == 0.0)
            continue;
        const Pair pair = polarPair(script[k], script[k + 1]);
        expected.push_back(pair.first * sigma + mu);
        expected.push_back(pair.second * sigma + mu);
    }
    ASSERT_GT(expected.size(), 2000u);
    ASSERT_LT(expected.size(), 3600u);
    auto source = sourceOver(script);
    for (size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(randn(source, mu, sigma), expected[k]) << "deviate " << k;
}

TEST(GlibcRandom, StartsWithTheLibrarysDefaultSequence)
{
    GlibcRandom g;
    EXPECT_EQ(glibcRandomNext(g), 1804289383);
    EXPECT_EQ(glibcRandomNext(g), 846930886);
    EXPECT_EQ(glibcRandomNext(g), 1681692777);
    EXPECT_EQ(glibcRandomNext(g), 1714636915);
}

// The library's generator itself, restarted with each seed: seed 0 acts as 1,
// and seeds of 2^31 and more enter its seeding as negative 32-bit words.
TEST(GlibcRandom, MatchesRandAfterSrandOverAMillionDraws)
{
    EIF_SKIP_UNLESS_GNU_RAND();
    const uint32_t seeds[] = {0u, 1u, 2u, 12345u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    for (uint32_t seed : seeds) {
        srand(seed);
        GlibcRandom g;
        glibcRandomSeed(g, seed);
        int mismatches = 0;
        for (int k = 0; k < 1000000; ++k) {
            const int expected = rand();
            const int32_t got = glibcRandomNext(g);
            if (got != expected && ++mismatches <= 3)
                ADD_FAILURE() << "seed " << seed << ", draw " << k << ": " << got << " instead of " << expected;
        }
        EXPECT_EQ(mismatches, 0) << "seed " << seed;
    }
}

// Without a seed the replica starts where a process's rand() starts.
TEST(GlibcRandom, UnseededStartsLikeSeedOne)
{
    GlibcRandom unseeded;
    GlibcRandom seeded;
    glibcRandomSeed(seeded, 1);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(glibcRandomNext(unseeded), glibcRandomNext(seeded)) << "draw " << k;
}

// A seeded source: the deviates of a source over rand() after srand(seed),
// from an empty cache, pair by pair.
TEST(SeededUniform, GivesTheDeviatesOfRandAfterSrand)
{
    EIF_SKIP_UNLESS_GNU_RAND();
    for (uint32_t seed : {0u, 7u, 2147483648u, 4294967295u}) {
        srand(seed);
        GaussianSource<LibcUniform> reference;
        GaussianSource<SeededUniform> seeded = seededSource(seed);
        EXPECT_EQ(seeded.call, 0);
        for (int k = 0; k < 10001; ++k)
            ASSERT_EQ(randn(seeded, 0.5, 2.0), randn(reference, 0.5, 2.0)) << "seed " << seed << ", deviate " << k;
        EXPECT_EQ(seeded.call, reference.call);
        EXPECT_EQ(seeded.X2, reference.X2);
    }
}

// Words handed back to a seeded stream come out again, and the words after
// them are rand()'s, for hand-backs of every size the batched step uses,
// and draws across the end of a block of words made.
TEST(SeededUniform, HandedBackWordsComeOutAgain)
{
    EIF_SKIP_UNLESS_GNU_RAND();
    srand(11);
    std::vector<int32_t> expected(4000);
    for (int32_t& w : expected)
        w = static_cast<int32_t>(rand());
    SeededUniform u = seededSource(11).uniform;
    ASSERT_TRUE(uniformHandsBack(u));
    size_t next = 0;  // index in expected of the stream's next word
    const int32_t draws[] = {1, 31, 7, 300, 64, 512, 2, 95, 1000, 700};
    const int32_t backs[] = {0, 31, 3, 299, 1, 512, 2, 30, 512, 0};
    for (size_t k = 0; k < std::size(draws); ++k) {
        std::vector<int32_t> block(static_cast<size_t>(draws[k]));
        drawUniformBlock(u, block.data(), draws[k]);
        for (int32_t j = 0; j < draws[k]; ++j)
            ASSERT_EQ(block[static_cast<size_t>(j)], expected[next + static_cast<size_t>(j)]) << "block " << k;
        handBackUniforms(u, backs[k]);
        next += static_cast<size_t>(draws[k] - backs[k]);
    }
    for (int j = 0; j < 100; ++j)
        ASSERT_EQ(nextUniform(u), expected[next + static_cast<size_t>(j)]);
}

// The state a seeded stream gives for a jump, and the jump itself: from
// every place in the ring, jumped by the project's feedback jump, the
// stream goes on with the words rand() gives there after srand, and the
// state's own next words (by the recurrence) are the stream's next words.
TEST(SeededUniform, JumpsLandWhereRandsWordsGo)
{
    EIF_SKIP_UNLESS_GNU_RAND();
    const uint32_t seed = 2147483648u;
    const int64_t mostUnits = 9;
    srand(seed);
    std::vector<int32_t> expected(static_cast<size_t>(40 + 31 + 40 + mostUnits * kJumpUnit));
    for (int32_t& w : expected)
        w = static_cast<int32_t>(rand());
    // The words drawn before the state is taken: every place in the ring.
    for (int32_t drawn = 0; drawn < 40; ++drawn) {
        SCOPED_TRACE(drawn);
        for (int64_t units : {0, 1, 2, 9}) {
            SCOPED_TRACE(units);
            SeededUniform u = seededSource(seed).uniform;
            for (int32_t k = 0; k < drawn; ++k)
                ASSERT_EQ(nextUniform(u), expected[static_cast<size_t>(k)]);
            ASSERT_TRUE(uniformJumps(u));
            uint32_t state[kFeedbackWords];
            copyUniformState(u, state);
            std::vector<uint32_t> r(state, state + kFeedbackWords);
            for (int32_t k = 0; k < 40; ++k)
                r.push_back(r[r.size() - 3] + r[r.size() - 31]);
            for (int32_t k = 0; k < 40; ++k)
                ASSERT_EQ(static_cast<int32_t>(r[static_cast<size_t>(kFeedbackWords + k)] >> 1),
                          expected[static_cast<size_t>(drawn + k)])
                    << "word " << k << " by the recurrence from the state";
            uint32_t after[kFeedbackWords];
            jumpFeedback(feedbackJump(), state, units, after);
            skipUniforms(u, units * kJumpUnit, after);
            const size_t next = static_cast<size_t>(drawn + units * kJumpUnit);
            for (size_t k = 0; k < 40; ++k)
                ASSERT_EQ(nextUniform(u), expected[next + k]) << "word " << k << " after the jump";
            // Words drawn after a jump are handed back as any others.
            handBackUniforms(u, 40);
            for (size_t k = 0; k < 40; ++k)
                ASSERT_EQ(nextUniform(u), expected[next + k]) << "word " << k << " handed back";
        }
    }
}

// A stream made without a seed is seed 1's, as the replica without a seed.
TEST(SeededUniform, UnseededGivesTheWordsOfSeedOne)
{
    SeededUniform u;
    GlibcRandom g;
    for (int k = 0; k < 3000; ++k)
        ASSERT_EQ(nextUniform(u), glibcRandomNext(g)) << "draw " << k;
}

TEST(LibcUniform, DrawsFromRandItself)
{
    srand(1);
    const int first = rand();
    const int second = rand();
    srand(1);
    LibcUniform u;
    EXPECT_EQ(nextUniform(u), first);
    EXPECT_EQ(nextUniform(u), second);
}

}  // namespace
