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

}  // namespace

void sweepResponseLanes(const ResponseSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out)
{
    EIF_VECTOR_DISPATCH(active(), sweepResponseLanes(sweep, lanes, out));
}

void sweepSpectrumLanes(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out)
{
    EIF_VECTOR_DISPATCH(active(), sweepSpectrumLanes(sweep, lanes, out));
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
