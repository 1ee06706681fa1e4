// libFuzzer target: the eif_network gateway on the toolkit's host layer.
//
// Each input decodes into one call: a small, mostly consistent network (so
// that calls reach the simulator) whose 29 inputs are then partly replaced by
// arrays of any class, shape and value. The property: no crash and no
// sanitizer report; a call either succeeds, with outputs of the shapes the
// plug-in promises, or fails with an "eif_network:" identifier; only the
// capacity and the suspect-input warnings are issued, each at most once; a
// call asking for more than three outputs is refused; nothing the call made
// outlives it.
//
// Values that would only cost time or memory inside the contract (many steps,
// a long record, a long ring) are capped before the call. Values the gateway
// must refuse before it allocates (a huge Ntot or ring, a negative maxns)
// pass through: those calls must fail cheaply.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_arrays.h"
#include "host.h"
#include "int32_arith.h"
#include "mex.h"

namespace {

enum {
    IN_T = 0, IN_NT, IN_TBURN, IN_NPOP, IN_NTOT, IN_NCELLS, IN_DT, IN_RATES, IN_P0, IN_J, IN_TAURISE,
    IN_TAU_M, IN_EL, IN_VTH, IN_VRE, IN_TAUREF, IN_WIND, IN_WPOST, IN_WVAL, IN_PINDS, IN_SPARE, IN_MU_VEC,
    IN_SIGMA_VEC, IN_DELTAT, IN_VT, IN_TAUDELAY, IN_MAXDELAY, IN_SIGMA_COMMON, IN_MAXNS, IN_COUNT
};

// Work the fuzzer lets one call do.
const int64_t kMaxNeuronSteps = 20000;
const int64_t kMaxSteps = 2000;
const int64_t kMaxRecord = 4096;
const int64_t kMaxRingFlags = 1 << 16;

std::vector<double> populationValues(FuzzedDataProvider& in, int32_t Npop, double typical)
{
    std::vector<double> v(static_cast<size_t>(Npop));
    for (double& x : v)
        x = fuzz::nearly(in, typical);
    return v;
}

// A consistent network of Npop populations and Ntot neurons, with some of its
// values bent: a synapse table with occasional bad indices, boundaries that
// may leave neurons out, delays that may be negative or beyond the ring.
std::vector<host::Array> consistentInputs(FuzzedDataProvider& in)
{
    const int32_t Npop = in.ConsumeIntegralInRange<int32_t>(0, 4);
    const int32_t Ntot = in.ConsumeIntegralInRange<int32_t>(0, 12);
    const int32_t Nt = in.ConsumeIntegralInRange<int32_t>(0, 60);
    const double dt = in.ConsumeBool() ? 0.1 : fuzz::nearly(in, 1.0);
    const int32_t maxDelay = in.ConsumeIntegralInRange<int32_t>(0, 4);
    const int32_t maxns = in.ConsumeIntegralInRange<int32_t>(0, 40);

    std::vector<host::Array> a(IN_COUNT);
    a[IN_T] = fuzz::scalar(in, fuzz::nearly(in, Nt * dt));
    a[IN_NT] = fuzz::scalar(in, Nt);
    a[IN_TBURN] = fuzz::scalar(in, fuzz::nearly(in, 0.0));
    a[IN_NPOP] = fuzz::scalar(in, Npop);
    a[IN_NTOT] = fuzz::scalar(in, Ntot);
    a[IN_NCELLS] = host::doubleRow(std::vector<double>(static_cast<size_t>(Npop), 1.0));
    a[IN_DT] = fuzz::scalar(in, dt);
    a[IN_RATES] = host::doubleRow(std::vector<double>(static_cast<size_t>(Ntot), 0.0));
    a[IN_P0] = host::doubleMatrix(static_cast<size_t>(Npop), static_cast<size_t>(Npop));
    a[IN_J] = host::doubleMatrix(static_cast<size_t>(Npop), static_cast<size_t>(Npop));

    // taurise: its entry 1 is read whatever Npop is, so it usually has two.
    std::vector<double> taurise = populationValues(in, Npop, 5.0);
    if (in.ConsumeIntegralInRange(0, 7) != 7)
        while (taurise.size() < 2)
            taurise.push_back(5.0);
    a[IN_TAURISE] = fuzz::numericTable(in, taurise);
    a[IN_TAU_M] = fuzz::numericTable(in, populationValues(in, Npop, 10.0));
    a[IN_EL] = fuzz::numericTable(in, populationValues(in, Npop, -65.0));
    a[IN_VTH] = fuzz::numericTable(in, populationValues(in, Npop, -50.0));
    a[IN_VRE] = fuzz::numericTable(in, populationValues(in, Npop, -65.0));
    a[IN_TAUREF] = fuzz::numericTable(in, populationValues(in, Npop, 1.0));

    // Synapse table: per neuron 0 .. 3 entries, the last of each never delivered.
    std::vector<double> wind(static_cast<size_t>(Ntot) + 1);
    wind[0] = in.ConsumeIntegralInRange(0, 15) == 15 ? fuzz::anyInt32(in) : 0;
    for (int32_t m = 0; m < Ntot; ++m)
        wind[m + 1] = wind[m] + in.ConsumeIntegralInRange(0, 3);
    if (Ntot > 0 && in.ConsumeIntegralInRange(0, 7) == 7)
        wind[in.ConsumeIntegralInRange<size_t>(0, wind.size() - 1)] = fuzz::anyInt32(in);
    const size_t entries = wind.back() > 0 && wind.back() < 64 ? static_cast<size_t>(wind.back()) : 0;
    std::vector<double> wpost(entries), wval(entries);
    for (size_t k = 0; k < entries; ++k) {
        wpost[k] = Ntot == 0 || in.ConsumeIntegralInRange(0, 15) == 15
                       ? fuzz::anyInt32(in)
                       : in.ConsumeIntegralInRange<int32_t>(0, Ntot - 1);
        wval[k] = fuzz::nearly(in, 2.0);
    }
    if (!wpost.empty() && in.ConsumeIntegralInRange(0, 7) == 7)
        wpost.pop_back();
    a[IN_WIND] = fuzz::numericTable(in, wind);
    a[IN_WPOST] = fuzz::numericTable(in, wpost);
    a[IN_WVAL] = fuzz::numericTable(in, wval);

    // Boundaries: population sizes summing to Ntot, or not.
    std::vector<double> pinds(static_cast<size_t>(Npop) + 1, 0.0);
    for (int32_t p = 1; p <= Npop; ++p)
        pinds[p] = p == Npop ? Ntot : in.ConsumeIntegralInRange<int32_t>(0, Ntot);
    if (in.ConsumeIntegralInRange(0, 7) == 7)
        pinds[in.ConsumeIntegralInRange<size_t>(0, pinds.size() - 1)] = fuzz::anyInt32(in);
    a[IN_PINDS] = fuzz::numericTable(in, pinds);
    a[IN_SPARE] = fuzz::anyArray(in);

    a[IN_MU_VEC] = fuzz::numericTable(in, populationValues(in, Npop, 20.0));
    a[IN_SIGMA_VEC] = fuzz::numericTable(in, populationValues(in, Npop, 10.0));
    a[IN_DELTAT] = fuzz::numericTable(in, populationValues(in, Npop, 2.0));
    a[IN_VT] = fuzz::numericTable(in, populationValues(in, Npop, -55.0));
    std::vector<double> tauDelay(static_cast<size_t>(Npop));
    for (double& d : tauDelay)
        d = in.ConsumeIntegralInRange(0, 7) == 7 ? fuzz::anyInt32(in) : in.ConsumeIntegralInRange(0, maxDelay + 2);
    a[IN_TAUDELAY] = fuzz::numericTable(in, tauDelay);

    a[IN_MAXDELAY] = fuzz::scalar(in, maxDelay);
    a[IN_SIGMA_COMMON] = fuzz::scalar(in, fuzz::nearly(in, 1.0));
    a[IN_MAXNS] = fuzz::scalar(in, maxns);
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
        int nlhs = 0;
        const host::CallResult r =
            fuzz::callAsCaller(in, mexFunction, "eif_network", inputs, 3, {"eif_network:maxSpikes"}, nlhs);
        if (!r.failed)
            checkOutputs(r, inputs, nlhs);
    }
    fuzz::checkNothingLeft();
    return 0;
}
