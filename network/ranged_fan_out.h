// The fan-out of spikes noted for later into one range of targets, as each
// thread of the threaded step makes it for its own neurons: a list sorted by
// target is read only where the range's targets lie.
#pragma once

#include <cstdint>

#include "network_records.h"
#include "spike_pass.h"

// How a neuron's synapse list is ordered, one byte per neuron: unknown until
// the neuron first delivers, then whether its targets never decrease along
// the list (every builder that sorts by (pre, post) makes them so).
enum ListOrder : unsigned char { kListOrderUnknown = 0, kListByTarget = 1, kListInAnyOrder = 2 };

// Targets lo .. hi-1 of the Ntot neurons (0 <= lo <= hi <= Ntot).
struct TargetRange {
    int32_t lo = 0;
    int32_t hi = 0;
    int32_t Ntot = 0;
};

// Whether the targets of neuron m's list never decrease from entry to entry.
bool listSortedByTarget(const SynapseTable& synapses, int32_t m);

// The order of the list of every neuron noted in `later` that is still
// unknown, into order (Ntot entries). A known order is never written again,
// so other threads may read it meanwhile; the thread that owns a neuron's
// deliveries is the only one that writes its entry.
void noteListOrders(const SynapseTable& synapses, const Deliveries& later, unsigned char* order);

// The fan-out of the deliveries noted in `later` to the targets in range, in
// delivery order, then entry order: every target's sum in the order of a
// fan-out at once. order holds the known order of every neuron's list noted
// there (noteListOrders).
void fanOutDelivered(NetworkState& state, const SynapseTable& synapses, const PopulationTable& populations,
                     const Deliveries& later, const unsigned char* order, const TargetRange& range);
