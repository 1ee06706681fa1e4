// The checks of an analysis call (eif_rate, eif_response, eif_spectrum) as a
// whole, for its gateway: the memory of the core's scratch and of the
// output, sized before any of it is taken, and the warning about inputs that
// cannot describe a neuron.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "call_checks.h"
#include "mex.h"
#include "suspect_cell.h"
#include "threshold.h"
#include "threshold_inputs.h"

// The output of `results` values (complex or real, as often as the host
// holds it) and, when there is something to compute, the core's scratch of
// scratchDoubles doubles for the grid.
inline MemoryPlan analysisCallMemory(const ThresholdGrid& grid, size_t scratchDoubles, int32_t results,
                                     bool complexResults)
{
    const uint64_t copies = static_cast<uint64_t>(outputCopies());
    MemoryPlan plan;
    addMemory(plan, static_cast<uint64_t>(results), (complexResults ? 2 : 1) * sizeof(double) * copies,
              "the output (%d values)", results);
    if (results > 0)
        addMemory(plan, static_cast<uint64_t>(scratchDoubles), sizeof(double),
                  "the scratch of the grid of %d points (%zu doubles)", grid.n, scratchDoubles);
    return plan;
}

// The warning about the cell (inputs first .. first+9) and the frequencies
// (input 0, when there are any).
inline void warnSuspectCellInputs(const char* plugin, const EifCell& cell, int first, const double* freqs,
                                  int32_t count)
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

enum class FrequencyAnalysis { response, spectrum };

// Everything eif_response and eif_spectrum do before they make their one
// output, in this order: the output count, the walk of the inputs and the
// grid, the options, the memory of the whole call, Ctrl-C for the core, the
// warning about suspect inputs.
inline FrequencyCall checkFrequencyCall(const char* plugin, FrequencyAnalysis analysis, int nlhs, int nrhs,
                                        const mxArray* const prhs[])
{
    const bool response = analysis == FrequencyAnalysis::response;
    requireOutputs(plugin, nlhs, 1);
    FrequencyCall in = takeFrequencyCall(plugin, response ? kResponseInputs : kSpectrumInputs, nrhs, prhs);
    in.threads = frequencyThreads(plugin, nrhs, prhs);
    in.scratchDoubles = response ? responseScratchSize(in.grid) : spectrumScratchSize(in.grid);
    refuseBeyondMemory(plugin, analysisCallMemory(in.grid, in.scratchDoubles, in.count, response), hostMemoryLimit());
    in.cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(plugin, in.cell, IN_CELL, in.freqs, in.count);
    return in;
}
