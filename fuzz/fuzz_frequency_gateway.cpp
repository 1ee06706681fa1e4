// The harness of the two frequency gateways: a frequency vector, the cell scalars and one more, decoded and called.
#include "fuzz_frequency_gateway.h"

#include <string>
#include <vector>

#include "fuzz_arrays.h"
#include "fuzz_cells.h"
#include "fuzz_options.h"
#include "mex.h"
#include "threshold_inputs.h"

namespace fuzz {

namespace {

// A valid grid of very many points, or many frequencies and cells on a long
// grid, would only cost time: such grids are replaced before the call.
// Grids that do not exist (NaN, infinite or out-of-range bounds) pass
// through and must be refused.
const int64_t kMaxPoints = 4000;
const int64_t kMaxFreqPoints = 100000;

// The cell's inputs and the one after it, which broadcast together.
std::vector<int> cellSlots()
{
    std::vector<int> slots;
    for (int k = IN_CELL; k <= IN_LAST; ++k)
        slots.push_back(k);
    return slots;
}

// A row or column of 0 .. 8 frequencies, or now and then up to 300 (groups
// of them for several threads), mostly small, some of either sign.
host::Array frequencies(FuzzedDataProvider& in)
{
    const size_t most = in.ConsumeIntegralInRange(0, 3) == 3 ? 300 : 8;
    std::vector<double> freqs(in.ConsumeIntegralInRange<size_t>(0, most));
    for (double& f : freqs)
        f = nearly(in, 0.001 * in.ConsumeIntegralInRange(-100, 1000));
    return in.ConsumeBool() ? host::doubleColumn(freqs) : host::doubleRow(freqs);
}

std::vector<host::Array> typicalInputs(FuzzedDataProvider& in, const FrequencyGateway& gateway)
{
    std::vector<host::Array> a(IN_FREQUENCY_GATEWAY_COUNT);
    a[IN_FREQS] = frequencies(in);
    typicalCellInputs(in, a, IN_CELL);
    a[IN_LAST] = scalar(in, nearly(in, gateway.typicalLast));
    return a;
}

void capCost(FuzzedDataProvider& in, std::vector<host::Array>& a)
{
    const int64_t n = largestGridPoints(a, IN_CELL);
    const int64_t freqs = static_cast<int64_t>(mxGetNumberOfElements(a[IN_FREQS].get()));
    std::vector<size_t> shape;
    const int64_t cells = broadcastShape(a, cellSlots(), shape) ? static_cast<int64_t>(elementsOf(shape)) : 1;
    if (n > kMaxPoints || n * (freqs > 1 ? freqs : 1) * cells > kMaxFreqPoints)
        typicalGrid(in, a, IN_CELL);
}

// Frequencies x cells: N x C for a row or column of C cells, N x the cells'
// shape otherwise.
std::vector<size_t> outputShape(size_t frequencies, const std::vector<size_t>& cells)
{
    size_t above = 0;
    for (size_t d : cells)
        above += d > 1 ? 1 : 0;
    if (above <= 1)
        return {frequencies, elementsOf(cells)};
    std::vector<size_t> shape{frequencies};
    shape.insert(shape.end(), cells.begin(), cells.end());
    return shape;
}

void checkOutput(const host::CallResult& r, const std::vector<host::Array>& a, const FrequencyGateway& gateway)
{
    std::vector<size_t> cells;
    if (!broadcastShape(a, cellSlots(), cells))
        violation("success although the cell inputs do not broadcast", r);
    const std::vector<size_t> shape = outputShape(mxGetNumberOfElements(a[IN_FREQS].get()), cells);
    const mxArray* out = r.outputs.empty() ? nullptr : r.outputs[0].get();
    bool right = out != nullptr && mxIsDouble(out) && mxIsComplex(out) == gateway.complexOutput && !mxIsSparse(out) &&
                 mxGetNumberOfDimensions(out) == shape.size();
    for (size_t d = 0; right && d < shape.size(); ++d)
        right = mxGetDimensions(out)[d] == shape[d];
    if (!right)
        violation("output 0 is not a " + std::string(gateway.complexOutput ? "complex " : "real ") +
                      "double array of frequencies x cells",
                  r);
}

}  // namespace

int fuzzFrequencyGateway(const FrequencyGateway& gateway, const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    {
        std::vector<host::Array> inputs = typicalInputs(in, gateway);
        cellArrays(in, inputs, cellSlots());
        replaceSomeInputs(in, inputs, 3);
        capCost(in, inputs);
        appendOptions(in, inputs, kAnalysisOptions, OPT_ANALYSIS_COUNT, 6);
        int nlhs = 0;
        const host::CallResult r = callAsCaller(in, gateway.entry, gateway.plugin, inputs, 1, {}, nlhs);
        if (!r.failed)
            checkOutput(r, inputs, gateway);
    }
    checkNothingLeft();
    return 0;
}

}  // namespace fuzz
