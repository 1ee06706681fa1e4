// The time step on several threads: the lists of a run, the phases of
// neurons on every thread (A and C), the spike pass over the runs (D), and
// the helper threads.
#include "threaded_step.h"

#include "membrane_update.h"
#include "vector_passes.h"

namespace {

uint64_t* maskOf(StepLists& lists, int32_t r)
{
    return lists.spikeMask.data() + static_cast<size_t>(r) * kSpikeMaskWords;
}

// Phase A for group g: the fan-out of the last spike pass to its neurons,
// then their decay and free lists.
void listFreeOfGroup(const StepContext& step, StepLists& lists, int32_t g)
{
    NetworkState& state = step.state;
    const PopulationTable& populations = step.populations;
    fanOutDelivered(state, step.synapses, populations, lists.deliveries, lists.runStart[lists.firstRunOf[g]],
                    lists.runStart[lists.firstRunOf[g + 1]]);
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t l0 = lists.runStart[r];
        const int32_t n = lists.runStart[r + 1] - l0;
        decayChunk(state, populations, l0, n, step.config.dt);
        const int32_t p = state.pop[l0];
        lists.freeCount[r] = listFreeNeurons(state.lastSpike + l0, n, populations.tauref[p], lists.t,
                                             lists.freeList.data() + l0, lists.isFree.data() + l0);
    }
}

// Phase C for group g: each run's deviates from the published pairs, then
// its update, in the scratch s of the thread that does it.
void updateOfGroup(const StepContext& step, ParallelStep& ps, int32_t g, StepScratch& s)
{
    NetworkState& state = step.state;
    StepLists& lists = ps.lists;
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t free = lists.freeCount[r];
        const int32_t l0 = lists.runStart[r];
        const int32_t n = lists.runStart[r + 1] - l0;
        const int32_t p = state.pop[l0];
        if (free == 0) {
            spikeWorkIn(step, l0, n, p, maskOf(lists, r));
            continue;
        }
        // Deviate d of the step's new ones is half d % 2 of pair d / 2.
        const int64_t first = ps.plan.firstDeviate[r];
        const int64_t firstPair = first / 2;
        const int32_t pairs = static_cast<int32_t>((first + free - 1) / 2 - firstPair + 1);
        gatherAccepted(ps.plan, firstPair, pairs, s.polar.U1, s.polar.U2, s.polar.W);
        multipliersOf(s.polar.W, pairs, s.polar);
        polarPairs(s.polar.U1, s.polar.U2, s.polar.mult, pairs, s.polar.pairs);
        const double* deviates = s.polar.pairs + (first - 2 * firstPair);
        const MembraneConstants k = membraneConstants(step.populations, p, step.config.dt, step.sqrtDt, lists.c);
        const FreeNeurons freeNeurons{free, lists.freeList.data() + l0, lists.isFree.data() + l0};
        updateFreeNeurons(state, l0, n, freeNeurons, deviates, k, s);
        spikeWorkIn(step, l0, n, p, maskOf(lists, r));
    }
}

// The items of each phase: item i on thread w, of the ParallelStep at
// context.
void listFreeAndAttemptsItem(void* context, int32_t i, int32_t w)
{
    ParallelStep& ps = *static_cast<ParallelStep*>(context);
    listFreeOfGroup(*ps.step, ps.lists, i);
    makeBlocksOfItem(ps.attempts, ps.plan, i, ps.scratch[static_cast<size_t>(w)]);
}

void updateItem(void* context, int32_t i, int32_t w)
{
    ParallelStep& ps = *static_cast<ParallelStep*>(context);
    updateOfGroup(*ps.step, ps, i, ps.scratch[static_cast<size_t>(w)].step);
}

PhaseWork workOf(StepPhase kind)
{
    switch (kind) {
    case StepPhase::listFreeAndAttempts:
        return listFreeAndAttemptsItem;
    case StepPhase::update:
        break;
    }
    return updateItem;
}

}  // namespace

void setUpParallelStep(const SimConfig& config, const NetworkState& state, int32_t threads, ParallelStep& ps)
{
    StepLists& lists = ps.lists;
    lists.runStart.clear();
    forEachRun(state.pop, config.Ntot, [&](int32_t l0, int32_t, int32_t) { lists.runStart.push_back(l0); });
    const int32_t runs = static_cast<int32_t>(lists.runStart.size());
    lists.runStart.push_back(config.Ntot);
    lists.groups = threads < runs ? threads : runs;
    // Contiguous runs, about Ntot/threads neurons per thread.
    lists.firstRunOf.assign(static_cast<size_t>(lists.groups) + 1, runs);
    lists.firstRunOf[0] = 0;
    int32_t w = 1;
    for (int32_t r = 0; r < runs && w < lists.groups; ++r) {
        if (static_cast<int64_t>(lists.runStart[r]) * lists.groups >= static_cast<int64_t>(w) * config.Ntot)
            lists.firstRunOf[w++] = r;
    }
    lists.delivered.assign(static_cast<size_t>(config.Ntot), 0);
    lists.deliveries.neurons = lists.delivered.data();
    lists.deliveries.count = 0;
    lists.freeCount.assign(static_cast<size_t>(runs), 0);
    lists.spikeMask.assign(static_cast<size_t>(runs) * kSpikeMaskWords, 0);
    lists.freeList.assign(static_cast<size_t>(config.Ntot), 0);
    lists.isFree.assign(static_cast<size_t>(config.Ntot), 0);
    ps.plan.firstDeviate.assign(static_cast<size_t>(runs), 0);
    setUpDeviates(config.Ntot, lists.groups, ps.plan, ps.attempts);
    ps.scratch.resize(static_cast<size_t>(lists.groups));
}

void startHelpers(const StepContext& step, ParallelStep& ps)
{
    ps.step = &step;
    // Owned items: the groups of runs.
    startWorkerPool(ps.pool, ps.lists.groups, ps.lists.groups);
}

void endHelpers(ParallelStep& ps)
{
    stopWorkerPool(ps.pool);
    const StepContext& step = *ps.step;
    fanOutDelivered(step.state, step.synapses, step.populations, ps.lists.deliveries, 0, step.config.Ntot);
    ps.lists.deliveries.count = 0;
}

void runStepPhase(ParallelStep& ps, StepPhase kind, int32_t items)
{
    runPhase(ps.pool, workOf(kind), &ps, items, true);
}

void spikePassOverRuns(ParallelStep& ps)
{
    const StepContext& step = *ps.step;
    // A run whose mask is empty is passed over inside.
    StepLists& lists = ps.lists;
    const int32_t runs = static_cast<int32_t>(lists.runStart.size()) - 1;
    for (int32_t r = 0; r < runs; ++r) {
        const int32_t l0 = lists.runStart[r];
        spikePassOfRun(step, lists.t, l0, lists.runStart[r + 1] - l0, step.state.pop[l0], maskOf(lists, r),
                       lists.deliveries);
    }
}
