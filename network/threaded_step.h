// The time step on several threads, with the bits of the one-thread step for
// any number of threads: every operation on a neuron is the same, and
// everything whose order matters stays serial on the calling thread. A step
// goes in these phases; in each parallel one the calling thread publishes
// items of work (worker_pool.h), every thread takes items until none is left,
// and the calling thread goes on once all are done:
//   A (items: groups of runs of neurons, one per thread): the spikes the
//     last spike pass delivered are added to the currents of the group's
//     targets (a spike pass reads no current, so this is where the
//     one-thread step's sums would stand too, in the same order), the
//     currents decay and the free neurons are listed and counted. When the
//     stream can jump ahead (rand()'s words drawn inline), the item also
//     makes its share of the step's polar attempts, planned from the last
//     step, in blocks from its own jump ahead, and tests them;
//   B (calling thread): the step's deviates are assigned in neuron order to
//     the accepted attempts, the stream moved on past the last one used; the
//     pairs the blocks missed are drawn in order, as the one-thread step
//     draws them (all of them when the stream cannot jump); the common
//     deviate and the cached one come from the accepted pairs;
//   C (items: the groups of A): each run takes its deviates from the
//     accepted attempts (log, sqrt and divisions done here, with the same
//     operands), then exp and the update, and notes whom the spike pass has
//     to visit in it;
//   D (calling thread): the spike pass in neuron order, its fan-out left to
//     the next step's phase A (or to the end of the run), over the runs that
//     have work, the slot advance, the stop tests.
// No thread but the calling one touches the stream or the host.
#pragma once

#include <cstdint>

#include "network.h"
#include "rng/deviate_source.h"
#include "spike_pass.h"
#include "step_shared.h"
#include "threaded_deviates.h"
#include "threaded_step_records.h"

// The lists and scratch of a run of config.Ntot > 0 neurons on up to
// `threads` threads (fewer when there are fewer runs); throws when the
// memory cannot be had.
void setUpParallelStep(const SimConfig& config, const NetworkState& state, int32_t threads, ParallelStep& ps);

// The threads of the run on `step`: as many as can be had up to one per
// group, the calling thread among them (the share of those that cannot be
// started goes to the others).
void startHelpers(const StepContext& step, ParallelStep& ps);
// Stops and joins them, and fans out the last spike pass's deliveries,
// which the next step would have done.
void endHelpers(ParallelStep& ps);

// The calling thread: a phase of `items` items of this kind done, each
// item with its owner.
void runStepPhase(ParallelStep& ps, StepPhase kind, int32_t items);

// Phase D: the spike pass over the candidates of every run.
void spikePassOverRuns(ParallelStep& ps);

// runSteps (serial_step.h) on config.threads threads (Ntot > 0). Returns
// false when the host asked to stop, as runSteps; throws only before the
// first step, when the memory cannot be had.
template <class Uniform>
bool runStepsInParallel(const StepContext& step, GaussianSource<Uniform>& source, SimRun& run, int32_t lastStep)
{
    const SimConfig& config = step.config;
    ParallelStep ps;
    setUpParallelStep(config, step.state, config.threads, ps);
    ps.attempts.byJump = attemptWordsJump(source);
    startHelpers(step, ps);
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config)) {
            endHelpers(ps);
            return false;
        }
        ps.lists.t = static_cast<double>(i) * config.dt;
        // Read by the helpers only in the update phase, published later.
        feedStepInputs(step.inputs, i, ps.lists.t);
        planBlocks(ps.lists, ps.attempts);
        if (ps.attempts.blocks > 0)
            attemptWordsState(source, ps.attempts.startState);
        runStepPhase(ps, StepPhase::listFreeAndAttempts, ps.lists.groups);
        ps.lists.deliveries.count = 0;
        const double gc = settleStepPairs(source, ps.lists, ps.plan, ps.attempts, ps.scratch[0]);
        ps.lists.c = ((gc * config.sigma_common) * step.sqrtDt) / step.populations.tau_m[0];
        runStepPhase(ps, StepPhase::update, ps.lists.groups);
        noteTraceCurrents(step.traces, step.state, i);
        spikePassOverRuns(ps);
        noteTraceVoltages(step.traces, step.state, i);
        advanceSlot(run.ring);
        run.stepsDone = i;
        if (step.record.ns >= config.maxns || i == config.Nt) {
            run.over = true;
            endHelpers(ps);
            return true;
        }
        if (i == lastStep) {
            endHelpers(ps);
            return true;
        }
    }
}
