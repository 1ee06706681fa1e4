// The time step on several threads, with the bits of the one-thread step for
// any number of threads: every operation on a neuron is the same, and
// everything whose order matters stays serial on the calling thread. A step
// goes in these phases; in each parallel one the calling thread publishes
// items of work (worker_pool.h), every thread takes items until none is left,
// and the calling thread goes on once all are done:
//   A (items: groups of runs of neurons): the spikes the last spike pass
//     delivered are added to the currents of the group's targets (a spike
//     pass reads no current, so this is where the one-thread step's sums
//     would stand too, in the same order), the currents decay and the free
//     neurons are listed and counted;
//   B (calling thread): the step's deviates are assigned in neuron order;
//   B' (items: blocks of one polar attempt per pair still missing, a pair
//     takes at least one attempt, so none is drawn too far): the attempts
//     are formed and tested, and the accepted ones kept in order at the
//     block's place. When the stream can jump ahead (rand()'s words drawn
//     inline), each item makes the words of its blocks itself; else the
//     calling thread draws them block after block and the items follow
//     right behind. B' again while many pairs are missing;
//   B'' (calling thread): the few pairs still missing are drawn and tested
//     in order, as the one-thread step draws them; the common deviate and
//     the cached one come from the accepted pairs;
//   C (items: the groups of A): each run takes its deviates from the
//     published pairs (log, sqrt and divisions done here, with the same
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
// The round's attempts tested on every thread as their words come, in
// order: published before the calling thread draws the words, then joined.
uint32_t publishDrawnAttempts(ParallelStep& ps);
void joinDrawnAttempts(ParallelStep& ps, uint32_t phase);

// Phase D: the spike pass over the candidates of every run.
void spikePassOverRuns(ParallelStep& ps);

// Phases B, B' and B'': the step's deviates, and the common one (returned).
template <class Uniform>
double drawStepDeviates(GaussianSource<Uniform>& source, ParallelStep& ps)
{
    AttemptRound& round = ps.round;
    assignDeviates(source, ps.lists, ps.plan, round);
    const int32_t groups = ps.lists.groups;
    for (;;) {
        planRound(round, ps.plan);
        if (round.attempts == 0)
            break;
        const int64_t blocks = roundBlocks(round);
        if (round.byJump) {
            // A jump per item: a few per thread balance the load.
            round.items = static_cast<int32_t>(blocks < 2 * groups ? blocks : 2 * groups);
            const uint32_t* startState = attemptWordsState(source);
            for (int32_t j = 0; j < kFeedbackWords; ++j)
                round.startState[j] = startState[j];
            runStepPhase(ps, StepPhase::testAttempts, round.items);
            skipAttemptWords(source, 2 * round.attempts, round.endState);
        } else {
            // A block per item, in order, so that they follow the words as
            // they come.
            round.items = static_cast<int32_t>(blocks);
            const uint32_t phase = publishDrawnAttempts(ps);
            drawRoundWords(source, round);
            joinDrawnAttempts(ps, phase);
        }
        collectRound(round, ps.plan);
    }
    return finishDeviates(source, ps.plan, round, ps.scratch[0].step.polar);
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
    ps.round.byJump = attemptWordsJump(source);
    startHelpers(step, ps);
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config)) {
            endHelpers(ps);
            return false;
        }
        ps.lists.t = static_cast<double>(i) * config.dt;
        // Read by the helpers only in the update phase, published later.
        feedStepInputs(step.inputs, i, ps.lists.t);
        runStepPhase(ps, StepPhase::listFree, ps.lists.groups);
        ps.lists.deliveries.count = 0;
        const double gc = drawStepDeviates(source, ps);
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
