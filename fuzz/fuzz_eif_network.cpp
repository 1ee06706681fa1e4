// libFuzzer target: the eif_network gateway on the toolkit's host layer.
//
// Each input decodes into one call: a small, mostly consistent network (so
// that calls reach the simulator), each of its 29 inputs made as its row of
// the plug-in's table (eif_network_inputs.h) takes it, then partly replaced
// by arrays of any class, shape and value, and 0 .. 3 options from the
// plug-in's option table (a seed, progress in pieces, up to 4 threads, an
// input and traces of any value), or else an input (samples or a struct of
// waveforms) and traces made for the call's sizes, bent now and then. The
// property: no crash and no sanitizer report; a call either succeeds, with
// outputs of the shapes the plug-in promises (the traces' too), or fails
// with an "eif_network:" identifier; only the capacity and the suspect-input
// warnings are issued, each at most once; a call asking for more than four
// outputs is refused (more than three unless it records traces); nothing
// the call made outlives it.
//
// Values that would only cost time or memory inside the contract (many steps,
// a long record, a long ring) are capped before the call. Values the gateway
// must refuse before it allocates (a huge Ntot or ring, a negative maxns)
// pass through: those calls must fail cheaply.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_arrays.h"
#include "fuzz_options.h"
#include "host.h"
#include "eif_network_inputs.h"
#include "int32_arith.h"
#include "mex.h"

