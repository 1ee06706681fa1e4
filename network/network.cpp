#include "network.h"

#include <cassert>
#include <cmath>

#include "gaussian_source_impl.h"
#include "int32_arith.h"
#include "deviate_block.h"
#include "seeded_uniform.h"
#include "vector_passes.h"

namespace {

constexpr double kRestPotential = -65.0;    // mV, every neuron at the start
constexpr double kInitialLastSpike = -100.0;  // ms, as if a spike had come then
constexpr double kLowerBound = -100.0;      // mV, floor of an updated potential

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
// What the caller guarantees; checked here only in debug builds.
void checkPreconditions(const SimConfig& config, const PopulationTable& populations,
                        const SynapseTable& synapses)
{
    assert(config.maxDelay >= 0 && config.maxDelay < INT32_MAX);
    if (config.Ntot <= 0)
        return;
    assert(static_cast<int64_t>(config.maxDelay + 1) * config.Ntot <= INT32_MAX);
    assert(populations.tauriseCount >= 1 && populations.tauriseCount >= config.Npop);
    for (int32_t p = 0; p < config.Npop; ++p)
        assert(populations.tauDelay[p] >= 0);
    for (int32_t m = 0; m < config.Ntot; ++m) {
        const int64_t first = synapses.wind[m];
        const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
        if (first >= end)
            continue;
        assert(first >= 0);
        assert(synapses.entryCount < 0 || end <= synapses.entryCount);
        for (int64_t k = first; k < end; ++k)
            assert(synapses.wpost[k] >= 0 && synapses.wpost[k] < config.Ntot);
    }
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

namespace {

// Neurons of one population handled together: their deviates are drawn in
// one block, their exponentials in one loop, their update in straight loops.
constexpr int32_t kChunk = 256;

// Working arrays of one step, of fixed size: nothing grows with the number
// of neurons or of steps.
struct StepScratch {
    int32_t freeList[kChunk];
    unsigned char isFree[kChunk];
    double deviates[kChunk];  // the free neurons' deviates, in order
    double g[kChunk];         // each neuron's deviate (0 for a held one)
    double e[kChunk];         // exponent, then its exponential
    double updated[kChunk];   // the potential after the update
    DeviateScratch polar;
};

// The update of a run of neurons l0 .. l0+n-1 (one population) whose free
// neurons are listed in freeList/isFree, with their deviates in order. Every
// neuron of the run goes through the straight loops; only the free ones take
// an exponential, and only their potentials change.
void updateFreeNeurons(NetworkState& state, int32_t l0, int32_t n, int32_t free, const int32_t* freeList,
                       const unsigned char* isFree, const double* deviates, const MembraneConstants& k,
                       StepScratch& s)
{
    double* V = state.V + l0;
    eifExponents(V, n, k.VT, k.DeltaT, s.e);
    if (free == n) {
        for (int32_t j = 0; j < n; ++j)
            s.e[j] = std::exp(s.e[j]);
        membraneStep(V, state.Ie + l0, state.Ii + l0, s.e, deviates, n, k, V);
        return;
    }
    for (int32_t j = 0; j < n; ++j)
        s.g[j] = 0.0;
    for (int32_t q = 0; q < free; ++q) {
        const int32_t j = freeList[q];
        s.e[j] = std::exp(s.e[j]);
        s.g[j] = deviates[q];
    }
    membraneStep(V, state.Ie + l0, state.Ii + l0, s.e, s.g, n, k, s.updated);
    keepWhereHeld(V, s.updated, isFree, n);
}

// One run of neurons l0 .. l0+n-1, all of population p, in one step.
template <class Uniform>
void updateChunk(NetworkState& state, int32_t l0, int32_t n, const MembraneConstants& k, double tauref,
                 double t, GaussianSource<Uniform>& source, StepScratch& s)
{
    const int32_t free = listFreeNeurons(state.lastSpike + l0, n, tauref, t, s.freeList, s.isFree);
    if (free == 0)
        return;
    drawStandardDeviates(source, s.deviates, free, s.polar);
    updateFreeNeurons(state, l0, n, free, s.freeList, s.isFree, s.deviates, k, s);
}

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

// Both currents of neurons l0 .. l0+n-1 decay.
void decayChunk(NetworkState& state, const PopulationTable& populations, int32_t l0, int32_t n, double dt)
{
    decayCurrents(state.Ie + l0, n, populations.taurise[0], dt);
    // With a single time constant no population feeds Ii, which stays 0.
    if (populations.tauriseCount >= 2)
        decayCurrents(state.Ii + l0, n, populations.taurise[1], dt);
}

}  // namespace

// The neurons go in runs of one population (at most kChunk long), in index
// order, so the deviates keep their order: run by run, free neuron by free
// neuron. Within a run, first both currents decay, then the free neurons are
// listed, their deviates drawn, and they are updated.
namespace {

template <class Uniform>
void updateMembranesWith(NetworkState& state, const SimConfig& config, const PopulationTable& populations,
                         double t, double c, double sqrtDt, GaussianSource<Uniform>& source,
                         StepScratch& scratch)
{
    for (int32_t l0 = 0; l0 < config.Ntot;) {
        const int32_t p = state.pop[l0];
        const int32_t n = runLength(state.pop + l0, config.Ntot - l0 < kChunk ? config.Ntot - l0 : kChunk);
        decayChunk(state, populations, l0, n, config.dt);
        const MembraneConstants k = membraneConstants(populations, p, config.dt, sqrtDt, c);
        updateChunk(state, l0, n, k, populations.tauref[p], t, source, scratch);
        l0 += n;
    }
}

}  // namespace

template <class Uniform>
void updateMembranes(NetworkState& state, const SimConfig& config,
                     const PopulationTable& populations, double t, double c, double sqrtDt,
                     GaussianSource<Uniform>& source)
{
    StepScratch scratch;
    updateMembranesWith(state, config, populations, t, c, sqrtDt, source, scratch);
}

void spikePass(NetworkState& state, DelayRing& ring, SpikeRecord& record,
               const SynapseTable& synapses, const PopulationTable& populations,
               const SimConfig& config, double t, double tburnCut)
{
    const int32_t L = ring.L;
    const int32_t slot = ring.slot;
    // Runs of one population in which no neuron lies above the threshold and
    // none has a delivery due are passed over whole; the others go neuron by
    // neuron, in index order.
    for (int32_t l0 = 0; l0 < config.Ntot;) {
        const int32_t n = runLength(state.pop + l0, config.Ntot - l0 < kChunk ? config.Ntot - l0 : kChunk);
        const int32_t p = state.pop[l0];
        if (!spikeWorkInRun(state.V + l0, populations.vth[p], ring.flags + static_cast<int64_t>(l0) * L + slot, L, n)) {
            l0 += n;
            continue;
        }
        for (int32_t m = l0; m < l0 + n; ++m) {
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
        l0 += n;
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

bool stopRequested(const SimConfig& config)
{
    return config.stopRequest != nullptr && *config.stopRequest > 0;
}

// Steps run.stepsDone+1 .. lastStep, or fewer: the run is over (Nt steps,
// or the record full), or the host asks to stop (then false, before that
// step draws anything).
template <class Uniform>
bool runSteps(const SimConfig& config, const PopulationTable& populations,
              const SynapseTable& synapses, GaussianSource<Uniform>& source,
              NetworkState& state, SimRun& run, SpikeRecord& record, int32_t lastStep)
{
    StepScratch scratch;
    const double sqrtDt = std::sqrt(config.dt);
    const double tburnCut = static_cast<double>(truncateToInt32(config.Tburn));
    DelayRing& ring = run.ring;
    // The loop leaves at i == Nt rather than testing i <= Nt after ++i, which
    // would overflow for Nt = INT32_MAX.
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config))
            return false;
        double gc;
        drawStandardDeviates(source, &gc, 1, scratch.polar);
        if (config.Ntot > 0) {
            const double t = static_cast<double>(i) * config.dt;
            const double c = ((gc * config.sigma_common) * sqrtDt) / populations.tau_m[0];
            updateMembranesWith(state, config, populations, t, c, sqrtDt, source, scratch);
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
    if (initNetworkState(config, populations, work.state) != SimStatus::ok)
        return SimStatus::vtInitFailed;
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
    // Each piece holds the stream (rand()'s state, for the plug-in's source)
    // only while it runs: between pieces the host may draw itself.
    beginUniformSession(source.uniform);
    const bool completed = runSteps(config, populations, synapses, source, work.state, run, result.record, lastStep);
    endUniformSession(source.uniform);
    return completed ? SimStatus::ok : SimStatus::interrupted;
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
