// Linear response of the rate to a modulation E1 of E0: the stationary, the
// rate-modulation and the current-modulation problems swept together; the
// total flux at the lowest point must vanish, which fixes r1 = -jE/jR there.
#include <cassert>
#include <cmath>
#include <initializer_list>

#include "sweep.h"
#include "threshold.h"

namespace {

// The scratch of one call: 12 columns of n doubles, then the reset flags.
struct ResponseColumns {
    PointTables tables;
    double* stationaryDensity;  // pS, per unit rate; after the stationary sweep pS*E1
    double* stationaryFlux;     // jS
    ComplexColumn rateDensity;  // pR, rate-modulation problem (per unit rate)
    ComplexColumn rateFlux;     // jR
    ComplexColumn currentDensity;  // pE, current-modulation problem
    ComplexColumn currentFlux;     // jE
};

ResponseColumns layOut(const ThresholdGrid& grid, double* scratch)
{
    const size_t n = static_cast<size_t>(grid.n);
    ResponseColumns c;
    c.tables = pointTablesAt(grid, scratch, 12 * n);
    c.stationaryDensity = scratch + 2 * n;
    c.stationaryFlux = scratch + 3 * n;
    complexColumnsAt(scratch + 4 * n, n, {&c.rateDensity, &c.rateFlux, &c.currentDensity, &c.currentFlux});
    return c;
}

// What the steps of one frequency read besides the columns.
struct ResponseStep {
    double dV, tau_m, invSigma2;
    double fluxCoefficient;  // tau_m*invSigma2, the rate-modulation source per unit flux
    // The imaginary part of the stationary density times E1. That part starts
    // at 0 with a zero source and keeps +0 at every point whose step is
    // finite, so it is a constant; where a step is not, the results are NaN
    // either way.
    double stationaryImagTerm;
    double w;           // omega*dV
    double cosx, sinx;  // of the reset phase x = omega*tauref
};

// Steps of both modulated problems from point kHigh down to kLow. Every update
// reads point k only, before any reinjection at k is applied.
void responseSteps(const ResponseColumns& c, const ResponseStep& step, double rateFactor, double currentFactor,
                   int32_t kHigh, int32_t kLow)
{
    const double dV = step.dV, tau_m = step.tau_m, invSigma2 = step.invSigma2;
    const double fc = step.fluxCoefficient, imagTerm = step.stationaryImagTerm, w = step.w;
    const ComplexColumn pR = c.rateDensity, jR = c.rateFlux, pE = c.currentDensity, jE = c.currentFlux;
    const double* drift = c.tables.drift;
    const double* stepFactor = c.tables.stepFactor;
    const unsigned char* isReset = c.tables.isReset;
    const double* stationaryTerm = c.stationaryDensity;
    for (int32_t k = kHigh; k > kLow; --k) {
        const double G = drift[k];
        const double E = stepFactor[k];
        modulatedStep(pR, jR, k, w, jR.re[k] * fc, jR.im[k] * fc, G, E, dV);
        if (isReset[k])
            reinject(jR, k, step.cosx * rateFactor, step.sinx * rateFactor);
        const double SEre = ((jE.re[k] * tau_m) - (stationaryTerm[k] * currentFactor)) * invSigma2;
        const double SEim = ((jE.im[k] * tau_m) - imagTerm) * invSigma2;
        modulatedStep(pE, jE, k, w, SEre, SEim, G, E, dV);
    }
}

// r1 = -a/b in real form.
Flux minusRatio(const Flux& a, const Flux& b)
{
    const double den = (b.im * b.im) + (b.re * b.re);
    return Flux{-((a.im * b.im) + (a.re * b.re)) / den, ((a.re * b.im) - (a.im * b.re)) / den};
}

}  // namespace

size_t responseScratchSize(const ThresholdGrid& grid)
{
    return 12 * static_cast<size_t>(grid.n) + flagDoubles(grid);
}

void linearResponse(const EifCell& cell, const ThresholdGrid& grid, double E1, const double* freqs,
                    int32_t count, double* scratch, double* resultRe, double* resultIm)
{
    assert(gridExists(cell));
    const int32_t top = grid.top;
    const ResponseColumns c = layOut(grid, scratch);
    ResponseStep step;
    step.dV = cell.dV;
    step.tau_m = cell.tau_m;
    step.invSigma2 = grid.invSigma2;
    step.fluxCoefficient = cell.tau_m * grid.invSigma2;
    step.stationaryImagTerm = 0.0 * E1;

    // The stationary pair does not depend on the frequency: one sweep, which
    // records G, E and the reset points for all of them, serves every one.
    sweepStationary(cell, grid, step.fluxCoefficient, 1.0, c.stationaryDensity, c.stationaryFlux, &c.tables);
    for (int32_t k = 1; k <= top; ++k)
        c.stationaryDensity[k] = c.stationaryDensity[k] * E1;

    // The rate-modulation problem grows from its unit flux at vth and its
    // reinjection, the current-modulation one from the stationary density:
    // each has its own exponent, as they meet only in the final ratio.
    ScaledGroup groups[2];
    groups[0].columns[0] = c.rateDensity;
    groups[0].columns[1] = c.rateFlux;
    groups[0].columnCount = 2;
    groups[1].columns[0] = c.currentDensity;
    groups[1].columns[1] = c.currentFlux;
    groups[1].columnCount = 2;
    ScaledGroup& rate = groups[0];
    ScaledGroup& current = groups[1];

    for (int32_t i = 0; i < count; ++i) {
        if (stopRequested(cell))
            return;
        const double f = freqs[i];
        step.w = ((cell.dV * f) * 2.0) * kPi;
        const double x = ((2.0 * f) * kPi) * cell.tauref;
        step.cosx = std::cos(x);
        step.sinx = std::sin(x);
        startProblem(c.rateDensity, c.rateFlux, top, 1.0);
        startProblem(c.currentDensity, c.currentFlux, top, 0.0);
        sweepInBlocks(cell, top, groups, 2, [&](int32_t kHigh, int32_t kLow) {
            responseSteps(c, step, rate.factor, current.factor, kHigh, kLow);
        });

        Flux a{c.currentFlux.re[0], c.currentFlux.im[0]};
        Flux b{c.rateFlux.re[0], c.rateFlux.im[0]};
        Flux r;
        if (rate.exponent == 0 && current.exponent == 0 && largestPart(a, b) < kNormalisedLimit) {
            r = minusRatio(a, b);
        } else {
            // The same formula on a and b each brought down by a power of
            // two, and the powers put back: the same bits wherever the
            // formula on the true values stays in range.
            int aShift = 0, bShift = 0;
            normalise(a, b, false, &aShift, &bShift);
            r = minusRatio(a, b);
            const int64_t shift = (current.exponent + aShift) - (rate.exponent + bShift);
            r.re = scaleByPowerOfTwo(r.re, shift);
            r.im = scaleByPowerOfTwo(r.im, shift);
        }
        resultRe[i] = r.re;
        resultIm[i] = r.im;
    }
}
