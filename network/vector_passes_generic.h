// The generic loops of the vector passes, as templates that each build's
// file (vector_passes_*.cpp) instantiates for its own tag type after its
// target pragma, so that they are compiled for its vector unit. Each
// operation is one IEEE operation, in the order of the scalar step.
// Include it only after the standard headers and <immintrin.h>, which must
// not be compiled for one build's unit alone.
#pragma once

#include <cmath>
#include <cstdint>

#include "vector_pass_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#include <immintrin.h>
#endif

namespace generic_passes {

// Two lanes at a time with the SSE2 instruction every x86-64 has: the
// library's sqrt would keep the loop scalar for the sake of errno, which
// these arguments (never negative) do not need.
template <class Build>
inline void squareRoots(double* x, int32_t n)
{
    int32_t q = 0;
#ifdef EIF_X86_BUILDS
    for (; q + 2 <= n; q += 2)
        _mm_storeu_pd(x + q, _mm_sqrt_pd(_mm_loadu_pd(x + q)));
#endif
    for (; q < n; ++q)
        x[q] = std::sqrt(x[q]);
}

template <class Build>
inline void decayCurrents(double* I, int32_t n, double tau, double dt)
{
    for (int32_t j = 0; j < n; ++j)
        I[j] = I[j] - (I[j] / tau) * dt;
}

// The free neurons from j on, appended to freeList after count entries.
template <class Build>
inline int32_t listFreeFrom(const double* lastSpike, int32_t j, int32_t n, double tauref, double t, int32_t* freeList,
                            unsigned char* isFree, int32_t count)
{
    for (; j < n; ++j) {
        isFree[j] = (t > lastSpike[j] + tauref) ? 1 : 0;
        freeList[count] = j;
        count += isFree[j];
    }
    return count;
}

template <class Build>
inline int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                               unsigned char* isFree)
{
    for (int32_t j = 0; j < n; ++j)
        isFree[j] = (t > lastSpike[j] + tauref) ? 1 : 0;
    int32_t count = 0;
    for (int32_t j = 0; j < n; ++j) {
        freeList[count] = j;
        count += isFree[j];
    }
    return count;
}

template <class Build>
inline int32_t runLength(const int32_t* pop, int32_t n)
{
    const int32_t p = pop[0];
    int32_t differ = 0;
    for (int32_t j = 0; j < n; ++j)
        differ |= pop[j] ^ p;
    if (differ == 0)
        return n;
    int32_t length = 1;
    while (length < n && pop[length] == p)
        ++length;
    return length;
}

template <class Build>
inline void keepWhereHeld(double* V, const double* updated, const unsigned char* isFree, int32_t n)
{
    for (int32_t j = 0; j < n; ++j)
        V[j] = isFree[j] ? updated[j] : V[j];
}

template <class Build>
inline void polarCandidates(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W)
{
    for (int32_t a = 0; a < attempts; ++a) {
        const double u1 = (static_cast<double>(words[2 * a]) / 2147483647.0) * 2 - 1.0;
        const double u2 = (static_cast<double>(words[2 * a + 1]) / 2147483647.0) * 2 - 1.0;
        U1[a] = u1;
        U2[a] = u2;
        W[a] = u1 * u1 + u2 * u2;
    }
}

// The columns of a block of polar attempts, and where the accepted ones go.
struct PolarAttempts {
    const double* U1;
    const double* U2;
    const double* W;
};
struct KeptAttempts {
    double* U1;
    double* U2;
    double* W;
    int32_t* index;   // the attempt each kept entry came from
};

// The accepted attempts from a on, appended after count entries.
template <class Build>
inline int32_t keepAcceptedFrom(const PolarAttempts& in, int32_t a, int32_t attempts, const KeptAttempts& kept,
                                int32_t count)
{
    for (; a < attempts; ++a) {
        // Every attempt is written at the next free place and kept there
        // only if accepted: no branch on an outcome that is random.
        const bool rejected = (in.W[a] >= 1.0) | (in.W[a] == 0.0);
        kept.U1[count] = in.U1[a];
        kept.U2[count] = in.U2[a];
        kept.W[count] = in.W[a];
        kept.index[count] = a;
        count += rejected ? 0 : 1;
    }
    return count;
}

template <class Build>
inline int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                            double* keptU2, double* keptW, int32_t* index)
{
    return keepAcceptedFrom<Build>({U1, U2, W}, 0, attempts, {keptU1, keptU2, keptW, index}, 0);
}

template <class Build>
inline void polarMultipliers(const double* W, const double* logW, int32_t n, double* mult)
{
    for (int32_t q = 0; q < n; ++q)
        mult[q] = (logW[q] * -2.0) / W[q];
    squareRoots<Build>(mult, n);
}

template <class Build>
inline void polarPairs(const double* U1, const double* U2, const double* mult, int32_t n, double* out)
{
    for (int32_t q = 0; q < n; ++q) {
        out[2 * q] = (U1[q] * mult[q]) * 1.0 + 0.0;
        out[2 * q + 1] = (U2[q] * mult[q]) * 1.0 + 0.0;
    }
}

