// The update of a run of neurons of one population in one step.
#include "membrane_update.h"

#include <cmath>

MembraneConstants membraneConstants(const PopulationTable& populations, int32_t p, double dt, double sqrtDt,
                                    double c)
{
    MembraneConstants k;
    k.EL = populations.EL[p];
    k.VT = populations.VT[p];
    k.DeltaT = populations.DeltaT[p];
    k.mu = populations.mu_vec[p];
    k.tau_m = populations.tau_m[p];
    k.sigma = populations.sigma_vec[p];
    k.dt = dt;
    k.sqrtDt = sqrtDt;
    k.c = c;
    k.lowerBound = kLowerBound;
    return k;
}

void decayChunk(NetworkState& state, const PopulationTable& populations, int32_t l0, int32_t n, double dt)
{
    decayCurrents(state.Ie + l0, n, populations.taurise[0], dt);
    // With a single time constant no population feeds Ii, which stays 0.
    if (populations.tauriseCount >= 2)
        decayCurrents(state.Ii + l0, n, populations.taurise[1], dt);
}

void updateFreeNeurons(NetworkState& state, int32_t l0, int32_t n, const FreeNeurons& free,
                       const double* deviates, const MembraneConstants& k, StepScratch& s)
{
    double* V = state.V + l0;
    eifExponents(V, n, k.VT, k.DeltaT, s.e);
    // exp of every lane, held neurons' too: a vector costs the same either
    // way, and a held neuron's update is thrown away.
    exponentials(s.e, n, s.e);
    if (free.free == n) {
        membraneStep(V, state.Ie + l0, state.Ii + l0, s.e, deviates, n, k, V);
        return;
    }
    for (int32_t j = 0; j < n; ++j)
        s.g[j] = 0.0;
    for (int32_t q = 0; q < free.free; ++q) {
        s.g[free.list[q]] = deviates[q];
    }
    membraneStep(V, state.Ie + l0, state.Ii + l0, s.e, s.g, n, k, s.updated);
    keepWhereHeld(V, s.updated, free.isFree, n);
}
