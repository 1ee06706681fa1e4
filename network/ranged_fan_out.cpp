// The fan-out of spikes noted for later into one range of targets.
#include "ranged_fan_out.h"

#include <algorithm>
#include <cassert>

namespace {

// The first entry of first .. end-1 (sorted by target, first < end) whose
// target is lo or more, end when there is none. The search starts where lo
// would stand if the targets were spread evenly over the Ntot neurons (about
// right in a random table, within a cache line or two) and doubles its
// stride from there until it has the entry bracketed, then bisects: a few
// reads near the guess, in the lines askForOwnParts asked for, instead of a
// bisection's chain of reads across a list no cache holds yet, and still at
// most about 2 log2(end - first) in any list.
inline int64_t firstAtOrAbove(const int32_t* wpost, int64_t first, int64_t end, int32_t lo, int32_t Ntot)
{
    if (lo <= 0)
        return first;
    const int64_t guess = first + ((end - first) * lo) / Ntot;
    int64_t low = first, high = end;  // the entry lies in low .. high
    if (wpost[guess] < lo) {
        int64_t below = guess;
        for (int64_t stride = 1;; stride *= 2) {
            const int64_t probe = below + stride;
            if (probe >= end || wpost[probe] >= lo) {
                low = below + 1;
                high = probe < end ? probe : end;
                break;
            }
            below = probe;
        }
    } else {
        int64_t atOrAbove = guess;
        for (int64_t stride = 1;; stride *= 2) {
            const int64_t probe = atOrAbove - stride;
            if (probe < first || wpost[probe] < lo) {
                low = probe < first ? first : probe + 1;
                high = atOrAbove;
                break;
            }
            atOrAbove = probe;
        }
    }
    return std::lower_bound(wpost + low, wpost + high, lo) - wpost;
}

// The part of neuron m's list (entries wind[m] .. wind[m+1]-2, the bound in
// 64 bits so an extreme wind value cannot wrap it) whose targets lie in
// lo .. hi-1, in a list sorted by target: its entries in order are every
// entry of the list that goes there, so each target's additions come in
// the order of a walk of the whole list.
inline void fanOutSortedWithin(NetworkState& state, const SynapseTable& synapses,
                               const PopulationTable& populations, int32_t m, int32_t p, const TargetRange& range)
{
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t first = synapses.wind[m];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    if (first >= end)
        return;
    for (int64_t k = firstAtOrAbove(synapses.wpost, first, end, range.lo, range.Ntot); k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        if (post >= range.hi)
            break;
        target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

// The same for a list in any order: every entry read, those whose targets
// lie in lo .. hi-1 added, in entry order.
inline void fanOutWithin(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                         int32_t m, int32_t p, const TargetRange& range)
{
    const int32_t lo = range.lo;
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    const uint32_t width = static_cast<uint32_t>(range.hi) - static_cast<uint32_t>(lo);
    for (int64_t k = synapses.wind[m]; k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        if (static_cast<uint32_t>(post) - static_cast<uint32_t>(lo) < width)
            target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

// Asks for the cache line at p ahead of its use, where the compiler can.
inline void prefetchLine(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p, 0, 2);
#else
    (void)p;
#endif
}

constexpr int64_t kDoublesPerLine = 8;  // in a cache line of 64 bytes
constexpr int64_t kInt32sPerLine = 16;

// The parts of the sorted lists in `later` where the range's targets would
// stand if they were spread evenly, asked for before the first is walked:
// the lists of a step's spikes are in no cache yet, and so their reads
// overlap instead of waiting one spike after another. (A hint only; the
// walk finds the exact parts.)
void askForOwnParts(const SynapseTable& synapses, const Deliveries& later, const unsigned char* order,
                    const TargetRange& range)
{
    assert(range.Ntot > 0);
    for (int32_t q = 0; q < later.count; ++q) {
        const int32_t m = later.neurons[q];
        const int64_t first = synapses.wind[m];
        const int64_t n = static_cast<int64_t>(synapses.wind[m + 1]) - 1 - first;
        if (order[m] != kListByTarget || n <= 0)
            continue;
        const int64_t from = first + (n * range.lo) / range.Ntot;
        const int64_t to = first + (n * range.hi) / range.Ntot;
        for (int64_t k = from; k < to; k += kDoublesPerLine) {
            prefetchLine(synapses.wval + k);
            if ((k - from) % kInt32sPerLine == 0)
                prefetchLine(synapses.wpost + k);
        }
    }
}

}  // namespace

bool listSortedByTarget(const SynapseTable& synapses, int32_t m)
{
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    for (int64_t k = static_cast<int64_t>(synapses.wind[m]) + 1; k < end; ++k)
        if (synapses.wpost[k] < synapses.wpost[k - 1])
            return false;
    return true;
}

void noteListOrders(const SynapseTable& synapses, const Deliveries& later, unsigned char* order)
{
    for (int32_t q = 0; q < later.count; ++q) {
        const int32_t m = later.neurons[q];
        if (order[m] == kListOrderUnknown)
            order[m] = listSortedByTarget(synapses, m) ? kListByTarget : kListInAnyOrder;
    }
}

void fanOutDelivered(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                     const Deliveries& later, const unsigned char* order, const TargetRange& range)
{
    askForOwnParts(synapses, later, order, range);
    for (int32_t q = 0; q < later.count; ++q) {
        const int32_t m = later.neurons[q];
        assert(order[m] != kListOrderUnknown);
        if (order[m] == kListByTarget)
            fanOutSortedWithin(state, synapses, populations, m, state.pop[m], range);
        else
            fanOutWithin(state, synapses, populations, m, state.pop[m], range);
    }
}
