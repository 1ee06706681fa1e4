// libFuzzer target: the eif_rate gateway on the toolkit's host layer.
//
// Each input decodes into one call: a typical neuron whose ten scalars are
// partly bent or replaced by arrays of any class, shape and value. The
// property: no crash and no sanitizer report; a call either succeeds with a
// real 1 x 1 double or fails with an "eif_rate:" identifier; its only
// warning is the suspect-input one, at most once; a call asking for two
// outputs is refused; nothing the call made outlives it.
//
// A valid grid of very many points would only cost time, so such grids are
// replaced before the call; grids that do not exist (NaN, infinite or
// out-of-range bounds) pass through and must be refused.
#include <cstdint>
#include <vector>

#include "fuzz_arrays.h"
#include "host.h"
#include "mex.h"

namespace {

const int kFirstCellInput = 0;
const int64_t kMaxPoints = 40000;

void checkOutput(const host::CallResult& r)
{
    const mxArray* out = r.outputs.empty() ? nullptr : r.outputs[0].get();
    if (out == nullptr || !mxIsDouble(out) || mxIsComplex(out) || mxIsSparse(out) || mxGetM(out) != 1 ||
        mxGetN(out) != 1)
        fuzz::violation("output 0 is not a real 1 x 1 double", r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    {
        std::vector<host::Array> inputs(fuzz::CELL_COUNT);
        fuzz::typicalCellInputs(in, inputs, kFirstCellInput);
        fuzz::replaceSomeInputs(in, inputs, 3);
        if (fuzz::gridPoints(inputs, kFirstCellInput) > kMaxPoints)
            fuzz::typicalGrid(in, inputs, kFirstCellInput);
        int nlhs = 0;
        const host::CallResult r = fuzz::callAsCaller(in, mexFunction, "eif_rate", inputs, 1, {}, nlhs);
        if (!r.failed)
            checkOutput(r);
    }
    fuzz::checkNothingLeft();
    return 0;
}
