// The analysis plug-ins' checks, grid, scratch and core calls, over the host's arguments.
#include "threshold_gateway.h"

#include <cstdio>

#include "argument_reading.h"
#include "host_port.h"
#include "input_table.h"
#include "options.h"
#include "suspect_cell.h"
#include "threshold_inputs.h"

namespace {

const char* const kRatePlugin = "eif_rate";

const char* pluginOf(FrequencyAnalysis analysis)
{
    return analysis == FrequencyAnalysis::response ? "eif_response" : "eif_spectrum";
}

// The cell from the ten inputs taken from position first on.
EifCell cellOf(const TakenInput* taken, int first)
{
    EifCell cell;
    for (int i = 0; i < kCellInputCount; ++i)
        cell.*kCellFields[i] = taken[first + i].scalar;
    return cell;
}

// Number of frequencies of a vector that passed its checks: the larger
// dimension, 0 for an empty row or column.
int32_t frequencyCount(const Argument& freqs)
{
    if (isEmptyArgument(freqs))
        return 0;
    const int32_t cols = cols32(freqs);
    const int32_t rows = rows32(freqs);
    return cols > rows ? cols : rows;
}

int32_t analysisThreads(const char* plugin, int given, const Argument* args, int first)
{
    const OptionValues values = readOptions(plugin, given, args, first, kAnalysisOptions, OPT_ANALYSIS_COUNT);
    return readThreads(values, OPT_ANALYSIS_THREADS);
}

double* takeScratch(size_t doubles)
{
    return static_cast<double*>(hostAllocate(doubles * sizeof(double)));
}

}  // namespace

ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell)
{
    if (!gridExists(cell))
        failCall(plugin, Reason::badGrid,
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
    return buildGrid(cell);
}

MemoryPlan analysisCallMemory(const ThresholdGrid& grid, size_t scratchDoubles, int32_t results,
                              bool complexResults)
{
    const uint64_t copies = static_cast<uint64_t>(hostOutputCopies());
    MemoryPlan plan;
    addMemory(plan, static_cast<uint64_t>(results), (complexResults ? 2 : 1) * sizeof(double) * copies,
              "the output (%d values)", results);
    if (results > 0)
        addMemory(plan, static_cast<uint64_t>(scratchDoubles), sizeof(double),
                  "the scratch of the grid of %d points (%zu doubles)", grid.n, scratchDoubles);
    return plan;
}

void warnSuspectCellInputs(const char* plugin, const EifCell& cell, int first, const double* freqs, int32_t count)
{
    char text[CELL_FIELD_COUNT][32];
    const char* names[CELL_FIELD_COUNT + 1];
    for (int f = 0; f < CELL_FIELD_COUNT; ++f) {
        std::snprintf(text[f], sizeof text[f], "%s (input %d)", kCellInputs[f].name, first + f);
        names[f] = text[f];
    }
    names[FIELD_FREQS] = "freqs (input 0)";
    SuspectList found;
    findSuspectCellInputs(cell, freqs, count, found);
    warnSuspectInputs(plugin, found, names);
}

RateCall checkRateCall(int outputsAsked, int given, const Argument* args)
{
    requireOutputs(kRatePlugin, outputsAsked, 1);
    TakenInput taken[eif_rate_inputs::kInputCount];
    takeInputs(kRatePlugin, eif_rate_inputs::kInputs, eif_rate_inputs::kInputCount, given, args, taken);
    RateCall call;
    call.cell = cellOf(taken, 0);
    call.grid = gridOfCall(kRatePlugin, call.cell);
    call.scratchDoubles = stationaryScratchSize(call.grid);
    refuseBeyondMemory(kRatePlugin, analysisCallMemory(call.grid, call.scratchDoubles, 1, false), hostMemoryLimit());
    call.cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kRatePlugin, call.cell, 0, nullptr, 0);
    return call;
}

void runRateCall(const RateCall& call, double* r0)
{
    double* scratch = takeScratch(call.scratchDoubles);
    const CoreFault fault = guardCoreCall([&] { *r0 = stationaryRate(call.cell, call.grid, scratch); });
    hostRelease(scratch);
    failOnCoreFault(kRatePlugin, fault);
    passOnInterruptIfRaised(kRatePlugin);
}

FrequencyCall checkFrequencyCall(FrequencyAnalysis analysis, int outputsAsked, int given, const Argument* args)
{
    const bool response = analysis == FrequencyAnalysis::response;
    const char* plugin = pluginOf(analysis);
    requireOutputs(plugin, outputsAsked, 1);
    const FrequencyGatewayInputs& inputs = response ? kResponseInputs : kSpectrumInputs;
    TakenInput taken[IN_FREQUENCY_GATEWAY_COUNT];
    takeInputs(plugin, inputs.specs, IN_FREQUENCY_GATEWAY_COUNT, given, args, taken);
    FrequencyCall call;
    call.freqs = taken[IN_FREQS].doubles;
    call.cell = cellOf(taken, IN_CELL);
    call.last = taken[IN_LAST].scalar;
    call.count = frequencyCount(args[IN_FREQS]);
    call.grid = gridOfCall(plugin, call.cell);
    call.threads = analysisThreads(plugin, given, args, IN_FREQUENCY_GATEWAY_COUNT);
    call.scratchDoubles = response ? responseScratchSize(call.grid) : spectrumScratchSize(call.grid);
    refuseBeyondMemory(plugin, analysisCallMemory(call.grid, call.scratchDoubles, call.count, response),
                       hostMemoryLimit());
    call.cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(plugin, call.cell, IN_CELL, call.freqs, call.count);
    return call;
}

void runFrequencyCall(FrequencyAnalysis analysis, const FrequencyCall& call, double* re, double* im)
{
    if (call.count == 0)
        return;  // an empty frequency vector has an empty answer
    const char* plugin = pluginOf(analysis);
    double* scratch = takeScratch(call.scratchDoubles);
    const CoreFault fault = guardCoreCall([&] {
        if (analysis == FrequencyAnalysis::response)
            linearResponse(call.cell, call.grid, call.last, call.freqs, call.count, scratch, re, im, call.threads);
        else
            spikeTrainSpectrum(call.cell, call.grid, call.freqs, call.count, call.last, scratch, re, call.threads);
    });
    hostRelease(scratch);
    failOnCoreFault(plugin, fault);
    passOnInterruptIfRaised(plugin);
}
