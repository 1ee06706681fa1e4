// The deviates of a step on several threads, exactly those the one-thread
// step draws: where each run's begin (phase B), rounds of polar attempts
// tested on every thread (B'), the few pairs still missing and the common
// and cached deviates on the calling thread (B''), and how a run takes its
// deviates from the accepted attempts (phase C).
#pragma once

#include <cstdint>

#include "rng/deviate_source.h"
#include "threaded_step_records.h"

// Blocks of kMaxAttempts attempts in this round.
int64_t roundBlocks(const AttemptRound& round);

// Accepted attempts found so far in the step.
int64_t acceptedSoFar(const DeviatePlan& plan);

// Accepted attempts first .. first+n-1 of the step into U1, U2, W.
void gatherAccepted(const DeviatePlan& plan, int64_t first, int32_t n, double* U1, double* U2, double* W);
// Accepted attempt k of the step.
PolarAttempt acceptedAttempt(const DeviatePlan& plan, int64_t k);

// Phase B: the next round, one attempt per pair still missing, or
// attempts 0 when the few left go on the calling thread.
void planRound(AttemptRound& round, const DeviatePlan& plan);

// Phase B' for round item i when the calling thread draws the words: its
// blocks formed and tested as their words come, the accepted ones of each
// kept in order from the block's beginning on.
void testDrawnAttempts(AttemptRound& round, DeviatePlan& plan, int32_t i, DeviateScratch& s);

// Phase B' for round item i when the stream jumps: the item makes the words
// of its blocks itself, from the state at the round's start moved on to its
// first block. Each block's accepted attempts go where the other way puts
// them; the item with the last block hands on the state after it.
void testOwnAttempts(AttemptRound& round, DeviatePlan& plan, int32_t i, ThreadScratch& s);

// After phase B': the round's blocks become pieces of the step's accepted
// attempts.
void collectRound(const AttemptRound& round, DeviatePlan& plan);

// Phase B, first round: where each run's deviates begin among the step's
// new ones (the common deviate unless it is the cached one, then the free
// neurons' in neuron order).
template <class Uniform>
void assignDeviates(const GaussianSource<Uniform>& source, const StepLists& lists, DeviatePlan& plan,
                    AttemptRound& round)
{
    int64_t next = cachedDeviateWaiting(source) ? 0 : 1;
    for (size_t r = 0; r < lists.freeCount.size(); ++r) {
        plan.firstDeviate[r] = next;
        next += lists.freeCount[r];
    }
    plan.deviateEnd = next;
    plan.pairs = (next + 1) / 2;
    round.attempts = 0;
    round.base = 0;
    round.rounds = 0;
    plan.pieces = 0;
    plan.pieceFirst[0] = 0;
}

// The round's words, block after block, each published as soon as it is
// drawn.
template <class Uniform>
void drawRoundWords(GaussianSource<Uniform>& source, AttemptRound& round)
{
    const int64_t words = 2 * round.attempts;
    for (int64_t k = 0; k < words; k += 2 * kMaxAttempts) {
        const int32_t n = static_cast<int32_t>(words - k < 2 * kMaxAttempts ? words - k : 2 * kMaxAttempts);
        drawAttemptWords(source, round.words.data() + k, n);
        round.wordsReady.store(k + n, std::memory_order_release);
    }
}

// Phase B'': the pairs still missing after the rounds, then the common
// deviate (returned) and the cached one, as randn would hand them out.
template <class Uniform>
double finishDeviates(GaussianSource<Uniform>& source, DeviatePlan& plan, const AttemptRound& round,
                      DeviateScratch& s)
{
    const int64_t pairs = plan.pairs;
    const int64_t have = acceptedSoFar(plan);
    plan.piecePos[static_cast<size_t>(plan.pieces)] = round.base;
    plan.pieceFirst[static_cast<size_t>(++plan.pieces)] = pairs;
    const size_t tail = static_cast<size_t>(round.base);
    drawAcceptedAttempts(source, pairs - have, AcceptedAttempts{&plan.U1[tail], &plan.U2[tail], &plan.W[tail]}, s);
    PolarAttempt first{}, last{};
    if (pairs > 0) {
        first = acceptedAttempt(plan, 0);
        last = acceptedAttempt(plan, pairs - 1);
    }
    return settleStepDeviates(source, pairs > 0, first, last, plan.deviateEnd % 2 == 1, s);
}
