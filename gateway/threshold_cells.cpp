// Broadcasting an analysis call's cell inputs, and its cells on threads.
#include "threshold_cells.h"

#include <atomic>
#include <cstdio>

#include "argument_reading.h"
#include "input_table.h"
#include "worker_pool.h"

namespace {

// "1x3" or "2x3x4": a shape as the messages write it.
struct ShapeText {
    char text[96];
};
ShapeText shapeText(const Argument& a)
{
    ShapeText t;
    int used = std::snprintf(t.text, sizeof t.text, "%llu", static_cast<unsigned long long>(a.dims[0]));
    // snprintf returns the length it wanted to write, so used can pass the size of the buffer; the
    // test ends the loop before the remaining size would wrap around. A text too long is cut but
    // still terminated.
    for (int d = 1; d < a.ndims && used > 0 && used < static_cast<int>(sizeof t.text); ++d)
        used += std::snprintf(t.text + used, sizeof t.text - static_cast<size_t>(used), "x%llu",
                              static_cast<unsigned long long>(a.dims[d]));
    return t;
}

// Dimensions past an input's own count as 1, so a 2-D input can stand beside a 3-D one.
uint64_t dimOf(const Argument& a, int d)
{
    return d < a.ndims ? a.dims[d] : 1;
}

// The value of element e of an input the walk took as a scalar.
double elementValue(const Argument& a, uint64_t e)
{
    return a.sparse ? a.sparseScalar : elementAsDouble(a, e);
}

}  // namespace

// The first pass widens the shape from all ones, the second works out how each input moves through
// its elements. A 1x3 and a 2x1 input give 2x3, so 6 cells, with steps {0, 1} and {1, 0}.
CellArrays broadcastCells(const char* plugin, const InputSpec* specs, const Argument* args, int first,
                          int lastPosition)
{
    CellArrays arrays;
    for (int i = 0; i < kCellInputCount; ++i)
        arrays.positions[arrays.count++] = first + i;
    if (lastPosition >= 0)
        arrays.positions[arrays.count++] = lastPosition;
    for (int d = 0; d < kMaxArgumentDims; ++d)
        arrays.dims[d] = 1;
    arrays.ndims = 2;
    int setBy[kMaxArgumentDims] = {};  // the input that made each dimension above 1
    for (int k = 0; k < arrays.count; ++k) {
        const Argument& a = args[arrays.positions[k]];
        arrays.inputs[k] = &a;
        for (int d = 0; d < a.ndims; ++d) {
            const uint64_t n = a.dims[d];
            if (n == 1 || n == arrays.dims[d])
                continue;
            // A size other than 1 was put here by an earlier input, so setBy[d] is meaningful on
            // this branch and names the partner for the message.
            if (arrays.dims[d] != 1) {
                const int other = arrays.positions[setBy[d]];
                failCall(plugin, Reason::badShape,
                         "%s is %s and %s is %s: arrays of cell parameters must have one shape, or 1 in each "
                         "dimension where they differ",
                         labelOf(specs, other).text, shapeText(args[other]).text,
                         labelOf(specs, arrays.positions[k]).text, shapeText(a).text);
            }
            arrays.dims[d] = n;
            setBy[d] = k;
            if (d + 1 > arrays.ndims)
                arrays.ndims = d + 1;
        }
    }
    arrays.cells = 1;
    for (int d = 0; d < arrays.ndims; ++d)
        arrays.cells = arrays.cells * arrays.dims[d];
    for (int k = 0; k < arrays.count; ++k) {
        uint64_t step = 1;
        for (int d = 0; d < arrays.ndims; ++d) {
            const uint64_t n = dimOf(*arrays.inputs[k], d);
            // step grows by the input's own sizes, not those of the cells, with the first
            // dimension running fastest.
            arrays.steps[k][d] = n == 1 ? 0 : step;
            step = step * n;
        }
    }
    return arrays;
}

