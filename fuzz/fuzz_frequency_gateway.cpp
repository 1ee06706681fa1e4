#include "fuzz_frequency_gateway.h"

#include <string>
#include <vector>

#include "fuzz_arrays.h"
#include "mex.h"

namespace fuzz {

namespace {

enum { IN_FREQS = 0, IN_CELL, IN_LAST = IN_CELL + CELL_COUNT, IN_COUNT };

// A valid grid of very many points, or many frequencies on a long grid,
// would only cost time: such grids are replaced before the call. Grids that
// do not exist (NaN, infinite or out-of-range bounds) pass through and must
// be refused.
const int64_t kMaxPoints = 4000;
const int64_t kMaxFreqPoints = 40000;

// A row or column of 0 .. 8 frequencies, mostly small, some of either sign.
host::Array frequencies(FuzzedDataProvider& in)
{
    std::vector<double> freqs(in.ConsumeIntegralInRange<size_t>(0, 8));
    for (double& f : freqs)
        f = nearly(in, 0.001 * in.ConsumeIntegralInRange(-100, 1000));
    return in.ConsumeBool() ? host::doubleColumn(freqs) : host::doubleRow(freqs);
}

std::vector<host::Array> typicalInputs(FuzzedDataProvider& in, const FrequencyGateway& gateway)
{
    std::vector<host::Array> a(IN_COUNT);
    a[IN_FREQS] = frequencies(in);
    typicalCellInputs(in, a, IN_CELL);
    a[IN_LAST] = scalar(in, nearly(in, gateway.typicalLast));
    return a;
}

void capCost(FuzzedDataProvider& in, std::vector<host::Array>& a)
{
    const int64_t n = gridPoints(a, IN_CELL);
    const int64_t freqs = static_cast<int64_t>(mxGetNumberOfElements(a[IN_FREQS].get()));
    if (n > kMaxPoints || n * (freqs > 1 ? freqs : 1) > kMaxFreqPoints)
        typicalGrid(in, a, IN_CELL);
}

void checkOutput(const host::CallResult& r, const std::vector<host::Array>& a, const FrequencyGateway& gateway)
{
    const size_t n = mxGetNumberOfElements(a[IN_FREQS].get());
    const mxArray* out = r.outputs.empty() ? nullptr : r.outputs[0].get();
    if (out == nullptr || !mxIsDouble(out) || mxIsComplex(out) != gateway.complexOutput || mxIsSparse(out) ||
        mxGetM(out) != n || mxGetN(out) != 1)
        violation("output 0 is not a " + std::string(gateway.complexOutput ? "complex " : "real ") +
                      std::to_string(n) + " x 1 double column",
                  r);
}

}  // namespace

int fuzzFrequencyGateway(const FrequencyGateway& gateway, const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    {
        std::vector<host::Array> inputs = typicalInputs(in, gateway);
        replaceSomeInputs(in, inputs, 3);
        capCost(in, inputs);
        int nlhs = 0;
        const host::CallResult r = callAsCaller(in, gateway.entry, gateway.plugin, inputs, 1, {}, nlhs);
        if (!r.failed)
            checkOutput(r, inputs, gateway);
    }
    checkNothingLeft();
    return 0;
}

}  // namespace fuzz
