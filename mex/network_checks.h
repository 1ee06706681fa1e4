// The checks of an eif_network call as a whole, for its gateway: the memory
// of the run, sized before any of it is taken, and the warning about inputs
// that cannot describe a neuron or a run.
#pragma once

#include <cstdint>

#include "args.h"
#include "call_checks.h"
#include "eif_network_inputs.h"
#include "mex.h"
#include "network.h"
#include "suspect_inputs.h"

// The input that holds each field of the findings (NetworkInput).
constexpr int kNetworkInputPositions[NET_INPUT_COUNT] = {
    eif_network_inputs::IN_T,         eif_network_inputs::IN_NT,        eif_network_inputs::IN_TBURN,
    eif_network_inputs::IN_DT,        eif_network_inputs::IN_TAURISE,   eif_network_inputs::IN_TAU_M,
    eif_network_inputs::IN_EL,        eif_network_inputs::IN_VTH,       eif_network_inputs::IN_VRE,
    eif_network_inputs::IN_TAUREF,    eif_network_inputs::IN_WIND,      eif_network_inputs::IN_WPOST,
    eif_network_inputs::IN_WVAL,      eif_network_inputs::IN_PINDS,     eif_network_inputs::IN_MU_VEC,
    eif_network_inputs::IN_SIGMA_VEC, eif_network_inputs::IN_DELTAT,    eif_network_inputs::IN_VT,
    eif_network_inputs::IN_TAUDELAY,  eif_network_inputs::IN_SIGMA_COMMON};
// The inputs the gateway converts with int32.
constexpr int kNetworkIndexInputs[] = {NET_WIND, NET_WPOST, NET_PINDS, NET_TAUDELAY};

// Everything the call holds at its peak: the two record outputs and the
// rates output (as often as the host holds them), the per-neuron state and
// the delay ring from the host's allocator, and the int32 copies of the
// index inputs, already made.
inline MemoryPlan networkCallMemory(const SimConfig& config, const mxArray* const prhs[])
{
    uint64_t int32Elements = 0;
    for (int field : kNetworkIndexInputs)
        int32Elements = int32Elements + mxGetNumberOfElements(prhs[kNetworkInputPositions[field]]);
    const uint64_t copies = static_cast<uint64_t>(outputCopies());
    const uint64_t Ntot = static_cast<uint64_t>(config.Ntot);
    const uint64_t maxns = static_cast<uint64_t>(config.maxns);
    // V, lastSpike, Ie, Ii as doubles; pop, count as int32 (takeWorkspace).
    const uint64_t stateBytes = 4 * sizeof(double) + 2 * sizeof(int32_t);
    MemoryPlan plan;
    addMemory(plan, maxns, 2 * sizeof(double) * copies, "the spike record of maxns = %d entries (times and ids)",
              config.maxns);
    addMemory(plan, Ntot, sizeof(double) * copies, "the rates of Ntot = %d neurons", config.Ntot);
    addMemory(plan, Ntot, stateBytes, "the state of %d neurons", config.Ntot);
    addMemory(plan, static_cast<uint64_t>(networkFlagCount(config)), sizeof(int32_t),
              "the delay ring of (maxDelay+1)*Ntot = %d entries", networkFlagCount(config));
    addMemory(plan, int32Elements, sizeof(int32_t), "the int32 copies of wind, wpost, pinds and tauDelay");
    return plan;
}

// The one warning about the run's inputs, if any; NtGiven is Nt as given,
// before its truncation.
inline void warnSuspectNetworkInputs(const char* plugin, const SimConfig& config, double NtGiven,
                                     const PopulationTable& populations, const SynapseTable& synapses,
                                     const mxArray* const prhs[])
{
    char labels[NET_INPUT_COUNT][64];
    const char* names[NET_INPUT_COUNT];
    for (int f = 0; f < NET_INPUT_COUNT; ++f) {
        inputLabel(eif_network_inputs::kInputs, kNetworkInputPositions[f], labels[f], sizeof labels[f]);
        names[f] = labels[f];
    }
    SuspectList found;
    findSuspectNetworkInputs(config, NtGiven, populations, synapses, found);
    for (int field : kNetworkIndexInputs)
        noteNaNIndices(found, field, prhs[kNetworkInputPositions[field]]);
    warnSuspectInputs(plugin, found, names);
}
