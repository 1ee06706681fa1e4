// The choice of the lane sweeps' build, made once, and the calls through
// its table.
#include "frequency_lanes.h"

#include "frequency_lane_table.h"

namespace {

const BuildTables<LaneSweepTable> kTables{
    &kBaselineLaneSweeps,
#ifdef EIF_X86_BUILDS
    &kAvx2LaneSweeps,
    &kAvx512LaneSweeps,
#else
    nullptr,
    nullptr,
#endif
};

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
    tableOf(kTables, buildFor(lanes.count))->sweepResponseLanes(sweep, lanes, out);
}

void sweepSpectrumLanes(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out)
{
    tableOf(kTables, buildFor(lanes.count))->sweepSpectrumLanes(sweep, lanes, out);
}

VectorBuild activeThresholdBuild()
{
    return active();
}

bool selectThresholdBuild(VectorBuild build)
{
    if (!vectorBuildRuns(build) || !tableOf(kTables, build))
        return false;
    active() = build;
    return true;
}
