// The deviates of a step on several threads: the blocks of polar attempts
// and the accepted attempts in pieces.
#include "threaded_deviates.h"

#include <algorithm>
#include <cmath>

namespace {

// Polar attempts planned for `pairs` pairs: the expected number (an attempt
// is accepted with probability pi/4). A step that needs more draws the few
// pairs still missing on the calling thread, which costs less than making
// spare attempts on every step.
int64_t attemptsPlanned(int64_t pairs)
{
    return static_cast<int64_t>(static_cast<double>(pairs) * (4.0 / 3.141592653589793)) + 16;
}

// Blocks of kMaxAttempts that hold the first `attempts` attempts.
int64_t blocksFor(int64_t attempts)
{
    return (attempts + kMaxAttempts - 1) / kMaxAttempts;
}

// The block boundary nearest to where the attempts are expected to give
// pair `pair`.
int64_t expectedBlockOf(int64_t pair)
{
    const double attempt = static_cast<double>(pair) * (4.0 / 3.141592653589793);
    return static_cast<int64_t>(attempt / kMaxAttempts + 0.5);
}

// Attempts in block b: the last one planned may be short.
int32_t blockAttempts(const AttemptBuffer& a, int64_t b)
{
    const int64_t left = a.attempts - b * kMaxAttempts;
    return static_cast<int32_t>(left < kMaxAttempts ? left : kMaxAttempts);
}

uint32_t* stateAt(AttemptBuffer& a, int64_t b)
{
    return &a.blockState[static_cast<size_t>(b) * kFeedbackWords];
}

// The jump from the step's start to block b, made on first use: items of
// one phase start at different blocks, and a phase's writes are seen by the
// next phase's items.
const uint32_t* jumpTo(AttemptBlocks& a, int64_t b)
{
    uint32_t* c = &a.jumps[static_cast<size_t>(b) * kFeedbackWords];
    if (a.jumpMade[static_cast<size_t>(b)] == 0) {
        jumpPolynomial(feedbackJump(), b, c);
        a.jumpMade[static_cast<size_t>(b)] = 1;
    }
    return c;
}

}  // namespace

void setUpDeviates(int32_t Ntot, int32_t groups, DeviatePlan& plan, AttemptBlocks& a)
{
    const int64_t pairs = static_cast<int64_t>(Ntot) / 2 + 2;
    a.room = blocksFor(attemptsPlanned(pairs)) + 1;
    const size_t attemptRoom = static_cast<size_t>(a.room) * kMaxAttempts;
    for (AttemptBuffer& made : a.made) {
        made.attempts = 0;
        made.blocks = 0;
        made.U1.assign(attemptRoom, 0.0);
        made.U2.assign(made.U1.size(), 0.0);
        made.acceptedAt.assign(attemptRoom, 0);
        made.blockAccepted.assign(static_cast<size_t>(a.room), 0);
        made.blockState.assign((static_cast<size_t>(a.room) + 1) * kFeedbackWords, 0);
    }
    a.next = 0;
    plan.tailPos = static_cast<int64_t>(attemptRoom);
    plan.tailU1.assign(static_cast<size_t>(pairs), 0.0);
    plan.tailU2.assign(plan.tailU1.size(), 0.0);
    plan.pieceFirst.assign(static_cast<size_t>(a.room) + 2, 0);
    plan.piecePos.assign(static_cast<size_t>(a.room) + 1, 0);
    plan.from = &a.made[0];
    a.blockFirst.assign(static_cast<size_t>(groups) + 1, 0);
    a.jumps.assign(static_cast<size_t>(a.room) * kFeedbackWords, 0);
    a.jumpMade.assign(static_cast<size_t>(a.room), 0);
    plan.pairs = -1;
}

void gatherAccepted(const DeviatePlan& plan, int64_t first, int32_t n, double* U1, double* U2, double* W)
{
    const auto last = plan.pieceFirst.begin() + plan.pieces + 1;
    size_t k = static_cast<size_t>(std::upper_bound(plan.pieceFirst.begin(), last, first) -
                                   plan.pieceFirst.begin()) - 1;
    for (int32_t q = 0; q < n;) {
        while (first + q >= plan.pieceFirst[k + 1])
            ++k;
        // The rest of piece k, or as much of it as is asked.
        const int64_t d = first + q;
        const int64_t inPiece = plan.pieceFirst[k + 1] - d;
        const int32_t take = static_cast<int32_t>(inPiece < n - q ? inPiece : n - q);
        const int64_t pos = plan.piecePos[k] + (d - plan.pieceFirst[k]);
        const bool tail = pos >= plan.tailPos;
        const size_t at = static_cast<size_t>(tail ? pos - plan.tailPos : pos);
        const double* fromU1 = tail ? plan.tailU1.data() : plan.from->U1.data();
        const double* fromU2 = tail ? plan.tailU2.data() : plan.from->U2.data();
        // W formed again as polarCandidates forms it, the same bits: a third
        // less to store and read back than keeping it.
        for (int32_t j = 0; j < take; ++j) {
            const double u1 = fromU1[at + j];
            const double u2 = fromU2[at + j];
            U1[q + j] = u1;
            U2[q + j] = u2;
            W[q + j] = u1 * u1 + u2 * u2;
        }
        q += take;
    }
}

