// Everything the analysis plug-ins (eif_rate, eif_response, eif_spectrum) do
// with their inputs before and after the core calls, for any host: the walk of
// their tables (threshold_inputs.h), the cells their inputs broadcast to
// (threshold_cells.h), each cell's grid, the options, the memory of the call,
// the suspect-input warning, the scratch and the core calls. The host's
// binding only describes the arguments and makes the output of the shape
// given here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "argument.h"
#include "call_checks.h"
#include "threshold.h"
#include "threshold_cells.h"

enum class Analysis { rate, response, spectrum };

// The output the host makes: a double array of these dimensions, complex for
// the response. Rate: the shape of the cells. Frequency analyses: the
// frequencies along the first dimension; the cells along the second (a row
// or column of cells), or along the second and further ones as their shape.
struct AnalysisOutput {
    int ndims = 2;
    uint64_t dims[kMaxArgumentDims + 1] = {};
    bool complex = false;
    uint64_t values = 0;
};

// What the checks took of one call.
struct AnalysisCall {
    Analysis analysis = Analysis::rate;
    const char* plugin = "";
    const double* freqs = nullptr;  // response, spectrum
    int32_t count = 0;              // frequencies
    CellArrays cells;
    EifCell cell;                   // the first cell, the only one of a call of scalars
    double last = 0.0;              // its E1 or r0
    ThresholdGrid grid;             // its grid
    int32_t threads = 1;            // the 'Threads' option
    size_t scratchDoubles = 0;      // the core's scratch per thread: the most any cell needs
    int32_t slots = 1;              // blocks of scratch: one per thread the cells go to
    AnalysisOutput output;
};

// In this order: the output count, the walk of the inputs, the broadcast of
// the cell inputs, the grid of every cell, the options, the memory of the
// whole call, the warning about suspect inputs. Refusals end the call.
AnalysisCall checkAnalysisCall(Analysis analysis, int outputsAsked, int given, const Argument* args);

// The values into the output the host made (re and im for the response, re
// alone otherwise); the cells run on the call's threads. Then ends the call
// if a core call failed or the user interrupted.
void runAnalysisCall(const AnalysisCall& call, double* re, double* im);

// The grid of a cell, built once and handed to the core; a cell that has
// none ends the call ("badGrid").
ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell);
