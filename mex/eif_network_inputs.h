// The 29 positional inputs of eif_network, described once: how each is
// taken, its size check and message. The gateway walks this table; the tests
// of both languages derive their refusals from it. (Every plug-in <name> has
// its table as <name>_inputs::kInputs, of <name>_inputs::kInputCount entries.)
#pragma once

#include "args.h"

namespace eif_network_inputs {

// Each value is a zero-based position that indexes the table below, the caller's inputs and the
// taken inputs alike, so the order here must match both the rows of kInputs and the argument order
// of the call. IN_TAU_M, for example, is 11, the number a message shows in "tau_m (input 11)". A
// new input needs a name here and a row at the same place in the table.
enum {
    IN_T = 0,
    IN_NT,
    IN_TBURN,
    IN_NPOP,
    IN_NTOT,
    IN_NCELLS,
    IN_DT,
    IN_RATES,
    IN_P0,
    IN_J,
    IN_TAURISE,
    IN_TAU_M,
    IN_EL,
    IN_VTH,
    IN_VRE,
    IN_TAUREF,
    IN_WIND,
    IN_WPOST,
    IN_WVAL,
    IN_PINDS,
    IN_SPARE,
    IN_MU_VEC,
    IN_SIGMA_VEC,
    IN_DELTAT,
    IN_VT,
    IN_TAUDELAY,
    IN_MAXDELAY,
    IN_SIGMA_COMMON,
    IN_MAXNS,
    IN_COUNT
};

// Builds the row of a double vector with one value per population. tauDelay has the same shape but
// is taken as int32, so it is written out in full.
constexpr InputSpec population(const char* name, const char* message)
{
    // The 0 is what is added to Npop for the expected length; pinds, which needs Npop+1 elements,
    // has 1 in that place.
    return {name, Taking::doubles, SizeRule::either, IN_NPOP, 0, message};
}

// Also the position where the name-value options begin.
constexpr int kInputCount = IN_COUNT;
// A size rule refers to another input by position, and Npop (3) and Ntot (4) stand before the rows
// that name them, so both counts are known when those sizes are checked. wpost and wval carry no
// rule because no input gives their length; the contract check compares the ranges in wind with
// their element counts instead.
inline constexpr InputSpec kInputs[kInputCount] = {
    {"T", Taking::scalar},
    {"Nt", Taking::truncated},
    {"Tburn", Taking::scalar},
    {"Npop", Taking::truncated},
    {"Ntot", Taking::truncated},
    {"Ncells", Taking::sizesOnly, SizeRule::either, IN_NPOP, 0, "Ncells should be Npopx1 or 1xNpop"},
    {"dt", Taking::scalar},
    {"rates", Taking::sizesOnly, SizeRule::either, IN_NTOT, 0, "rates should be 1xNtot or Ntotx1"},
    {"p0", Taking::sizesOnly, SizeRule::both, IN_NPOP, 0, "p0 should be NpopxNpop"},
    {"J", Taking::sizesOnly, SizeRule::both, IN_NPOP, 0, "J should be NpopxNpop"},
    population("taurise", "taurise should be 1xNpop or Npopx1"),
    population("tau_m", "tau_m should be 1xNpop or Npopx1"),
    population("EL", "EL should be 1xNpop or Npopx1"),
    population("vth", "vth should be 1xNpop or Npopx1"),
    population("vre", "vre should be 1xNpop or Npopx1"),
    population("tauref", "tauref should be 1xNpop or Npopx1"),
    {"wind", Taking::int32, SizeRule::either, IN_NTOT, 1, "wind should be (Ntot+1)x1 or 1x(Ntot+1)"},
    {"wpost", Taking::int32},
    {"wval", Taking::doubles},
    {"pinds", Taking::int32, SizeRule::either, IN_NPOP, 1, "pinds should be (Npop+1)x1 or 1x(Npop+1)"},
    {"spare", Taking::ignored},
    population("mu_vec", "mu_vec should be Npopx1 or 1xNpop"),
    population("sigma_vec", "sigma_vec should be Npopx1 or 1xNpop"),
    population("DeltaT", "DeltaT should be Npopx1 or 1xNpop"),
    population("VT", "VT should be Npopx1 or 1xNpop"),
    {"tauDelay", Taking::int32, SizeRule::either, IN_NPOP, 0, "tauDelay should be Npopx1 or 1xNpop"},
    {"maxDelay", Taking::truncated},
    {"sigma_common", Taking::scalar},
    {"maxns", Taking::truncated},
};

// Slots of the returned values; OUT_COUNT is also the largest number of outputs a call may ask
// for.
enum { OUT_RATES = 0, OUT_TIMES, OUT_IDS, OUT_COUNT };

}  // namespace eif_network_inputs
