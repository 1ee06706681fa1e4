// libFuzzer target: the eif_rate gateway on the toolkit's host layer.
//
// Each input decodes into one call: a typical neuron whose ten inputs are
// partly bent, made arrays that broadcast (or do not), or replaced by arrays
// of any class, shape and value, and 0 .. 3 options from the plug-in's table
// ('Threads' above 1 among them). The property: no crash and no sanitizer
// report; a call either succeeds with a real double array of the shape the
// inputs broadcast to, or fails with an "eif_rate:" identifier (and fails
// whenever they do not broadcast); its only warning is the suspect-input
// one, at most once; a call asking for two outputs is refused; nothing the
// call made outlives it.
//
// Many cells on grids of very many points would only cost time, so such
// grids are replaced before the call; grids that do not exist (NaN, infinite
// or out-of-range bounds) pass through and must be refused.
#include <cstdint>
#include <vector>

#include "fuzz_arrays.h"
#include "fuzz_cells.h"
#include "fuzz_options.h"
#include "host.h"
#include "mex.h"
#include "threshold_inputs.h"

namespace {

const int kFirstCellInput = 0;
const int64_t kMaxCellPoints = 40000;

std::vector<int> cellSlots()
{
    std::vector<int> slots;
    for (int k = 0; k < kCellInputCount; ++k)
        slots.push_back(kFirstCellInput + k);
    return slots;
}

void checkOutput(const host::CallResult& r, const std::vector<host::Array>& inputs)
{
    std::vector<size_t> shape;
    if (!fuzz::broadcastShape(inputs, cellSlots(), shape))
        fuzz::violation("success although the cell inputs do not broadcast", r);
    const mxArray* out = r.outputs.empty() ? nullptr : r.outputs[0].get();
    if (out == nullptr || !mxIsDouble(out) || mxIsComplex(out) || mxIsSparse(out) ||
        mxGetNumberOfDimensions(out) != shape.size())
        fuzz::violation("output 0 is not a real double array of the cells' shape", r);
    for (size_t d = 0; d < shape.size(); ++d)
        if (mxGetDimensions(out)[d] != shape[d])
            fuzz::violation("output 0 is not of the cells' shape", r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    {
        std::vector<host::Array> inputs(fuzz::CELL_COUNT);
        fuzz::typicalCellInputs(in, inputs, kFirstCellInput);
        fuzz::cellArrays(in, inputs, cellSlots());
        fuzz::replaceSomeInputs(in, inputs, 3);
        std::vector<size_t> shape;
        const size_t cells = fuzz::broadcastShape(inputs, cellSlots(), shape) ? fuzz::elementsOf(shape) : 1;
        if (fuzz::largestGridPoints(inputs, kFirstCellInput) * static_cast<int64_t>(cells) > kMaxCellPoints)
            fuzz::typicalGrid(in, inputs, kFirstCellInput);
        fuzz::appendOptions(in, inputs, eif_rate_inputs::kOptions, eif_rate_inputs::kOptionCount, 4);
        int nlhs = 0;
        const host::CallResult r = fuzz::callAsCaller(in, mexFunction, "eif_rate", inputs, 1, {}, nlhs);
        if (!r.failed)
            checkOutput(r, inputs);
    }
    fuzz::checkNothingLeft();
    return 0;
}
