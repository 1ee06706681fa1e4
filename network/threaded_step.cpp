// The time step on several threads: the lists of a run, the phases of
// neurons on every thread (A and C), the spike pass over the runs (D), and
// the helper threads.
#include "threaded_step.h"

#include "membrane_update.h"
#include "ranged_fan_out.h"
#include "vector_passes.h"

namespace {

uint64_t* maskOf(StepLists& lists, int32_t r)
{
    return lists.spikeMask.data() + static_cast<size_t>(r) * kSpikeMaskWords;
}

// The first neuron of group g; Ntot for g = groups.
int32_t firstOfGroup(const StepLists& lists, int32_t g)
{
    return lists.runStart[lists.firstRunOf[g]];
}

// The fan-out of the last step's deliveries, every group's in order, to
// group g's neurons, then the decay of their currents.
void fanOutAndDecay(const StepContext& step, const StepLists& lists, int32_t g)
{
    NetworkState& state = step.state;
    const std::vector<Deliveries>& last = lists.deliveries[lists.current ^ 1];
    const TargetRange own{firstOfGroup(lists, g), firstOfGroup(lists, g + 1), step.config.Ntot};
    for (const Deliveries& d : last)
        fanOutDelivered(state, step.synapses, step.populations, d, lists.listOrder.data(), own);
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t l0 = lists.runStart[r];
        decayChunk(state, step.populations, l0, lists.runStart[r + 1] - l0, step.config.dt);
    }
}

// Group g's free neurons at the next step's time.
void listFreeOfGroup(const StepContext& step, StepLists& lists, int32_t g)
{
    const NetworkState& state = step.state;
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t l0 = lists.runStart[r];
        const int32_t n = lists.runStart[r + 1] - l0;
        const int32_t p = state.pop[l0];
        lists.freeCount[r] = listFreeNeurons(state.lastSpike + l0, n, step.populations.tauref[p], lists.tNext,
                                             lists.freeList.data() + l0, lists.isFree.data() + l0);
    }
}

// Group g's runs: each run's deviates from the accepted attempts, then its
// update, in the scratch s of the thread that does it, and whom the spike
// pass has to visit in it.
void updateOfGroup(const StepContext& step, ParallelStep& ps, int32_t g, StepScratch& s)
{
    NetworkState& state = step.state;
    StepLists& lists = ps.lists;
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t free = lists.freeCount[r];
        const int32_t l0 = lists.runStart[r];
        const int32_t n = lists.runStart[r + 1] - l0;
        const int32_t p = state.pop[l0];
        if (free > 0) {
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
        }
        spikeWorkIn(step, l0, n, p, maskOf(lists, r));
    }
}

// Group g's own spike pass, run by run in index order.
void spikePassOfGroup(const StepContext& step, StepLists& lists, int32_t g)
{
    Deliveries& d = lists.deliveries[lists.current][static_cast<size_t>(g)];
    d.count = 0;
    for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
        const int32_t l0 = lists.runStart[r];
        spikePassOfRunUnrecorded(step, lists.t, l0, lists.runStart[r + 1] - l0, step.state.pop[l0], maskOf(lists, r),
                                 d);
    }
    noteListOrders(step.synapses, d, lists.listOrder.data());
}

// The items of each phase: item i on thread w, of the ParallelStep at
// context. A step's item does group i's part of the step, and when it made
// its own spike pass, looks ahead to the next step's free neurons and polar
// attempts.
void lookAheadOfGroup(ParallelStep& ps, int32_t i, int32_t w)
{
    listFreeOfGroup(*ps.step, ps.lists, i);
    makeBlocksOfItem(ps.attempts, i, ps.scratch[static_cast<size_t>(w)]);
}

void stepItem(void* context, int32_t i, int32_t w)
{
    ParallelStep& ps = *static_cast<ParallelStep*>(context);
    const StepContext& step = *ps.step;
    fanOutAndDecay(step, ps.lists, i);
    updateOfGroup(step, ps, i, ps.scratch[static_cast<size_t>(w)].step);
    if (ps.lists.passInItems) {
        spikePassOfGroup(step, ps.lists, i);
        lookAheadOfGroup(ps, i, w);
    }
}

void lookAheadItem(void* context, int32_t i, int32_t w)
{
    lookAheadOfGroup(*static_cast<ParallelStep*>(context), i, w);
}

PhaseWork workOf(StepPhase kind)
{
    return kind == StepPhase::step ? stepItem : lookAheadItem;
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
    for (int32_t k = 0; k < 2; ++k) {
        lists.delivered[k].assign(static_cast<size_t>(config.Ntot), 0);
        lists.deliveries[k].assign(static_cast<size_t>(lists.groups), Deliveries{});
        for (int32_t g = 0; g < lists.groups; ++g)
            lists.deliveries[k][static_cast<size_t>(g)].neurons = lists.delivered[k].data() + firstOfGroup(lists, g);
    }
    lists.current = 0;
    lists.listOrder.assign(static_cast<size_t>(config.Ntot), kListOrderUnknown);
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
    const TargetRange all{0, step.config.Ntot, step.config.Ntot};
    for (Deliveries& d : ps.lists.deliveries[ps.lists.current]) {
        fanOutDelivered(step.state, step.synapses, step.populations, d, ps.lists.listOrder.data(), all);
        d.count = 0;
    }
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
    for (int32_t g = 0; g < lists.groups; ++g) {
        Deliveries& d = lists.deliveries[lists.current][static_cast<size_t>(g)];
        d.count = 0;
        for (int32_t r = lists.firstRunOf[g]; r < lists.firstRunOf[g + 1]; ++r) {
            const int32_t l0 = lists.runStart[r];
            spikePassOfRun(step, lists.t, l0, lists.runStart[r + 1] - l0, step.state.pop[l0], maskOf(lists, r), d);
        }
        noteListOrders(step.synapses, d, lists.listOrder.data());
    }
}

void recordGroupDeliveries(ParallelStep& ps)
{
    const StepContext& step = *ps.step;
    for (const Deliveries& d : ps.lists.deliveries[ps.lists.current])
        recordDeliveries(step.record, step.config.maxns, ps.lists.t, d);
}
