// The checks of an analysis call (eif_rate, eif_response, eif_spectrum) as a
// whole, for its gateway: the memory of the grid's scratch columns and of
// the output, sized before any of it is taken, and the warning about inputs
// that cannot describe a neuron.
#pragma once

#include <cstdint>
#include <cstdio>

#include "call_checks.h"
#include "mex.h"
#include "suspect_cell.h"
#include "threshold.h"
#include "threshold_inputs.h"

// Grid columns an analysis takes as scratch, besides its output.
struct AnalysisScratch {
    int realColumns = 0;
    int complexColumns = 0;
};

// The scratch of linearResponse and of spikeTrainSpectrum: their complex
// columns and the point tables, counted from the records the gateway fills.
inline AnalysisScratch responseScratch()
{
    static_assert(sizeof(ResponseColumns) % sizeof(ComplexColumn) == 0, "ResponseColumns holds only columns");
    static_assert(sizeof(PointTables) % sizeof(double*) == 0, "PointTables holds only columns");
    AnalysisScratch s;
    s.complexColumns = static_cast<int>(sizeof(ResponseColumns) / sizeof(ComplexColumn));
    s.realColumns = static_cast<int>(sizeof(PointTables) / sizeof(double*));
    return s;
}

inline AnalysisScratch spectrumScratch()
{
    static_assert(sizeof(SpectrumColumns) % sizeof(ComplexColumn) == 0, "SpectrumColumns holds only columns");
    AnalysisScratch s;
    s.complexColumns = static_cast<int>(sizeof(SpectrumColumns) / sizeof(ComplexColumn));
    s.realColumns = static_cast<int>(sizeof(PointTables) / sizeof(double*));
    return s;
}

// The output of `results` values (complex or real, as often as the host
// holds it) and, when there is something to compute, the scratch columns
// of the grid of the cell.
inline MemoryPlan analysisCallMemory(const EifCell& cell, AnalysisScratch scratch, int32_t results,
                                     bool complexResults)
{
    const uint64_t copies = static_cast<uint64_t>(outputCopies());
    const int32_t n = buildGrid(cell).n;
    MemoryPlan plan;
    addMemory(plan, static_cast<uint64_t>(results), (complexResults ? 2 : 1) * sizeof(double) * copies,
              "the output (%d values)", results);
    if (results > 0)
        addMemory(plan, static_cast<uint64_t>(n),
                  sizeof(double) * static_cast<uint64_t>(scratch.realColumns + 2 * scratch.complexColumns),
                  "the grid of %d points (%d real and %d complex columns)", n, scratch.realColumns,
                  scratch.complexColumns);
    return plan;
}

// The warning about the cell (inputs first .. first+9) and the frequencies
// (input 0, when there are any).
inline void warnSuspectCellInputs(const char* plugin, const EifCell& cell, int first, const double* freqs,
                                  int32_t count)
{
    char text[CELL_FIELD_COUNT + 1][32];
    const char* names[CELL_FIELD_COUNT + 1];
    for (int f = 0; f < CELL_FIELD_COUNT; ++f) {
        std::snprintf(text[f], sizeof text[f], "%s (input %d)", kEifCellNames[f], first + f);
        names[f] = text[f];
    }
    names[FIELD_FREQS] = "freqs (input 0)";
    SuspectList found;
    findSuspectCellInputs(cell, freqs, count, found);
    warnSuspectInputs(plugin, found, names);
}
