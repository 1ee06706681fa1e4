// The deviates of a step on several threads: the rounds of polar attempts
// and the accepted attempts in pieces.
#include "threaded_deviates.h"

#include <algorithm>
#include <cmath>

#include "spin_wait.h"

namespace {

// Tests of the words drawn so far before a thread waiting for them yields
// its core: the words come block after block, so the wait is usually short.
constexpr int32_t kWordSpins = 1024;

// Waits until the calling thread has drawn the first `words` words of the
// round; it is drawing them meanwhile.
void awaitWords(const AttemptRound& round, int64_t words)
{
    spinUntil(kWordSpins, [&] { return round.wordsReady.load(std::memory_order_acquire) >= words; });
}

// The blocks of round item i: first .. last-1.
void blocksOfItem(const AttemptRound& round, int32_t i, int64_t& first, int64_t& last)
{
    const int64_t blocks = roundBlocks(round);
    first = blocks * i / round.items;
    last = blocks * (i + 1) / round.items;
}

// Attempts in block b of the round.
int32_t blockAttempts(const AttemptRound& round, int64_t b)
{
    const int64_t left = round.attempts - b * kMaxAttempts;
    return static_cast<int32_t>(left < kMaxAttempts ? left : kMaxAttempts);
}

// Block b's attempts from their words, tested, the accepted ones kept in
// order from the block's beginning on.
void testBlock(AttemptRound& round, DeviatePlan& plan, int64_t b, const int32_t* words, DeviateScratch& s)
{
    const int32_t n = blockAttempts(round, b);
    polarCandidates(words, n, s.U1, s.U2, s.W);
    // Straight into the step's arrays: the block's n places there are its own.
    const size_t kept = static_cast<size_t>(round.base + b * kMaxAttempts);
    round.blockAccepted[static_cast<size_t>(b)] =
        keepAccepted(s.U1, s.U2, s.W, n, &plan.U1[kept], &plan.U2[kept], &plan.W[kept], s.accepted);
}

}  // namespace

int64_t roundBlocks(const AttemptRound& round)
{
    return (round.attempts + kMaxAttempts - 1) / kMaxAttempts;
}

int64_t acceptedSoFar(const DeviatePlan& plan)
{
    return plan.pieceFirst[static_cast<size_t>(plan.pieces)];
}

void gatherAccepted(const DeviatePlan& plan, int64_t first, int32_t n, double* U1, double* U2, double* W)
{
    const auto last = plan.pieceFirst.begin() + plan.pieces + 1;
    size_t k = static_cast<size_t>(std::upper_bound(plan.pieceFirst.begin(), last, first) -
                                   plan.pieceFirst.begin()) - 1;
    for (int32_t q = 0; q < n; ++q) {
        const int64_t d = first + q;
        while (d >= plan.pieceFirst[k + 1])
            ++k;
        const size_t at = static_cast<size_t>(plan.piecePos[k] + (d - plan.pieceFirst[k]));
        U1[q] = plan.U1[at];
        U2[q] = plan.U2[at];
        W[q] = plan.W[at];
    }
}

PolarAttempt acceptedAttempt(const DeviatePlan& plan, int64_t k)
{
    PolarAttempt a;
    gatherAccepted(plan, k, 1, &a.U1, &a.U2, &a.W);
    return a;
}

void planRound(AttemptRound& round, const DeviatePlan& plan)
{
    const int64_t missing = plan.pairs - acceptedSoFar(plan);
    const bool another = round.rounds < kMaxRounds && missing >= kMinRoundAttempts &&
                         round.base + round.attempts + missing <= plan.attemptRoom;
    round.base += round.attempts;
    round.attempts = another ? missing : 0;
    round.wordsReady.store(0, std::memory_order_relaxed);
    if (another)
        ++round.rounds;
}

void testDrawnAttempts(AttemptRound& round, DeviatePlan& plan, int32_t i, DeviateScratch& s)
{
    int64_t first, last;
    blocksOfItem(round, i, first, last);
    for (int64_t b = first; b < last; ++b) {
        const int64_t a = b * kMaxAttempts;
        awaitWords(round, 2 * (a + blockAttempts(round, b)));
        testBlock(round, plan, b, round.words.data() + 2 * a, s);
    }
}

void testOwnAttempts(AttemptRound& round, DeviatePlan& plan, int32_t i, ThreadScratch& scratch)
{
    const int64_t blocks = roundBlocks(round);
    int64_t first, last;
    blocksOfItem(round, i, first, last);
    if (first == last)
        return;
    DeviateScratch& s = scratch.step.polar;
    // A block of attempts is a unit of jumps.
    jumpWords(scratch.ownWords, round.startState, first);
    for (int64_t b = first; b < last; ++b) {
        const int32_t n = blockAttempts(round, b);
        nextJumpedWords(scratch.ownWords, s.words, 2 * n);
        testBlock(round, plan, b, s.words, s);
    }
    if (last == blocks)
        jumpedState(scratch.ownWords, round.endState);
}

void collectRound(const AttemptRound& round, DeviatePlan& plan)
{
    int64_t have = acceptedSoFar(plan);
    const int64_t blocks = roundBlocks(round);
    for (int64_t b = 0; b < blocks; ++b) {
        plan.piecePos[static_cast<size_t>(plan.pieces)] = round.base + b * kMaxAttempts;
        have += round.blockAccepted[static_cast<size_t>(b)];
        plan.pieceFirst[static_cast<size_t>(++plan.pieces)] = have;
    }
}
