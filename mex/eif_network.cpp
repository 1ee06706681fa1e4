// eif_network: the plug-in that simulates a network of EIF neurons.
//
// Walks the table of its 29 inputs (eif_network_inputs.h), each with its size
// check as it is taken, builds the core's records from what was taken, turns
// away calls that break the simulator's contract (contract.h), reads the
// options after the inputs (eif_network_options.h), takes the working memory
// from the host, makes the three outputs and runs the simulator once, filling
// the outputs in place. No numerics here.
#include <cinttypes>
#include <cstddef>
#include <cstdint>

#include "args.h"
#include "call_checks.h"
#include "contract.h"
#include "eif_network_inputs.h"
#include "eif_network_options.h"
#include "mex.h"
#include "network.h"
#include "network_checks.h"

using namespace eif_network_inputs;

namespace {

const char* const kPlugin = "eif_network";

// The one generator of the plug-in: its cached deviate carries over from one
// call to the next for as long as the plug-in stays loaded.
GaussianSource<LibcUniform> source;

// The input that holds each array the contract knows the length of.
constexpr int kArrayInput[static_cast<int>(NetworkArray::count)] = {
    IN_TAURISE, IN_TAU_M, IN_EL,  IN_VTH, IN_VRE, IN_TAUREF, IN_MU_VEC, IN_SIGMA_VEC,
    IN_DELTAT,  IN_VT,    IN_TAUDELAY, IN_WIND, IN_PINDS, IN_WPOST, IN_WVAL};

// The records of one run, filled from the inputs taken.
struct NetworkCall {
    SimConfig config;
    PopulationTable populations;
    SynapseTable synapses;
    NetworkExtents extents;
};

NetworkCall recordsOf(const TakenInput in[IN_COUNT])
{
    NetworkCall call;
    SimConfig& c = call.config;
    c.T = in[IN_T].scalar;
    c.Nt = in[IN_NT].truncated;
    c.Tburn = in[IN_TBURN].scalar;
    c.Npop = in[IN_NPOP].truncated;
    c.Ntot = in[IN_NTOT].truncated;
    c.dt = in[IN_DT].scalar;
    c.maxDelay = in[IN_MAXDELAY].truncated;
    c.sigma_common = in[IN_SIGMA_COMMON].scalar;
    c.maxns = in[IN_MAXNS].truncated;

    PopulationTable& p = call.populations;
    p.taurise = in[IN_TAURISE].doubles;
    const int64_t tauriseElements = in[IN_TAURISE].elements;
    p.tauriseCount = static_cast<int32_t>(tauriseElements < INT32_MAX ? tauriseElements : INT32_MAX);
    p.tau_m = in[IN_TAU_M].doubles;
    p.EL = in[IN_EL].doubles;
    p.vth = in[IN_VTH].doubles;
    p.vre = in[IN_VRE].doubles;
    p.tauref = in[IN_TAUREF].doubles;
    p.mu_vec = in[IN_MU_VEC].doubles;
    p.sigma_vec = in[IN_SIGMA_VEC].doubles;
    p.DeltaT = in[IN_DELTAT].doubles;
    p.VT = in[IN_VT].doubles;
    p.tauDelay = in[IN_TAUDELAY].int32s;
    p.pinds = in[IN_PINDS].int32s;

    SynapseTable& s = call.synapses;
    s.wind = in[IN_WIND].int32s;
    s.wpost = in[IN_WPOST].int32s;
    s.wval = in[IN_WVAL].doubles;

    for (int a = 0; a < static_cast<int>(NetworkArray::count); ++a)
        call.extents.elements[a] = in[kArrayInput[a]].elements;
    return call;
}

// "taurise (input 10)": an input as the refusals name it.
struct Label {
    char text[64];
};
Label labelOf(int position)
{
    Label label;
    inputLabel(kInputs, position, label.text, sizeof label.text);
    return label;
}
Label labelOf(NetworkArray array)
{
    return labelOf(kArrayInput[static_cast<int>(array)]);
}

// Words the refusal of a call that breaks the simulator's contract; returns
// when there is none. A call that passes runs exactly as the size checks let it.
void refuseBreach(const ContractBreach& b)
{
    switch (b.breach) {
    case Breach::none:
        return;
    case Breach::negativeNpop:
        // Only reachable through dimensions of 2^31 or more, whose low 32 bits are negative.
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOf(IN_NPOP).text,
                 b.value);
    case Breach::negativeNtot:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOf(IN_NTOT).text,
                 b.value);
    case Breach::tooFewElements: {
        const char* bound = b.array == NetworkArray::wind    ? "Ntot+1"
                            : b.array == NetworkArray::pinds ? "Npop+1"
                                                             : "Npop";
        failCall(kPlugin, Reason::badInput, "%s holds %" PRId64 " elements, fewer than %s = %" PRId64,
                 labelOf(b.array).text, b.value, bound, b.limit);
    }
    case Breach::noTauriseEntry:
        failCall(kPlugin, Reason::badInput, "%s needs at least one entry when Ntot > 0",
                 labelOf(NetworkArray::taurise).text);
    case Breach::maxDelayOutOfRange:
        failCall(kPlugin, Reason::badInput, "%s must lie in 0 .. 2147483646; it is %" PRId64,
                 labelOf(IN_MAXDELAY).text, b.value);
    case Breach::ringTooLarge:
        failCall(kPlugin, Reason::badInput,
                 "(maxDelay+1)*Ntot = %" PRId64 " exceeds 2147483647, the delay ring's limit", b.value);
    case Breach::negativeMaxns:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; it is %" PRId64, labelOf(IN_MAXNS).text,
                 b.value);
    case Breach::negativeDelay:
        failCall(kPlugin, Reason::badInput, "%s must not be negative; entry %" PRId64 " is %" PRId64,
                 labelOf(b.array).text, b.index, b.value);
    case Breach::synapsesOutsideTable:
        failCall(kPlugin, Reason::badInput,
                 "%s: neuron %" PRId64 " delivers through entries %" PRId64 " .. %" PRId64 ", outside the %" PRId64
                 " entries of %s and %s",
                 labelOf(NetworkArray::wind).text, b.index, b.first, b.last, b.limit,
                 labelOf(NetworkArray::wpost).text, labelOf(NetworkArray::wval).text);
    case Breach::targetOutsideNeurons:
        failCall(kPlugin, Reason::badInput,
                 "%s: entry %" PRId64 ", a synapse of neuron %" PRId64 ", targets %" PRId64
                 ", outside 0 .. Ntot-1",
                 labelOf(b.array).text, b.index, b.neuron, b.value);
    }
}

