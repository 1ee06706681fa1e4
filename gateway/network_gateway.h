// Everything eif_network does with its inputs before and after the run, for
// any host: the walk of its rows (eif_network_inputs.h), the run's records
// built from them, the contract, the options, the memory of the call, the
// suspect-input warning; then the working memory, the run itself and what
// ends it. The host's binding only describes the arguments, makes the three
// outputs and hands them back.
#pragma once

#include <cstdint>

#include "argument.h"
#include "call_checks.h"
#include "contract.h"
#include "network.h"
#include "network_options.h"
#include "refusal.h"

// What the checks took of one call.
struct NetworkCall {
    SimConfig config;
    PopulationTable populations;
    SynapseTable synapses;
    NetworkExtents extents;
    NetworkOptions options;
    TraceRequest traces;  // 'Record'; the stimulus of 'Input' is in populations
    StimulusMemory optionTables;  // of both; given back by runNetworkCall
};

// In this order: the output count, the walk of the inputs, the 32-bit counts,
// the contract, the options (the fourth output only with 'Record'), the
// memory of the whole call, the warning about suspect inputs. Refusals end
// the call.
NetworkCall checkNetworkCall(int outputsAsked, int given, const Argument* args);

// Everything the call holds at its peak, for refuseBeyondMemory.
MemoryPlan networkCallMemory(const SimConfig& config, const Argument* args);

// Working memory from the host (hostAllocate), taken after the checks, and
// given back before the call ends.
void takeNetworkWorkspace(const SimConfig& config, SimWorkspace& work);
void giveBackNetworkWorkspace(SimWorkspace& work);

// Runs the simulator into `result` (the outputs, made by the host), gives
// the working memory back, then ends the call if the run failed or was
// interrupted. The noise comes from the one generator of the process unless
// a seed was given.
void runNetworkCall(const NetworkCall& call, SimWorkspace& work, SimResult& result);

// The warning that the spike record filled up, once the outputs are handed back.
void warnIfRecordFull(const SimResult& result);
