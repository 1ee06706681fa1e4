// The entry points of the network simulator core: EIF neurons in
// populations, Euler-Maruyama steps, delayed delivery through a per-neuron
// ring, a bounded spike record (the records are in network_records.h).
//
// The core never touches the host. It allocates nothing on one thread; a run
// on several (SimConfig::threads) takes, per piece of the run, its threads,
// about 50 bytes per neuron of step lists and polar attempts, and some 40 kB
// of scratch per thread, and falls back to one thread when it cannot have the
// memory (with fewer threads when it cannot start them all).
#pragma once

#include <cstdint>

#include "rng/gaussian_source.h"
#include "network_records.h"

// "vT initialization failed" for vtInitFailed.
const char* simStatusMessage(SimStatus status);

// Entries of the delay ring: (maxDelay+1)*Ntot, in 32-bit arithmetic. The
// caller guarantees maxDelay >= 0 and that the product fits.
int32_t networkFlagCount(const SimConfig& config);

// Population of neuron l: the first m in 1 .. Npop with l < pinds[m] gives
// m-1; -1 when there is none.
int32_t lookupPopulation(int32_t l, const SimConfig& config, const PopulationTable& populations);

// Every neuron at rest (V -65 mV, last spike at -100 ms, no current, no
// count) in its population; vtInitFailed at the first neuron outside every
// population, with the neurons after it left as they were; interrupted when
// the stop request is seen (read once per block of neurons).
SimStatus initNetworkState(const SimConfig& config, const PopulationTable& populations,
                           NetworkState& state);

// Decays both currents of every neuron and integrates each free neuron by
// one Euler-Maruyama step, drawing its private deviate in neuron order.
// t: time of the step (ms); c: common increment of the step (mV);
// sqrtDt: sqrt(dt).
template <class Uniform>
void updateMembranes(NetworkState& state, const SimConfig& config,
                     const PopulationTable& populations, double t, double c, double sqrtDt,
                     GaussianSource<Uniform>& source);

// Threshold crossings, resets and scheduling, then the deliveries due at the
// current slot: record, count (when t > tburnCut) and fan-out into Ie/Ii.
void spikePass(NetworkState& state, DelayRing& ring, SpikeRecord& record,
               const SynapseTable& synapses, const PopulationTable& populations,
               const SimConfig& config, double t, double tburnCut);

// Moves the ring to its next slot, modulo L.
void advanceSlot(DelayRing& ring);

// Spikes per second of every neuron over (int)Tburn .. (int)T, into rates
// (Ntot entries).
void computeRates(const NetworkState& state, const SimConfig& config, double* rates);

// One whole run. result.rates must hold Ntot entries and result.record.times /
// .ids maxns entries each (none when maxns <= 0); the core fills them.
template <class Uniform>
SimStatus simulateNetwork(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, GaussianSource<Uniform>& source,
                          SimWorkspace& work, SimResult& result);

// The same run taken in pieces, so that a caller can act between steps (show
// progress, say) while the core still calls nobody: beginNetworkRun, then
// continueNetworkRun as often as needed, then endNetworkRun once no step is
// left. However the steps are split, the bits are those of simulateNetwork,
// which is the three in one.
// Initial state, empty ring and record; vtInitFailed as simulateNetwork,
// interrupted when the stop request is seen during the set-up.
SimStatus beginNetworkRun(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, SimWorkspace& work, SimResult& result,
                          SimRun& run);
// Steps from run.stepsDone + 1 up to lastStep, or fewer when the run is over
// sooner; interrupted as simulateNetwork.
template <class Uniform>
SimStatus continueNetworkRun(const SimConfig& config, const PopulationTable& populations,
                             const SynapseTable& synapses, GaussianSource<Uniform>& source,
                             SimWorkspace& work, SimResult& result, SimRun& run, int32_t lastStep);
// capacityReached and the rates.
void endNetworkRun(const SimConfig& config, const SimWorkspace& work, SimResult& result);
