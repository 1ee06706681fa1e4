// The lane sweeps of the AVX-512 build: eight frequencies at a time.
#include <cmath>
#include <cstdint>

#include "frequency_lane_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,fma,prefer-vector-width=512")

#include "frequency_lanes_generic.h"

namespace {

struct Avx512 {
    static const int kLanes = 8;
    typedef double Lanes __attribute__((vector_size(8 * sizeof(double))));
};

}  // namespace

constexpr LaneSweepTable kAvx512LaneSweeps = laneSweepTable<Avx512>();
#endif
