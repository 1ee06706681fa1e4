// The time step one neuron at a time, a randn call per free neuron and a
// rand() call per word: the benchmarks' baseline, kept outside the core so
// that every ratio is taken side by side in one run. The spike pass, the
// ring and the rates are the core's own. Gives the same bits as the core.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "rng/randn.h"
#include "int32_arith.h"
#include "network.h"

namespace per_neuron {

// A rand() call per word.
struct RandPerWord {};
inline int32_t nextUniform(RandPerWord&)
{
    return static_cast<int32_t>(rand());
}

inline double eifDrift(double V, double Ie, double Ii, int32_t p, double dt, const PopulationTable& populations)
{
    const double a = V - populations.EL[p];
    const double b = (V - populations.VT[p]) / populations.DeltaT[p];
    double s = std::exp(b) * populations.DeltaT[p];
    s = s - a;
    s = s + Ie;
    s = s + Ii;
    s = s + populations.mu_vec[p];
    s = s * dt;
    return s / populations.tau_m[p];
}

inline void updateMembranes(NetworkState& state, const SimConfig& config, const PopulationTable& populations,
                            double t, double c, double sqrtDt, GaussianSource<RandPerWord>& source)
{
    const double dt = config.dt;
    const double tauIe = populations.taurise[0];
    const bool hasIi = populations.tauriseCount >= 2;
    const double tauIi = hasIi ? populations.taurise[1] : 0.0;
    for (int32_t l = 0; l < config.Ntot; ++l) {
        const int32_t p = state.pop[l];
        state.Ie[l] = state.Ie[l] - (state.Ie[l] / tauIe) * dt;
        if (hasIi)
            state.Ii[l] = state.Ii[l] - (state.Ii[l] / tauIi) * dt;
        if (!(t > state.lastSpike[l] + populations.tauref[p]))
            continue;
        const double drift = eifDrift(state.V[l], state.Ie[l], state.Ii[l], p, dt, populations);
        const double g = randn(source, 0.0, 1.0);
        const double noise = ((populations.sigma_vec[p] * g) * sqrtDt) / populations.tau_m[p];
        const double v = ((drift + noise) + c) + state.V[l];
        state.V[l] = v > -100.0 ? v : -100.0;
    }
}

// A whole run without stop requests; the record must not fill.
inline void simulateNetwork(const SimConfig& config, const PopulationTable& populations,
                            const SynapseTable& synapses, GaussianSource<RandPerWord>& source,
                            SimWorkspace& work, SimResult& result)
{
    NetworkState& state = work.state;
    initNetworkState(config, populations, state);
    DelayRing ring;
    ring.L = config.maxDelay + 1;
    ring.flags = work.flags;
    ring.slot = 0;
    const int32_t flagCount = networkFlagCount(config);
    for (int32_t k = 0; k < flagCount; ++k)
        ring.flags[k] = 0;
    SpikeRecord& record = result.record;
    for (int32_t j = 0; j < config.maxns; ++j) {
        record.times[j] = 0.0;
        record.ids[j] = 0.0;
    }
    record.ns = 0;
    const double sqrtDt = std::sqrt(config.dt);
    const double tburnCut = static_cast<double>(truncateToInt32(config.Tburn));
    for (int32_t i = 1; i <= config.Nt; ++i) {
        const double gc = randn(source, 0.0, 1.0);
        const double t = static_cast<double>(i) * config.dt;
        const double c = ((gc * config.sigma_common) * sqrtDt) / populations.tau_m[0];
        updateMembranes(state, config, populations, t, c, sqrtDt, source);
        spikePass(state, ring, record, synapses, populations, config, t, tburnCut);
        advanceSlot(ring);
        if (record.ns >= config.maxns)
            break;
    }
    result.capacityReached = record.ns >= config.maxns;
    computeRates(state, config, result.rates);
}

}  // namespace per_neuron
