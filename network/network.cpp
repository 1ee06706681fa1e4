#include "network.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "contract.h"
#include "gaussian_source_impl.h"
#include "int32_arith.h"
#include "deviate_block.h"
#include "feedback_jump.h"
#include "seeded_uniform.h"
#include "step_crew.h"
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

// Adds the spike of neuron m (of population p) to those of its targets
// that lie in lo .. hi-1, in entry order.
inline void fanOutWithin(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                         int32_t m, int32_t p, int32_t lo, int32_t hi)
{
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    const uint32_t width = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
    for (int64_t k = synapses.wind[m]; k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        if (static_cast<uint32_t>(post) - static_cast<uint32_t>(lo) < width)
            target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

// Where the spikes delivered in a step are noted when their fan-out is
// left for later (the threaded step), in delivery order; null: fanned out
// at once.
struct Deliveries {
    int32_t* neurons = nullptr;
    int32_t count = 0;
};

inline void deliverSpike(NetworkState& state, SpikeRecord& record,
                         const SynapseTable& synapses, const PopulationTable& populations,
                         const SimConfig& config, int32_t m, int32_t p, double t,
                         double tburnCut, Deliveries& later)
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
    if (later.neurons != nullptr)
        later.neurons[later.count++] = m;
    else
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

namespace {

static_assert(kChunk <= kSpikeMaskWords * 64, "a run's candidates fit in one mask");

// Place of the lowest set bit of bits, which is not 0.
inline int32_t lowestBit(uint64_t bits)
{
#if defined(__GNUC__)
    return __builtin_ctzll(bits);
#else
    int32_t b = 0;
    while ((bits & 1) == 0) {
        bits >>= 1;
        ++b;
    }
    return b;
#endif
}

// The neurons of the run l0 .. l0+n-1 of population p that the spike pass
// has to visit (above the threshold or with a delivery due) into mask;
// false when there is none.
bool spikeWorkIn(const NetworkState& state, const DelayRing& ring, const PopulationTable& populations, int32_t Ntot,
                 int32_t l0, int32_t n, int32_t p, uint64_t* mask)
{
    return spikeCandidates(state.V + l0, populations.vth[p], ring.flags + flagIndex(ring.slot, l0, Ntot), n, mask);
}

// The spike pass over the candidates in mask of the run l0 .. of population
// p, neuron by neuron in index order.
void spikePassOfRun(NetworkState& state, DelayRing& ring, SpikeRecord& record, const SynapseTable& synapses,
                    const PopulationTable& populations, const SimConfig& config, double t, double tburnCut,
                    int32_t l0, int32_t n, int32_t p, const uint64_t* mask, Deliveries& later)
{
    const int32_t Ntot = config.Ntot;
    const int32_t due = dueSlot(ring.slot, populations.tauDelay[p], ring.L);
    int32_t* flagsNow = ring.flags + flagIndex(ring.slot, 0, Ntot);
    int32_t* flagsDue = ring.flags + flagIndex(due, 0, Ntot);
    for (int32_t w = 0; w * 64 < n; ++w) {
        for (uint64_t bits = mask[w]; bits != 0; bits &= bits - 1) {
            const int32_t m = l0 + w * 64 + lowestBit(bits);
            if (record.ns < config.maxns && state.V[m] > populations.vth[p]) {
                state.V[m] = populations.vre[p];
                flagsDue[m] = 1;
            }
            if (flagsNow[m] == 1) {
                flagsNow[m] = 0;
                deliverSpike(state, record, synapses, populations, config, m, p, t, tburnCut, later);
            }
        }
    }
}

}  // namespace

// Runs of one population in which no neuron lies above the threshold and
// none has a delivery due are passed over whole; in the others the pass
// visits those that are or have, in index order. (What a neuron does in the
// pass changes no other neuron's potential or flags at the current slot.)
void spikePass(NetworkState& state, DelayRing& ring, SpikeRecord& record,
               const SynapseTable& synapses, const PopulationTable& populations,
               const SimConfig& config, double t, double tburnCut)
{
    Deliveries now;
    for (int32_t l0 = 0; l0 < config.Ntot;) {
        const int32_t n = runLength(state.pop + l0, config.Ntot - l0 < kChunk ? config.Ntot - l0 : kChunk);
        const int32_t p = state.pop[l0];
        uint64_t mask[kSpikeMaskWords];
        if (spikeWorkIn(state, ring, populations, config.Ntot, l0, n, p, mask))
            spikePassOfRun(state, ring, record, synapses, populations, config, t, tburnCut, l0, n, p, mask, now);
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

// ---- the same steps on several threads ------------------------------------
//
// The bits are those of runSteps for any number of threads: every operation
// on a neuron is the same, and everything whose order matters stays serial
// on the calling thread. A step goes in these phases; in each parallel one
// the calling thread publishes items of work (step_crew.h), every thread
// takes items until none is left, and the calling thread goes on once all
// are done:
//   A (items: groups of runs of neurons): the spikes the last spike pass
//     delivered are added to the currents of the group's targets (a spike
//     pass reads no current, so this is where the serial step's sums would
//     stand too, in the same order), the currents decay and the free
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
//     in order, as the serial step draws them; the common deviate and the
//     cached one come from the accepted pairs;
//   C (items: the groups of A): each run takes its deviates from the
//     published pairs (log, sqrt and divisions done here, with the same
//     operands), then exp and the update, and notes whom the spike pass has
//     to visit in it;
//   D (calling thread): the spike pass in neuron order, its fan-out left to
//     the next step's phase A (or to the end of the run), over the runs that
//     have work, the slot advance, the stop tests.
// No thread but the calling one touches the stream or the host.

// Rounds of attempts on all threads in a step, while at least
// kMinRoundAttempts pairs are missing; fewer go on the calling thread.
constexpr int32_t kMaxRounds = 4;
constexpr int64_t kMinRoundAttempts = 1024;

// A thread's words of one block, after the words before them (the 48 the
// vector build makes the next ones from).
static_assert(2 * kMaxAttempts == kJumpUnit, "a block of attempts is one unit of jumps");
constexpr int32_t kOwnWords = kFeedbackHistory + 2 * kMaxAttempts;

struct ParallelStep {
    int32_t threads = 1;
    std::vector<int32_t> runStart;         // runs of one population, at most kChunk long; one past the last
    std::vector<int32_t> firstRunOf;       // thread w works on runs firstRunOf[w] .. firstRunOf[w+1]-1
    std::vector<int32_t> freeCount;        // per run
    std::vector<int64_t> firstDeviate;     // per run: index of its first deviate among the step's new ones
    std::vector<int32_t> freeList;         // per neuron: offsets within its run
    std::vector<unsigned char> isFree;     // per neuron
    std::vector<int32_t> words;            // the words of the first attempts, two per attempt
    int64_t newDeviates = 0;               // of the step, after the cached one
    int64_t pairs = 0;                     // of the step
    int64_t roundAttempts = 0;             // of this round of attempts; 0: no more rounds
    int64_t roundBase = 0;                 // where this round's attempts go in U1, U2, W
    int32_t rounds = 0;                    // of the step so far
    int64_t attemptRoom = 0;               // room in U1, U2, W for the rounds' attempts
    std::atomic<int64_t> wordsReady{0};    // words of this round drawn so far
    std::vector<int32_t> blockAccepted;    // per block of this round: accepted attempts
    // When the stream can jump: each thread makes the words of its own
    // share of a round's blocks from the stream's state at the round's
    // start, and the thread of the last block hands on the state after it.
    bool wordsByJump = false;
    uint32_t roundState[kFeedbackWords] = {};
    uint32_t roundEndState[kFeedbackWords] = {};
    std::vector<uint32_t> ownWords;        // per thread, kOwnWords
    // The step's accepted attempts, in order, in pieces: piece k holds
    // accepted attempts pieceFirst[k] .. pieceFirst[k+1]-1 from piecePos[k]
    // of U1, U2, W on. A round's blocks keep theirs from where the block
    // begins; the last piece, drawn on the calling thread, follows them.
    std::vector<int64_t> pieceFirst, piecePos;
    int32_t pieces = 0;
    std::vector<double> U1, U2, W;
    std::vector<uint64_t> spikeMask;       // per run, kSpikeMaskWords: whom the pass visits
    std::vector<int32_t> delivered;        // the last spike pass's deliveries, not yet fanned out
    Deliveries deliveries;                 // into delivered
    std::vector<StepScratch> scratch;      // per thread
    double t = 0.0;
    double c = 0.0;
    // What the items of the latest phase are; written before it is published.
    enum class Phase { listFree, testAttempts, update } kind = Phase::listFree;
    int32_t roundItems = 0;  // of a round: each takes blocks roundItems-th part
    std::atomic<bool> quit{false};
    StepCrew crew;
};

void setUpParallelStep(const SimConfig& config, const NetworkState& state, int32_t threads, ParallelStep& ps)
{
    ps.runStart.clear();
    for (int32_t l0 = 0; l0 < config.Ntot;) {
        ps.runStart.push_back(l0);
        l0 += runLength(state.pop + l0, config.Ntot - l0 < kChunk ? config.Ntot - l0 : kChunk);
    }
    const int32_t runs = static_cast<int32_t>(ps.runStart.size());
    ps.runStart.push_back(config.Ntot);
    ps.threads = threads < runs ? threads : runs;
    if (ps.threads > kMaxPhaseItems / 2)
        ps.threads = kMaxPhaseItems / 2;
    // Contiguous runs, about Ntot/threads neurons per thread.
    ps.firstRunOf.assign(static_cast<size_t>(ps.threads) + 1, runs);
    ps.firstRunOf[0] = 0;
    int32_t w = 1;
    for (int32_t r = 0; r < runs && w < ps.threads; ++r) {
        if (static_cast<int64_t>(ps.runStart[r]) * ps.threads >= static_cast<int64_t>(w) * config.Ntot)
            ps.firstRunOf[w++] = r;
    }
    ps.delivered.assign(static_cast<size_t>(config.Ntot), 0);
    ps.deliveries.neurons = ps.delivered.data();
    ps.deliveries.count = 0;
    ps.freeCount.assign(static_cast<size_t>(runs), 0);
    ps.spikeMask.assign(static_cast<size_t>(runs) * kSpikeMaskWords, 0);
    ps.firstDeviate.assign(static_cast<size_t>(runs), 0);
    ps.freeList.assign(static_cast<size_t>(config.Ntot), 0);
    ps.isFree.assign(static_cast<size_t>(config.Ntot), 0);
    const size_t pairs = static_cast<size_t>(config.Ntot) / 2 + 2;
    ps.words.assign(2 * pairs, 0);
    ps.attemptRoom = 2 * static_cast<int64_t>(pairs);
    ps.U1.assign(3 * pairs, 0.0);
    ps.U2.assign(3 * pairs, 0.0);
    ps.W.assign(3 * pairs, 0.0);
    const size_t blocks = pairs / kMaxAttempts + 1;
    ps.blockAccepted.assign(blocks, 0);
    const size_t pieces = static_cast<size_t>(ps.attemptRoom) / kMaxAttempts + kMaxRounds + 2;
    ps.pieceFirst.assign(pieces + 1, 0);
    ps.piecePos.assign(pieces, 0);
    ps.scratch.resize(static_cast<size_t>(ps.threads));
    ps.ownWords.assign(static_cast<size_t>(ps.threads) * kOwnWords, 0);
    // Owned items: the groups of runs, and a round's pieces (two a thread).
    prepareCrew(ps.crew, 2 * ps.threads, ps.threads);
}

// The fan-out of the last spike pass's deliveries to targets lo .. hi-1,
// in delivery order, then entry order: every target's sum in the order of
// the serial step.
void fanOutDelivered(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                     const ParallelStep& ps, int32_t lo, int32_t hi)
{
    for (int32_t q = 0; q < ps.deliveries.count; ++q) {
        const int32_t m = ps.delivered[static_cast<size_t>(q)];
        fanOutWithin(state, synapses, populations, m, state.pop[m], lo, hi);
    }
}

// Phase A for group g: the fan-out of the last spike pass to its neurons,
// then their decay and free lists.
void listFreeOfGroup(NetworkState& state, const SimConfig& config, const PopulationTable& populations,
                     const SynapseTable& synapses, ParallelStep& ps, int32_t g)
{
    fanOutDelivered(state, synapses, populations, ps, ps.runStart[ps.firstRunOf[g]],
                    ps.runStart[ps.firstRunOf[g + 1]]);
    for (int32_t r = ps.firstRunOf[g]; r < ps.firstRunOf[g + 1]; ++r) {
        const int32_t l0 = ps.runStart[r];
        const int32_t n = ps.runStart[r + 1] - l0;
        decayChunk(state, populations, l0, n, config.dt);
        const int32_t p = state.pop[l0];
        ps.freeCount[r] = listFreeNeurons(state.lastSpike + l0, n, populations.tauref[p], ps.t,
                                          ps.freeList.data() + l0, ps.isFree.data() + l0);
    }
}

// mult of each of n accepted attempts, as randn forms it.
void multipliersOf(const double* W, int32_t n, DeviateScratch& s)
{
    for (int32_t q = 0; q < n; ++q)
        s.logW[q] = std::log(W[q]);
    polarMultipliers(W, s.logW, n, s.mult);
}

// Blocks of kMaxAttempts attempts in this round.
int64_t roundBlocks(const ParallelStep& ps)
{
    return (ps.roundAttempts + kMaxAttempts - 1) / kMaxAttempts;
}

// Waits until the calling thread has drawn the first `words` words of the
// round; it is drawing them now.
void awaitWords(const ParallelStep& ps, int64_t words)
{
    for (int32_t spin = 1; ps.wordsReady.load(std::memory_order_acquire) < words; ++spin) {
        if (spin % 1024 == 0)
            std::this_thread::yield();
    }
}

// Phase B' for thread w: blocks of the round's attempts, the next one not
// yet taken each time, formed and tested as their words come, the accepted
// ones of each kept in order from the block's beginning on. The calling
// thread joins in once it has drawn every word.
// The blocks of round item i: first .. last-1.
void blocksOfItem(const ParallelStep& ps, int32_t i, int64_t& first, int64_t& last)
{
    const int64_t blocks = roundBlocks(ps);
    first = blocks * i / ps.roundItems;
    last = blocks * (i + 1) / ps.roundItems;
}

// Phase B' for round item i, on thread w, when the calling thread draws the
// words: its blocks formed and tested as their words come, the accepted
// ones of each kept in order from the block's beginning on.
// Attempts in block b of the round.
int32_t blockAttempts(const ParallelStep& ps, int64_t b)
{
    const int64_t left = ps.roundAttempts - b * kMaxAttempts;
    return static_cast<int32_t>(left < kMaxAttempts ? left : kMaxAttempts);
}

// Block b's attempts from their words, tested, the accepted ones kept in
// order from the block's beginning on.
void testBlock(ParallelStep& ps, int64_t b, const int32_t* words, DeviateScratch& s)
{
    const int32_t n = blockAttempts(ps, b);
    polarCandidates(words, n, s.U1, s.U2, s.W);
    // Straight into the step's arrays: the block's n places there are its own.
    const size_t kept = static_cast<size_t>(ps.roundBase + b * kMaxAttempts);
    ps.blockAccepted[static_cast<size_t>(b)] =
        keepAccepted(s.U1, s.U2, s.W, n, &ps.U1[kept], &ps.U2[kept], &ps.W[kept], s.accepted);
}

void testDrawnAttempts(ParallelStep& ps, int32_t i, int32_t w)
{
    DeviateScratch& s = ps.scratch[static_cast<size_t>(w)].polar;
    int64_t first, last;
    blocksOfItem(ps, i, first, last);
    for (int64_t b = first; b < last; ++b) {
        const int64_t a = b * kMaxAttempts;
        awaitWords(ps, 2 * (a + blockAttempts(ps, b)));
        testBlock(ps, b, ps.words.data() + 2 * a, s);
    }
}

// Phase B' for round item i, on thread w, when the stream jumps: the item
// makes the words of its blocks itself, from the state at the round's start
// moved on to its first block. Each block's accepted attempts go where the
// other way puts them; the item with the last block hands on the state
// after it.
void testOwnAttempts(ParallelStep& ps, int32_t i, int32_t w)
{
    const int64_t blocks = roundBlocks(ps);
    int64_t first, last;
    blocksOfItem(ps, i, first, last);
    if (first == last)
        return;
    DeviateScratch& s = ps.scratch[static_cast<size_t>(w)].polar;
    uint32_t* h = ps.ownWords.data() + static_cast<size_t>(w) * kOwnWords;
    // h[from-31 .. from-1] is the state before the block's words.
    int32_t from = kFeedbackWords;
    jumpFeedback(feedbackJump(), ps.roundState, first, h);
    for (int64_t b = first; b < last; ++b) {
        const int32_t n = blockAttempts(ps, b);
        makeFeedbackWords(h, from, from + 2 * n);
        for (int32_t k = 0; k < 2 * n; ++k)
            s.words[k] = static_cast<int32_t>(h[from + k] >> 1);
        // The newest words become those before the next block's.
        const int32_t keep = from + 2 * n < kFeedbackHistory ? from + 2 * n : kFeedbackHistory;
        for (int32_t k = 0; k < keep; ++k)
            h[k] = h[from + 2 * n - keep + k];
        from = keep;
        testBlock(ps, b, s.words, s);
    }
    if (last == blocks) {
        for (int32_t j = 0; j < kFeedbackWords; ++j)
            ps.roundEndState[j] = h[from - kFeedbackWords + j];
    }
}

// Accepted attempts first .. first+n-1 of the step into U1, U2, W.
void gatherAccepted(const ParallelStep& ps, int64_t first, int32_t n, double* U1, double* U2, double* W)
{
    const auto last = ps.pieceFirst.begin() + ps.pieces + 1;
    size_t k = static_cast<size_t>(std::upper_bound(ps.pieceFirst.begin(), last, first) - ps.pieceFirst.begin()) - 1;
    for (int32_t q = 0; q < n; ++q) {
        const int64_t d = first + q;
        while (d >= ps.pieceFirst[k + 1])
            ++k;
        const size_t at = static_cast<size_t>(ps.piecePos[k] + (d - ps.pieceFirst[k]));
        U1[q] = ps.U1[at];
        U2[q] = ps.U2[at];
        W[q] = ps.W[at];
    }
}

uint64_t* maskOf(ParallelStep& ps, int32_t r)
{
    return ps.spikeMask.data() + static_cast<size_t>(r) * kSpikeMaskWords;
}

// Phase C for group g, on thread w: each run's deviates from the published
// pairs, then its update.
void updateOfGroup(NetworkState& state, const SimConfig& config, const PopulationTable& populations,
                   double sqrtDt, const DelayRing& ring, ParallelStep& ps, int32_t g, int32_t w)
{
    StepScratch& s = ps.scratch[static_cast<size_t>(w)];
    for (int32_t r = ps.firstRunOf[g]; r < ps.firstRunOf[g + 1]; ++r) {
        const int32_t free = ps.freeCount[r];
        const int32_t l0 = ps.runStart[r];
        const int32_t n = ps.runStart[r + 1] - l0;
        if (free == 0) {
            spikeWorkIn(state, ring, populations, config.Ntot, l0, n, state.pop[l0], maskOf(ps, r));
            continue;
        }
        // Deviate d of the step's new ones is half d % 2 of pair d / 2.
        const int64_t first = ps.firstDeviate[r];
        const int64_t firstPair = first / 2;
        const int32_t pairs = static_cast<int32_t>((first + free - 1) / 2 - firstPair + 1);
        gatherAccepted(ps, firstPair, pairs, s.polar.U1, s.polar.U2, s.polar.W);
        multipliersOf(s.polar.W, pairs, s.polar);
        polarPairs(s.polar.U1, s.polar.U2, s.polar.mult, pairs, s.polar.pairs);
        const double* deviates = s.polar.pairs + (first - 2 * firstPair);
        const int32_t p = state.pop[l0];
        const MembraneConstants k = membraneConstants(populations, p, config.dt, sqrtDt, ps.c);
        updateFreeNeurons(state, l0, n, free, ps.freeList.data() + l0, ps.isFree.data() + l0, deviates, k, s);
        spikeWorkIn(state, ring, populations, config.Ntot, l0, n, p, maskOf(ps, r));
    }
}

// Phase D: the spike pass over the candidates of every run.
void spikePassOverRuns(NetworkState& state, DelayRing& ring, SpikeRecord& record, const SynapseTable& synapses,
                       const PopulationTable& populations, const SimConfig& config, double tburnCut,
                       ParallelStep& ps)
{
    // A run whose mask is empty is passed over inside.
    const int32_t runs = static_cast<int32_t>(ps.runStart.size()) - 1;
    for (int32_t r = 0; r < runs; ++r) {
        const int32_t l0 = ps.runStart[r];
        spikePassOfRun(state, ring, record, synapses, populations, config, ps.t, tburnCut, l0,
                       ps.runStart[r + 1] - l0, state.pop[l0], maskOf(ps, r), ps.deliveries);
    }
}

// Accepted attempts have .. count-1 of the step into U1, U2, W from tail
// on, drawn exactly as the serial step draws them.
template <class Uniform>
void drawAcceptedPairs(GaussianSource<Uniform>& source, int64_t have, int64_t count, int64_t tail,
                       ParallelStep& ps, DeviateScratch& s)
{
    const bool ahead = uniformHandsBack(source.uniform);
    const int64_t to = tail - have;
    while (have < count) {
        const int64_t remaining = count - have;
        const int32_t block = attemptsFor(remaining, ahead);
        drawUniformBlock(source.uniform, s.words, 2 * block);
        polarCandidates(s.words, block, s.U1, s.U2, s.W);
        const int32_t accepted = keepAccepted(s.U1, s.U2, s.W, block, s.keptU1, s.keptU2, s.keptW, s.accepted);
        const int32_t use = accepted < remaining ? accepted : static_cast<int32_t>(remaining);
        for (int32_t q = 0; q < use; ++q) {
            ps.U1[static_cast<size_t>(to + have + q)] = s.keptU1[q];
            ps.U2[static_cast<size_t>(to + have + q)] = s.keptU2[q];
            ps.W[static_cast<size_t>(to + have + q)] = s.keptW[q];
        }
        have += use;
        if (have == count && ahead)
            handBackUniforms(source.uniform, 2 * (block - (s.accepted[use - 1] + 1)));
    }
}

// Phase B, first round: where each run's deviates begin among the step's
// new ones (the common deviate unless it is the cached one, then the free
// neurons' in neuron order).
template <class Uniform>
void assignDeviates(const GaussianSource<Uniform>& source, ParallelStep& ps)
{
    int64_t next = source.call == 1 ? 0 : 1;
    for (size_t r = 0; r < ps.freeCount.size(); ++r) {
        ps.firstDeviate[r] = next;
        next += ps.freeCount[r];
    }
    ps.newDeviates = next;
    ps.pairs = (next + 1) / 2;
    ps.roundAttempts = 0;
    ps.roundBase = 0;
    ps.rounds = 0;
    ps.pieces = 0;
    ps.pieceFirst[0] = 0;
}

// Accepted attempts found so far in the step.
int64_t acceptedSoFar(const ParallelStep& ps)
{
    return ps.pieceFirst[static_cast<size_t>(ps.pieces)];
}

// Phase B: the next round, one attempt per pair still missing, or
// roundAttempts 0 when the few left go on the calling thread.
void planRound(ParallelStep& ps)
{
    const int64_t missing = ps.pairs - acceptedSoFar(ps);
    const bool another = ps.rounds < kMaxRounds && missing >= kMinRoundAttempts &&
                         ps.roundBase + ps.roundAttempts + missing <= ps.attemptRoom;
    ps.roundBase += ps.roundAttempts;
    ps.roundAttempts = another ? missing : 0;
    ps.wordsReady.store(0, std::memory_order_relaxed);
    if (another)
        ++ps.rounds;
}

// The round's words, block after block, each published as soon as it is
// drawn.
template <class Uniform>
void drawRoundWords(GaussianSource<Uniform>& source, ParallelStep& ps)
{
    const int64_t words = 2 * ps.roundAttempts;
    for (int64_t k = 0; k < words; k += 2 * kMaxAttempts) {
        const int32_t n = static_cast<int32_t>(words - k < 2 * kMaxAttempts ? words - k : 2 * kMaxAttempts);
        drawUniformBlock(source.uniform, ps.words.data() + k, n);
        ps.wordsReady.store(k + n, std::memory_order_release);
    }
}

// After phase B': the round's blocks become pieces of the step's accepted
// attempts.
void collectRound(ParallelStep& ps)
{
    int64_t have = acceptedSoFar(ps);
    const int64_t blocks = roundBlocks(ps);
    for (int64_t b = 0; b < blocks; ++b) {
        ps.piecePos[static_cast<size_t>(ps.pieces)] = ps.roundBase + b * kMaxAttempts;
        have += ps.blockAccepted[static_cast<size_t>(b)];
        ps.pieceFirst[static_cast<size_t>(++ps.pieces)] = have;
    }
}

// Phase B'': the pairs still missing after the rounds, then the common
// deviate (returned) and the cached one, as randn would hand them out.
template <class Uniform>
double finishDeviates(GaussianSource<Uniform>& source, ParallelStep& ps)
{
    const bool cached = source.call == 1;
    const int64_t pairs = ps.pairs;
    const int64_t have = acceptedSoFar(ps);
    ps.piecePos[static_cast<size_t>(ps.pieces)] = ps.roundBase;
    ps.pieceFirst[static_cast<size_t>(++ps.pieces)] = pairs;
    DeviateScratch& s = ps.scratch[0].polar;
    drawAcceptedPairs(source, have, pairs, ps.roundBase, ps, s);
    double gc;
    if (cached) {
        source.call = 0;
        gc = source.X2 * 1.0 + 0.0;
    } else {
        gatherAccepted(ps, 0, 1, s.U1, s.U2, s.W);
        multipliersOf(s.W, 1, s);
        gc = (s.U1[0] * s.mult[0]) * 1.0 + 0.0;
    }
    if (pairs > 0) {
        // X2 holds the last pair's second half, as randn leaves it; it waits
        // for the next request when the step did not use it.
        gatherAccepted(ps, pairs - 1, 1, s.U1, s.U2, s.W);
        multipliersOf(s.W, 1, s);
        source.X2 = s.U2[0] * s.mult[0];
        if (ps.newDeviates % 2 == 1)
            source.call = 1;
    }
    return gc;
}

// What a run's threads share besides the step's lists.
struct StepTables {
    NetworkState& state;
    const SimConfig& config;
    const PopulationTable& populations;
    const SynapseTable& synapses;
    const DelayRing& ring;
    double sqrtDt;
};

// Item i of the latest phase, on thread w.
void doItem(const StepTables& in, ParallelStep& ps, int32_t i, int32_t w)
{
    switch (ps.kind) {
    case ParallelStep::Phase::listFree:
        listFreeOfGroup(in.state, in.config, in.populations, in.synapses, ps, i);
        break;
    case ParallelStep::Phase::testAttempts:
        if (ps.wordsByJump)
            testOwnAttempts(ps, i, w);
        else
            testDrawnAttempts(ps, i, w);
        break;
    case ParallelStep::Phase::update:
        updateOfGroup(in.state, in.config, in.populations, in.sqrtDt, in.ring, ps, i, w);
        break;
    }
}

// Thread w takes items of `phase` until none is left.
void takeItems(const StepTables& in, ParallelStep& ps, uint32_t phase, int32_t w)
{
    for (int32_t i; (i = takeItem(ps.crew, phase, w)) >= 0;) {
        doItem(in, ps, i, w);
        itemDone(ps.crew);
    }
}

// A helper thread: the items of every phase it finds, until the run ends.
void workOnSteps(const StepTables& in, ParallelStep& ps, int32_t w)
{
    for (uint32_t seen = 0;;) {
        seen = awaitNextPhase(ps.crew, seen);
        if (ps.quit.load(std::memory_order_acquire))
            return;
        takeItems(in, ps, seen, w);
    }
}

// The calling thread: a phase of `items` items of this kind, each with its
// owner, done.
void runPhase(const StepTables& in, ParallelStep& ps, ParallelStep::Phase kind, int32_t items)
{
    ps.kind = kind;
    const uint32_t phase = publishPhase(ps.crew, items, true);
    takeItems(in, ps, phase, 0);
    awaitItemsDone(ps.crew, items);
}

// runSteps on config.threads threads (Ntot > 0). Returns false when the host
// asked to stop, as runSteps; throws only before the first step, when the
// memory cannot be had. Threads that cannot be started leave their share
// to the others.
template <class Uniform>
bool runStepsInParallel(const SimConfig& config, const PopulationTable& populations,
                        const SynapseTable& synapses, GaussianSource<Uniform>& source, NetworkState& state,
                        SimRun& run, SpikeRecord& record, int32_t lastStep)
{
    ParallelStep ps;
    setUpParallelStep(config, state, config.threads, ps);
    ps.wordsByJump = uniformJumps(source.uniform);
    const double tburnCut = static_cast<double>(truncateToInt32(config.Tburn));
    DelayRing& ring = run.ring;
    const StepTables in{state, config, populations, synapses, ring, std::sqrt(config.dt)};
    std::vector<std::thread> workers;
    auto endWorkers = [&] {
        ps.quit.store(true, std::memory_order_release);
        publishPhase(ps.crew, 0, false);
        for (std::thread& worker : workers)
            worker.join();
        // The last spike pass's fan-out, which the next step would have done.
        fanOutDelivered(state, synapses, populations, ps, 0, config.Ntot);
        ps.deliveries.count = 0;
    };
    try {
        workers.reserve(static_cast<size_t>(ps.threads - 1));
        for (int32_t w = 1; w < ps.threads; ++w)
            workers.emplace_back(workOnSteps, std::cref(in), std::ref(ps), w);
    } catch (...) {
        // Fewer helpers than asked: the items are shared by those there are.
    }
    const int32_t groups = ps.threads;
    for (int32_t i = run.stepsDone + 1;; ++i) {
        if (stopRequested(config)) {
            endWorkers();
            return false;
        }
        ps.t = static_cast<double>(i) * config.dt;
        runPhase(in, ps, ParallelStep::Phase::listFree, groups);
        ps.deliveries.count = 0;
        assignDeviates(source, ps);
        for (;;) {
            planRound(ps);
            if (ps.roundAttempts == 0)
                break;
            const int64_t blocks = roundBlocks(ps);
            if (ps.wordsByJump) {
                // A jump per item: a few per thread balance the load.
                ps.roundItems = static_cast<int32_t>(blocks < 2 * groups ? blocks : 2 * groups);
                const uint32_t* roundState = uniformState(source.uniform);
                for (int32_t j = 0; j < kFeedbackWords; ++j)
                    ps.roundState[j] = roundState[j];
                runPhase(in, ps, ParallelStep::Phase::testAttempts, ps.roundItems);
                skipUniforms(source.uniform, 2 * ps.roundAttempts, ps.roundEndState);
            } else {
                // Items in order, so that they follow the words as they come.
                ps.roundItems = static_cast<int32_t>(blocks < kMaxPhaseItems ? blocks : kMaxPhaseItems);
                ps.kind = ParallelStep::Phase::testAttempts;
                const uint32_t phase = publishPhase(ps.crew, ps.roundItems, false);
                drawRoundWords(source, ps);
                takeItems(in, ps, phase, 0);
                awaitItemsDone(ps.crew, ps.roundItems);
            }
            collectRound(ps);
        }
        const double gc = finishDeviates(source, ps);
        ps.c = ((gc * config.sigma_common) * in.sqrtDt) / populations.tau_m[0];
        runPhase(in, ps, ParallelStep::Phase::update, groups);
        spikePassOverRuns(state, ring, record, synapses, populations, config, tburnCut, ps);
        advanceSlot(ring);
        run.stepsDone = i;
        if (record.ns >= config.maxns || i == config.Nt) {
            run.over = true;
            endWorkers();
            return true;
        }
        if (i == lastStep) {
            endWorkers();
            return true;
        }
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
    // Each piece holds the stream (rand()'s state, for the plug-in's source)
    // only while it runs: between pieces the host may draw itself.
    beginUniformSession(source.uniform);
    bool completed = false;
    bool inParallel = config.threads > 1 && config.Ntot > 0;
    if (inParallel) {
        try {
            completed = runStepsInParallel(config, populations, synapses, source, work.state, run, result.record,
                                           lastStep);
        } catch (const std::exception&) {
            inParallel = false;  // no memory or no threads: the same steps on this thread
        }
    }
    if (!inParallel)
        completed = runSteps(config, populations, synapses, source, work.state, run, result.record, lastStep);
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