namespace {

using namespace eif_network_inputs;

// Work the fuzzer lets one call do.
const int64_t kMaxNeuronSteps = 20000;
const int64_t kMaxSteps = 2000;
const int64_t kMaxRecord = 4096;
const int64_t kMaxRingFlags = 1 << 16;
const int kMostThreads = 4;

// The counts of one network; every input's value or size derives from them.
struct Counts {
    int32_t Npop, Ntot, Nt, maxDelay, maxns;
    double dt;
};

// A value typical of each population parameter.
double typicalOf(int position)
{
    switch (position) {
    case IN_TAURISE: return 5.0;
    case IN_TAU_M: return 10.0;
    case IN_EL: return -65.0;
    case IN_VTH: return -50.0;
    case IN_VRE: return -65.0;
    case IN_TAUREF: return 1.0;
    case IN_MU_VEC: return 20.0;
    case IN_SIGMA_VEC: return 10.0;
    case IN_DELTAT: return 2.0;
    case IN_VT: return -55.0;
    default: return 0.0;
    }
}

std::vector<double> populationValues(FuzzedDataProvider& in, int32_t Npop, double typical)
{
    std::vector<double> v(static_cast<size_t>(Npop));
    for (double& x : v)
        x = fuzz::nearly(in, typical);
    return v;
}

// The n of a row's size rule for these counts.
int32_t ruleCount(const InputSpec& taken, const Counts& n)
{
    const int32_t base = taken.countInput == IN_NPOP ? n.Npop : taken.countInput == IN_NTOT ? n.Ntot : 0;
    return base + taken.plus;
}

// A scalar input from the counts.
host::Array scalarOf(FuzzedDataProvider& in, int position, const Counts& n)
{
    switch (position) {
    case IN_T: return fuzz::scalar(in, fuzz::nearly(in, n.Nt * n.dt));
    case IN_NT: return fuzz::scalar(in, n.Nt);
    case IN_TBURN: return fuzz::scalar(in, fuzz::nearly(in, 0.0));
    case IN_NPOP: return fuzz::scalar(in, n.Npop);
    case IN_NTOT: return fuzz::scalar(in, n.Ntot);
    case IN_DT: return fuzz::scalar(in, n.dt);
    case IN_MAXDELAY: return fuzz::scalar(in, n.maxDelay);
    case IN_SIGMA_COMMON: return fuzz::scalar(in, fuzz::nearly(in, 1.0));
    case IN_MAXNS: return fuzz::scalar(in, n.maxns);
    default: return fuzz::anyArray(in);
    }
}

// Synapse table: per neuron 0 .. 3 entries, the last of each never delivered,
// with occasional bad indices.
void synapseTable(FuzzedDataProvider& in, const Counts& n, std::vector<host::Array>& a)
{
    std::vector<double> wind(static_cast<size_t>(n.Ntot) + 1);
    wind[0] = in.ConsumeIntegralInRange(0, 15) == 15 ? fuzz::anyInt32(in) : 0;
    for (int32_t m = 0; m < n.Ntot; ++m)
        wind[m + 1] = wind[m] + in.ConsumeIntegralInRange(0, 3);
    if (n.Ntot > 0 && in.ConsumeIntegralInRange(0, 7) == 7)
        wind[in.ConsumeIntegralInRange<size_t>(0, wind.size() - 1)] = fuzz::anyInt32(in);
    const size_t entries = wind.back() > 0 && wind.back() < 64 ? static_cast<size_t>(wind.back()) : 0;
    std::vector<double> wpost(entries), wval(entries);
    for (size_t k = 0; k < entries; ++k) {
        wpost[k] = n.Ntot == 0 || in.ConsumeIntegralInRange(0, 15) == 15
                       ? fuzz::anyInt32(in)
                       : in.ConsumeIntegralInRange<int32_t>(0, n.Ntot - 1);
        wval[k] = fuzz::nearly(in, 2.0);
    }
    if (!wpost.empty() && in.ConsumeIntegralInRange(0, 7) == 7)
        wpost.pop_back();
    a[IN_WIND] = fuzz::numericTable(in, wind);
    a[IN_WPOST] = fuzz::numericTable(in, wpost);
    a[IN_WVAL] = fuzz::numericTable(in, wval);
}

// Boundaries summing to Ntot, or not; delays that may be negative or beyond the ring.
void populationTables(FuzzedDataProvider& in, const Counts& n, std::vector<host::Array>& a)
{
    std::vector<double> pinds(static_cast<size_t>(n.Npop) + 1, 0.0);
    for (int32_t p = 1; p <= n.Npop; ++p)
        pinds[p] = p == n.Npop ? n.Ntot : in.ConsumeIntegralInRange<int32_t>(0, n.Ntot);
    if (in.ConsumeIntegralInRange(0, 7) == 7)
        pinds[in.ConsumeIntegralInRange<size_t>(0, pinds.size() - 1)] = fuzz::anyInt32(in);
    a[IN_PINDS] = fuzz::numericTable(in, pinds);
    std::vector<double> tauDelay(static_cast<size_t>(n.Npop));
    for (double& d : tauDelay)
        d = in.ConsumeIntegralInRange(0, 7) == 7 ? fuzz::anyInt32(in)
                                                 : in.ConsumeIntegralInRange(0, n.maxDelay + 2);
    a[IN_TAUDELAY] = fuzz::numericTable(in, tauDelay);
}

// A consistent network of Npop populations and Ntot neurons, each input made
// as its row of the plug-in's table takes it, with some of its values bent.
std::vector<host::Array> consistentInputs(FuzzedDataProvider& in)
{
    Counts n;
    n.Npop = in.ConsumeIntegralInRange<int32_t>(0, 4);
    n.Ntot = in.ConsumeIntegralInRange<int32_t>(0, 12);
    n.Nt = in.ConsumeIntegralInRange<int32_t>(0, 60);
    n.dt = in.ConsumeBool() ? 0.1 : fuzz::nearly(in, 1.0);
    n.maxDelay = in.ConsumeIntegralInRange<int32_t>(0, 4);
    n.maxns = in.ConsumeIntegralInRange<int32_t>(0, 40);

    std::vector<host::Array> a(IN_COUNT);
    for (const NetworkInputRow& row : kRows) {
        const InputSpec& taken = row.input;
        const size_t m = static_cast<size_t>(ruleCount(taken, n));
        if (taken.taking == Taking::scalar || taken.taking == Taking::truncated) {
            a[row.position] = scalarOf(in, row.position, n);
        } else if (taken.taking == Taking::sizesOnly) {
            a[row.position] = taken.rule == SizeRule::both ? host::doubleMatrix(m, m) : host::doubleRow(std::vector<double>(m, 1.0));
        } else if (taken.taking == Taking::doubles && taken.countInput == IN_NPOP) {
            std::vector<double> values = populationValues(in, n.Npop, typicalOf(row.position));
            // taurise: its entry 1 is read whatever Npop is, so it usually has two.
            if (row.array == NetworkArray::taurise && in.ConsumeIntegralInRange(0, 7) != 7)
                while (values.size() < 2)
                    values.push_back(5.0);
            a[row.position] = fuzz::numericTable(in, values);
        } else if (taken.taking == Taking::ignored) {
            a[row.position] = fuzz::anyArray(in);
        }
    }
    synapseTable(in, n, a);
    populationTables(in, n, a);
    return a;
}

// The truncated value the gateway takes from a scalar input, if the host
// gives one.
bool truncatedValue(const host::Array& a, int32_t& value)
{
    double x;
    if (!fuzz::scalarValue(a.get(), x))
        return false;
    value = truncateToInt32(x);
    return true;
}

// Replaces the scalars whose valid values would make the call slow or big.
void capCost(FuzzedDataProvider& in, std::vector<host::Array>& a)
{
    int32_t Nt = 0, Ntot = 0, maxDelay = 0, maxns = 0;
    if (!truncatedValue(a[IN_NT], Nt) || !truncatedValue(a[IN_NTOT], Ntot) ||
        !truncatedValue(a[IN_MAXDELAY], maxDelay) || !truncatedValue(a[IN_MAXNS], maxns))
        return;  // the call fails when the gateway takes that scalar
    const int64_t neurons = Ntot > 1 ? Ntot : 1;
    const int64_t ringNeurons = Ntot > 0 ? Ntot : 0;
    if (maxns > kMaxRecord) {
        maxns = in.ConsumeIntegralInRange<int32_t>(0, 40);
        a[IN_MAXNS] = host::doubleScalar(maxns);
    }
    const int64_t flags = (static_cast<int64_t>(maxDelay) + 1) * ringNeurons;
    if (maxDelay >= 0 && flags <= INT32_MAX && flags > kMaxRingFlags)
        a[IN_MAXDELAY] = host::doubleScalar(in.ConsumeIntegralInRange(0, 4));
    if (maxns > 0 && (Nt > kMaxSteps || static_cast<int64_t>(Nt) * neurons > kMaxNeuronSteps))
        a[IN_NT] = host::doubleScalar(in.ConsumeIntegralInRange(0, 60));
}

// ---- the options 'Input' and 'Record' ----------------------------------------

// A row of n values near typical, or, now and then, of another length.
host::Array rowNear(FuzzedDataProvider& in, int32_t n, double typical)
{
    const int32_t count = in.ConsumeIntegralInRange(0, 15) == 15 ? in.ConsumeIntegralInRange(0, 5) : n;
    std::vector<double> v(static_cast<size_t>(count > 0 ? count : 0));
    for (double& x : v)
        x = fuzz::nearly(in, typical);
    return host::doubleRow(v);
}

// A struct of waveform fields, each there or not, of one value or Npop,
// sometimes of any class, sometimes with a field of no waveform.
host::Array waveforms(FuzzedDataProvider& in, int32_t Npop)
{
    const struct {
        const char* name;
        double typical;
    } fields[] = {{"sine_amp", 2.0},  {"sine_freq", 0.05},  {"sine_phase", 1.0},  {"step_amp", 3.0},
                  {"step_on", 1.0},   {"step_off", 4.0},    {"pulse_amp", -2.0},  {"pulse_width", 0.5},
                  {"pulse_period", 2.0}, {"pulse_on", 0.5}, {"pulse_off", 5.0},   {"sine_frq", 1.0}};
    std::vector<std::pair<std::string, host::Array>> chosen;
    for (const auto& f : fields) {
        if (!in.ConsumeBool())
            continue;
        host::Array value = in.ConsumeIntegralInRange(0, 15) == 15
                                ? fuzz::anyArray(in)
                                : rowNear(in, in.ConsumeBool() ? 1 : Npop, f.typical);
        chosen.emplace_back(f.name, std::move(value));
    }
    return host::structWith(std::move(chosen));
}

// 'Input': an Npop x Nt matrix of samples (rarely of another shape or with a
// NaN), a struct of waveforms, or any array.
host::Array inputValue(FuzzedDataProvider& in, int32_t Npop, int32_t Nt)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return fuzz::anyArray(in);
    case 1:
    case 2:
    case 3:
        return waveforms(in, Npop);
    default:
        break;
    }
    size_t rows = static_cast<size_t>(Npop > 0 ? Npop : 0), cols = static_cast<size_t>(Nt > 0 ? Nt : 0);
    if (in.ConsumeIntegralInRange(0, 15) == 15)
        cols = cols + 1;
    std::vector<double> u(rows * cols);
    for (double& x : u)
        x = in.ConsumeIntegralInRange(0, 63) == 63 ? fuzz::anyDouble(in) : fuzz::nearly(in, 1.0);
    return host::doubleMatrix(rows, cols, u);
}

