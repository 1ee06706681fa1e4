// eif_network's checks, records, working memory and run, over the host's arguments.
#include "network_gateway.h"

#include <cinttypes>
#include <cstddef>

#include "argument_reading.h"
#include "eif_network_inputs.h"
#include "host_port.h"
#include "input_table.h"
#include "suspect_inputs.h"

using namespace eif_network_inputs;

namespace {

const char* const kPlugin = "eif_network";

// The one generator of the process: its cached deviate carries over from one
// call to the next for as long as the plug-in stays loaded.
GaussianSource<LibcUniform> source;

// What one row's input gives to the run's records.
void fillFrom(const NetworkInputRow& row, const TakenInput& in, NetworkCall& call)
{
    // Each member pointer of the row's Destination names one field of a record, and a null one
    // means that the row does not feed that record. The array fields receive pointers, not copies,
    // so the arguments and the host's int32 copies must outlive the run.
    const Destination& d = row.into;
    if (d.configValue != nullptr)
        call.config.*d.configValue = in.scalar;
    if (d.configCount != nullptr)
        call.config.*d.configCount = in.truncated;
    if (d.populationDoubles != nullptr)
        call.populations.*d.populationDoubles = in.doubles;
    if (d.populationInt32s != nullptr)
        call.populations.*d.populationInt32s = in.int32s;
    if (d.synapseDoubles != nullptr)
        call.synapses.*d.synapseDoubles = in.doubles;
    if (d.synapseInt32s != nullptr)
        call.synapses.*d.synapseInt32s = in.int32s;
    // NetworkArray::count doubles as the mark for "no array". For the others the element count
    // goes into the extents, which the contract check compares with what the simulator will read.
    if (row.array != NetworkArray::count)
        call.extents.elements[static_cast<int>(row.array)] = in.elements;
}

// Expects the complete result of takeInputs: taken[k] and kRows[k] describe the same input, so
// both must keep the same order.
NetworkCall recordsOf(const TakenInput in[IN_COUNT])
{
    NetworkCall call;
    for (int k = 0; k < IN_COUNT; ++k)
        fillFrom(kRows[k], in[k], call);
    const int64_t tauriseElements = in[IN_TAURISE].elements;
    // Clamped before the narrowing cast: 3000000000 elements give 2147483647, where a plain cast
    // could give a negative count.
    call.populations.tauriseCount = static_cast<int32_t>(tauriseElements < INT32_MAX ? tauriseElements : INT32_MAX);
    return call;
}

InputLabel labelOfInput(int position)
{
    return labelOf(kInputs, position);
}
// Contract breaches name an array, while the messages name an input, so the array is first mapped
// to its position in the table.
InputLabel labelOfArray(NetworkArray array)
{
    return labelOf(kInputs, inputOfArray(array));
}

// Words the refusal of a call that breaks the simulator's contract; returns
// when there is none. A call that passes runs exactly as the size checks let it.
void refuseBreach(const ContractBreach& b)
{
    // The cases have no break after failCall because a refusal ends the call. The temporary labels
    // passed to it live until the call expression ends, and they have no destructor that a jump
    // out of the call could skip.
    switch (b.breach) {
    case Breach::none:
        return;
    case Breach::negativeNpop:
        // Only reachable through dimensions of 2^31 or more, whose low 32 bits are negative.
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOfInput(IN_NPOP).text,
                 b.value);
    case Breach::negativeNtot:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOfInput(IN_NTOT).text,
                 b.value);
    // The braces give bound its own scope; without them the later case labels would jump past its
    // initialisation, which C++ does not allow.
    case Breach::tooFewElements: {
        // wind and pinds need one element more than there are neurons or populations. With Npop =
        // 3, a pinds of 3 elements is too short for the bound Npop+1 = 4.
        const char* bound = b.array == NetworkArray::wind    ? "Ntot+1"
                            : b.array == NetworkArray::pinds ? "Npop+1"
                                                             : "Npop";
        failCall(kPlugin, Reason::badInput, "%s holds %" PRId64 " elements, fewer than %s = %" PRId64,
                 labelOfArray(b.array).text, b.value, bound, b.limit);
    }
    case Breach::noTauriseEntry:
        failCall(kPlugin, Reason::badInput, "%s needs at least one entry when Ntot > 0",
                 labelOfArray(NetworkArray::taurise).text);
    // The upper limit is one below the largest int32, so that maxDelay+1, a factor of the ring
    // size, still fits.
    case Breach::maxDelayOutOfRange:
        failCall(kPlugin, Reason::badInput, "%s must lie in 0 .. 2147483646; it is %" PRId64,
                 labelOfInput(IN_MAXDELAY).text, b.value);
    // Each factor can be valid while the product is not: maxDelay = 99 with Ntot = 30000000 gives
    // 3000000000.
    case Breach::ringTooLarge:
        failCall(kPlugin, Reason::badInput,
                 "(maxDelay+1)*Ntot = %" PRId64 " exceeds 2147483647, the delay ring's limit", b.value);
    case Breach::negativeMaxns:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOfInput(IN_MAXNS).text,
                 b.value);
    case Breach::negativeDelay:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; entry %" PRId64 " is %" PRId64,
                 labelOfArray(b.array).text, b.index, b.value);
    case Breach::synapsesOutsideTable:
        failCall(kPlugin, Reason::badInput,
                 "%s: neuron %" PRId64 " delivers through entries %" PRId64 " .. %" PRId64 ", outside the %" PRId64
                 " entries of %s and %s",
                 labelOfArray(NetworkArray::wind).text, b.index, b.first, b.last, b.limit,
                 labelOfArray(NetworkArray::wpost).text, labelOfArray(NetworkArray::wval).text);
    case Breach::targetOutsideNeurons:
        failCall(kPlugin, Reason::badInput,
                 "%s: entry %" PRId64 ", a synapse of neuron %" PRId64 ", targets %" PRId64
                 ", outside 0 .. Ntot-1",
                 labelOfArray(b.array).text, b.index, b.neuron, b.value);
    }
}

