// Linear response of the rate to a modulation E1 of E0: the stationary, the
// rate-modulation and the current-modulation problems swept together; the
// total flux at the lowest point must vanish, which fixes r1 = -jE/jR there.
#include <cassert>
#include <cmath>
#include <limits>

#include "frequency_groups.h"
#include "frequency_lanes.h"
#include "sweep.h"
#include "threshold.h"

namespace {

// r1 = -a/b in real form.
Flux minusRatio(const Flux& a, const Flux& b)
{
    const double den = (b.im * b.im) + (b.re * b.re);
    return Flux{-((a.im * b.im) + (a.re * b.re)) / den, ((a.re * b.im) - (a.im * b.re)) / den};
}

// r1 from the swept fluxes of one frequency (a of the current-modulation
// problem, b of the rate-modulation one, each held with its exponent).
Flux responseOfFluxes(Flux a, Flux b, int64_t aExponent, int64_t bExponent, bool sourceOverflowed)
{
    Flux r;
    if (sourceOverflowed && (bExponent != 0 || aExponent != 0)) {
        // The current-modulation source pS*E1 is not finite somewhere:
        // a held family meets an infinite source and may come out as
        // +-inf, where the unscaled sweep, whose family had overflowed
        // too, gave NaN. Nothing of it comes from growth alone, so it
        // stays NaN. Without a rescale the sweep is the unscaled one.
        r.re = r.im = std::numeric_limits<double>::quiet_NaN();
    } else if (bExponent == 0 && aExponent == 0 && largestPart(a, b) < kNormalisedLimit) {
        r = minusRatio(a, b);
    } else {
        // The same formula on a and b each brought down by a power of
        // two, and the powers put back: the same bits wherever the
        // formula on the true values stays in range.
        int aShift = 0, bShift = 0;
        normalise(a, b, false, &aShift, &bShift);
        r = minusRatio(a, b);
        const int64_t shift = (aExponent + aShift) - (bExponent + bShift);
        r.re = scaleByPowerOfTwo(r.re, shift);
        r.im = scaleByPowerOfTwo(r.im, shift);
    }
    return r;
}

}  // namespace

size_t responseScratchSize(const ThresholdGrid& grid)
{
    return frequencyScratchSize(grid);
}

void linearResponse(const EifCell& cell, const ThresholdGrid& grid, double E1, const double* freqs,
                    int32_t count, double* scratch, ComplexColumns result, int32_t threads)
{
    assert(gridExists(cell));
    const int32_t top = grid.top;
    // The stationary density per unit rate; after its sweep, pS*E1.
    const FrequencyScratch c = layOutFrequencyScratch(grid, scratch);
    ResponseSweep sweep;
    sweep.tables = c.tables;
    sweep.stationaryTerm = c.stationaryDensity;
    sweep.top = top;
    sweep.dV = cell.dV;
    sweep.tau_m = cell.tau_m;
    sweep.invSigma2 = grid.invSigma2;
    sweep.fluxCoefficient = cell.tau_m * grid.invSigma2;
    // The imaginary part of the stationary density times E1. That part
    // starts at 0 with a zero source and keeps +0 at every point whose step
    // is finite, so it is a constant; where a step is not, the results are
    // NaN either way.
    sweep.stationaryImagTerm = 0.0 * E1;
    sweep.cell = &cell;

    // The stationary pair does not depend on the frequency: one sweep, which
    // records G, E and the reset points for all of them, serves every one.
    sweepStationary(cell, grid, sweep.fluxCoefficient, 1.0, c.stationaryDensity, c.stationaryFlux, &c.tables);
    bool sourceOverflowed = false;
    for (int32_t k = 1; k <= top; ++k) {
        c.stationaryDensity[k] = c.stationaryDensity[k] * E1;
        sourceOverflowed = sourceOverflowed || !std::isfinite(c.stationaryDensity[k]);
    }

    // The rate-modulation problem grows from its unit flux at vth and its
    // reinjection, the current-modulation one from the stationary density:
    // each has its own exponent, as they meet only in the final ratio.
    forEachGroup(count, threads, [&](int32_t first) {
        if (stopRequested(cell))
            return;
        LaneFrequencies lanes;
        lanes.count = count - first < kLaneFrequencies ? count - first : kLaneFrequencies;
        for (int l = 0; l < lanes.count; ++l) {
            const double f = freqs[first + l];
            lanes.w[l] = ((cell.dV * f) * 2.0) * kPi;
            const double x = ((2.0 * f) * kPi) * cell.tauref;
            lanes.cosx[l] = std::cos(x);
            lanes.sinx[l] = std::sin(x);
        }
        SweptFluxes swept;
        sweepResponseLanes(sweep, lanes, &swept);
        for (int l = 0; l < lanes.count; ++l) {
            const Flux r = responseOfFluxes(swept.a[l], swept.b[l], swept.aExponent[l], swept.bExponent[l],
                                            sourceOverflowed);
            result.re[first + l] = r.re;
            result.im[first + l] = r.im;
        }
    });
}