// 'Record': ids alone or a struct of neurons, every and currents, the ids
// mostly in 0 .. Ntot-1.
host::Array recordValue(FuzzedDataProvider& in, int32_t Ntot, int32_t Nt)
{
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return fuzz::anyArray(in);
    std::vector<double> ids(static_cast<size_t>(in.ConsumeIntegralInRange(0, 4)));
    for (double& id : ids)
        id = Ntot <= 0 || in.ConsumeIntegralInRange(0, 15) == 15 ? fuzz::anyDouble(in)
                                                                 : in.ConsumeIntegralInRange<int32_t>(0, Ntot - 1);
    if (in.ConsumeBool())
        return host::doubleRow(ids);
    std::vector<std::pair<std::string, host::Array>> fields;
    fields.emplace_back("neurons", host::doubleRow(ids));
    if (in.ConsumeBool())
        fields.emplace_back("every", in.ConsumeIntegralInRange(0, 15) == 15
                                         ? fuzz::anyArray(in)
                                         : host::doubleScalar(in.ConsumeIntegralInRange(1, (Nt > 0 ? Nt : 0) + 2)));
    if (in.ConsumeBool())
        fields.emplace_back("currents", in.ConsumeIntegralInRange(0, 7) == 7
                                            ? fuzz::anyArray(in)
                                            : host::logicalMatrix(1, 1, {in.ConsumeBool()}));
    if (in.ConsumeIntegralInRange(0, 15) == 15)
        fields.emplace_back("step", host::doubleScalar(1));
    return host::structWith(std::move(fields));
}

