#include "network.h"

#include <cassert>
#include <cmath>

#include "contract.h"
#include "gaussian_source_impl.h"
#include "int32_arith.h"
#include "seeded_uniform.h"

namespace {

constexpr double kRestPotential = -65.0;    // mV, every neuron at the start
constexpr double kInitialLastSpike = -100.0;  // ms, as if a spike had come then
constexpr double kLowerBound = -100.0;      // mV, floor of an updated potential

// The EIF right-hand side times dt/tau_m, one rounding per operation in this
// order; the currents are the values after this step's decay.
inline double eifDrift(double V, double Ie, double Ii, int32_t p, double dt,
                       const PopulationTable& populations)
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

// Also maps NaN to the floor: the comparison is false for it.
inline double boundBelow(double v)
{
    return v > kLowerBound ? v : kLowerBound;
}

// Slot in which a spike scheduled now falls due. Formed in 64 bits: equal to
// the 32-bit (slot + delay) % L whenever that sum fits, and never overflowing.
inline int32_t dueSlot(int32_t slot, int32_t delay, int32_t L)
{
    return static_cast<int32_t>((static_cast<int64_t>(slot) + delay) % L);
}

// Adds the spike of neuron m (of population p) to the currents of its targets:
// entries wind[m] .. wind[m+1]-2; the bound is formed in 64 bits so an extreme
// wind value cannot wrap it.
inline void fanOut(NetworkState& state, const SynapseTable& synapses,
                   const PopulationTable& populations, int32_t m, int32_t p)
{
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    for (int64_t k = synapses.wind[m]; k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

inline void deliverSpike(NetworkState& state, SpikeRecord& record,
                         const SynapseTable& synapses, const PopulationTable& populations,
                         const SimConfig& config, int32_t m, int32_t p, double t,
                         double tburnCut)
{
    state.lastSpike[m] = t;
    if (record.ns < config.maxns) {
        record.times[record.ns] = t;
        record.ids[record.ns] = static_cast<double>(m);
    }
    // Once ns has reached INT32_MAX it is at or beyond every capacity, so
    // holding it there changes no decision and avoids a signed overflow.
    if (record.ns < INT32_MAX)
        record.ns = record.ns + 1;
    if (t > tburnCut)
        state.count[m] = state.count[m] + 1;
    fanOut(state, synapses, populations, m, p);
}

bool stopRequested(const SimConfig& config)
{
    return config.stopRequest != nullptr && *config.stopRequest > 0;
}

// Neurons set up between two readings of the stop request (a power of 2):
// with many populations the lookup of each neuron's takes a while.
constexpr int32_t kSetUpPollNeurons = 256;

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

template <class Uniform>
void updateMembranes(NetworkState& state, const SimConfig& config,
                     const PopulationTable& populations, double t, double c, double sqrtDt,
                     GaussianSource<Uniform>& source)
{
    const double dt = config.dt;
    const double tauIe = populations.taurise[0];
    // With a single time constant no population feeds Ii, which stays 0.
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
        state.V[l] = boundBelow(v);
    }
}

void spikePass(NetworkState& state, DelayRing& ring, SpikeRecord& record,
               const SynapseTable& synapses, const PopulationTable& populations,
               const SimConfig& config, double t, double tburnCut)
{
    const int32_t L = ring.L;
    const int32_t slot = ring.slot;
    for (int32_t m = 0; m < config.Ntot; ++m) {
        const int32_t p = state.pop[m];
        int32_t* neuronFlags = ring.flags + static_cast<int64_t>(m) * L;  // the L slots of m
        if (record.ns < config.maxns && state.V[m] > populations.vth[p]) {
            state.V[m] = populations.vre[p];
            neuronFlags[dueSlot(slot, populations.tauDelay[p], L)] = 1;
        }
        if (neuronFlags[slot] == 1) {
            neuronFlags[slot] = 0;
            deliverSpike(state, record, synapses, populations, config, m, p, t, tburnCut);
        }
    }
}

void advanceSlot(DelayRing& ring)
{
    assert(ring.L >= 1);
    ring.slot = static_cast<int32_t>((static_cast<int64_t>(ring.slot) + 1) % ring.L);
}

void computeRates(const NetworkState& state, const SimConfig& config, double* rates)
{
    const int32_t window = wrapSub32(truncateToInt32(config.T), truncateToInt32(config.Tburn));
    const double d = static_cast<double>(window);
    for (int32_t m = 0; m < config.Ntot; ++m)
        rates[m] = (static_cast<double>(state.count[m]) * 1000.0) / d;
}

namespace {

// Steps run.stepsDone+1 .. lastStep, or fewer: the run is over (Nt steps,
// or the record full), or the host asks to stop (then false, before that
// step draws anything).
template <class Uniform>
bool runSteps(const SimConfig& config, const PopulationTable& populations,
              const SynapseTable& synapses, GaussianSource<Uniform>& source,
              NetworkState& state, SimRun& run, SpikeRecord& record, int32_t lastStep)
{
    const double sqrtDt = std::sqrt(config.dt);
    const double tburnCut = static_cast<double>(truncateToInt32(config.Tburn));
    DelayRing& ring = run.ring;
    // The loop leaves at i == Nt rather than testing i <= Nt after ++i, which
    // would overflow for Nt = INT32_MAX.
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config))
            return false;
        const double gc = randn(source, 0.0, 1.0);
        if (config.Ntot > 0) {
            const double t = static_cast<double>(i) * config.dt;
            const double c = ((gc * config.sigma_common) * sqrtDt) / populations.tau_m[0];
            updateMembranes(state, config, populations, t, c, sqrtDt, source);
            spikePass(state, ring, record, synapses, populations, config, t, tburnCut);
        }
        advanceSlot(ring);
        run.stepsDone = i;
        if (record.ns >= config.maxns || i == config.Nt) {
            run.over = true;
            return true;
        }
        if (i == lastStep)
            return true;
    }
}

}  // namespace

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
    run.stepsDone = 0;
    run.over = !(config.maxns > 0 && config.Nt > 0);
    return SimStatus::ok;
}

