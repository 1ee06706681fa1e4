// The lane sweeps of the AVX2 build (with FMA): four frequencies at a time.
#include <cmath>
#include <cstdint>

#include "frequency_lane_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#pragma GCC target("avx2,fma")

#include "frequency_lanes_generic.h"

namespace {

struct Avx2 {
    static const int kLanes = 4;
    typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
};

}  // namespace

constexpr LaneSweepTable kAvx2LaneSweeps = laneSweepTable<Avx2>();
#endif
