// eif_network: the plug-in that simulates a network of EIF neurons.
//
// Reads the 29 inputs in order, with the size check of each as it is taken,
// turns away calls the simulator cannot run safely, reads the options after
// them (eif_network_options.h), takes the working memory
// from the host, makes the three outputs and runs the simulator once, filling
// the outputs in place. No numerics here.
#include <cstddef>
#include <cinttypes>
#include <cstdint>
#include <exception>

#include "args.h"
#include "call_checks.h"
#include "int32_arith.h"
#include "mex.h"
#include "network.h"
#include "eif_network_options.h"
#include "network_checks.h"

namespace {

const char* const kPlugin = "eif_network";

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

enum { OUT_RATES = 0, OUT_TIMES, OUT_IDS, OUT_COUNT };

// The one generator of the plug-in: its cached deviate carries over from one
// call to the next for as long as the plug-in stays loaded.
GaussianSource<LibcUniform> source;

// Element counts of the inputs the simulator indexes, for the contract checks.
struct InputCounts {
    int64_t population[IN_COUNT] = {};  // by input position, population arrays only
    int64_t wind = 0;
    int64_t pinds = 0;
    int64_t entries = 0;  // synapse entries present in both wpost and wval
};

const char* const kNames[IN_COUNT] = {
    "T (input 0)",         "Nt (input 1)",        "Tburn (input 2)",       "Npop (input 3)",
    "Ntot (input 4)",      "Ncells (input 5)",    "dt (input 6)",          "rates (input 7)",
    "p0 (input 8)",        "J (input 9)",         "taurise (input 10)",    "tau_m (input 11)",
    "EL (input 12)",       "vth (input 13)",      "vre (input 14)",        "tauref (input 15)",
    "wind (input 16)",     "wpost (input 17)",    "wval (input 18)",       "pinds (input 19)",
    "spare (input 20)",    "mu_vec (input 21)",   "sigma_vec (input 22)",  "DeltaT (input 23)",
    "VT (input 24)",       "tauDelay (input 25)", "maxDelay (input 26)",   "sigma_common (input 27)",
    "maxns (input 28)"};

int64_t elementCount(const mxArray* a)
{
    return static_cast<int64_t>(mxGetNumberOfElements(a));
}

void requireSize(bool passes, const char* message)
{
    if (!passes)
        failCall(kPlugin, "badSize", "%s", message);
}

// A population parameter read as doubles: class, then its either-dim check.
const double* takePopulationDoubles(const mxArray* const prhs[], int position, int32_t Npop,
                                    const char* sizeMessage, InputCounts& counts)
{
    const mxArray* a = prhs[position];
    const double* data = realDoubleData(kPlugin, a, kNames[position]);
    requireSize(eitherDimIs(a, Npop), sizeMessage);
    counts.population[position] = elementCount(a);
    return data;
}

// Inputs 5 to 25 in order, dt (input 6) among them, each array checked as it
// is taken; the first failure ends the call.
void takeTables(const mxArray* const prhs[], SimConfig& config, PopulationTable& populations,
                SynapseTable& synapses, InputCounts& counts)
{
    const int32_t Npop = config.Npop;
    const int32_t Ntot = config.Ntot;

    requireSize(eitherDimIs(prhs[IN_NCELLS], Npop), "Ncells should be Npopx1 or 1xNpop");
    config.dt = scalarInput(kPlugin, prhs[IN_DT], kNames[IN_DT]);
    requireSize(eitherDimIs(prhs[IN_RATES], Ntot), "rates should be 1xNtot or Ntotx1");
    requireSize(bothDimsAre(prhs[IN_P0], Npop), "p0 should be NpopxNpop");
    requireSize(bothDimsAre(prhs[IN_J], Npop), "J should be NpopxNpop");

    populations.taurise =
        takePopulationDoubles(prhs, IN_TAURISE, Npop, "taurise should be 1xNpop or Npopx1", counts);
    populations.tauriseCount = static_cast<int32_t>(
        counts.population[IN_TAURISE] < INT32_MAX ? counts.population[IN_TAURISE] : INT32_MAX);
    populations.tau_m = takePopulationDoubles(prhs, IN_TAU_M, Npop, "tau_m should be 1xNpop or Npopx1", counts);
    populations.EL = takePopulationDoubles(prhs, IN_EL, Npop, "EL should be 1xNpop or Npopx1", counts);
    populations.vth = takePopulationDoubles(prhs, IN_VTH, Npop, "vth should be 1xNpop or Npopx1", counts);
    populations.vre = takePopulationDoubles(prhs, IN_VRE, Npop, "vre should be 1xNpop or Npopx1", counts);
    populations.tauref =
        takePopulationDoubles(prhs, IN_TAUREF, Npop, "tauref should be 1xNpop or Npopx1", counts);

    synapses.wind = int32Copy(kPlugin, prhs[IN_WIND], kNames[IN_WIND]);
    requireSize(eitherDimIs(prhs[IN_WIND], wrapAdd32(Ntot, 1)), "wind should be (Ntot+1)x1 or 1x(Ntot+1)");
    counts.wind = elementCount(prhs[IN_WIND]);

    synapses.wpost = int32Copy(kPlugin, prhs[IN_WPOST], kNames[IN_WPOST]);
    synapses.wval = realDoubleData(kPlugin, prhs[IN_WVAL], kNames[IN_WVAL]);
    const int64_t wpostCount = elementCount(prhs[IN_WPOST]);
    const int64_t wvalCount = elementCount(prhs[IN_WVAL]);
    counts.entries = wpostCount < wvalCount ? wpostCount : wvalCount;
    synapses.entryCount = static_cast<int32_t>(counts.entries < INT32_MAX ? counts.entries : INT32_MAX);

    populations.pinds = int32Copy(kPlugin, prhs[IN_PINDS], kNames[IN_PINDS]);
    requireSize(eitherDimIs(prhs[IN_PINDS], wrapAdd32(Npop, 1)), "pinds should be (Npop+1)x1 or 1x(Npop+1)");
    counts.pinds = elementCount(prhs[IN_PINDS]);

    populations.mu_vec =
        takePopulationDoubles(prhs, IN_MU_VEC, Npop, "mu_vec should be Npopx1 or 1xNpop", counts);
    populations.sigma_vec =
        takePopulationDoubles(prhs, IN_SIGMA_VEC, Npop, "sigma_vec should be Npopx1 or 1xNpop", counts);
    populations.DeltaT =
        takePopulationDoubles(prhs, IN_DELTAT, Npop, "DeltaT should be Npopx1 or 1xNpop", counts);
    populations.VT = takePopulationDoubles(prhs, IN_VT, Npop, "VT should be Npopx1 or 1xNpop", counts);

    populations.tauDelay = int32Copy(kPlugin, prhs[IN_TAUDELAY], kNames[IN_TAUDELAY]);
    requireSize(eitherDimIs(prhs[IN_TAUDELAY], Npop), "tauDelay should be Npopx1 or 1xNpop");
    counts.population[IN_TAUDELAY] = elementCount(prhs[IN_TAUDELAY]);
}

// Calls the simulator could not run without reading or writing outside its
// arrays. A call that passes these runs exactly as the size checks let it.
void refuseOutOfContract(const SimConfig& config, const PopulationTable& populations,
                         const SynapseTable& synapses, const InputCounts& counts)
{
    const int64_t Npop = config.Npop;
    const int64_t Ntot = config.Ntot;
    // Only reachable through dimensions of 2^31 or more, whose low 32 bits are negative.
    if (Npop < 0)
        failCall(kPlugin, "badInput", "Npop (input 3) must not be negative; it is %" PRId64, Npop);
    if (Ntot < 0)
        failCall(kPlugin, "badInput", "Ntot (input 4) must not be negative; it is %" PRId64, Ntot);

    static const int kPopulationInputs[] = {IN_TAURISE, IN_TAU_M,     IN_EL,     IN_VTH, IN_VRE,     IN_TAUREF,
                                            IN_MU_VEC,  IN_SIGMA_VEC, IN_DELTAT, IN_VT,  IN_TAUDELAY};
    for (int position : kPopulationInputs)
        if (counts.population[position] < Npop)
            failCall(kPlugin, "badInput", "%s holds %" PRId64 " elements, fewer than Npop = %" PRId64, kNames[position],
                     counts.population[position], Npop);
    if (counts.wind < Ntot + 1)
        failCall(kPlugin, "badInput", "wind (input 16) holds %" PRId64 " elements, fewer than Ntot+1 = %" PRId64,
                 counts.wind, Ntot + 1);
    if (counts.pinds < Npop + 1)
        failCall(kPlugin, "badInput", "pinds (input 19) holds %" PRId64 " elements, fewer than Npop+1 = %" PRId64,
                 counts.pinds, Npop + 1);
    if (Ntot > 0 && counts.population[IN_TAURISE] < 1)
        failCall(kPlugin, "badInput", "taurise (input 10) needs at least one entry when Ntot > 0");

    if (config.maxDelay < 0 || config.maxDelay == INT32_MAX)
        failCall(kPlugin, "badInput", "maxDelay (input 26) must lie in 0 .. 2147483646; it is %d",
                 config.maxDelay);
    if ((static_cast<int64_t>(config.maxDelay) + 1) * Ntot > INT32_MAX)
        failCall(kPlugin, "badInput", "(maxDelay+1)*Ntot = %" PRId64 " exceeds 2147483647, the delay ring's limit",
                 (static_cast<int64_t>(config.maxDelay) + 1) * Ntot);
    if (config.maxns < 0)
        failCall(kPlugin, "badInput", "maxns (input 28) must not be negative; it is %d", config.maxns);

    for (int32_t p = 0; p < config.Npop; ++p)
        if (populations.tauDelay[p] < 0)
            failCall(kPlugin, "badInput", "tauDelay (input 25) must not be negative; entry %d is %d", p,
                     populations.tauDelay[p]);

    for (int32_t m = 0; m < config.Ntot; ++m) {
        const int64_t first = synapses.wind[m];
        const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;  // one past the last delivered
        if (first >= end)
            continue;
        if (first < 0 || end > counts.entries)
            failCall(kPlugin, "badInput",
                     "wind (input 16): neuron %d delivers through entries %" PRId64 " .. %" PRId64 ", outside the %" PRId64 " "
                     "entries of wpost (input 17) and wval (input 18)",
                     m, first, end - 1, counts.entries);
        for (int64_t k = first; k < end; ++k)
            if (synapses.wpost[k] < 0 || synapses.wpost[k] >= config.Ntot)
                failCall(kPlugin, "badInput",
                         "wpost (input 17): entry %" PRId64 ", a synapse of neuron %d, targets %d, outside 0 .. Ntot-1",
                         k, m, synapses.wpost[k]);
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
    requireInputs(kPlugin, nrhs, IN_COUNT);
    requireOutputs(kPlugin, nlhs, OUT_COUNT);

    SimConfig config;
    config.T = scalarInput(kPlugin, prhs[IN_T], kNames[IN_T]);
    const double NtGiven = scalarInput(kPlugin, prhs[IN_NT], kNames[IN_NT]);
    config.Nt = truncateToInt32(NtGiven);
    config.Tburn = scalarInput(kPlugin, prhs[IN_TBURN], kNames[IN_TBURN]);
    config.Npop = truncatedScalarInput(kPlugin, prhs[IN_NPOP], kNames[IN_NPOP]);
    config.Ntot = truncatedScalarInput(kPlugin, prhs[IN_NTOT], kNames[IN_NTOT]);

    PopulationTable populations;
    SynapseTable synapses;
    InputCounts counts;
    takeTables(prhs, config, populations, synapses, counts);

    const double maxDelayGiven = scalarInput(kPlugin, prhs[IN_MAXDELAY], kNames[IN_MAXDELAY]);
    config.maxDelay = truncateToInt32(maxDelayGiven);
    config.sigma_common = scalarInput(kPlugin, prhs[IN_SIGMA_COMMON], kNames[IN_SIGMA_COMMON]);
    const double maxnsGiven = scalarInput(kPlugin, prhs[IN_MAXNS], kNames[IN_MAXNS]);
    config.maxns = truncateToInt32(maxnsGiven);
    config.stopRequest = hostInterruptFlag();

    refuseCountBeyond32Bits(kPlugin, kNames[IN_MAXDELAY], maxDelayGiven, 0, INT32_MAX - 1);
    refuseCountBeyond32Bits(kPlugin, kNames[IN_MAXNS], maxnsGiven, 0, INT32_MAX);
    refuseOutOfContract(config, populations, synapses, counts);
    const NetworkOptions options = readNetworkOptions(nrhs, prhs, IN_COUNT);
    refuseBeyondMemory(kPlugin, networkCallMemory(config, prhs), hostMemoryLimit());
    warnSuspectNetworkInputs(kPlugin, config, NtGiven, populations, synapses, prhs, kNames);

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
    CoreFault fault;
    try {
        status = runNetworkWithOptions(options, config, populations, synapses, source, work, result);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    giveBackWorkspace(work);
    failOnCoreFault(kPlugin, fault);
    if (status == SimStatus::interrupted)
        passOnInterrupt(kPlugin);
    if (status == SimStatus::vtInitFailed)
        failCall(kPlugin, "vtInit", "%s", simStatusMessage(status));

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
        mexWarnMsgIdAndTxt("eif_network:maxSpikes", "Maximum number of spikes reached, simulation terminated.");
}