// A per-population input with more elements than Npop passes its size check
// as one row or one column (mu_vec = 6:2:20 with one population) and is read
// for its first Npop only. taurise is read past Npop (its first two decay
// the currents), so it is not looked at.
void notePopulationInputsTooLong(int32_t Npop, const Argument* args, SuspectList& found)
{
    for (int k = 0; k < IN_COUNT; ++k) {
        const NetworkInputRow& row = kRows[k];
        // The rule in the table decides which inputs are per population: "either" against Npop
        // with nothing added. An input whose rule is changed there drops out of this check or
        // joins it without an edit here.
        const bool perPopulation = row.input.rule == SizeRule::either && row.input.countInput == IN_NPOP &&
                                   row.input.plus == 0 && row.suspectField != kNoSuspectField;
        // For mu_vec = 6:2:20 with Npop = 1, the 8 elements exceed 1 and the input is noted with
        // both numbers.
        if (perPopulation && row.suspectField != NET_TAURISE && Npop >= 0 &&
            args[k].elements > static_cast<uint64_t>(Npop))
            noteSuspect(found, row.suspectField, -1, static_cast<double>(args[k].elements),
                        SuspectReason::morePopulationEntries, Npop);
    }
}

// The one warning about the run's inputs, if any; NtGiven is Nt as given,
// before its truncation.
void warnSuspectNetworkInputs(const NetworkCall& call, double NtGiven, const Argument* args)
{
    // Three searches add to the same list, so that the user gets one warning however many inputs
    // look suspect.
    SuspectList found;
    findSuspectNetworkInputs(call.config, NtGiven, call.populations, call.synapses, found);
    // These inputs are searched in the original arguments: the int32 conversion has turned each
    // NaN into 0, which can no longer be told from a real 0 in the records.
    for (int k = 0; k < IN_COUNT; ++k)
        if (kRows[k].input.taking == Taking::int32 && kRows[k].suspectField != kNoSuspectField)
            noteNaNIndices(found, kRows[k].suspectField, args[k]);
    notePopulationInputsTooLong(call.config.Npop, args, found);
    if (found.count == 0)
        return;
    // names points into labels, so both arrays must last until warnSuspectInputs returns. They are
    // indexed by suspect field, not by input position; inputOfSuspectField translates between the
    // two.
    InputLabel labels[NET_INPUT_COUNT];
    const char* names[NET_INPUT_COUNT];
    for (int f = 0; f < NET_INPUT_COUNT; ++f) {
        labels[f] = labelOfInput(inputOfSuspectField(f));
        names[f] = labels[f].text;
    }
    warnSuspectInputs(kPlugin, found, names);
}