// Working memory, taken in this order after the last input.
void takeWorkspace(const SimConfig& config, SimWorkspace& work)
{
    const size_t n = static_cast<size_t>(config.Ntot);
    work.state.V = static_cast<double*>(mxMalloc(n * sizeof(double)));
    work.state.lastSpike = static_cast<double*>(mxMalloc(n * sizeof(double)));
    work.state.pop = static_cast<int32_t*>(mxMalloc(n * sizeof(int32_t)));
    work.state.Ie = static_cast<double*>(mxMalloc(n * sizeof(double)));
    work.state.Ii = static_cast<double*>(mxMalloc(n * sizeof(double)));
    work.state.count = static_cast<int32_t*>(mxMalloc(n * sizeof(int32_t)));
    work.flags = static_cast<int32_t*>(mxMalloc(static_cast<size_t>(networkFlagCount(config)) * sizeof(int32_t)));
}

void giveBackWorkspace(SimWorkspace& work)
{
    mxFree(work.state.V);
    mxFree(work.state.lastSpike);
    mxFree(work.state.pop);
    mxFree(work.state.count);
    mxFree(work.state.Ie);
    mxFree(work.state.Ii);
    mxFree(work.flags);
    work = SimWorkspace{};
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    TakenInput taken[kInputCount];
    takeInputs(kPlugin, kInputs, kInputCount, nrhs, prhs, taken);
    refuseCountBeyond32Bits(kPlugin, labelOf(IN_MAXDELAY).text, taken[IN_MAXDELAY].scalar, 0, INT32_MAX - 1);
    refuseCountBeyond32Bits(kPlugin, labelOf(IN_MAXNS).text, taken[IN_MAXNS].scalar, 0, INT32_MAX);
    NetworkCall call = recordsOf(taken);
    const SimConfig& config = call.config;
    call.config.stopRequest = hostInterruptFlag();

    refuseBreach(findContractBreach(config, call.populations, call.synapses, call.extents));
    const NetworkOptions options = readNetworkOptions(nrhs, prhs, kInputCount);
    refuseBeyondMemory(kPlugin, networkCallMemory(config, prhs), hostMemoryLimit());
    warnSuspectNetworkInputs(kPlugin, config, taken[IN_NT].scalar, call.populations, call.synapses, prhs);

    SimWorkspace work;
    takeWorkspace(config, work);

    mxArray* outputs[OUT_COUNT];
    outputs[OUT_RATES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.Ntot), mxREAL);
    outputs[OUT_TIMES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);
    outputs[OUT_IDS] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);

    SimResult result;
    result.rates = mxGetPr(outputs[OUT_RATES]);
    result.record.times = mxGetPr(outputs[OUT_TIMES]);
    result.record.ids = mxGetPr(outputs[OUT_IDS]);

    SimStatus status = SimStatus::ok;
    const CoreFault fault = guardCoreCall([&] {
        status = runNetworkWithOptions(options, config, call.populations, call.synapses, source, work, result);
    });
    giveBackWorkspace(work);
    failOnCoreFault(kPlugin, fault);
    if (status == SimStatus::interrupted)
        passOnInterrupt(kPlugin);
    if (status == SimStatus::vtInitFailed)
        failCall(kPlugin, Reason::vtInit, "%s", simStatusMessage(status));

    // Only the slots the caller asked for (slot 0 always exists); the rest are
    // given back here rather than left to the host.
    const int outputsHandedBack = nlhs < 1 ? 1 : (nlhs < OUT_COUNT ? nlhs : OUT_COUNT);
    for (int k = 0; k < OUT_COUNT; ++k) {
        if (k < outputsHandedBack)
            plhs[k] = outputs[k];
        else
            mxDestroyArray(outputs[k]);
    }

    if (result.capacityReached)
        warnCall(kPlugin, Reason::maxSpikes, "Maximum number of spikes reached, simulation terminated.");
}