// Splits c into one index per dimension, the first running fastest. In 2x3 cells, c = 5 is index
// (1, 2): a 1x3 input with steps {0, 1} gives element 2, a 2x1 input with steps {1, 0} gives
// element 1.
uint64_t cellElement(const CellArrays& arrays, int k, uint64_t c)
{
    uint64_t element = 0;
    for (int d = 0; d < arrays.ndims; ++d) {
        element = element + (c % arrays.dims[d]) * arrays.steps[k][d];
        c = c / arrays.dims[d];
    }
    return element;
}

// For a 1x3 input in 2x3 cells, c = 4 is index (0, 2) and passes; c = 5 is (1, 2), reads the same
// element and fails.
bool firstCellOfElement(const CellArrays& arrays, int k, uint64_t c)
{
    for (int d = 0; d < arrays.ndims; ++d) {
        if (arrays.steps[k][d] == 0 && c % arrays.dims[d] != 0)
            return false;
        c = c / arrays.dims[d];
    }
    return true;
}

EifCell cellAt(const CellArrays& arrays, uint64_t c, double* last)
{
    EifCell cell;
    // Input i goes to the field kCellFields[i] points to, so that table must keep the order of the
    // inputs in the call.
    for (int i = 0; i < kCellInputCount; ++i)
        cell.*kCellFields[i] = elementValue(*arrays.inputs[i], cellElement(arrays, i, c));
    *last = arrays.count > kCellInputCount
                ? elementValue(*arrays.inputs[kCellInputCount], cellElement(arrays, kCellInputCount, c))
                : 0.0;
    return cell;
}

bool cellsFormAVector(const CellArrays& arrays)
{
    int above = 0;
    for (int d = 0; d < arrays.ndims; ++d)
        above = above + (arrays.dims[d] > 1 ? 1 : 0);
    return above <= 1;
}

int32_t cellThreads(uint64_t cells, int32_t threads)
{
    if (threads <= 1 || cells <= 1)
        return 1;
    // The comparison is made in 64 bits, and cells is narrowed only once it is known to be below
    // threads: 3 cells on 8 threads give 3.
    return cells < static_cast<uint64_t>(threads) ? static_cast<int32_t>(cells) : threads;
}

namespace {

// The cells of one call as the items of the pool's phases, each at most
// INT32_MAX items; what a cell throws stops the cells after it.
struct CellPhase {
    uint64_t first = 0;
    CellWork work = nullptr;
    void* context = nullptr;
    std::atomic<bool> faulted{false};
    CoreFault fault;  // written once, by the thread that set `faulted`
};

void runCellItem(void* context, int32_t item, int32_t thread)
{
    CellPhase& phase = *static_cast<CellPhase*>(context);
    // Relaxed order is enough, as the flag only saves work here: a cell already running on another
    // thread still finishes.
    if (phase.faulted.load(std::memory_order_relaxed))
        return;
    try {
        phase.work(phase.context, phase.first + static_cast<uint64_t>(item), thread);
    } catch (const std::exception& e) {
        // exchange returns the old value, so one thread alone sees false and writes the fault;
        // later exceptions are dropped.
        if (!phase.faulted.exchange(true))
            noteCoreFault(phase.fault, e);
    }
}

}  // namespace

CoreFault forEachCell(uint64_t cells, int32_t threads, CellWork work, void* context)
{
    CellPhase phase;
    phase.work = work;
    phase.context = context;
    WorkerPool pool;
    try {
        startWorkerPool(pool, cellThreads(cells, threads), 0);
    } catch (const std::exception& e) {
        noteCoreFault(phase.fault, e);
        return phase.fault;
    }
    const uint64_t most = static_cast<uint64_t>(INT32_MAX);
    // Item numbers are int32, so the cells go in batches and first holds the offset: 5000000000
    // cells run as two phases of 2147483647 and one of 705032706. Moving first relies on runPhase
    // returning after its batch is done.
    for (; phase.first < cells && !phase.faulted.load(); phase.first += most) {
        const uint64_t left = cells - phase.first;
        runPhase(pool, runCellItem, &phase, static_cast<int32_t>(left < most ? left : most), false);
    }
    // The threads work on phase, which lives in this stack frame, so they must have ended before
    // the function returns.
    stopWorkerPool(pool);
    return phase.fault;
}