PolarAttempt acceptedAttempt(const DeviatePlan& plan, int64_t k)
{
    PolarAttempt a;
    gatherAccepted(plan, k, 1, &a.U1, &a.U2, &a.W);
    return a;
}

void planBlocks(const StepLists& lists, const DeviatePlan& plan, AttemptBlocks& a)
{
    AttemptBuffer& made = a.made[a.next];
    const int32_t groups = lists.groups;
    if (!a.byJump) {
        made.blocks = 0;
        made.attempts = 0;
        std::fill(a.blockFirst.begin(), a.blockFirst.end(), 0);
        return;
    }
    // Before the first step the plan holds no pairs yet (pairs < 0).
    const bool first = plan.pairs < 0;
    const int64_t Ntot = lists.runStart.back();
    const int64_t pairs = first ? Ntot / 2 + 1 : plan.pairs;
    const size_t runs = plan.firstDeviate.size();
    made.attempts = std::min(attemptsPlanned(pairs), a.room * kMaxAttempts);
    made.blocks = blocksFor(made.attempts);
    a.blockFirst[0] = 0;
    for (int32_t g = 1; g < groups; ++g) {
        const size_t r = static_cast<size_t>(lists.firstRunOf[g]);
        const int64_t deviate = first ? lists.runStart[r] : (r < runs ? plan.firstDeviate[r] : plan.deviateEnd);
        const int64_t pair = deviate / 2;
        a.blockFirst[g] = std::clamp(expectedBlockOf(pair), a.blockFirst[g - 1], made.blocks);
    }
    a.blockFirst[groups] = made.blocks;
}

void makeBlocksOfItem(AttemptBlocks& a, int32_t g, ThreadScratch& scratch)
{
    AttemptBuffer& made = a.made[a.next];
    const int64_t first = a.blockFirst[g];
    const int64_t last = a.blockFirst[g + 1];
    if (first == last)
        return;
    JumpedWords& w = scratch.ownWords;
    DeviateScratch& s = scratch.step.polar;
    if (first == 0)
        startWordsAt(w, a.startState);
    else
        jumpWordsBy(w, a.startState, jumpTo(a, first));
    for (int64_t b = first; b < last; ++b) {
        const int32_t n = blockAttempts(made, b);
        jumpedState(w, stateAt(made, b));
        nextJumpedWords(w, s.words, 2 * n);
        polarCandidates(s.words, n, s.U1, s.U2, s.W);
        // Straight into the buffer: the block's places there are its own.
        const size_t kept = static_cast<size_t>(b * kMaxAttempts);
        made.blockAccepted[static_cast<size_t>(b)] = keepAccepted(
            s.U1, s.U2, s.W, n, &made.U1[kept], &made.U2[kept], s.keptW, &made.acceptedAt[kept]);
    }
    if (last == made.blocks)
        jumpedState(w, stateAt(made, last));
}

AttemptBuffer& takeStepAttempts(AttemptBlocks& a, DeviatePlan& plan)
{
    AttemptBuffer& made = a.made[a.next];
    plan.from = &made;
    a.next ^= 1;
    return made;
}

int64_t collectBlocks(const AttemptBuffer& made, DeviatePlan& plan)
{
    int64_t have = 0;
    for (int64_t b = 0; b < made.blocks && have < plan.pairs; ++b) {
        plan.piecePos[static_cast<size_t>(plan.pieces)] = b * kMaxAttempts;
        have += made.blockAccepted[static_cast<size_t>(b)];
        plan.pieceFirst[static_cast<size_t>(++plan.pieces)] = std::min(have, plan.pairs);
    }
    return have;
}

int64_t stateAfterLastPair(const AttemptBuffer& made, const DeviatePlan& plan, JumpedWords& w, DeviateScratch& s,
                           uint32_t* state)
{
    // The last piece holds the last pair; pieces are the blocks in order.
    const int64_t b = plan.pieces - 1;
    const int64_t k = plan.pairs - 1 - plan.pieceFirst[static_cast<size_t>(b)];
    const int32_t attempt = made.acceptedAt[static_cast<size_t>(b * kMaxAttempts + k)];
    const int32_t words = 2 * (attempt + 1);
    startWordsAt(w, &made.blockState[static_cast<size_t>(b) * kFeedbackWords]);
    nextJumpedWords(w, s.words, words);
    jumpedState(w, state);
    return b * kJumpUnit + words;
}
