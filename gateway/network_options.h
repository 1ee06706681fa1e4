// The options of eif_network after its 29 positional inputs, and the run they
// ask for: the noise from the plug-in's shared generator or from a private
// stream of the caller's seed; the steps in one go, or in pieces with a line
// of progress every few seconds (hostPrint); on the calling thread, or on
// several.
#pragma once

#include <cstdint>

#include "argument.h"
#include "network.h"
#include "network_stimulus.h"

struct NetworkOptions {
    bool seeded = false;  // 'Seed' given
    uint32_t seed = 0;    // 0 .. 2^32-1, as srand takes it
    bool progress = false;
    int32_t threads = 0;  // asked for, 1 .. 1024, or 0: not asked; the bits do not depend on it
    // 'Input' and 'Record' as passed, read into the call's records by
    // checkNetworkCall; they point into the arguments and live no longer.
    OptionArgument input, record;
};

// Whether 'Record' is among the names of arguments first, first+2, ...: the
// plug-in then has a fourth output, which the output count is checked
// against before anything else.
bool namesRecordOption(int given, const Argument* args, int first);

// Arguments first .. given-1 as name-value pairs; refusals end the call (options.h).
NetworkOptions readNetworkOptions(int given, const Argument* args, int first);

// simulateNetwork as the options ask. Without a seed the noise comes from
// `shared`, the plug-in's generator; with one, from a private source that
// leaves `shared` and the process's rand() as they were. Progress changes no
// bit of the result.
SimStatus runNetworkWithOptions(const NetworkOptions& options, const SimConfig& config,
                                const PopulationTable& populations, const SynapseTable& synapses,
                                GaussianSource<LibcUniform>& shared, SimWorkspace& work, SimResult& result);
