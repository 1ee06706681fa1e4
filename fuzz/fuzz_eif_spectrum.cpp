// libFuzzer target: the eif_spectrum gateway on the toolkit's host layer.
//
// Each input decodes into one call: a typical neuron and a few frequencies,
// with some of the twelve inputs replaced by arrays of any class, shape and
// value. The property: no crash and no sanitizer report; a call either
// succeeds with an N x 1 real column (0 x 1 for no frequency) or fails with
// an "eif_spectrum:" identifier; it warns about nothing; nothing the call made
// outlives it.
//
// A valid grid of very many points would only cost time, so grids beyond a
// few thousand points are replaced before the call; grids that do not exist
// (NaN, infinite or out-of-range bounds) pass through and must be refused.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_arrays.h"
#include "host.h"
#include "int32_arith.h"
#include "mex.h"

namespace {

enum {
    IN_FREQS = 0, IN_E0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV,
    IN_R0, IN_COUNT
};

const int64_t kMaxPoints = 4000;
const int64_t kMaxFreqPoints = 40000;

std::vector<host::Array> typicalInputs(FuzzedDataProvider& in)
{
    std::vector<host::Array> a(IN_COUNT);
    std::vector<double> freqs(in.ConsumeIntegralInRange<size_t>(1, 8));
    for (double& f : freqs)
        f = fuzz::nearly(in, 0.001 * in.ConsumeIntegralInRange(-100, 1000));
    a[IN_FREQS] = in.ConsumeBool() ? host::doubleColumn(freqs) : host::doubleRow(freqs);
    const double typical[IN_COUNT] = {0.0, -53.0, 4.0, 2.0, -65.0, -50.0, -30.0, 2.0, 10.0, -100.0, 0.1, 0.013};
    for (int k = IN_E0; k < IN_COUNT; ++k)
        a[k] = fuzz::scalar(in, fuzz::nearly(in, typical[k]));
    // dV from a small grid count so that reset points and short grids occur.
    if (in.ConsumeBool())
        a[IN_DV] = host::doubleScalar(70.0 / in.ConsumeIntegralInRange(1, 400));
    return a;
}

// Points of the grid the gateway would build from the values the host gives
// for the three bounds (whatever their class: capping a call the gateway
// would refuse anyway costs nothing); -1 when there is no value or no grid.
int64_t gridPoints(const std::vector<host::Array>& a)
{
    double vth, vlb, dV;
    if (!fuzz::scalarValue(a[IN_VTH].get(), vth) || !fuzz::scalarValue(a[IN_VLB].get(), vlb) ||
        !fuzz::scalarValue(a[IN_DV].get(), dV))
        return -1;
    const int32_t top = truncateToInt32((vth - vlb) / dV);
    if (top < 0 || top == INT32_MAX)
        return -1;
    return static_cast<int64_t>(top) + 1;
}

void capCost(FuzzedDataProvider& in, std::vector<host::Array>& a)
{
    const int64_t n = gridPoints(a);
    const int64_t freqs = static_cast<int64_t>(mxGetNumberOfElements(a[IN_FREQS].get()));
    if (n > kMaxPoints || n * (freqs > 1 ? freqs : 1) > kMaxFreqPoints) {
        a[IN_VTH] = host::doubleScalar(-30.0);
        a[IN_VLB] = host::doubleScalar(-100.0);
        a[IN_DV] = host::doubleScalar(70.0 / in.ConsumeIntegralInRange(1, 400));
    }
}

void checkOutput(const host::CallResult& r, const std::vector<host::Array>& a)
{
    const mxArray* freqs = a[IN_FREQS].get();
    const size_t n = mxGetNumberOfElements(freqs);
    const mxArray* out = r.outputs.empty() ? nullptr : r.outputs[0].get();
    if (out == nullptr || !mxIsDouble(out) || mxIsComplex(out) || mxIsSparse(out) || mxGetM(out) != n ||
        mxGetN(out) != 1)
        fuzz::violation("output 0 is not a real " + std::to_string(n) + " x 1 double column", r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    {
        std::vector<host::Array> inputs = typicalInputs(in);
        const int replacements = in.ConsumeIntegralInRange(0, 3);
        for (int k = 0; k < replacements; ++k)
            inputs[in.ConsumeIntegralInRange(0, IN_COUNT - 1)] = fuzz::anyArray(in);
        capCost(in, inputs);

        int nrhs = IN_COUNT;
        switch (in.ConsumeIntegralInRange(0, 15)) {
        case 15:
            nrhs = in.ConsumeIntegralInRange(0, IN_COUNT - 1);
            break;
        case 14:
            inputs.push_back(fuzz::anyArray(in));
            nrhs = IN_COUNT + 1;
            break;
        default:
            break;
        }
        const int nlhs = in.ConsumeIntegralInRange(0, 2);

        std::vector<const mxArray*> passed;
        for (int k = 0; k < nrhs; ++k)
            passed.push_back(inputs[k].get());
        const int arraysBefore = host::liveArrays();
        const int blocksBefore = host::liveBlocks();
        const host::CallResult r = host::callMex(mexFunction, nlhs, passed);
        fuzz::checkCall("eif_spectrum", r, {}, arraysBefore, blocksBefore);
        if (!r.failed)
            checkOutput(r, inputs);
    }
    if (host::liveArrays() != 0 || host::liveBlocks() != 0) {
        host::CallResult none;
        fuzz::violation("arrays or blocks left after the caller dropped everything", none);
    }
    return 0;
}