template <class Uniform>
SimStatus continueNetworkRun(const SimConfig& config, const PopulationTable& populations,
                             const SynapseTable& synapses, GaussianSource<Uniform>& source,
                             SimWorkspace& work, SimResult& result, SimRun& run, int32_t lastStep)
{
    if (run.over || lastStep <= run.stepsDone)
        return SimStatus::ok;
    if (!runSteps(config, populations, synapses, source, work.state, run, result.record, lastStep))
        return SimStatus::interrupted;
    return SimStatus::ok;
}

void endNetworkRun(const SimConfig& config, const SimWorkspace& work, SimResult& result)
{
    result.capacityReached = result.record.ns >= config.maxns;
    if (config.Ntot > 0)
        computeRates(work.state, config, result.rates);
}

template <class Uniform>
SimStatus simulateNetwork(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, GaussianSource<Uniform>& source,
                          SimWorkspace& work, SimResult& result)
{
    SimRun run;
    SimStatus status = beginNetworkRun(config, populations, synapses, work, result, run);
    if (status == SimStatus::ok)
        status = continueNetworkRun(config, populations, synapses, source, work, result, run, config.Nt);
    if (status == SimStatus::ok)
        endNetworkRun(config, work, result);
    return status;
}

template void updateMembranes<LibcUniform>(NetworkState&, const SimConfig&,
                                           const PopulationTable&, double, double, double,
                                           GaussianSource<LibcUniform>&);
// The plug-in's shared stream and a call's private stream from a seed.
#define EIF_NETWORK_RUN_INSTANCES(Uniform)                                                              \
    template SimStatus simulateNetwork<Uniform>(const SimConfig&, const PopulationTable&,              \
                                                const SynapseTable&, GaussianSource<Uniform>&,         \
                                                SimWorkspace&, SimResult&);                            \
    template SimStatus continueNetworkRun<Uniform>(const SimConfig&, const PopulationTable&,           \
                                                   const SynapseTable&, GaussianSource<Uniform>&,      \
                                                   SimWorkspace&, SimResult&, SimRun&, int32_t);
EIF_NETWORK_RUN_INSTANCES(LibcUniform)
EIF_NETWORK_RUN_INSTANCES(SeededUniform)

// A build that drives the core with a uniform stream of its own (the tests'
// scripted one) names a header that instantiates the templates above for it.
#ifdef EIF_NETWORK_EXTRA_INSTANCES
#include EIF_NETWORK_EXTRA_INSTANCES
#endif
