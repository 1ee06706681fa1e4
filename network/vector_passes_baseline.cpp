// The vector passes of the baseline build, which every x86-64 (and every
// other processor) runs: the generic loops, and the C library's plain exp
// and log (the baseline has no FMA).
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

struct Baseline {};

constexpr VectorPassTable baselinePasses()
{
    VectorPassTable t = generic_passes::genericPassTable<Baseline>();
    t.expPlain = &exp_log_lanes::exponentials<Baseline, false>;
    t.logPlain = &exp_log_lanes::logarithms<Baseline, false>;
    return t;
}

}  // namespace

constexpr VectorPassTable kBaselinePasses = baselinePasses();
