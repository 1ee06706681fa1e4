// The analysis plug-ins' checks, cells, grids, scratch and core calls, over the host's arguments.
#include "threshold_gateway.h"

#include <cstdio>

#include "argument_reading.h"
#include "host_port.h"
#include "input_table.h"
#include "options.h"
#include "suspect_cell.h"
#include "threshold_inputs.h"

namespace {

const char* pluginOf(Analysis analysis)
{
    switch (analysis) {
    case Analysis::rate: return "eif_rate";
    case Analysis::response: return "eif_response";
    case Analysis::spectrum: return "eif_spectrum";
    }
    return "";
}

const InputSpec* specsOf(Analysis analysis)
{
    switch (analysis) {
    case Analysis::rate: return eif_rate_inputs::kInputs;
    case Analysis::response: return eif_response_inputs::kInputs;
    case Analysis::spectrum: return eif_spectrum_inputs::kInputs;
    }
    return nullptr;
}

// The case taken here must match the core function that runCell and runOnlyCell call, since that
// function works in a block of this size.
size_t scratchSizeOf(Analysis analysis, const ThresholdGrid& grid)
{
    switch (analysis) {
    case Analysis::rate: return stationaryScratchSize(grid);
    case Analysis::response: return responseScratchSize(grid);
    case Analysis::spectrum: return spectrumScratchSize(grid);
    }
    return 0;
}

// Number of frequencies of a vector that passed its checks: the larger
// dimension, 0 for an empty row or column.
int32_t frequencyCount(const Argument& freqs)
{
    // A 1x0 row has a larger dimension of 1, so without this test it would count as one frequency
    // that is not there.
    if (isEmptyArgument(freqs))
        return 0;
    const int32_t cols = cols32(freqs);
    const int32_t rows = rows32(freqs);
    return cols > rows ? cols : rows;
}

// With 100 frequencies, a 1x3 row of cells gives 100x3 and 2x3 cells give 100x2x3; the rate of 2x3
// cells is simply 2x3.
AnalysisOutput outputOf(const AnalysisCall& call)
{
    AnalysisOutput out;
    out.complex = call.analysis == Analysis::response;
    const CellArrays& cells = call.cells;
    if (call.analysis == Analysis::rate) {
        out.ndims = cells.ndims;
        for (int d = 0; d < cells.ndims; ++d)
            out.dims[d] = cells.dims[d];
        out.values = cells.cells;
        return out;
    }
    out.dims[0] = static_cast<uint64_t>(call.count);
    if (cellsFormAVector(cells)) {
        out.dims[1] = cells.cells;
    } else {
        out.ndims = cells.ndims + 1;
        for (int d = 0; d < cells.ndims; ++d)
            out.dims[d + 1] = cells.dims[d];
    }
    // No frequencies make this 0 whatever the cells, which is what lets the later steps skip the
    // scratch and the core.
    out.values = out.dims[0] * cells.cells;
    return out;
}

// The output (as often as the host holds it) and, when there is something to
// compute, the core's scratch.
MemoryPlan analysisCallMemory(const AnalysisCall& call, int32_t largestGrid)
{
    const uint64_t copies = static_cast<uint64_t>(hostOutputCopies());
    const AnalysisOutput& out = call.output;
    MemoryPlan plan;
    // A complex value takes two doubles: 300 values of a response need 4800 bytes for each copy.
    addMemory(plan, out.values, (out.complex ? 2 : 1) * sizeof(double) * copies, "the output (%llu values)",
              static_cast<unsigned long long>(out.values));
    // runAnalysisCall returns before taking scratch in this case, so none is counted.
    if (out.values == 0)
        return plan;
    if (call.slots == 1)
        addMemory(plan, static_cast<uint64_t>(call.scratchDoubles), sizeof(double),
                  "the scratch of the grid of %d points (%zu doubles)", largestGrid, call.scratchDoubles);
    else
        addMemory(plan, static_cast<uint64_t>(call.scratchDoubles) * static_cast<uint64_t>(call.slots),
                  sizeof(double), "the scratch of %d threads for grids of up to %d points (%zu doubles each)",
                  call.slots, largestGrid, call.scratchDoubles);
    return plan;
}

// Every cell's grid, the first cell without one refused; the scratch of the
// largest. Returns the largest grid's points.
int32_t gridsOfEveryCell(AnalysisCall& call)
{
    // The first cell's grid is kept for runOnlyCell. Those of the other cells serve to refuse and
    // to measure, and runCell builds them again, so that a call of many cells does not hold a grid
    // for each.
    call.grid = gridOfCall(call.plugin, call.cell);
    call.scratchDoubles = scratchSizeOf(call.analysis, call.grid);
    int32_t largest = call.grid.n;
    for (uint64_t c = 1; c < call.cells.cells; ++c) {
        double last = 0.0;
        const ThresholdGrid grid = gridOfCall(call.plugin, cellAt(call.cells, c, &last));
        const size_t scratch = scratchSizeOf(call.analysis, grid);
        call.scratchDoubles = scratch > call.scratchDoubles ? scratch : call.scratchDoubles;
        largest = grid.n > largest ? grid.n : largest;
    }
    return largest;
}

// The findings of cell c, each kept only from the first cell that reads its
// element of the input it names (the frequencies: from cell 0).
void noteCellFindings(const AnalysisCall& call, uint64_t c, SuspectList& found)
{
    double last = 0.0;
    const EifCell cell = cellAt(call.cells, c, &last);
    SuspectList one;
    findResetBeyondGrid(cell, one);
    // The frequencies are shared by all cells, so cells after the first get none to examine and
    // cannot repeat their findings.
    findSuspectCellInputs(cell, c == 0 ? call.freqs : nullptr, c == 0 ? call.count : 0, one);
    for (int i = 0; i < one.count; ++i) {
        const Suspect& s = one.items[i];
        int64_t entry = s.entry;
        // Below kCellInputCount a field number is also the index of the input in call.cells; other
        // findings keep the entry they came with.
        if (s.field < kCellInputCount) {
            if (!firstCellOfElement(call.cells, s.field, c))
                continue;
            // The entry becomes the element within the input's own array, counted from 0: cell 4
            // of 2x3 cells reads element 2 of a 1x3 input. An input of one element has no entry to
            // name, hence -1.
            entry = call.cells.inputs[s.field]->elements > 1
                        ? static_cast<int64_t>(cellElement(call.cells, s.field, c))
                        : -1;
        }
        noteSuspect(found, s.field, entry, s.value, s.reason, s.detail);
    }
}

// The one warning about the cells (inputs first .. first+9) and the
// frequencies (input 0, when there are any).
void warnSuspectCells(const AnalysisCall& call, int first)
{
    SuspectList found;
    if (call.cells.cells == 1) {
        findResetBeyondGrid(call.cell, found);
        findSuspectCellInputs(call.cell, call.freqs, call.count, found);
    }
    for (uint64_t c = 0; c < call.cells.cells && call.cells.cells > 1; ++c)
        noteCellFindings(call, c, found);
    if (found.count == 0)
        return;
    // names points into these buffers, so they must last until warnSuspectInputs has returned.
    char text[CELL_FIELD_COUNT][32];
    const char* names[CELL_FIELD_COUNT + 1];
    for (int f = 0; f < CELL_FIELD_COUNT; ++f) {
        std::snprintf(text[f], sizeof text[f], "%s (input %d)", kCellInputs[f].name, first + f);
        names[f] = text[f];
    }
    names[FIELD_FREQS] = "freqs (input 0)";
    warnSuspectInputs(call.plugin, found, names);
}

double* takeScratch(size_t doubles)
{
    return static_cast<double*>(hostAllocate(doubles * sizeof(double)));
}

// One cell of a call of several, on whichever thread takes it.
struct CellRun {
    const AnalysisCall* call;
    // All threads write into the same output without a lock, because each cell has its own range
    // of it.
    double* re;
    double* im;
    double* scratch;  // slots blocks of scratchDoubles
};

void runCell(void* context, uint64_t c, int32_t slot)
{
    const CellRun& run = *static_cast<const CellRun*>(context);
    const AnalysisCall& call = *run.call;
    double last = 0.0;
    EifCell cell = cellAt(call.cells, c, &last);
    // cellAt fills in the parameters alone, so the host's interrupt flag has to be carried over
    // from the call's first cell.
    cell.stopRequest = call.cell.stopRequest;
    // The cell's output is left unwritten; runAnalysisCall checks the same flag after the run and
    // ends the call.
    if (stopRequested(cell))
        return;
    // gridsOfEveryCell has already refused cells without a grid. gridOfCall would end the call
    // through the host, which must not happen from a pool thread.
    const ThresholdGrid grid = buildGrid(cell);
    // Slot 2 with 1000 doubles per block starts at double 2000, so threads running at once do not
    // share scratch.
    double* scratch = run.scratch + static_cast<size_t>(slot) * call.scratchDoubles;
    // Where the cell's frequencies start in the output: cell 2 with 100 frequencies starts at
    // value 200. The rate has a count of 0 and is indexed by c instead.
    const size_t column = static_cast<size_t>(c) * static_cast<size_t>(call.count);
    switch (call.analysis) {
    case Analysis::rate:
        run.re[c] = stationaryRate(cell, grid, scratch);
        break;
    case Analysis::response:
        // The closing 1 keeps the frequencies on this thread, as the call's threads are already
        // spread over the cells.
        linearResponse(cell, grid, last, call.freqs, call.count, scratch, {run.re + column, run.im + column}, 1);
        break;
    case Analysis::spectrum:
        spikeTrainSpectrum(cell, grid, call.freqs, call.count, last, scratch, run.re + column, 1);
        break;
    }
}

// The one cell of a call of scalars, its frequencies on the call's threads.
void runOnlyCell(const AnalysisCall& call, double* scratch, double* re, double* im)
{
    // Uses the grid built during the checks. The rate is a single value, so it has nothing to
    // divide among threads.
    switch (call.analysis) {
    case Analysis::rate:
        *re = stationaryRate(call.cell, call.grid, scratch);
        break;
    case Analysis::response:
        linearResponse(call.cell, call.grid, call.last, call.freqs, call.count, scratch, {re, im}, call.threads);
        break;
    case Analysis::spectrum:
        spikeTrainSpectrum(call.cell, call.grid, call.freqs, call.count, call.last, scratch, re, call.threads);
        break;
    }
}

}  // namespace

ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell)
{
    // failCall does not return, so buildGrid is reached only by a cell that has a grid.
    if (!gridExists(cell))
        failCall(plugin, Reason::badGrid,
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
    return buildGrid(cell);
}

AnalysisCall checkAnalysisCall(Analysis analysis, int outputsAsked, int given, const Argument* args)
{
    AnalysisCall call;
    call.analysis = analysis;
    call.plugin = pluginOf(analysis);
    const bool rate = analysis == Analysis::rate;
    const InputSpec* specs = specsOf(analysis);
    const int inputs = rate ? eif_rate_inputs::kInputCount : IN_FREQUENCY_GATEWAY_COUNT;
    const int first = rate ? 0 : IN_CELL;
    requireOutputs(call.plugin, outputsAsked, 1);
    // Sized for the frequency analyses; the rate's inputs must fit in it too.
    TakenInput taken[IN_FREQUENCY_GATEWAY_COUNT];
    takeInputs(call.plugin, specs, inputs, given, args, taken);
    if (!rate) {
        call.freqs = taken[IN_FREQS].doubles;
        call.count = frequencyCount(args[IN_FREQS]);
    }
    // The result points into args, so the host's arguments must outlive the AnalysisCall. The walk
    // above has to come first, as broadcasting needs inputs that are not empty.
    call.cells = broadcastCells(call.plugin, specs, args, first, rate ? -1 : IN_LAST);
    call.cell = cellAt(call.cells, 0, &call.last);
    const int32_t largestGrid = gridsOfEveryCell(call);
    const OptionValues options =
        readOptions(call.plugin, given, args, inputs, kAnalysisOptions, OPT_ANALYSIS_COUNT);
    call.threads = readThreads(options, OPT_ANALYSIS_THREADS);
    // slots and the output's shape must be known before the memory is added up, since both enter
    // the sum.
    call.slots = cellThreads(call.cells.cells, call.threads);
    call.output = outputOf(call);
    refuseBeyondMemory(call.plugin, analysisCallMemory(call, largestGrid), hostMemoryLimit());
    call.cell.stopRequest = hostInterruptFlag();
    // Comes last so that a call refused by an earlier check gives no warning as well.
    warnSuspectCells(call, first);
    return call;
}

void runAnalysisCall(const AnalysisCall& call, double* re, double* im)
{
    if (call.output.values == 0)
        return;  // an empty frequency vector has an empty answer
    // One allocation for all threads, which runCell divides by slot; the size is the one
    // analysisCallMemory counted.
    double* scratch = takeScratch(call.scratchDoubles * static_cast<size_t>(call.slots));
    CoreFault fault;
    // A single cell spreads its frequencies over the threads, several cells are themselves spread,
    // so the two levels of threading do not multiply.
    if (call.cells.cells == 1) {
        fault = guardCoreCall([&] { runOnlyCell(call, scratch, re, im); });
    } else {
        CellRun run{&call, re, im, scratch};
        fault = forEachCell(call.cells.cells, call.threads, runCell, &run);
    }
    // Must come before the two calls below: either may end the call without returning, and the
    // scratch would stay held.
    hostRelease(scratch);
    failOnCoreFault(call.plugin, fault);
    passOnInterruptIfRaised(call.plugin);
}
