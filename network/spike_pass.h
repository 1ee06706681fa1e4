// The spike pass and the delivery of spikes: threshold crossings, resets and
// scheduling in the delay ring, then the deliveries due at the current slot
// (record, count, fan-out into the targets' currents), at once or left for
// later.
#pragma once

#include <cstdint>

#include "network_records.h"
#include "step_shared.h"

// Where the spikes delivered in a step are noted when their fan-out is
// left for later (the threaded step), in delivery order; null: fanned out
// at once.
struct Deliveries {
    int32_t* neurons = nullptr;
    int32_t count = 0;
};

// The neurons of the run l0 .. l0+n-1 of population p that the spike pass
// has to visit (above the threshold or with a delivery due) into mask;
// false when there is none.
bool spikeWorkIn(const StepContext& step, int32_t l0, int32_t n, int32_t p, uint64_t* mask);

// The spike pass at time t over the candidates in mask of the run l0 ..
// l0+n-1 of population p, neuron by neuron in index order.
void spikePassOfRun(const StepContext& step, double t, int32_t l0, int32_t n, int32_t p, const uint64_t* mask,
                    Deliveries& later);

// The same in a step that cannot fill the record (record.ns + Ntot <=
// maxns), on any thread for its own runs: every crossing resets, and each
// delivery changes only the neuron itself and is noted in `later`; its
// entry in the record is left to recordDeliveries.
void spikePassOfRunUnrecorded(const StepContext& step, double t, int32_t l0, int32_t n, int32_t p,
                              const uint64_t* mask, Deliveries& later);

// The record's entries of the deliveries noted in `later`, in order, as
// spikePassOfRun would have made them.
void recordDeliveries(SpikeRecord& record, int32_t maxns, double t, const Deliveries& later);

// The spike pass at time t over every run, each fanned out at once.
void spikePassAt(const StepContext& step, double t);

