// What the time step asks of its source of deviates, and all it asks:
// blocks of standard deviates (the one-thread step); for the step on
// several threads, the words of polar attempts (drawn here, or made by each
// thread from a jump), accepted attempts drawn as the one-thread step draws
// them, and the common and cached deviates around the step's pairs. How the
// stream is held, what it takes back and which deviate waits in the cache
// stay behind this interface.
#pragma once

#include <cstdint>

#include "deviate_block.h"  // drawStandardDeviates, DeviateScratch, multipliersOf
#include "gaussian_source.h"
#include "jumped_words.h"
#include "uniform_stream.h"

// A piece of a run holds the stream (rand()'s state, for the plug-in's
// source) only between these two: between pieces the host may draw itself.
template <class Uniform>
inline void beginDeviateSession(GaussianSource<Uniform>& source)
{
    beginUniformSession(source.uniform);
}
template <class Uniform>
inline void endDeviateSession(GaussianSource<Uniform>& source)
{
    endUniformSession(source.uniform);
}

// Whether the next deviate is the cached second half of the last pair.
template <class Uniform>
inline bool cachedDeviateWaiting(const GaussianSource<Uniform>& source)
{
    return source.call == 1;
}

// The next n words of the stream, for polar attempts.
template <class Uniform>
inline void drawAttemptWords(GaussianSource<Uniform>& source, int32_t* words, int32_t n)
{
    drawUniformBlock(source.uniform, words, n);
}

// Whether threads may make the stream's words themselves (jumped_words.h)
// from its state: the 31 raw words of the recurrence before the next word,
// copied by attemptWordsState; the stream then moves on by
// skipAttemptWords, given the state after the words used.
template <class Uniform>
inline bool attemptWordsJump(const GaussianSource<Uniform>& source)
{
    return uniformJumps(source.uniform);
}
template <class Uniform>
inline void attemptWordsState(const GaussianSource<Uniform>& source, uint32_t* state)
{
    copyUniformState(source.uniform, state);
}
template <class Uniform>
inline void skipAttemptWords(GaussianSource<Uniform>& source, int64_t count, const uint32_t* stateAfter)
{
    skipUniforms(source.uniform, count, stateAfter);
}

// Where accepted attempts go: entry k of each array for the k-th (W is
// U1*U1 + U2*U2 again, as polarCandidates forms it).
struct AcceptedAttempts {
    double* U1;
    double* U2;
};

// The next n accepted attempts into out, drawn in blocks exactly as
// drawStandardDeviates draws them, the words past the last one used handed
// back to a stream that takes them.
template <class Uniform>
void drawAcceptedAttempts(GaussianSource<Uniform>& source, int64_t n, AcceptedAttempts out, DeviateScratch& s)
{
    const bool ahead = uniformHandsBack(source.uniform);
    for (int64_t have = 0; have < n;) {
        const int64_t remaining = n - have;
        const int32_t block = attemptsFor(remaining, ahead);
        drawUniformBlock(source.uniform, s.words, 2 * block);
        polarCandidates(s.words, block, s.U1, s.U2, s.W);
        const int32_t accepted = keepAccepted(s.U1, s.U2, s.W, block, s.keptU1, s.keptU2, s.keptW, s.accepted);
        const int32_t use = accepted < remaining ? accepted : static_cast<int32_t>(remaining);
        for (int32_t q = 0; q < use; ++q) {
            out.U1[have + q] = s.keptU1[q];
            out.U2[have + q] = s.keptU2[q];
        }
        have += use;
        if (have == n && ahead)
            handBackUniforms(source.uniform, 2 * (block - (s.accepted[use - 1] + 1)));
    }
}

// One accepted polar attempt.
struct PolarAttempt {
    double U1, U2, W;
};

// The common deviate of a step (returned) whose other deviates come, in
// order, from pairs of accepted attempts, first .. last when there are any
// (havePairs), as randn would hand them out: the cached deviate if one
// waits, else the first half of the first pair. The second half of the last
// pair is kept, as randn leaves it, and waits for the next request when the
// step did not hand it out (lastHalfWaits).
template <class Uniform>
double settleStepDeviates(GaussianSource<Uniform>& source, bool havePairs, const PolarAttempt& first,
                          const PolarAttempt& last, bool lastHalfWaits, DeviateScratch& s)
{
    double gc;
    if (source.call == 1) {
        source.call = 0;
        gc = source.X2 * 1.0 + 0.0;
    } else {
        multipliersOf(&first.W, 1, s);
        gc = (first.U1 * s.mult[0]) * 1.0 + 0.0;
    }
    if (havePairs) {
        multipliersOf(&last.W, 1, s);
        source.X2 = last.U2 * s.mult[0];
        if (lastHalfWaits)
            source.call = 1;
    }
    return gc;
}
