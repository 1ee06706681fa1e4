// The vector passes of the baseline build, which every x86-64 (and every
// other processor) runs: the generic loops alone.
#include <cmath>
#include <cstdint>

#include "vector_pass_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#include <immintrin.h>
#endif

// -O3 for the loop vectoriser; the bits do not depend on it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

#include "vector_passes_generic.h"

namespace {

struct Baseline {};

constexpr VectorPassTable baselinePasses()
{
    return generic_passes::genericPassTable<Baseline>();
}

}  // namespace

constexpr VectorPassTable kBaselinePasses = baselinePasses();