// Appends 'Input' and 'Record' now and then, made for the sizes the host
// gives the call (the option table's rows give them any value too).
void appendStimulusOptions(FuzzedDataProvider& in, std::vector<host::Array>& a)
{
    int32_t Npop = 0, Ntot = 0, Nt = 0;
    if (!truncatedValue(a[IN_NPOP], Npop) || !truncatedValue(a[IN_NTOT], Ntot) || !truncatedValue(a[IN_NT], Nt))
        return;
    const int32_t Ncap = Nt < kMaxSteps ? Nt : 0;
    if (in.ConsumeBool()) {
        a.push_back(host::charRow(in.ConsumeIntegralInRange(0, 15) == 15 ? "input" : "Input"));
        a.push_back(inputValue(in, Npop < 8 ? Npop : 0, Ncap));
    }
    if (in.ConsumeBool())
        return;
    a.push_back(host::charRow("Record"));
    a.push_back(recordValue(in, Ntot, Ncap));
}

// The fourth output of a call with 'Record': a struct of neurons, t, V and
// maybe Ie and Ii, V and the currents one row per neuron, one column per
// time.
void checkTraces(const host::CallResult& r, const mxArray* traces)
{
    if (traces == nullptr || !mxIsStruct(traces))
        fuzz::violation("the traces are no struct", r);
    const mxArray* neurons = host::fieldOf(traces, "neurons");
    const mxArray* t = host::fieldOf(traces, "t");
    const mxArray* V = host::fieldOf(traces, "V");
    if (neurons == nullptr || t == nullptr || V == nullptr)
        fuzz::violation("the traces lack neurons, t or V", r);
    const size_t n = mxGetNumberOfElements(neurons), K = mxGetNumberOfElements(t);
    for (const char* name : {"V", "Ie", "Ii"}) {
        const mxArray* a = host::fieldOf(traces, name);
        if (a != nullptr && (!mxIsDouble(a) || mxGetM(a) != n || mxGetN(a) != K))
            fuzz::violation(std::string("the traces' ") + name + " is not numel(neurons) x numel(t)", r);
    }
    if ((host::fieldOf(traces, "Ie") == nullptr) != (host::fieldOf(traces, "Ii") == nullptr))
        fuzz::violation("the traces have one current without the other", r);
}

