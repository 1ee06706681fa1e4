// The table of the lane sweeps that each build's file fills in and the
// dispatch of frequency_lanes.cpp calls through.
#pragma once

#include "frequency_lanes.h"

struct LaneSweepTable {
    void (*sweepResponseLanes)(const ResponseSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);
    void (*sweepSpectrumLanes)(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);
};

// Each build's table; the AVX2 and AVX-512 ones exist only in x86 builds.
extern const LaneSweepTable kBaselineLaneSweeps;
extern const LaneSweepTable kAvx2LaneSweeps;
extern const LaneSweepTable kAvx512LaneSweeps;
