// The analyses' cells as the fuzzers make them: a typical neuron, arrays
// that broadcast, and the cost of the grids they ask for.
#include "fuzz_cells.h"

#include "argument_reading.h"
#include "int32_arith.h"
#include "mex_arguments.h"

namespace fuzz {

void typicalCellInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int first)
{
    const double typical[CELL_COUNT] = {-53.0, 4.0, 2.0, -65.0, -50.0, -30.0, 2.0, 10.0, -100.0, 0.1};
    for (int k = 0; k < CELL_COUNT; ++k)
        inputs[first + k] = scalar(in, nearly(in, typical[k]));
    // The step divides the 70 between the typical vth of -30 and vlb of -100 into a whole number
    // of parts: a draw of 140 gives 0.5, hence 141 points. This overwrites the dV made in the
    // loop, so it has to come after it.
    if (in.ConsumeBool())
        inputs[first + CELL_DV] = host::doubleScalar(70.0 / in.ConsumeIntegralInRange(1, 400));
}

void typicalGrid(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int first)
{
    inputs[first + CELL_VTH] = host::doubleScalar(-30.0);
    inputs[first + CELL_VLB] = host::doubleScalar(-100.0);
    inputs[first + CELL_DV] = host::doubleScalar(70.0 / in.ConsumeIntegralInRange(1, 400));
}

std::vector<double> elementValues(const mxArray* a)
{
    const Argument arg = describeArgument(a);
    std::vector<double> values;
    const bool numbers = isNumericClass(arg.kind) || arg.kind == ArgumentClass::logical ||
                         arg.kind == ArgumentClass::text;
    if (!numbers)
        return values;
    // Of the sparse arrays, only one with a single element yields a value.
    if (arg.sparse) {
        if (arg.elements == 1)
            values.push_back(arg.sparseScalar);
        return values;
    }
    // At most the first 4096 elements are read, so a longer array gives a vector shorter than its
    // element count.
    for (uint64_t k = 0; k < arg.elements && k < 4096; ++k)
        values.push_back(elementAsDouble(arg, k));
    return values;
}

// Combines elements without regard to how the arrays broadcast, so the result bounds the cells
// that really occur. With -1 the caller's product of points and cells cannot exceed its limit, and
// the inputs stay as they are.
int64_t largestGridPoints(const std::vector<host::Array>& inputs, int first)
{
    const std::vector<double> vth = elementValues(inputs[first + CELL_VTH].get());
    const std::vector<double> vlb = elementValues(inputs[first + CELL_VLB].get());
    const std::vector<double> dV = elementValues(inputs[first + CELL_DV].get());
    int64_t largest = -1;
    for (double top : vth)
        for (double bottom : vlb)
            for (double step : dV) {
                const int32_t k = truncateToInt32((top - bottom) / step);
                // The 1 is added in 64 bits. INT32_MAX is not counted as a grid.
                if (k >= 0 && k != INT32_MAX && k + int64_t{1} > largest)
                    largest = k + int64_t{1};
            }
    return largest;
}

bool broadcastShape(const std::vector<host::Array>& inputs, const std::vector<int>& slots, std::vector<size_t>& shape)
{
    shape.assign(2, 1);
    for (int slot : slots) {
        const mxArray* a = inputs[static_cast<size_t>(slot)].get();
        const size_t ndims = mxGetNumberOfDimensions(a);
        const mwSize* dims = mxGetDimensions(a);
        if (shape.size() < ndims)
            shape.resize(ndims, 1);
        for (size_t d = 0; d < ndims; ++d) {
            if (dims[d] == 1 || dims[d] == shape[d])
                continue;
            // Two different sizes, neither of them 1, cannot broadcast; shape is then left partly
            // merged and must not be used.
            if (shape[d] != 1)
                return false;
            shape[d] = dims[d];
        }
    }
    // checkOutput compares the number of dimensions too, so 1 x 5 x 1 has to become 1 x 5.
    while (shape.size() > 2 && shape.back() == 1)
        shape.pop_back();
    return true;
}

size_t elementsOf(const std::vector<size_t>& shape)
{
    size_t n = 1;
    for (size_t d : shape)
        n = n * d;
    return n;
}

void cellArrays(FuzzedDataProvider& in, std::vector<host::Array>& inputs, const std::vector<int>& slots)
{
    // The provider returns the lower bound once its bytes run out, so an exhausted input keeps its
    // scalars.
    if (in.ConsumeIntegralInRange(0, 3) != 3)
        return;
    const size_t length = in.ConsumeIntegralInRange<size_t>(1, 5);
    const int arrays = in.ConsumeIntegralInRange(1, 3);
    for (int k = 0; k < arrays; ++k) {
        // Needs at least one slot, since size() - 1 would wrap on an empty list.
        const int slot = slots[in.ConsumeIntegralInRange<size_t>(0, slots.size() - 1)];
        double typical = 0.0;
        if (!scalarValue(inputs[static_cast<size_t>(slot)].get(), typical))
            continue;
        // Mostly the one length (they broadcast); sometimes another.
        const size_t n = in.ConsumeIntegralInRange(0, 7) == 7 ? in.ConsumeIntegralInRange<size_t>(1, 5) : length;
        std::vector<double> values(n);
        // Centres each value within 10% of the scalar, so -50 gives centres from -55 to -45.
        for (double& v : values)
            v = nearly(in, typical * (1.0 + 0.05 * in.ConsumeIntegralInRange(-2, 2)));
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: inputs[static_cast<size_t>(slot)] = host::doubleRow(values); break;
        case 1: inputs[static_cast<size_t>(slot)] = host::doubleColumn(values); break;
        // Values along the third dimension broadcast against rows and columns of any length.
        default: inputs[static_cast<size_t>(slot)] = host::doubleArray({1, 1, n}, values); break;
        }
    }
}

}  // namespace fuzz