void checkOutputs(const host::CallResult& r, const std::vector<host::Array>& a, int nlhs)
{
    int32_t Ntot = 0, maxns = 0;
    if (!truncatedValue(a[IN_NTOT], Ntot) || !truncatedValue(a[IN_MAXNS], maxns))
        fuzz::violation("success although a scalar input has no value", r);
    const int wanted = nlhs < 1 ? 1 : nlhs;
    if (static_cast<int>(r.outputs.size()) < wanted)
        fuzz::violation("fewer output slots than asked for", r);
    const size_t columns[3] = {static_cast<size_t>(Ntot), static_cast<size_t>(maxns), static_cast<size_t>(maxns)};
    for (int k = 0; k < wanted && k < 3; ++k) {
        const mxArray* out = r.outputs[k].get();
        if (out == nullptr || !mxIsDouble(out) || mxIsComplex(out) || mxIsSparse(out) || mxGetM(out) != 1 ||
            mxGetN(out) != columns[k])
            fuzz::violation("output " + std::to_string(k) + " is not a real 1 x " + std::to_string(columns[k]) +
                                " double row",
                            r);
    }
    if (wanted >= 3) {
        const std::vector<double> ids = host::realValues(r.outputs[2].get());
        for (double id : ids)
            if (!(id == 0.0 || (id >= 0.0 && id < Ntot && id == static_cast<double>(static_cast<int32_t>(id)))))
                fuzz::violation("a recorded neuron index outside 0 .. Ntot-1", r);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Each input on its own: the C library's sequence from its default start.
    srand(1);
    {
        std::vector<host::Array> inputs = consistentInputs(in);
        fuzz::replaceSomeInputs(in, inputs, 4);
        capCost(in, inputs);
        if (in.ConsumeBool())
            appendStimulusOptions(in, inputs);
        else
            fuzz::appendOptions(in, inputs, kOptions, kOptionCount, kMostThreads);
        int nlhs = 0;
        const host::CallResult r =
            fuzz::callAsCaller(in, mexFunction, "eif_network", inputs, OUT_COUNT, {"eif_network:maxSpikes"}, nlhs);
        if (!r.failed) {
            checkOutputs(r, inputs, nlhs);
            if (nlhs >= 4)
                checkTraces(r, r.outputs[3].get());
        }
    }
    fuzz::checkNothingLeft();
    return 0;
}
