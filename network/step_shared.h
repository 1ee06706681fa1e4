// What the one-thread step, the threaded step, the spike pass and the run
// share: the step's constants, the walk over runs of one population, and the
// context every step of a run works in.
#pragma once

#include <cstdint>

#include "network_records.h"
#include "stop_request.h"
#include "vector_passes.h"

// Neurons of one population handled together: their deviates are drawn in
// one block, their exponentials in one loop, their update in straight loops.
constexpr int32_t kChunk = 256;
static_assert(kChunk <= kSpikeMaskWords * 64, "a run's candidates fit in one mask");

constexpr double kLowerBound = -100.0;  // mV, floor of an updated potential

// Neurons set up between two readings of the stop request (a power of 2):
// with many populations the lookup of each neuron's takes a while.
constexpr int32_t kSetUpPollNeurons = 256;

inline bool stopRequested(const SimConfig& config)
{
    return stopRaised(config.stopRequest);
}

// f(l0, n, p) for each run of neurons l0 .. l0+n-1 of one population p, at
// most kChunk long, in index order. Both steps and the spike pass cut the
// neurons into the same runs, so the deviates keep their order.
template <class F>
inline void forEachRun(const int32_t* pop, int32_t Ntot, F&& f)
{
    for (int32_t l0 = 0; l0 < Ntot;) {
        const int32_t n = runLength(pop + l0, Ntot - l0 < kChunk ? Ntot - l0 : kChunk);
        f(l0, n, pop[l0]);
        l0 += n;
    }
}

// The tables and state every step of a run reads and writes, the stream
// aside, and what the run fixes once for all its steps.
struct StepContext {
    NetworkState& state;
    DelayRing& ring;
    SpikeRecord& record;
    const SimConfig& config;
    const PopulationTable& populations;
    const SynapseTable& synapses;
    double sqrtDt;    // sqrt(dt)
    double tburnCut;  // deliveries after this time (ms) count toward the rates
    StepInputs inputs = {};  // the stimulus, if any; populations.mu_vec is then inputs.muStep
    TraceRecord traces = {};  // the traces to take, if any
};

// The populations as the steps read them: with a stimulus, their mu_vec is
// the workspace's muStep, which feedStepInputs fills before each update.
inline PopulationTable populationsOfSteps(const PopulationTable& populations, const SimWorkspace& work)
{
    PopulationTable steps = populations;
    if (populations.stimulus.kind != StimulusKind::none)
        steps.mu_vec = work.muStep;
    return steps;
}

inline StepInputs stepInputsOf(const SimConfig& config, const PopulationTable& populations, const SimWorkspace& work)
{
    StepInputs in;
    if (populations.stimulus.kind == StimulusKind::none)
        return in;
    in.stimulus = &populations.stimulus;
    in.mu = populations.mu_vec;
    in.muStep = work.muStep;
    in.Npop = config.Npop;
    return in;
}
