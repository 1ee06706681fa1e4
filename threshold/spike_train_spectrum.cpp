// Power spectrum of the spike train: a threshold problem (unit flux leaves at
// vth) and a reset problem (the unit flux re-enters at vre one refractory
// period later) per frequency; with a and b their fluxes at the lowest point,
// F = -a/b stands for the transform of the interspike-interval density and
// the spectrum is r0*(1 + 2*Re(F/(1 - F))).
#include <cassert>
#include <cmath>
#include <limits>

#include "frequency_groups.h"
#include "frequency_lanes.h"
#include "sweep.h"
#include "threshold.h"

namespace {

double spectrumValue(const Flux& a, const Flux& b, double r0)
{
    const double num = ((-(a.re * a.re + a.im * a.im)) - a.re * b.re) - a.im * b.im;
    const double den = (a.re + b.re) * (a.re + b.re) + (a.im + b.im) * (a.im + b.im);
    return ((num / den) * 2.0 + 1.0) * r0;
}

double spectrumOfFluxes(Flux a, Flux b, int64_t exponent, bool densityOverflowed, double r0)
{
    if (densityOverflowed && exponent != 0) {
        // The stationary density itself overflows: the threshold problem,
        // which starts as that density, overflowed in the unscaled sweep and
        // gave NaN. That is no growth to repair.
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (exponent != 0 || !(largestPart(a, b) < kNormalisedLimit)) {
        // num/den is the same for a and b times one power of two; brought
        // down, neither the squares nor the sums overflow.
        int aShift = 0, bShift = 0;
        normalise(a, b, true, &aShift, &bShift);
    }
    return spectrumValue(a, b, r0);
}

}  // namespace

size_t spectrumScratchSize(const ThresholdGrid& grid)
{
    return frequencyScratchSize(grid);
}

void spikeTrainSpectrum(const EifCell& cell, const ThresholdGrid& grid, const double* freqs, int32_t count,
                        double r0, double* scratch, double* result, int32_t threads)
{
    assert(gridExists(cell));
    const int32_t top = grid.top;
    const FrequencyScratch c = layOutFrequencyScratch(grid, scratch);
    // The stationary sweep records G, E and the reset points.
    sweepStationary(cell, grid, cell.tau_m, grid.invSigma2, c.stationaryDensity, c.stationaryFlux, &c.tables);
    // A density that is not finite at the lowest point overflowed somewhere
    // (once not finite, a step keeps it so).
    const bool densityOverflowed = !std::isfinite(c.stationaryDensity[0]);

    SpectrumSweep sweep;
    sweep.tables = c.tables;
    sweep.top = top;
    sweep.dV = cell.dV;
    sweep.tau_m = cell.tau_m;
    sweep.invSigma2 = grid.invSigma2;
    sweep.cell = &cell;

    // Both problems under one exponent: their fluxes are added before the ratio.
    forEachGroup(count, threads, [&](int32_t first) {
        if (stopRequested(cell))
            return;
        LaneFrequencies lanes;
        lanes.count = count - first < kLaneFrequencies ? count - first : kLaneFrequencies;
        for (int l = 0; l < lanes.count; ++l) {
            const double f = freqs[first + l];
            lanes.w[l] = ((f * cell.dV) * 2.0) * kPi;
            lanes.cosx[l] = std::cos(((f * (-2.0)) * kPi) * cell.tauref);
            lanes.sinx[l] = std::sin(((f + f) * kPi) * cell.tauref);
        }
        SweptFluxes swept;
        sweepSpectrumLanes(sweep, lanes, &swept);
        for (int l = 0; l < lanes.count; ++l)
            result[first + l] = spectrumOfFluxes(swept.a[l], swept.b[l], swept.aExponent[l], densityOverflowed, r0);
    });
}
