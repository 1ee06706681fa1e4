// The modulated sweeps of up to kLaneFrequencies frequencies at once, one
// frequency per vector lane: 8 lanes with AVX-512, 4 with AVX2, 2 with the
// x86-64 baseline, 1 elsewhere. Each lane does the operations of the scalar
// sweep in its order, holds its own powers of two and runs an overflowing
// block again on its own, so every frequency gets the bits it gets alone.
#pragma once

#include <cstdint>

#include "sweep.h"
#include "vector_builds.h"

// Frequencies handed to one call of the sweeps.
const int kLaneFrequencies = 8;

// What one group of frequencies needs per lane, worked out by the analysis.
struct LaneFrequencies {
    int count = 0;                      // 1 .. kLaneFrequencies
    double w[kLaneFrequencies];         // omega*dV
    double cosx[kLaneFrequencies];      // of the reset phase
    double sinx[kLaneFrequencies];
};

// What the sweeps leave per frequency: the two fluxes at the lowest point,
// as held, and the exponents they are held with (true = held * 2^exponent).
struct SweptFluxes {
    Flux a[kLaneFrequencies], b[kLaneFrequencies];
    int64_t aExponent[kLaneFrequencies], bExponent[kLaneFrequencies];
};

// The frequency-independent inputs of the response's sweeps.
struct ResponseSweep {
    PointTables tables;
    const double* stationaryTerm;  // pS*E1 at points 1 .. top
    int32_t top;
    double dV, tau_m, invSigma2;
    double fluxCoefficient;      // tau_m*invSigma2
    double stationaryImagTerm;   // 0*E1
    const EifCell* cell;         // read for its stop request only
};

// The rate-modulation problem (unit flux at vth, reinjection) gives b, the
// current-modulation problem (source from pS*E1) gives a; each has its own
// exponent.
void sweepResponseLanes(const ResponseSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);

// The frequency-independent inputs of the spectrum's sweeps.
struct SpectrumSweep {
    PointTables tables;
    int32_t top;
    double dV, tau_m, invSigma2;
    const EifCell* cell;  // read for its stop request only
};

// The threshold problem gives b, the reset problem a; both under one exponent.
void sweepSpectrumLanes(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);

// The build the threshold sweeps use: the best this processor runs unless
// forced. Forcing (for tests and benchmarks) returns false, and changes
// nothing, when the processor cannot run the build.
VectorBuild activeThresholdBuild();
bool selectThresholdBuild(VectorBuild build);
