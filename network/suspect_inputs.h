// Inputs of a run that the simulator accepts but that cannot describe a
// neuron or a run (a zero step, a population with no membrane time
// constant, a NaN weight, ...). The run goes ahead unchanged; the plug-in
// warns about what is found here.
#pragma once

#include "network.h"
#include "suspect.h"

// Field numbers of the findings (Suspect::field).
enum NetworkInput {
    NET_T = 0,
    NET_NT,
    NET_TBURN,
    NET_DT,
    NET_TAURISE,
    NET_TAU_M,
    NET_EL,
    NET_VTH,
    NET_VRE,
    NET_TAUREF,
    NET_WIND,
    NET_WPOST,
    NET_WVAL,
    NET_PINDS,
    NET_MU_VEC,
    NET_SIGMA_VEC,
    NET_DELTAT,
    NET_VT,
    NET_TAUDELAY,
    NET_SIGMA_COMMON,
    NET_INPUT_COUNT
};

// Appends to `found` what makes the run meaningless: dt not finite and
// positive; Nt (as given, before truncation) not finite or truncating to no
// step; T or Tburn not finite or beyond 32 bits, or a rates' window
// fix(T) - fix(Tburn) of zero or less; a population's tau_m, DeltaT or
// taurise not finite and positive, or its tauref not finite or negative;
// EL, vth, vre, VT, mu_vec, sigma_vec or sigma_common not finite; a
// delivered weight wval not finite; steps that end, at Nt*dt, more than a
// step past T, or short of it with Nt = fix(T) (a forgotten /dt); a
// tauDelay above maxDelay.
// Needs a call the simulator can run: the tables hold what the config says
// and every delivered synapse entry lies inside them.
void findSuspectNetworkInputs(const SimConfig& config, double NtGiven, const PopulationTable& populations,
                              const SynapseTable& synapses, SuspectList& found);
