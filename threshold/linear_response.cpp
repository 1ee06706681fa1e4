// Linear response of the rate to a modulation E1 of E0: the stationary, the
// rate-modulation and the current-modulation problems swept together; the
// total flux at the lowest point must vanish, which fixes r1 = -jE/jR there.
#include <cassert>
#include <cmath>
#include <limits>

#include "threshold.h"

namespace {

const double kPi = 3.141592653589793;

// The stationary pair per unit rate, with its source jS*fluxCoefficient. It
// does not depend on the frequency, so one sweep serves them all.
void sweepStationaryPair(const EifCell& cell, const ThresholdGrid& grid, double fluxCoefficient,
                         const PointTables& tables, const ComplexColumn& pS, const ComplexColumn& jS)
{
    const int32_t top = grid.top;
    pS.re[top] = 0.0;
    pS.im[top] = 0.0;
    jS.re[top] = 1.0;
    jS.im[top] = 0.0;
    for (int32_t k = top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return;
        const double G = tables.drift[k];
        const double E = tables.stepFactor[k];
        jS.re[k - 1] = tables.resetMark[k] != 0.0 ? jS.re[k] - 1.0 : jS.re[k];
        jS.im[k - 1] = jS.im[k];
        pS.re[k - 1] = densityStepOrLimit(pS.re[k], jS.re[k] * fluxCoefficient, G, E, cell.dV);
        pS.im[k - 1] = densityStepOrLimit(pS.im[k], jS.im[k] * fluxCoefficient, G, E, cell.dV);
    }
}

void setModulatedStartValues(int32_t top, const ResponseColumns& c)
{
    c.rateDensity.re[top] = 0.0;
    c.rateDensity.im[top] = 0.0;
    c.rateFlux.re[top] = 1.0;
    c.rateFlux.im[top] = 0.0;
    c.currentDensity.re[top] = 0.0;
    c.currentDensity.im[top] = 0.0;
    c.currentFlux.re[top] = 0.0;
    c.currentFlux.im[top] = 0.0;
}

// One downward sweep of the two modulated problems at frequency f. Every
// update reads point k only, before any reinjection at k is applied.
void sweepModulatedProblems(const EifCell& cell, const ThresholdGrid& grid, double fluxCoefficient,
                            double E1, double f, const PointTables& tables, const ResponseColumns& c)
{
    const double w = ((cell.dV * f) * 2.0) * kPi;
    const double x = ((2.0 * f) * kPi) * cell.tauref;
    const ComplexColumn& pR = c.rateDensity;
    const ComplexColumn& jR = c.rateFlux;
    const ComplexColumn& pS = c.stationaryDensity;
    const ComplexColumn& pE = c.currentDensity;
    const ComplexColumn& jE = c.currentFlux;
    for (int32_t k = grid.top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return;
        const double G = tables.drift[k];
        const double E = tables.stepFactor[k];

        const double jRre = jR.re[k] - w * pR.im[k];
        const double jRim = jR.im[k] + w * pR.re[k];
        if (tables.resetMark[k] != 0.0) {
            // The outflow re-enters one refractory period later: exp(-i*x).
            jR.re[k - 1] = jRre - std::cos(x);
            jR.im[k - 1] = std::sin(x) + jRim;
        } else {
            jR.re[k - 1] = jRre;
            jR.im[k - 1] = jRim;
        }
        pR.re[k - 1] = densityStepOrLimit(pR.re[k], jR.re[k] * fluxCoefficient, G, E, cell.dV);
        pR.im[k - 1] = densityStepOrLimit(pR.im[k], jR.im[k] * fluxCoefficient, G, E, cell.dV);

        jE.re[k - 1] = jE.re[k] - w * pE.im[k];
        jE.im[k - 1] = jE.im[k] + w * pE.re[k];
        const double SEre = ((jE.re[k] * cell.tau_m) - (pS.re[k] * E1)) * grid.invSigma2;
        const double SEim = ((jE.im[k] * cell.tau_m) - (pS.im[k] * E1)) * grid.invSigma2;
        pE.re[k - 1] = densityStepOrLimit(pE.re[k], SEre, G, E, cell.dV);
        pE.im[k - 1] = densityStepOrLimit(pE.im[k], SEim, G, E, cell.dV);
    }
}

}  // namespace

void linearResponse(const EifCell& cell, double E1, const double* freqs, int32_t count,
                    const PointTables& tables, const ResponseColumns& columns,
                    double* resultRe, double* resultIm)
{
    assert(gridExists(cell));
    if (!gridExists(cell)) {
        for (int32_t i = 0; i < count; ++i) {
            resultRe[i] = std::numeric_limits<double>::quiet_NaN();
            resultIm[i] = std::numeric_limits<double>::quiet_NaN();
        }
        return;
    }
    const ThresholdGrid grid = buildGrid(cell);
    const double fluxCoefficient = cell.tau_m * grid.invSigma2;
    fillPointTables(cell, grid, tables);
    sweepStationaryPair(cell, grid, fluxCoefficient, tables, columns.stationaryDensity,
                        columns.stationaryFlux);

    const ComplexColumn& a = columns.currentFlux;
    const ComplexColumn& b = columns.rateFlux;
    for (int32_t i = 0; i < count; ++i) {
        if (stopRequested(cell))
            return;
        setModulatedStartValues(grid.top, columns);
        sweepModulatedProblems(cell, grid, fluxCoefficient, E1, freqs[i], tables, columns);
        // r1 = -a/b in real form.
        const double den = (b.im[0] * b.im[0]) + (b.re[0] * b.re[0]);
        resultRe[i] = -((a.im[0] * b.im[0]) + (a.re[0] * b.re[0])) / den;
        resultIm[i] = ((a.re[0] * b.im[0]) - (a.im[0] * b.re[0])) / den;
    }
}
