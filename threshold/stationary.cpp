// Stationary density and flux per unit rate, and the rate from normalisation.
#include <cassert>
#include <limits>

#include "sweep.h"
#include "threshold.h"

size_t stationaryScratchSize(const ThresholdGrid& grid)
{
    return 2 * static_cast<size_t>(grid.n);
}

StationaryProfile stationaryProfile(const ThresholdGrid& grid, const double* scratch)
{
    return StationaryProfile{scratch, scratch + grid.n};
}

double stationaryRate(const EifCell& cell, const ThresholdGrid& grid, double* scratch)
{
    assert(gridExists(cell));
    double* density = scratch;
    double* flux = scratch + grid.n;
    sweepStationary(cell, grid, cell.tau_m, grid.invSigma2, density, flux, nullptr);
    if (stopRequested(cell))
        return std::numeric_limits<double>::quiet_NaN();

    // Probability on the grid, r0*dV*sum, plus the refractory share,
    // r0*tauref, is 1.
    double sum = density[0];
    for (int32_t k = 1; k <= grid.top; ++k)
        sum = sum + density[k];
    return 1.0 / (cell.tauref + cell.dV * sum);
}
