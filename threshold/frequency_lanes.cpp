// The lane sweeps of frequency_lanes.inc, built once per vector unit and
// chosen at run time (see vector_builds.h).
#include "frequency_lanes.h"

#include <cmath>
#include <cstdint>

namespace {

#ifdef EIF_X86_BUILDS
namespace baseline {
const int kLanes = 2;
typedef double Lanes __attribute__((vector_size(2 * sizeof(double))));
#include "frequency_lanes.inc"
}  // namespace baseline

#pragma GCC push_options
#pragma GCC target("avx2")
namespace avx2 {
const int kLanes = 4;
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
#include "frequency_lanes.inc"
}  // namespace avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,prefer-vector-width=512")
namespace avx512 {
const int kLanes = 8;
typedef double Lanes __attribute__((vector_size(8 * sizeof(double))));
#include "frequency_lanes.inc"
}  // namespace avx512
#pragma GCC pop_options
#else
// One frequency at a time: the plain scalar sweep.
namespace baseline {
const int kLanes = 1;
typedef double Lanes;
#include "frequency_lanes.inc"
}  // namespace baseline
#endif

VectorBuild& active()
{
    static VectorBuild build = bestVectorBuild();
    return build;
}

// The build for a group of count frequencies: no wider than the active one,
// and no wider than the group fills (a lane left empty costs as much as a
// full one, and a wider vector has a longer latency per step).
VectorBuild buildFor(int count)
{
    const VectorBuild build = active();
    if (count <= 2)
        return VectorBuild::baseline;
    if (count <= 4 && build == VectorBuild::avx512)
        return VectorBuild::avx2;
    return build;
}

}  // namespace

void sweepResponseLanes(const ResponseSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out)
{
    EIF_VECTOR_DISPATCH(buildFor(lanes.count), sweepResponseLanes(sweep, lanes, out));
}

void sweepSpectrumLanes(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out)
{
    EIF_VECTOR_DISPATCH(buildFor(lanes.count), sweepSpectrumLanes(sweep, lanes, out));
}

VectorBuild activeThresholdBuild()
{
    return active();
}

bool selectThresholdBuild(VectorBuild build)
{
    if (!vectorBuildRuns(build))
        return false;
    active() = build;
    return true;
}