// There is no null check here or in the callers, because hostAllocate raises when memory runs out.
// No constructors are run, so T must be a plain type such as double or int32_t.
template <class T>
T* allocateArray(size_t n)
{
    return static_cast<T*>(hostAllocate(n * sizeof(T)));
}

}  // namespace

// Call it after the contract check: Ntot and maxns are cast to unsigned here, and a negative value
// would become an enormous count. A block added to takeNetworkWorkspace needs its share here too,
// or the memory check underestimates the call.
MemoryPlan networkCallMemory(const SimConfig& config, const Argument* args)
{
    uint64_t int32Elements = 0;
    for (int k = 0; k < IN_COUNT; ++k)
        if (kRows[k].input.taking == Taking::int32)
            int32Elements = int32Elements + args[k].elements;
    const uint64_t copies = static_cast<uint64_t>(hostOutputCopies());
    const uint64_t Ntot = static_cast<uint64_t>(config.Ntot);
    const uint64_t maxns = static_cast<uint64_t>(config.maxns);
    // V, lastSpike, Ie, Ii as doubles; pop, count as int32 (takeNetworkWorkspace).
    const uint64_t stateBytes = 4 * sizeof(double) + 2 * sizeof(int32_t);
    MemoryPlan plan;
    // Outputs are multiplied by the number of copies the host holds at its peak. With maxns =
    // 1000000 and two copies, that is 1000000 * 16 * 2 = 32000000 bytes.
    addMemory(plan, maxns, 2 * sizeof(double) * copies, "the spike record of maxns = %d entries (times and ids)",
              config.maxns);
    addMemory(plan, Ntot, sizeof(double) * copies, "the rates of Ntot = %d neurons", config.Ntot);
    // The state takes 4 * 8 + 2 * 4 = 40 bytes per neuron, so 10000 neurons need 400000 bytes. It
    // is working memory, not output, and so is counted once.
    addMemory(plan, Ntot, stateBytes, "the state of %d neurons", config.Ntot);
    // The size comes from networkFlagCount, as in takeNetworkWorkspace, so the plan and the
    // allocation agree.
    addMemory(plan, static_cast<uint64_t>(networkFlagCount(config)), sizeof(int32_t),
              "the delay ring of (maxDelay+1)*Ntot = %d entries", networkFlagCount(config));
    addMemory(plan, int32Elements, sizeof(int32_t), "the int32 copies of wind, wpost, pinds and tauDelay");
    return plan;
}

