// Power spectrum of the spike train: a threshold problem (unit flux leaves at
// vth) and a reset problem (the unit flux re-enters at vre one refractory
// period later) per frequency; with a and b their fluxes at the lowest point,
// F = -a/b stands for the transform of the interspike-interval density and
// the spectrum is r0*(1 + 2*Re(F/(1 - F))).
#include <cassert>
#include <cmath>
#include <initializer_list>

#include "sweep.h"
#include "threshold.h"

namespace {

// The scratch of one call: 10 columns of n doubles, then the reset flags.
struct SpectrumColumns {
    PointTables tables;
    ComplexColumn thresholdDensity;  // flux 1 leaves at vth, nothing comes back
    ComplexColumn thresholdFlux;
    ComplexColumn resetDensity;  // nothing leaves at vth, the delayed unit flux re-enters at vre
    ComplexColumn resetFlux;
};

SpectrumColumns layOut(const ThresholdGrid& grid, double* scratch)
{
    const size_t n = static_cast<size_t>(grid.n);
    SpectrumColumns c;
    c.tables = pointTablesAt(grid, scratch, 10 * n);
    complexColumnsAt(scratch + 2 * n, n, {&c.thresholdDensity, &c.thresholdFlux, &c.resetDensity, &c.resetFlux});
    return c;
}

// What the steps of one frequency read besides the columns.
struct SpectrumStep {
    double dV, tau_m, invSigma2;
    double w;           // omega*dV
    double cosx, sinx;  // of the reset phase x = omega*tauref
};

// Steps of both problems from point kHigh down to kLow. Every update reads
// point k only, before any reinjection at k is applied.
void spectrumSteps(const SpectrumColumns& c, const SpectrumStep& step, double factor, int32_t kHigh,
                   int32_t kLow)
{
    const double dV = step.dV, tau_m = step.tau_m, invSigma2 = step.invSigma2, w = step.w;
    const ComplexColumn pT = c.thresholdDensity, jT = c.thresholdFlux, pQ = c.resetDensity, jQ = c.resetFlux;
    const double* drift = c.tables.drift;
    const double* stepFactor = c.tables.stepFactor;
    const unsigned char* isReset = c.tables.isReset;
    for (int32_t k = kHigh; k > kLow; --k) {
        const double G = drift[k];
        const double E = stepFactor[k];
        modulatedStep(pT, jT, k, w, (jT.re[k] * tau_m) * invSigma2, (jT.im[k] * tau_m) * invSigma2, G, E, dV);
        modulatedStep(pQ, jQ, k, w, (jQ.re[k] * tau_m) * invSigma2, (jQ.im[k] * tau_m) * invSigma2, G, E, dV);
        if (isReset[k])
            reinject(jQ, k, step.cosx * factor, step.sinx * factor);
    }
}

double spectrumValue(const Flux& a, const Flux& b, double r0)
{
    const double num = ((-(a.re * a.re + a.im * a.im)) - a.re * b.re) - a.im * b.im;
    const double den = (a.re + b.re) * (a.re + b.re) + (a.im + b.im) * (a.im + b.im);
    return ((num / den) * 2.0 + 1.0) * r0;
}

}  // namespace

size_t spectrumScratchSize(const ThresholdGrid& grid)
{
    return 10 * static_cast<size_t>(grid.n) + flagDoubles(grid);
}

void spikeTrainSpectrum(const EifCell& cell, const ThresholdGrid& grid, const double* freqs, int32_t count,
                        double r0, double* scratch, double* result)
{
    assert(gridExists(cell));
    const int32_t top = grid.top;
    const SpectrumColumns c = layOut(grid, scratch);
    // The stationary sweep records G, E and the reset points; its own columns
    // go where the threshold density will be swept.
    sweepStationary(cell, grid, cell.tau_m, grid.invSigma2, c.thresholdDensity.re, c.thresholdDensity.im,
                    &c.tables);

    SpectrumStep step;
    step.dV = cell.dV;
    step.tau_m = cell.tau_m;
    step.invSigma2 = grid.invSigma2;

    // Both problems under one exponent: their fluxes are added before the ratio.
    ScaledGroup group;
    group.columns[0] = c.thresholdDensity;
    group.columns[1] = c.thresholdFlux;
    group.columns[2] = c.resetDensity;
    group.columns[3] = c.resetFlux;
    group.columnCount = 4;

    for (int32_t i = 0; i < count; ++i) {
        if (stopRequested(cell))
            return;
        const double f = freqs[i];
        step.w = ((f * cell.dV) * 2.0) * kPi;
        step.cosx = std::cos(((f * (-2.0)) * kPi) * cell.tauref);
        step.sinx = std::sin(((f + f) * kPi) * cell.tauref);
        startProblem(c.thresholdDensity, c.thresholdFlux, top, 1.0);
        startProblem(c.resetDensity, c.resetFlux, top, 0.0);
        sweepInBlocks(cell, top, &group, 1,
                      [&](int32_t kHigh, int32_t kLow) { spectrumSteps(c, step, group.factor, kHigh, kLow); });

        Flux a{c.resetFlux.re[0], c.resetFlux.im[0]};
        Flux b{c.thresholdFlux.re[0], c.thresholdFlux.im[0]};
        if (group.exponent != 0 || !(largestPart(a, b) < kNormalisedLimit)) {
            // num/den is the same for a and b times one power of two; brought
            // down, neither the squares nor the sums overflow.
            int aShift = 0, bShift = 0;
            normalise(a, b, true, &aShift, &bShift);
        }
        result[i] = spectrumValue(a, b, r0);
    }
}
