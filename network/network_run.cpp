// A run's set-up and close: the initial state, the empty ring and record,
// the debug check of the caller's guarantees, and the rates at the end.
#include "network.h"

#include <cassert>

#include "contract.h"
#include "int32_arith.h"
#include "step_shared.h"

namespace {

constexpr double kRestPotential = -65.0;      // mV, every neuron at the start
constexpr double kInitialLastSpike = -100.0;  // ms, as if a spike had come then

void clearFlags(int32_t* flags, int32_t n)
{
    for (int32_t k = 0; k < n; ++k)
        flags[k] = 0;
}

void clearRecord(SpikeRecord& record, int32_t maxns)
{
    for (int32_t j = 0; j < maxns; ++j) {
        record.times[j] = 0.0;
        record.ids[j] = 0.0;
    }
    record.ns = 0;
}

#ifndef NDEBUG
// What the caller guarantees (contract.h); checked here only in debug builds.
// The core knows the length of taurise alone; with no neuron it reads no
// population or synapse array, and with a negative capacity it runs no step
// (the plug-in refuses one for the width of its outputs).
void checkPreconditions(const SimConfig& config, const PopulationTable& populations,
                        const SynapseTable& synapses)
{
    assert(config.maxDelay >= 0 && config.maxDelay < INT32_MAX);
    if (config.Ntot <= 0)
        return;
    NetworkExtents extents = unknownExtents();
    extents.elements[static_cast<int>(NetworkArray::taurise)] = populations.tauriseCount;
    const Breach breach = findContractBreach(config, populations, synapses, extents).breach;
    assert(breach == Breach::none || breach == Breach::negativeMaxns);
    (void)breach;
}
#endif

}  // namespace

const char* simStatusMessage(SimStatus status)
{
    switch (status) {
    case SimStatus::vtInitFailed:
        return "vT initialization failed";
    case SimStatus::interrupted:
        return "interrupted";
    case SimStatus::ok:
        break;
    }
    return "";
}

int32_t networkFlagCount(const SimConfig& config)
{
    return wrapMul32(wrapAdd32(config.maxDelay, 1), config.Ntot);
}

int32_t lookupPopulation(int32_t l, const SimConfig& config, const PopulationTable& populations)
{
    // m + 1 runs over 1 .. Npop; counting m from 0 keeps ++m from overflowing
    // when Npop is INT32_MAX.
    for (int32_t m = 0; m < config.Npop; ++m) {
        if (l < populations.pinds[m + 1])
            return m;
    }
    return -1;
}

SimStatus initNetworkState(const SimConfig& config, const PopulationTable& populations,
                           NetworkState& state)
{
    for (int32_t l = 0; l < config.Ntot; ++l) {
        if ((l & (kSetUpPollNeurons - 1)) == 0 && stopRequested(config))
            return SimStatus::interrupted;
        state.V[l] = kRestPotential;
        state.lastSpike[l] = kInitialLastSpike;
        const int32_t p = lookupPopulation(l, config, populations);
        if (p < 0)
            return SimStatus::vtInitFailed;
        state.pop[l] = p;
        state.Ie[l] = 0.0;
        state.Ii[l] = 0.0;
    }
    for (int32_t l = 0; l < config.Ntot; ++l)
        state.count[l] = 0;
    return SimStatus::ok;
}

void computeRates(const NetworkState& state, const SimConfig& config, double* rates)
{
    const int32_t window = wrapSub32(truncateToInt32(config.T), truncateToInt32(config.Tburn));
    const double d = static_cast<double>(window);
    for (int32_t m = 0; m < config.Ntot; ++m)
        rates[m] = (static_cast<double>(state.count[m]) * 1000.0) / d;
}

SimStatus beginNetworkRun(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, SimWorkspace& work, SimResult& result,
                          SimRun& run)
{
    const SimStatus setUp = initNetworkState(config, populations, work.state);
    if (setUp != SimStatus::ok)
        return setUp;
#ifndef NDEBUG
    checkPreconditions(config, populations, synapses);
#else
    (void)synapses;
#endif

    run.ring.L = wrapAdd32(config.maxDelay, 1);
    run.ring.flags = work.flags;
    run.ring.slot = 0;
    clearFlags(run.ring.flags, networkFlagCount(config));

    clearRecord(result.record, config.maxns);
    clearTraces(result.traces, config.dt);
    run.stepsDone = 0;
    run.over = !(config.maxns > 0 && config.Nt > 0);
    return SimStatus::ok;
}

void endNetworkRun(const SimConfig& config, const SimWorkspace& work, SimResult& result)
{
    result.capacityReached = result.record.ns >= config.maxns;
    if (config.Ntot > 0)
        computeRates(work.state, config, result.rates);
}
