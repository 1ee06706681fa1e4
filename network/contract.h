// What a run of the simulator needs of its inputs beyond their types, so that
// it reads and writes only inside its arrays: the one statement of it. The
// plug-in's gateway refuses a call that breaks it, worded from what
// findContractBreach reports; the core's debug build asserts it.
#pragma once

#include <cstdint>

#include "network.h"

// The arrays of a run whose length the caller knows, in the order in which
// their element counts are checked.
enum class NetworkArray {
    taurise,
    tau_m,
    EL,
    vth,
    vre,
    tauref,
    mu_vec,
    sigma_vec,
    DeltaT,
    VT,
    tauDelay,
    wind,
    pinds,
    wpost,
    wval,
    count
};

// Elements each array holds. kUnknownExtent: not known (taken as enough).
constexpr int64_t kUnknownExtent = INT64_MAX;
struct NetworkExtents {
    int64_t elements[static_cast<int>(NetworkArray::count)];
};
// Every extent unknown.
NetworkExtents unknownExtents();

// Which part of the contract a call breaks, in the order they are tested.
enum class Breach {
    none,
    negativeNpop,          // value: Npop
    negativeNtot,          // value: Ntot
    tooFewElements,        // array holds value elements, fewer than limit (Npop, Ntot+1, Npop+1)
    noTauriseEntry,        // Ntot > 0 and taurise holds no element
    maxDelayOutOfRange,    // value: maxDelay, outside 0 .. INT32_MAX-1
    ringTooLarge,          // value: (maxDelay+1)*Ntot, beyond INT32_MAX
    negativeMaxns,         // value: maxns
    negativeDelay,         // tauDelay entry `index` is value
    synapsesOutsideTable,  // neuron `index` delivers through entries first .. last, outside the limit entries
    targetOutsideNeurons,  // wpost entry `index`, of neuron `neuron`, targets value, outside 0 .. Ntot-1
};

struct ContractBreach {
    Breach breach = Breach::none;
    NetworkArray array = NetworkArray::count;  // the array at fault, where one is
    int64_t index = 0;
    int64_t neuron = 0;
    int64_t value = 0;
    int64_t first = 0;
    int64_t last = 0;
    int64_t limit = 0;
};

// Entries that both wpost and wval hold.
int64_t synapseEntries(const NetworkExtents& extents);

// The first breach of the contract, or Breach::none when a run can go ahead.
ContractBreach findContractBreach(const SimConfig& config, const PopulationTable& populations,
                                  const SynapseTable& synapses, const NetworkExtents& extents);
