// The time step on several threads, with the bits of the one-thread step for
// any number of threads: every operation on a neuron is the same, and
// everything whose order matters stays serial on the calling thread. Each
// step has one phase in which the calling thread publishes items of work
// (worker_pool.h), every thread takes items until none is left, and the
// calling thread goes on once all are done. Step i goes:
//   B (calling thread): the step's deviates are assigned in neuron order to
//     the accepted polar attempts made in the last phase, the stream moved
//     on past the last one used; the pairs those attempts missed are drawn
//     in order, as the one-thread step draws them (all of them when the
//     stream cannot jump); the common deviate and the cached one come from
//     the accepted pairs;
//   the phase (items: groups of runs of neurons, one per thread): the
//     spikes step i-1 delivered are added to the currents of the group's
//     targets (a spike pass reads no current, so this is where the
//     one-thread step's sums would stand too, in the same order), the
//     currents decay; each run takes its deviates (log, sqrt and divisions
//     done here, with the same operands), then exp and the update; the
//     group's spike pass follows, its deliveries noted for the record and
//     the next fan-out, when the step cannot fill the record (every crossing
//     resets then). Then the item looks ahead: it lists the group's free
//     neurons at step i+1 and, when the stream can jump (rand()'s words
//     drawn inline), makes its share of step i+1's polar attempts, planned
//     from step i's pairs, in blocks from its own jump ahead of the state B
//     left;
//   D (calling thread): the deliveries go to the record in neuron order;
//     in a step that may fill the record, the spike pass is made here
//     instead, in neuron order, and the look-ahead follows in a phase of
//     its own; the slot advance, the stop tests.
// The first step's free neurons and attempts come from a look-ahead phase
// before it. No thread but the calling one touches the stream or the host.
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

// A step that may fill the record: its spike pass over the candidates of
// every run, in neuron order.
void spikePassOverRuns(ParallelStep& ps);
// A step whose groups made their own spike passes: the record's entries of
// their deliveries, in neuron order.
void recordGroupDeliveries(ParallelStep& ps);

// What the look-ahead to the step after `i` works from: its time, and its
// polar attempts planned from the last step's pairs after the stream's
// present state.
template <class Uniform>
void planLookAhead(const GaussianSource<Uniform>& source, ParallelStep& ps, int32_t i, const SimConfig& config)
{
    ps.lists.tNext = static_cast<double>(static_cast<int64_t>(i) + 1) * config.dt;
    planBlocks(ps.lists, ps.plan, ps.attempts);
    if (ps.attempts.made[ps.attempts.next].blocks > 0)
        attemptWordsState(source, ps.attempts.startState);
}

// Step i on every thread, from its deviates to its traces.
template <class Uniform>
void stepOnThreads(const StepContext& step, GaussianSource<Uniform>& source, ParallelStep& ps, int32_t i)
{
    const SimConfig& config = step.config;
    StepLists& lists = ps.lists;
    lists.t = static_cast<double>(i) * config.dt;
    // Read by the helpers only in the phase, published later.
    feedStepInputs(step.inputs, i, lists.t);
    const double gc = settleStepPairs(source, lists, ps.plan, ps.attempts, ps.scratch[0]);
    lists.c = ((gc * config.sigma_common) * step.sqrtDt) / step.populations.tau_m[0];
    lists.current ^= 1;
    lists.passInItems = static_cast<int64_t>(step.record.ns) + config.Ntot <= config.maxns;
    planLookAhead(source, ps, i, config);
    runStepPhase(ps, StepPhase::step, lists.groups);
    if (lists.passInItems) {
        recordGroupDeliveries(ps);
    } else {
        spikePassOverRuns(ps);
        runStepPhase(ps, StepPhase::lookAhead, lists.groups);
    }
    noteTraceCurrents(step.traces, step.state, i);
    noteTraceVoltages(step.traces, step.state, i);
}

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
    planLookAhead(source, ps, run.stepsDone, config);
    runStepPhase(ps, StepPhase::lookAhead, ps.lists.groups);
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config)) {
            endHelpers(ps);
            return false;
        }
        stepOnThreads(step, source, ps, i);
        advanceSlot(run.ring);
        run.stepsDone = i;
        if (step.record.ns >= config.maxns || i == config.Nt)
            run.over = true;
        if (run.over || i == lastStep) {
            endHelpers(ps);
            return true;
        }
    }
}
