// The grid and the per-point operations shared by the three analyses.
#include <cassert>
#include <cmath>

#include "int32_arith.h"
#include "threshold.h"

namespace {

int32_t thresholdIndex(const EifCell& cell)
{
    return truncateToInt32((cell.vth - cell.vlb) / cell.dV);
}

}  // namespace

bool gridExists(const EifCell& cell)
{
    // INT32_MIN stands for NaN and out-of-range quotients; INT32_MAX would
    // leave no room for n = top + 1.
    const int32_t top = thresholdIndex(cell);
    return top >= 0 && top < INT32_MAX;
}

ThresholdGrid buildGrid(const EifCell& cell)
{
    ThresholdGrid grid;
    grid.top = thresholdIndex(cell);
    grid.n = wrapAdd32(grid.top, 1);
    grid.invSigma2 = 1.0 / (cell.sigma * cell.sigma);
    grid.resetWindow = cell.dV / 100.0;
    return grid;
}

double driftFactor(const EifCell& cell, const ThresholdGrid& grid, double V)
{
    const double x = (V - cell.VT) / cell.DeltaT;
    const double D = std::exp(x) * cell.DeltaT;
    return ((V - cell.E0) - D) * grid.invSigma2;
}

bool isResetPoint(const EifCell& cell, const ThresholdGrid& grid, double V)
{
    return std::fabs(V - cell.vre) < grid.resetWindow;
}

double densityStep(double p, double S, double G, double E)
{
    return (S * (E - 1.0)) / G + p * E;
}

double densityStepOrLimit(double p, double S, double G, double E, double dV)
{
    if (G == 0.0)
        return p + S * dV;
    return densityStep(p, S, G, E);
}

void fillPointTables(const EifCell& cell, const ThresholdGrid& grid, const PointTables& tables)
{
    assert(grid.top >= 0);
    // The voltage of point k is vth with dV subtracted (top - k) times in
    // turn; the rounding of that running subtraction decides borderline
    // reset points, so it is never replaced by vth - (top - k)*dV.
    double V = cell.vth;
    for (int32_t k = grid.top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return;
        const double G = driftFactor(cell, grid, V);
        tables.drift[k] = G;
        tables.stepFactor[k] = std::exp(cell.dV * G);
        tables.resetMark[k] = isResetPoint(cell, grid, V) ? 1.0 : 0.0;
        V = V - cell.dV;
    }
}
