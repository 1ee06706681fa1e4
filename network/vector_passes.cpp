#include "vector_passes.h"

#include <cmath>

#ifdef EIF_X86_BUILDS
#include <emmintrin.h>
#endif

// Each build lives in this file's anonymous namespace: nothing of it is
// exported, so two plug-ins loaded into one host can never bind each other's
// copies.
namespace {

#ifdef EIF_X86_BUILDS
// Two lanes at a time with the SSE2 instruction every x86-64 has: the
// library's sqrt would keep the loop scalar for the sake of errno, which
// these arguments (never negative) do not need.
inline void squareRoots(double* x, int32_t n)
{
    int32_t q = 0;
    for (; q + 2 <= n; q += 2)
        _mm_storeu_pd(x + q, _mm_sqrt_pd(_mm_loadu_pd(x + q)));
    for (; q < n; ++q)
        x[q] = std::sqrt(x[q]);
}
#else
inline void squareRoots(double* x, int32_t n)
{
    for (int32_t q = 0; q < n; ++q)
        x[q] = std::sqrt(x[q]);
}
#endif

// -O3 for the loop vectoriser in every build; the bits do not depend on it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O3")
#endif
namespace baseline {
#include "vector_passes.inc"
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

#ifdef EIF_X86_BUILDS
#pragma GCC push_options
#pragma GCC optimize("O3")
#pragma GCC target("avx2")
namespace avx2 {
#include "vector_passes.inc"
}
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC optimize("O3")
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,prefer-vector-width=512")
namespace avx512 {
#include "vector_passes.inc"
}
#pragma GCC pop_options
#endif

VectorBuild& active()
{
    static VectorBuild build = bestVectorBuild();
    return build;
}

}  // namespace

VectorBuild activeVectorBuild()
{
    return active();
}

bool selectVectorBuild(VectorBuild build)
{
    if (!vectorBuildRuns(build))
        return false;
    active() = build;
    return true;
}

#define EIF_DISPATCH(call) EIF_VECTOR_DISPATCH(active(), call)

void decayCurrents(double* I, int32_t n, double tau, double dt)
{
    EIF_DISPATCH(decayCurrents(I, n, tau, dt));
}

int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                        unsigned char* isFree)
{
    EIF_DISPATCH(listFreeNeurons(lastSpike, n, tauref, t, freeList, isFree));
}

int32_t runLength(const int32_t* pop, int32_t n)
{
    EIF_DISPATCH(runLength(pop, n));
}

void keepWhereHeld(double* V, const double* updated, const unsigned char* isFree, int32_t n)
{
    EIF_DISPATCH(keepWhereHeld(V, updated, isFree, n));
}

void polarCandidates(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W)
{
    EIF_DISPATCH(polarCandidates(words, attempts, U1, U2, W));
}

int32_t listAccepted(const double* W, int32_t attempts, int32_t* accepted)
{
    EIF_DISPATCH(listAccepted(W, attempts, accepted));
}

void polarMultipliers(const double* W, const double* logW, int32_t n, double* mult)
{
    EIF_DISPATCH(polarMultipliers(W, logW, n, mult));
}

void polarPairs(const double* U1, const double* U2, const int32_t* accepted, const double* mult, int32_t n,
                double* out)
{
    EIF_DISPATCH(polarPairs(U1, U2, accepted, mult, n, out));
}

bool spikeWorkInRun(const double* V, double vth, const int32_t* flagsNow, int32_t n)
{
    EIF_DISPATCH(spikeWorkInRun(V, vth, flagsNow, n));
}

void eifExponents(const double* V, int32_t n, double VT, double DeltaT, double* b)
{
    EIF_DISPATCH(eifExponents(V, n, VT, DeltaT, b));
}

void membraneStep(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                  int32_t n, const MembraneConstants& k, double* Vout)
{
    EIF_DISPATCH(membraneStep(V, Ie, Ii, e, g, n, k, Vout));
}
