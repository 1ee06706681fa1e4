// The deviates of a step on several threads, exactly those the one-thread
// step draws: the blocks of polar attempts planned a step ahead, made and
// tested by every thread in its look-ahead; before the step's phase, on the
// calling thread (B), where each run's deviates begin, the stream moved on
// past the attempts used, any pairs the blocks missed, and the common and
// cached deviates; and how a run takes its deviates from the accepted
// attempts in the phase.
#pragma once

#include <cstdint>

#include "rng/deviate_source.h"
#include "threaded_step_records.h"

// Room for the deviates of a step of Ntot neurons in `groups` groups.
void setUpDeviates(int32_t Ntot, int32_t groups, DeviatePlan& plan, AttemptBlocks& attempts);

// Accepted attempts first .. first+n-1 of the step into U1, U2, W.
void gatherAccepted(const DeviatePlan& plan, int64_t first, int32_t n, double* U1, double* U2, double* W);
// Accepted attempt k of the step.
PolarAttempt acceptedAttempt(const DeviatePlan& plan, int64_t k);

// Before the look-ahead: the blocks of the step ahead and each item's share
// of them, from the present step's pairs in the plan (or, before the first
// step, as if every neuron were free).
void planBlocks(const StepLists& lists, const DeviatePlan& plan, AttemptBlocks& attempts);

// The look-ahead of item g: its blocks of the step ahead made from the
// jumped state, tested, the accepted attempts of each kept from the
// block's place in the buffer on.
void makeBlocksOfItem(AttemptBlocks& attempts, int32_t g, ThreadScratch& s);

// B: the attempts made for this step, which the plan then takes its
// deviates from; the look-ahead goes on in the other buffer.
AttemptBuffer& takeStepAttempts(AttemptBlocks& attempts, DeviatePlan& plan);

// B: the blocks become pieces of the step's accepted attempts, up to the
// step's pairs; returns the attempts found.
int64_t collectBlocks(const AttemptBuffer& made, DeviatePlan& plan);

// The raw state after the attempt that gave the step's last pair (found in
// the blocks), and the words from the step's start to there.
int64_t stateAfterLastPair(const AttemptBuffer& made, const DeviatePlan& plan, JumpedWords& w, DeviateScratch& s,
                           uint32_t* state);

// B, first part: where each run's deviates begin among the step's
// new ones (the common deviate unless it is the cached one, then the free
// neurons' in neuron order).
template <class Uniform>
void assignDeviates(const GaussianSource<Uniform>& source, const StepLists& lists, DeviatePlan& plan)
{
    int64_t next = cachedDeviateWaiting(source) ? 0 : 1;
    for (size_t r = 0; r < lists.freeCount.size(); ++r) {
        plan.firstDeviate[r] = next;
        next += lists.freeCount[r];
    }
    plan.deviateEnd = next;
    plan.pairs = (next + 1) / 2;
    plan.pieces = 0;
    plan.pieceFirst[0] = 0;
}

// B: the step's pairs from the blocks, the stream moved on past the
// last attempt used (or, when the blocks fall short, past them and the
// pairs still missing drawn as the one-thread step draws them), then the
// common deviate (returned) and the cached one, as randn would hand them out.
template <class Uniform>
double settleStepPairs(GaussianSource<Uniform>& source, const StepLists& lists, DeviatePlan& plan,
                       AttemptBlocks& attempts, ThreadScratch& s)
{
    assignDeviates(source, lists, plan);
    AttemptBuffer& made = takeStepAttempts(attempts, plan);
    const int64_t pairs = plan.pairs;
    const int64_t have = collectBlocks(made, plan);
    if (have < pairs) {
        const int64_t blocks = made.blocks;
        if (blocks > 0)
            skipAttemptWords(source, 2 * made.attempts, &made.blockState[static_cast<size_t>(blocks) * kFeedbackWords]);
        plan.piecePos[static_cast<size_t>(plan.pieces)] = plan.tailPos;
        plan.pieceFirst[static_cast<size_t>(++plan.pieces)] = pairs;
        drawAcceptedAttempts(source, pairs - have,
                             AcceptedAttempts{plan.tailU1.data(), plan.tailU2.data()}, s.step.polar);
    } else if (pairs > 0) {
        uint32_t state[kFeedbackWords];
        const int64_t words = stateAfterLastPair(made, plan, s.ownWords, s.step.polar, state);
        skipAttemptWords(source, words, state);
    }
    PolarAttempt first{}, last{};
    if (pairs > 0) {
        first = acceptedAttempt(plan, 0);
        last = acceptedAttempt(plan, pairs - 1);
    }
    return settleStepDeviates(source, pairs > 0, first, last, plan.deviateEnd % 2 == 1, s.step.polar);
}
