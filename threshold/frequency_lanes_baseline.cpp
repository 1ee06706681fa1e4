// The lane sweeps of the baseline build: two frequencies at a time with the
// SSE2 unit every x86-64 has, one at a time (the plain scalar sweep) on
// other processors.
#include <cmath>
#include <cstdint>

#include "frequency_lane_table.h"
#include "vector_builds.h"
#include "frequency_lanes_generic.h"

namespace {

#ifdef EIF_X86_BUILDS
struct Baseline {
    static const int kLanes = 2;
    typedef double Lanes __attribute__((vector_size(2 * sizeof(double))));
};
#else
struct Baseline {
    static const int kLanes = 1;
    typedef double Lanes;
};
#endif

}  // namespace

constexpr LaneSweepTable kBaselineLaneSweeps = laneSweepTable<Baseline>();
