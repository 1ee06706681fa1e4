// Power spectrum of the spike train: a threshold problem (unit flux leaves at
// vth) and a reset problem (the unit flux re-enters at vre one refractory
// period later) per frequency; with a and b their fluxes at the lowest point,
// F = -a/b stands for the transform of the interspike-interval density and
// the spectrum is r0*(1 + 2*Re(F/(1 - F))).
#include <cassert>
#include <cmath>
#include <limits>

#include "threshold.h"

namespace {

const double kPi = 3.141592653589793;

void setStartValues(int32_t top, const SpectrumColumns& c)
{
    c.thresholdDensity.re[top] = 0.0;
    c.thresholdDensity.im[top] = 0.0;
    c.thresholdFlux.re[top] = 1.0;
    c.thresholdFlux.im[top] = 0.0;
    c.resetDensity.re[top] = 0.0;
    c.resetDensity.im[top] = 0.0;
    c.resetFlux.re[top] = 0.0;
    c.resetFlux.im[top] = 0.0;
}

// One downward sweep of both problems at frequency f. Every update reads
// point k only, before any reinjection at k is applied.
void sweepBothProblems(const EifCell& cell, const ThresholdGrid& grid, double f,
                       const PointTables& tables, const SpectrumColumns& c)
{
    const double w = ((f * cell.dV) * 2.0) * kPi;
    const ComplexColumn& pT = c.thresholdDensity;
    const ComplexColumn& jT = c.thresholdFlux;
    const ComplexColumn& pQ = c.resetDensity;
    const ComplexColumn& jQ = c.resetFlux;
    for (int32_t k = grid.top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return;
        const double G = tables.drift[k];
        const double E = tables.stepFactor[k];

        jT.re[k - 1] = jT.re[k] - w * pT.im[k];
        jT.im[k - 1] = w * pT.re[k] + jT.im[k];
        const double STre = (jT.re[k] * cell.tau_m) * grid.invSigma2;
        const double STim = (jT.im[k] * cell.tau_m) * grid.invSigma2;
        pT.re[k - 1] = densityStepOrLimit(pT.re[k], STre, G, E, cell.dV);
        pT.im[k - 1] = densityStepOrLimit(pT.im[k], STim, G, E, cell.dV);

        const double A = jQ.re[k] - w * pQ.im[k];
        const double B = w * pQ.re[k] + jQ.im[k];
        if (tables.resetMark[k] != 0.0) {
            jQ.re[k - 1] = A - std::cos(((f * (-2.0)) * kPi) * cell.tauref);
            jQ.im[k - 1] = std::sin(((f + f) * kPi) * cell.tauref) + B;
        } else {
            jQ.re[k - 1] = A;
            jQ.im[k - 1] = B;
        }
        const double SQre = (jQ.re[k] * cell.tau_m) * grid.invSigma2;
        const double SQim = (jQ.im[k] * cell.tau_m) * grid.invSigma2;
        pQ.re[k - 1] = densityStepOrLimit(pQ.re[k], SQre, G, E, cell.dV);
        pQ.im[k - 1] = densityStepOrLimit(pQ.im[k], SQim, G, E, cell.dV);
    }
}

}  // namespace

void spikeTrainSpectrum(const EifCell& cell, const double* freqs, int32_t count, double r0,
                        const PointTables& tables, const SpectrumColumns& columns,
                        double* result)
{
    assert(gridExists(cell));
    if (!gridExists(cell)) {
        for (int32_t i = 0; i < count; ++i)
            result[i] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    const ThresholdGrid grid = buildGrid(cell);
    fillPointTables(cell, grid, tables);

    const ComplexColumn& a = columns.resetFlux;
    const ComplexColumn& b = columns.thresholdFlux;
    for (int32_t i = 0; i < count; ++i) {
        if (stopRequested(cell))
            return;
        setStartValues(grid.top, columns);
        sweepBothProblems(cell, grid, freqs[i], tables, columns);
        const double are = a.re[0], aim = a.im[0], bre = b.re[0], bim = b.im[0];
        const double num = ((-(are * are + aim * aim)) - are * bre) - aim * bim;
        const double den = (are + bre) * (are + bre) + (aim + bim) * (aim + bim);
        result[i] = ((num / den) * 2.0 + 1.0) * r0;
    }
}