template <class Build>
inline bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    uint64_t any = 0;
    for (int32_t w = 0; w * 64 < n; ++w) {
        const int32_t j0 = w * 64;
        const int32_t width = n - j0 < 64 ? n - j0 : 64;
        uint64_t bits = 0;
        for (int32_t b = 0; b < width; ++b)
            bits |= static_cast<uint64_t>((V[j0 + b] > vth) | (flagsNow[j0 + b] != 0)) << b;
        mask[w] = bits;
        any |= bits;
    }
    return any != 0;
}

// The spike masks of n neurons, 64 to a word, kLanes neurons at a time
// from laneBits(j) (bit q for neuron j + q) and the rest one at a time; for
// the builds whose compares take kLanes lanes.
template <int32_t kLanes, class LaneBits>
inline bool spikeCandidatesBy(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask,
                              const LaneBits& laneBits)
{
    uint64_t any = 0;
    for (int32_t w = 0; w * 64 < n; ++w) {
        const int32_t j0 = w * 64;
        const int32_t width = n - j0 < 64 ? n - j0 : 64;
        uint64_t bits = 0;
        int32_t b = 0;
        for (; b + kLanes <= width; b += kLanes)
            bits |= static_cast<uint64_t>(laneBits(j0 + b)) << b;
        for (; b < width; ++b)
            bits |= static_cast<uint64_t>((V[j0 + b] > vth) | (flagsNow[j0 + b] != 0)) << b;
        mask[w] = bits;
        any |= bits;
    }
    return any != 0;
}

template <class Build>
inline void extendAdditiveFeedback(uint32_t* h, int32_t from, int32_t to)
{
    // The three newest words stay in registers: word k adds word k-31 to
    // word k-3. (A vector loop over memory would read words just stored,
    // which the processor cannot forward, and run several times slower.)
    uint32_t a = h[from - 3], b = h[from - 2], c = h[from - 1];
    int32_t k = from;
    for (; k + 3 <= to; k += 3) {
        a += h[k - 31];
        b += h[k + 1 - 31];
        c += h[k + 2 - 31];
        h[k] = a;
        h[k + 1] = b;
        h[k + 2] = c;
    }
    for (; k < to; ++k)
        h[k] = h[k - 31] + h[k - 3];
}

template <class Build>
inline void applyFeedbackJump(const uint32_t* c, const uint32_t* before, uint32_t* after)
{
    // r[m+K] = c[0] r[m] + ... + c[30] r[m+30] for every m: the 30 words
    // after `before` first, then the 31 products summed term by term over
    // all 31 words at once, a loop the build's lanes take whole.
    constexpr int32_t W = 31;
    uint32_t r[2 * W - 1];
    for (int32_t j = 0; j < W; ++j)
        r[j] = before[j];
    for (int32_t j = W; j < 2 * W - 1; ++j)
        r[j] = r[j - 3] + r[j - W];
    uint32_t sum[W] = {};
    for (int32_t i = 0; i < W; ++i) {
        const uint32_t ci = c[i];
        for (int32_t j = 0; j < W; ++j)
            sum[j] += ci * r[i + j];
    }
    for (int32_t j = 0; j < W; ++j)
        after[j] = sum[j];
}

template <class Build>
inline void eifExponents(const double* V, int32_t n, double VT, double DeltaT, double* b)
{
    for (int32_t j = 0; j < n; ++j)
        b[j] = (V[j] - VT) / DeltaT;
}

template <class Build>
inline void membraneStep(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                         int32_t n, const MembraneConstants& k, double* Vout)
{
    const double EL = k.EL, DeltaT = k.DeltaT, mu = k.mu, tau_m = k.tau_m, sigma = k.sigma;
    const double dt = k.dt, sqrtDt = k.sqrtDt, c = k.c, lowerBound = k.lowerBound;
    for (int32_t j = 0; j < n; ++j) {
        const double v0 = V[j];
        const double a = v0 - EL;
        double s = e[j] * DeltaT;
        s = s - a;
        s = s + Ie[j];
        s = s + Ii[j];
        s = s + mu;
        s = s * dt;
        const double drift = s / tau_m;
        const double noise = ((sigma * g[j]) * sqrtDt) / tau_m;
        const double v = ((drift + noise) + c) + v0;
        // NaN goes to the floor too: the comparison is false for it.
        Vout[j] = v > lowerBound ? v : lowerBound;
    }
}

// The table of the generic loops; a build's file replaces the entries it
// writes itself.
template <class Build>
constexpr VectorPassTable genericPassTable()
{
    return VectorPassTable{
        &decayCurrents<Build>,
        &listFreeNeurons<Build>,
        &runLength<Build>,
        &keepWhereHeld<Build>,
        &polarCandidates<Build>,
        &keepAccepted<Build>,
        &polarMultipliers<Build>,
        &polarPairs<Build>,
        &spikeCandidates<Build>,
        &extendAdditiveFeedback<Build>,
        &applyFeedbackJump<Build>,
        &eifExponents<Build>,
        &membraneStep<Build>,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
}

}  // namespace generic_passes
