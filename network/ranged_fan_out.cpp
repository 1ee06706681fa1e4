// The fan-out of spikes noted for later into one range of targets.
#include "ranged_fan_out.h"

#include <algorithm>
#include <cassert>

namespace {

// The part of neuron m's list (entries wind[m] .. wind[m+1]-2, the bound in
// 64 bits so an extreme wind value cannot wrap it) whose targets lie in
// lo .. hi-1, found by bisection in a list sorted by target: its entries in
// order are every entry of the list that goes there, so each target's
// additions come in the order of a walk of the whole list.
inline void fanOutSortedWithin(NetworkState& state, const SynapseTable& synapses,
                               const PopulationTable& populations, int32_t m, int32_t p, int32_t lo, int32_t hi)
{
    double* target = (p == 0) ? state.Ie : state.Ii;
    const double tau = populations.taurise[p];
    const int64_t first = synapses.wind[m];
    const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
    if (first >= end)
        return;
    const int32_t* begin = synapses.wpost + first;
    for (int64_t k = std::lower_bound(begin, synapses.wpost + end, lo) - synapses.wpost; k < end; ++k) {
        const int32_t post = synapses.wpost[k];
        if (post >= hi)
            break;
        target[post] = target[post] + (synapses.wval[k] / tau);
    }
}

// The same for a list in any order: every entry read, those whose targets
// lie in lo .. hi-1 added, in entry order.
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
                     const Deliveries& later, const unsigned char* order, int32_t lo, int32_t hi)
{
    for (int32_t q = 0; q < later.count; ++q) {
        const int32_t m = later.neurons[q];
        assert(order[m] != kListOrderUnknown);
        if (order[m] == kListByTarget)
            fanOutSortedWithin(state, synapses, populations, m, state.pop[m], lo, hi);
        else
            fanOutWithin(state, synapses, populations, m, state.pop[m], lo, hi);
    }
}
