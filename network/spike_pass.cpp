// The spike pass and the delivery of spikes.
#include "spike_pass.h"

#include <cassert>

#include "network.h"

namespace {

// Slot in which a spike scheduled now falls due. Formed in 64 bits: equal to
// the 32-bit (slot + delay) % L whenever that sum fits, and never overflowing.
inline int32_t dueSlot(int32_t slot, int32_t delay, int32_t L)
{
    return static_cast<int32_t>((static_cast<int64_t>(slot) + delay) % L);
}

// Adds the spike of neuron m (of population p) to the currents of its targets:
// entries wind[m] .. wind[m+1]-2; the bound is formed in 64 bits so an extreme
// wind value cannot wrap it.
inline void fanOut(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                   int32_t m, int32_t p)
{
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    for (int64_t k = synapses.wind[m]; k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

// What a delivery changes of the neuron itself.
inline void noteSpikeOf(const StepContext& step, int32_t m, double t)
{
    NetworkState& state = step.state;
    state.lastSpike[m] = t;
    if (t > step.tburnCut)
        state.count[m] = state.count[m] + 1;
}

// A delivery's entry in the record.
inline void recordSpike(SpikeRecord& record, int32_t maxns, int32_t m, double t)
{
    if (record.ns < maxns) {
        record.times[record.ns] = t;
        record.ids[record.ns] = static_cast<double>(m);
    }
    // Once ns has reached INT32_MAX it is at or beyond every capacity, so
    // holding it there changes no decision and avoids a signed overflow.
    if (record.ns < INT32_MAX)
        record.ns = record.ns + 1;
}

inline void deliverSpike(const StepContext& step, int32_t m, int32_t p, double t, Deliveries& later)
{
    noteSpikeOf(step, m, t);
    recordSpike(step.record, step.config.maxns, m, t);
    if (later.neurons != nullptr)
        later.neurons[later.count++] = m;
    else
        fanOut(step.state, step.synapses, step.populations, m, p);
}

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

// The pass over the candidates in mask: with Recorded, each delivery goes
// to the record at once and a crossing resets only while the record has
// room; else the step cannot fill the record (every crossing resets) and the
// record's entries are left to recordDeliveries.
template <bool Recorded>
void passOverCandidates(const StepContext& step, double t, int32_t l0, int32_t n, int32_t p, const uint64_t* mask,
                        Deliveries& later)
{
    NetworkState& state = step.state;
    DelayRing& ring = step.ring;
    const PopulationTable& populations = step.populations;
    const int32_t Ntot = step.config.Ntot;
    const int32_t due = dueSlot(ring.slot, populations.tauDelay[p], ring.L);
    int32_t* flagsNow = ring.flags + flagIndex(ring.slot, 0, Ntot);
    int32_t* flagsDue = ring.flags + flagIndex(due, 0, Ntot);
    for (int32_t w = 0; w * 64 < n; ++w) {
        for (uint64_t bits = mask[w]; bits != 0; bits &= bits - 1) {
            const int32_t m = l0 + w * 64 + lowestBit(bits);
            if ((!Recorded || step.record.ns < step.config.maxns) && state.V[m] > populations.vth[p]) {
                state.V[m] = populations.vre[p];
                flagsDue[m] = 1;
            }
            if (flagsNow[m] == 1) {
                flagsNow[m] = 0;
                if (Recorded) {
                    deliverSpike(step, m, p, t, later);
                } else {
                    noteSpikeOf(step, m, t);
                    later.neurons[later.count++] = m;
                }
            }
        }
    }
}

}  // namespace

bool spikeWorkIn(const StepContext& step, int32_t l0, int32_t n, int32_t p, uint64_t* mask)
{
    const DelayRing& ring = step.ring;
    return spikeCandidates(step.state.V + l0, step.populations.vth[p],
                           ring.flags + flagIndex(ring.slot, l0, step.config.Ntot), n, mask);
}

void spikePassOfRun(const StepContext& step, double t, int32_t l0, int32_t n, int32_t p, const uint64_t* mask,
                    Deliveries& later)
{
    passOverCandidates<true>(step, t, l0, n, p, mask, later);
}

void spikePassOfRunUnrecorded(const StepContext& step, double t, int32_t l0, int32_t n, int32_t p,
                              const uint64_t* mask, Deliveries& later)
{
    passOverCandidates<false>(step, t, l0, n, p, mask, later);
}

void recordDeliveries(SpikeRecord& record, int32_t maxns, double t, const Deliveries& later)
{
    for (int32_t q = 0; q < later.count; ++q)
        recordSpike(record, maxns, later.neurons[q], t);
}

// Runs of one population in which no neuron lies above the threshold and
// none has a delivery due are passed over whole; in the others the pass
// visits those that are or have, in index order. (What a neuron does in the
// pass changes no other neuron's potential or flags at the current slot.)
void spikePassAt(const StepContext& step, double t)
{
    Deliveries atOnce;
    forEachRun(step.state.pop, step.config.Ntot, [&](int32_t l0, int32_t n, int32_t p) {
        uint64_t mask[kSpikeMaskWords];
        if (spikeWorkIn(step, l0, n, p, mask))
            spikePassOfRun(step, t, l0, n, p, mask, atOnce);
    });
}

void spikePass(NetworkState& state, DelayRing& ring, SpikeRecord& record, const SynapseTable& synapses,
               const PopulationTable& populations, const SimConfig& config, double t, double tburnCut)
{
    const StepContext step{state, ring, record, config, populations, synapses, 0.0, tburnCut};
    spikePassAt(step, t);
}

void advanceSlot(DelayRing& ring)
{
    assert(ring.L >= 1);
    ring.slot = static_cast<int32_t>((static_cast<int64_t>(ring.slot) + 1) % ring.L);
}