NetworkCall checkNetworkCall(int outputsAsked, int given, const Argument* args)
{
    // The allowed number of outputs depends on 'Record', but the options are read much later, so
    // the option names are scanned ahead for it.
    requireOutputs(kPlugin, outputsAsked, namesRecordOption(given, args, IN_COUNT) ? OUT_COUNT : OUT_TRACES);
    TakenInput taken[IN_COUNT];
    takeInputs(kPlugin, kInputs, IN_COUNT, given, args, taken);
    // These two checks look at the double as given, since the truncated value no longer shows what
    // was lost beyond 32 bits.
    refuseCountBeyond32Bits(kPlugin, labelOfInput(IN_MAXDELAY).text, taken[IN_MAXDELAY].scalar, 0, INT32_MAX - 1);
    refuseCountBeyond32Bits(kPlugin, labelOfInput(IN_MAXNS).text, taken[IN_MAXNS].scalar, 0, INT32_MAX);
    NetworkCall call = recordsOf(taken);
    // May be null, on a host that has no interrupt flag.
    call.config.stopRequest = hostInterruptFlag();

    // The steps below size tables and memory from the counts in config, so the contract has to
    // hold before them.
    refuseBreach(findContractBreach(call.config, call.populations, call.synapses, call.extents));
    call.options = readNetworkOptions(given, args, IN_COUNT);
    call.populations.stimulus = readInputOption(call.options.input, call.config, call.optionTables);
    call.traces = readRecordOption(call.options.record, call.config, call.optionTables);
    // Both options now live on as the stimulus and the traces. Clearing them keeps pointers to
    // entries of args out of the record that is returned.
    call.options.input = OptionArgument{};
    call.options.record = OptionArgument{};
    MemoryPlan plan = networkCallMemory(call.config, args);
    addStimulusMemory(plan, call.populations.stimulus, call.traces, call.config);
    refuseBeyondMemory(kPlugin, plan, hostMemoryLimit());
    // Last, so that a call about to be refused does not warn first. It takes Nt from scalar
    // because config holds the truncated value.
    warnSuspectNetworkInputs(call, taken[IN_NT].scalar, args);
    return call;
}

// Relies on checkNetworkCall having refused a negative Ntot, which the cast to size_t would turn
// into a huge size. If an allocation raises halfway, the host reclaims the earlier blocks. muStep
// is not taken here but in runNetworkCall, when there is a stimulus.
void takeNetworkWorkspace(const SimConfig& config, SimWorkspace& work)
{
    const size_t n = static_cast<size_t>(config.Ntot);
    work.state.V = allocateArray<double>(n);
    work.state.lastSpike = allocateArray<double>(n);
    work.state.pop = allocateArray<int32_t>(n);
    work.state.Ie = allocateArray<double>(n);
    work.state.Ii = allocateArray<double>(n);
    work.state.count = allocateArray<int32_t>(n);
    work.flags = allocateArray<int32_t>(static_cast<size_t>(networkFlagCount(config)));
}

void giveBackNetworkWorkspace(SimWorkspace& work)
{
    hostRelease(work.state.V);
    hostRelease(work.state.lastSpike);
    hostRelease(work.state.pop);
    hostRelease(work.state.count);
    hostRelease(work.state.Ie);
    hostRelease(work.state.Ii);
    hostRelease(work.flags);
    // Null when the call had no stimulus, as runNetworkCall then takes no such block.
    if (work.muStep != nullptr)
        hostRelease(work.muStep);
    // Clears the pointers, so that the caller's workspace no longer refers to released blocks.
    work = SimWorkspace{};
}

void runNetworkCall(const NetworkCall& call, SimWorkspace& work, SimResult& result)
{
    // One double per population, and at least one, so that Npop = 0 does not ask for an empty
    // block.
    if (call.populations.stimulus.kind != StimulusKind::none)
        work.muStep = allocateArray<double>(static_cast<size_t>(call.config.Npop > 0 ? call.config.Npop : 1));
    // If the guarded call faults before it assigns status, this stays ok; the fault itself is what
    // gets reported below.
    SimStatus status = SimStatus::ok;
    const CoreFault fault = guardCoreCall([&] {
        status = runNetworkWithOptions(call.options, call.config, call.populations, call.synapses, source, work,
                                       result);
    });
    // Both releases come before the checks that may end the call, so the memory goes back early on
    // failure as well as on success.
    giveBackNetworkWorkspace(work);
    giveBackStimulusMemory(call.optionTables);
    // The fault is looked at before status, which means something only when the run returned
    // normally.
    failOnCoreFault(kPlugin, fault);
    if (status == SimStatus::interrupted)
        passOnInterrupt(kPlugin);
    if (status == SimStatus::vtInitFailed)
        failCall(kPlugin, Reason::vtInit, "%s", simStatusMessage(status));
}

// A full record is not a failure in runNetworkCall, so the call keeps its outputs and this warning
// tells the user that the run stopped early.
void warnIfRecordFull(const SimResult& result)
{
    if (result.capacityReached)
        warnCall(kPlugin, Reason::maxSpikes, "Maximum number of spikes reached, simulation terminated.");
}
