// The 29 positional inputs of eif_network, one row each: its name, how it is
// taken, its size check and message, the field of the run's records it fills,
// the array the simulator's contract knows it as, and the field its
// suspect-input findings carry; then its options, one row each. The gateway,
// the fuzz harness and the tests of both languages derive every numbering and
// check from these rows. (Every plug-in <name> has its tables as
// <name>_inputs::kInputs, of kInputCount entries, and kOptions, of
// kOptionCount.)
#pragma once

#include "contract.h"
#include "input_table.h"
#include "network.h"
#include "options.h"
#include "suspect_inputs.h"

namespace eif_network_inputs {

// The positions, in the order of the rows below (each row names its own).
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

// The field of the run's records an input fills; at most one is set.
struct Destination {
    double SimConfig::*configValue = nullptr;
    int32_t SimConfig::*configCount = nullptr;
    const double* PopulationTable::*populationDoubles = nullptr;
    const int32_t* PopulationTable::*populationInt32s = nullptr;
    const double* SynapseTable::*synapseDoubles = nullptr;
    const int32_t* SynapseTable::*synapseInt32s = nullptr;
};
constexpr int kNoSuspectField = -1;

struct NetworkInputRow {
    int position;                               // IN_*, checked against the row's place
    InputSpec input;                            // how the walk takes and sizes it
    Destination into;
    NetworkArray array = NetworkArray::count;   // count: no array the contract knows
    int suspectField = kNoSuspectField;         // NetworkInput of its findings
};

constexpr Destination value(double SimConfig::*field)
{
    Destination d;
    d.configValue = field;
    return d;
}
constexpr Destination count(int32_t SimConfig::*field)
{
    Destination d;
    d.configCount = field;
    return d;
}
constexpr Destination doubles(const double* PopulationTable::*field)
{
    Destination d;
    d.populationDoubles = field;
    return d;
}
constexpr Destination int32s(const int32_t* PopulationTable::*field)
{
    Destination d;
    d.populationInt32s = field;
    return d;
}
constexpr Destination synapseDoubles(const double* SynapseTable::*field)
{
    Destination d;
    d.synapseDoubles = field;
    return d;
}
constexpr Destination synapseInt32s(const int32_t* SynapseTable::*field)
{
    Destination d;
    d.synapseInt32s = field;
    return d;
}
constexpr Destination nowhere()
{
    return Destination{};
}

// A population parameter: Npop doubles, either way round.
constexpr InputSpec population(const char* name, const char* message)
{
    return {name, Taking::doubles, SizeRule::either, IN_NPOP, 0, message};
}

using A = NetworkArray;
inline constexpr NetworkInputRow kRows[IN_COUNT] = {
    {IN_T, {"T", Taking::scalar}, value(&SimConfig::T), A::count, NET_T},
    {IN_NT, {"Nt", Taking::truncated}, count(&SimConfig::Nt), A::count, NET_NT},
    {IN_TBURN, {"Tburn", Taking::scalar}, value(&SimConfig::Tburn), A::count, NET_TBURN},
    {IN_NPOP, {"Npop", Taking::truncated}, count(&SimConfig::Npop)},
    {IN_NTOT, {"Ntot", Taking::truncated}, count(&SimConfig::Ntot)},
    {IN_NCELLS, {"Ncells", Taking::sizesOnly, SizeRule::either, IN_NPOP, 0, "Ncells should be Npopx1 or 1xNpop"},
     nowhere()},
    {IN_DT, {"dt", Taking::scalar}, value(&SimConfig::dt), A::count, NET_DT},
    {IN_RATES, {"rates", Taking::sizesOnly, SizeRule::either, IN_NTOT, 0, "rates should be 1xNtot or Ntotx1"},
     nowhere()},
    {IN_P0, {"p0", Taking::sizesOnly, SizeRule::both, IN_NPOP, 0, "p0 should be NpopxNpop"}, nowhere()},
    {IN_J, {"J", Taking::sizesOnly, SizeRule::both, IN_NPOP, 0, "J should be NpopxNpop"}, nowhere()},
    {IN_TAURISE, population("taurise", "taurise should be 1xNpop or Npopx1"), doubles(&PopulationTable::taurise),
     A::taurise, NET_TAURISE},
    {IN_TAU_M, population("tau_m", "tau_m should be 1xNpop or Npopx1"), doubles(&PopulationTable::tau_m),
     A::tau_m, NET_TAU_M},
    {IN_EL, population("EL", "EL should be 1xNpop or Npopx1"), doubles(&PopulationTable::EL), A::EL, NET_EL},
    {IN_VTH, population("vth", "vth should be 1xNpop or Npopx1"), doubles(&PopulationTable::vth), A::vth,
     NET_VTH},
    {IN_VRE, population("vre", "vre should be 1xNpop or Npopx1"), doubles(&PopulationTable::vre), A::vre,
     NET_VRE},
    {IN_TAUREF, population("tauref", "tauref should be 1xNpop or Npopx1"), doubles(&PopulationTable::tauref),
     A::tauref, NET_TAUREF},
    {IN_WIND, {"wind", Taking::int32, SizeRule::either, IN_NTOT, 1, "wind should be (Ntot+1)x1 or 1x(Ntot+1)"},
     synapseInt32s(&SynapseTable::wind), A::wind, NET_WIND},
    {IN_WPOST, {"wpost", Taking::int32}, synapseInt32s(&SynapseTable::wpost), A::wpost, NET_WPOST},
    {IN_WVAL, {"wval", Taking::doubles}, synapseDoubles(&SynapseTable::wval), A::wval, NET_WVAL},
    {IN_PINDS, {"pinds", Taking::int32, SizeRule::either, IN_NPOP, 1, "pinds should be (Npop+1)x1 or 1x(Npop+1)"},
     int32s(&PopulationTable::pinds), A::pinds, NET_PINDS},
    {IN_SPARE, {"spare", Taking::ignored}, nowhere()},
    {IN_MU_VEC, population("mu_vec", "mu_vec should be Npopx1 or 1xNpop"), doubles(&PopulationTable::mu_vec),
     A::mu_vec, NET_MU_VEC},
    {IN_SIGMA_VEC, population("sigma_vec", "sigma_vec should be Npopx1 or 1xNpop"),
     doubles(&PopulationTable::sigma_vec), A::sigma_vec, NET_SIGMA_VEC},
    {IN_DELTAT, population("DeltaT", "DeltaT should be Npopx1 or 1xNpop"), doubles(&PopulationTable::DeltaT),
     A::DeltaT, NET_DELTAT},
    {IN_VT, population("VT", "VT should be Npopx1 or 1xNpop"), doubles(&PopulationTable::VT), A::VT, NET_VT},
    {IN_TAUDELAY, {"tauDelay", Taking::int32, SizeRule::either, IN_NPOP, 0, "tauDelay should be Npopx1 or 1xNpop"},
     int32s(&PopulationTable::tauDelay), A::tauDelay, NET_TAUDELAY},
    {IN_MAXDELAY, {"maxDelay", Taking::truncated}, count(&SimConfig::maxDelay)},
    {IN_SIGMA_COMMON, {"sigma_common", Taking::scalar}, value(&SimConfig::sigma_common), A::count,
     NET_SIGMA_COMMON},
    {IN_MAXNS, {"maxns", Taking::truncated}, count(&SimConfig::maxns)},
};

constexpr int kInputCount = IN_COUNT;

// The specs alone, in the form the walk takes.
struct InputSpecs {
    InputSpec specs[IN_COUNT];
};
constexpr InputSpecs specsOfRows()
{
    InputSpecs out{};
    for (int k = 0; k < IN_COUNT; ++k)
        out.specs[k] = kRows[k].input;
    return out;
}
inline constexpr InputSpecs kSpecs = specsOfRows();
inline constexpr const InputSpec (&kInputs)[IN_COUNT] = kSpecs.specs;

constexpr bool rowsInPlace()
{
    for (int k = 0; k < IN_COUNT; ++k)
        if (kRows[k].position != k)
            return false;
    return true;
}
static_assert(rowsInPlace(), "each row of kRows sits at its own position");

// The input that holds an array the contract knows, or a finding's field.
constexpr int inputOfArray(NetworkArray array)
{
    for (int k = 0; k < IN_COUNT; ++k)
        if (kRows[k].array == array)
            return k;
    return -1;
}
constexpr int inputOfSuspectField(int field)
{
    for (int k = 0; k < IN_COUNT; ++k)
        if (kRows[k].suspectField == field)
            return k;
    return -1;
}
constexpr bool everyArrayAndFieldHasAnInput()
{
    for (int a = 0; a < static_cast<int>(NetworkArray::count); ++a)
        if (inputOfArray(static_cast<NetworkArray>(a)) < 0)
            return false;
    for (int f = 0; f < NET_INPUT_COUNT; ++f)
        if (inputOfSuspectField(f) < 0)
            return false;
    return true;
}
static_assert(everyArrayAndFieldHasAnInput(), "every contract array and finding field is some input");

// The options after the inputs: the noise from a private stream of this seed
// (0 .. 2^32-1, as srand takes it); a line of progress every few seconds;
// the threads of the run (the bits do not depend on them); an input current
// and the traces to record (their values are read by network_stimulus.h).
enum { OPT_SEED = 0, OPT_PROGRESS, OPT_THREADS, OPT_INPUT, OPT_RECORD, OPT_COUNT };
inline constexpr OptionSpec kOptions[OPT_COUNT] = {
    {"Seed", OptionKind::wholeNumber, 0.0, 4294967295.0},
    {"Progress", OptionKind::flag, 0.0, 1.0},
    threadsOption(1024.0),
    {"Input", OptionKind::anyValue, 0.0, 0.0, true},
    {"Record", OptionKind::anyValue, 0.0, 0.0, true},
};
constexpr int kOptionCount = OPT_COUNT;
static_assert(kOptionCount <= kMaxOptions, "more options than OptionValues holds");

// The traces come with the option 'Record' only.
enum { OUT_RATES = 0, OUT_TIMES, OUT_IDS, OUT_TRACES, OUT_COUNT };

}  // namespace eif_network_inputs
