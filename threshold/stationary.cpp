// Stationary density and flux per unit rate, and the rate from normalisation.
#include <cassert>
#include <cmath>
#include <limits>

#include "threshold.h"

double stationaryRate(const EifCell& cell, double* density, double* flux)
{
    assert(gridExists(cell));
    if (!gridExists(cell))
        return std::numeric_limits<double>::quiet_NaN();
    const ThresholdGrid grid = buildGrid(cell);
    const int32_t top = grid.top;

    density[top] = 0.0;
    flux[top] = 1.0;
    double V = cell.vth;
    for (int32_t k = top; k >= 1; --k) {
        if (stopPollDue(cell, k))
            return std::numeric_limits<double>::quiet_NaN();
        const double G = driftFactor(cell, grid, V);
        const bool reset = isResetPoint(cell, grid, V);
        const double E = std::exp(cell.dV * G);
        flux[k - 1] = reset ? flux[k] - 1.0 : flux[k];
        const double S = (flux[k] * cell.tau_m) * grid.invSigma2;
        density[k - 1] = densityStepOrLimit(density[k], S, G, E, cell.dV);
        V = V - cell.dV;
    }

    // Probability on the grid, r0*dV*sum, plus the refractory share,
    // r0*tauref, is 1.
    double sum = density[0];
    for (int32_t k = 1; k <= top; ++k)
        sum = sum + density[k];
    return 1.0 / (cell.tauref + cell.dV * sum);
}
