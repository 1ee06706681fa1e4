// The time step on one thread, as templates over the uniform stream: the
// membranes run by run (decay, free list, deviates, update), the spike pass,
// the slot advance. Included by the files that instantiate the run for a
// stream (network_instances.cpp, and tests for their own streams).
#pragma once

#include <cmath>
#include <cstdint>

#include "int32_arith.h"
#include "membrane_update.h"
#include "network.h"
#include "rng/deviate_source.h"
#include "spike_pass.h"
#include "step_shared.h"

// One run of neurons l0 .. l0+n-1, all of one population, in one step.
template <class Uniform>
void updateChunk(NetworkState& state, int32_t l0, int32_t n, const MembraneConstants& k, double tauref,
                 double t, GaussianSource<Uniform>& source, StepScratch& s)
{
    const int32_t free = listFreeNeurons(state.lastSpike + l0, n, tauref, t, s.freeList, s.isFree);
    if (free == 0)
        return;
    drawStandardDeviates(source, s.deviates, free, s.polar);
    updateFreeNeurons(state, l0, n, FreeNeurons{free, s.freeList, s.isFree}, s.deviates, k, s);
}

// The neurons go in runs of one population (at most kChunk long), in index
// order, so the deviates keep their order: run by run, free neuron by free
// neuron. Within a run, first both currents decay, then the free neurons are
// listed, their deviates drawn, and they are updated.
template <class Uniform>
void updateMembranesWith(NetworkState& state, const SimConfig& config, const PopulationTable& populations,
                         double t, double c, double sqrtDt, GaussianSource<Uniform>& source,
                         StepScratch& scratch)
{
    forEachRun(state.pop, config.Ntot, [&](int32_t l0, int32_t n, int32_t p) {
        decayChunk(state, populations, l0, n, config.dt);
        const MembraneConstants k = membraneConstants(populations, p, config.dt, sqrtDt, c);
        updateChunk(state, l0, n, k, populations.tauref[p], t, source, scratch);
    });
}

template <class Uniform>
void updateMembranes(NetworkState& state, const SimConfig& config, const PopulationTable& populations, double t,
                     double c, double sqrtDt, GaussianSource<Uniform>& source)
{
    StepScratch scratch;
    updateMembranesWith(state, config, populations, t, c, sqrtDt, source, scratch);
}

// Steps run.stepsDone+1 .. lastStep, or fewer: the run is over (Nt steps,
// or the record full), or the host asks to stop (then false, before that
// step draws anything).
template <class Uniform>
bool runSteps(const StepContext& step, GaussianSource<Uniform>& source, SimRun& run, int32_t lastStep)
{
    StepScratch scratch;
    const SimConfig& config = step.config;
    // The loop leaves at i == Nt rather than testing i <= Nt after ++i, which
    // would overflow for Nt = INT32_MAX.
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config))
            return false;
        double gc;
        drawStandardDeviates(source, &gc, 1, scratch.polar);
        if (config.Ntot > 0) {
            const double t = static_cast<double>(i) * config.dt;
            const double c = ((gc * config.sigma_common) * step.sqrtDt) / step.populations.tau_m[0];
            feedStepInputs(step.inputs, i, t);
            updateMembranesWith(step.state, config, step.populations, t, c, step.sqrtDt, source, scratch);
            noteTraceCurrents(step.traces, step.state, i);
            spikePassAt(step, t);
            noteTraceVoltages(step.traces, step.state, i);
        }
        advanceSlot(run.ring);
        run.stepsDone = i;
        if (step.record.ns >= config.maxns || i == config.Nt) {
            run.over = true;
            return true;
        }
        if (i == lastStep)
            return true;
    }
}
