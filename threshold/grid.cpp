// The grid, the per-point operations shared by the three analyses, and the
// stationary sweep they all start from.
#include <cassert>
#include <cmath>

#include "int32_arith.h"
#include "sweep.h"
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
    assert(gridExists(cell));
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

PointTables pointTablesAt(const ThresholdGrid& grid, double* scratch, size_t flagsAt)
{
    const size_t n = static_cast<size_t>(grid.n);
    PointTables tables;
    tables.drift = scratch;
    tables.stepFactor = scratch + n;
    tables.isReset = reinterpret_cast<unsigned char*>(scratch + flagsAt);
    return tables;
}

size_t frequencyScratchSize(const ThresholdGrid& grid)
{
    return 4 * static_cast<size_t>(grid.n) + flagDoubles(grid);
}

FrequencyScratch layOutFrequencyScratch(const ThresholdGrid& grid, double* scratch)
{
    const size_t n = static_cast<size_t>(grid.n);
    FrequencyScratch c;
    c.tables = pointTablesAt(grid, scratch, 4 * n);
    c.stationaryDensity = scratch + 2 * n;
    c.stationaryFlux = scratch + 3 * n;
    return c;
}

void sweepStationary(const EifCell& cell, const ThresholdGrid& grid, double first, double second,
                     double* density, double* flux, const PointTables* tables)
{
    assert(grid.top >= 0);
    const int32_t top = grid.top;
    density[top] = 0.0;
    flux[top] = 1.0;
    // The voltage of point k is vth with dV subtracted (top - k) times in
    // turn; the rounding of that running subtraction decides borderline
    // reset points, so it is never replaced by vth - (top - k)*dV.
    double V = cell.vth;
    for (int32_t k = top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return;
        const double G = driftFactor(cell, grid, V);
        const bool reset = isResetPoint(cell, grid, V);
        const double E = std::exp(cell.dV * G);
        if (tables) {
            tables->drift[k] = G;
            tables->stepFactor[k] = E;
            tables->isReset[k] = reset ? 1 : 0;
        }
        // The source reads the flux at k, before the drop.
        flux[k - 1] = reset ? flux[k] - 1.0 : flux[k];
        const double S = (flux[k] * first) * second;
        density[k - 1] = densityStepOrLimit(density[k], S, G, E, cell.dV);
        V = V - cell.dV;
    }
}
