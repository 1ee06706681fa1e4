// Everything the analysis plug-ins (eif_rate, eif_response, eif_spectrum) do
// with their inputs before and after the core call, for any host: the walk of
// their tables (threshold_inputs.h), the grid, built once per call, the
// options, the memory of the call, the suspect-input warning, the core's
// scratch and the core call itself. The host's binding only describes the
// arguments and makes the output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "argument.h"
#include "call_checks.h"
#include "threshold.h"

// The grid of the call, built once and handed to the core; a cell that has
// none ends the call ("badGrid").
ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell);

// The output of `results` values (complex or real, as often as the host
// holds it) and, when there is something to compute, the core's scratch of
// scratchDoubles doubles for the grid.
MemoryPlan analysisCallMemory(const ThresholdGrid& grid, size_t scratchDoubles, int32_t results,
                              bool complexResults);

// The warning about the cell (inputs first .. first+9) and the frequencies
// (input 0, when there are any).
void warnSuspectCellInputs(const char* plugin, const EifCell& cell, int first, const double* freqs, int32_t count);

// eif_rate: what its checks took.
struct RateCall {
    EifCell cell;
    ThresholdGrid grid;
    int32_t threads = 1;        // the 'Threads' option
    size_t scratchDoubles = 0;  // the core's scratch for the grid
};
// In this order: the output count, the walk of the inputs, the grid, the
// options, the memory of the whole call, the warning about suspect inputs.
RateCall checkRateCall(int outputsAsked, int given, const Argument* args);
// The stationary rate into *r0 (the output, made by the host).
void runRateCall(const RateCall& call, double* r0);

enum class FrequencyAnalysis { response, spectrum };

// eif_response and eif_spectrum: what their checks took. count: the number
// of frequencies.
struct FrequencyCall {
    const double* freqs = nullptr;
    int32_t count = 0;
    EifCell cell;
    double last = 0.0;  // E1 or r0
    ThresholdGrid grid;
    int32_t threads = 1;        // the 'Threads' option
    size_t scratchDoubles = 0;  // the core's scratch for the grid
};
// In this order: the output count, the walk of the inputs and the grid, the
// options, the memory of the whole call, the warning about suspect inputs.
FrequencyCall checkFrequencyCall(FrequencyAnalysis analysis, int outputsAsked, int given, const Argument* args);
// The count values into the output the host made: re and im for the
// response, re alone for the spectrum. Nothing to do for no frequency.
void runFrequencyCall(FrequencyAnalysis analysis, const FrequencyCall& call, double* re, double* im);
