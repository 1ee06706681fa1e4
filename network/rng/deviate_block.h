// n standard deviates at once, exactly as n calls of randn(source, 0.0, 1.0)
// would hand them out, for the batched time step.
//
// The cached deviate comes first, then pairs of the polar method in attempt
// order; the unused second half of the last pair is cached, as randn leaves
// it. The attempts of a block are formed and tested in straight loops, the
// logarithms taken in one loop of independent calls over the accepted ones.
// Attempts drawn ahead and not reached are handed back to the stream.
#pragma once

#include <cmath>
#include <cstdint>

#include "gaussian_source.h"
#include "rand_stream.h"
#include "vector_passes.h"

// Polar attempts drawn in one block: enough for a few hundred deviates with
// room for rejections, and within what a stream may take back.
constexpr int32_t kMaxAttempts = 256;
static_assert(2 * kMaxAttempts <= kRandMaxHandBack, "a block of attempts can be handed back whole");

// Working arrays of one block of attempts, of fixed size.
struct DeviateScratch {
    int32_t words[2 * kMaxAttempts];
    double U1[kMaxAttempts], U2[kMaxAttempts], W[kMaxAttempts];  // every attempt
    // The accepted attempts, in order, and their places among the attempts.
    double keptU1[kMaxAttempts], keptU2[kMaxAttempts], keptW[kMaxAttempts];
    int32_t accepted[kMaxAttempts];
    double logW[kMaxAttempts], mult[kMaxAttempts];
    double pairs[2 * kMaxAttempts];
};

// Attempts to draw at once for `pairs` more pairs: with room for the one in
// five that is rejected when the stream takes back what is left over, else
// no more than certainly needed; at most kMaxAttempts. A single pair (the
// common deviate of a step) is drawn without room, which costs no more.
inline int32_t attemptsFor(int64_t pairs, bool ahead)
{
    const int64_t attempts = ahead && pairs > 1 ? pairs + pairs / 4 + 2 : pairs;
    return static_cast<int32_t>(attempts < kMaxAttempts ? attempts : kMaxAttempts);
}

// mult of each of n accepted attempts, as randn forms it.
inline void multipliersOf(const double* W, int32_t n, DeviateScratch& s)
{
    logarithms(W, n, s.logW);
    polarMultipliers(W, s.logW, n, s.mult);
}

template <class Uniform>
inline void drawStandardDeviates(GaussianSource<Uniform>& source, double* g, int32_t n, DeviateScratch& s)
{
    int32_t k = 0;
    if (n > 0 && source.call == 1) {
        source.call = 0;
        g[k++] = source.X2 * 1.0 + 0.0;
    }
    const bool ahead = uniformHandsBack(source.uniform);
    while (k < n) {
        // Pairs still to generate, each from at least one attempt. A stream
        // that cannot take words back is drawn no further than that.
        const int32_t pairs = (n - k + 1) / 2;
        const int32_t attempts = attemptsFor(pairs, ahead);
        drawUniformBlock(source.uniform, s.words, 2 * attempts);
        polarCandidates(s.words, attempts, s.U1, s.U2, s.W);
        const int32_t acceptedCount = keepAccepted(s.U1, s.U2, s.W, attempts, s.keptU1, s.keptU2, s.keptW, s.accepted);
        const int32_t use = acceptedCount < pairs ? acceptedCount : pairs;
        logarithms(s.keptW, use, s.logW);
        polarMultipliers(s.keptW, s.logW, use, s.mult);
        // Straight into g when every deviate of the block is handed out.
        const bool whole = 2 * use <= n - k;
        polarPairs(s.keptU1, s.keptU2, s.mult, use, whole ? g + k : s.pairs);
        const int32_t handed = whole ? 2 * use : n - k;
        if (!whole) {
            for (int32_t q = 0; q < handed; ++q)
                g[k + q] = s.pairs[q];
        }
        k += handed;
        if (use > 0) {
            // X2 holds the last pair's second half, as randn leaves it; it
            // waits for the next request when this block did not hand it out.
            source.X2 = s.keptU2[use - 1] * s.mult[use - 1];
            if (!whole)
                source.call = 1;
        }
        if (use == pairs && ahead) {
            const int32_t reached = s.accepted[use - 1] + 1;
            handBackUniforms(source.uniform, 2 * (attempts - reached));
        }
    }
}
