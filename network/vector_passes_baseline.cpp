// The vector passes of the baseline build, which every x86-64 (and every
// other processor) runs: the generic loops, and on x86-64 the C library's
// exp and log in two lanes.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vector_pass_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#include <immintrin.h>
#endif

// -O3 for the loop vectoriser; the bits do not depend on it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "exp_log_lanes.h"
#include "vector_passes_generic.h"

namespace {

#ifdef EIF_X86_BUILDS
// Two lanes, for the C library's exp and log (its plain variant: the
// baseline has no FMA).
struct Baseline {
    static const int n = 2;
    typedef double D __attribute__((vector_size(16)));
    typedef uint64_t U __attribute__((vector_size(16)));
    typedef int64_t Mask __attribute__((vector_size(16)));
    static D gather(const double* table, U index) { return D{table[index[0]], table[index[1]]}; }
    static bool any(Mask m) { return _mm_movemask_pd((__m128d)m) != 0; }
};
#else
struct Baseline {};
#endif

constexpr VectorPassTable baselinePasses()
{
    VectorPassTable t = generic_passes::genericPassTable<Baseline>();
#ifdef EIF_X86_BUILDS
    t.expPlain = &exp_log_lanes::exponentials<Baseline, false>;
    t.logPlain = &exp_log_lanes::logarithms<Baseline, false>;
#endif
    return t;
}

}  // namespace

constexpr VectorPassTable kBaselinePasses = baselinePasses();
