// Inputs and scratch shared by the three analysis gateways (eif_rate,
// eif_response, eif_spectrum): the ten EifCell scalars, the grid, the
// frequency vector, and the one block of scratch each core call takes from
// the host and leaves to it (it reclaims it when the call returns).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "args.h"
#include "mex.h"
#include "threshold.h"

// The ten scalars E0 .. dV from inputs first .. first+9, in that order.
inline EifCell readEifCell(const char* plugin, const mxArray* const prhs[], int first)
{
    static const char* const names[10] = {"E0", "sigma", "tauref", "vre", "VT",
                                          "vth", "DeltaT", "tau_m", "vlb", "dV"};
    EifCell cell;
    double* fields[10] = {&cell.E0,  &cell.sigma,  &cell.tauref, &cell.vre, &cell.VT,
                          &cell.vth, &cell.DeltaT, &cell.tau_m,  &cell.vlb, &cell.dV};
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s (input %d)", names[i], first + i);
        *fields[i] = scalarInput(plugin, prhs[first + i], name);
    }
    return cell;
}

// The grid of the call, built once and handed to the core; a cell that has
// none ends the call.
inline ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell)
{
    if (!gridExists(cell))
        failCall(plugin, "badGrid",
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
    return buildGrid(cell);
}

// Number of frequencies of a vector that passed its class check: the larger
// dimension, 0 for an empty row or column. Neither dimension 1 ends the call.
inline int32_t frequencyCount(const char* plugin, const mxArray* freqs)
{
    const int32_t cols = cols32(freqs);
    const int32_t rows = rows32(freqs);
    if (cols != 1 && rows != 1)
        failCall(plugin, "badSize", "Frequency vector should be a Nx1 vector.");
    if (mxIsEmpty(freqs))
        return 0;
    return cols > rows ? cols : rows;
}

// One block of the given number of doubles for the core to lay out its
// columns in; left to the host, which reclaims it when the call returns.
inline double* newScratch(size_t doubles)
{
    return mxGetPr(mxCreateDoubleMatrix(static_cast<mwSize>(doubles), 1, mxREAL));
}

// What eif_response and eif_spectrum read: the frequencies, the cell and its
// grid, and the scalar after the cell (E1 or r0).
enum { IN_FREQS = 0, IN_CELL, IN_LAST = IN_CELL + 10, IN_FREQUENCY_COUNT };

struct FrequencyCall {
    const double* freqs = nullptr;
    int32_t count = 0;
    EifCell cell;
    double last = 0.0;
    ThresholdGrid grid;
};

// Reads and checks the inputs in order; the first that fails ends the call.
inline FrequencyCall readFrequencyCall(const char* plugin, int nrhs, const mxArray* const prhs[],
                                       const char* lastName)
{
    requireInputs(plugin, nrhs, IN_FREQUENCY_COUNT);
    FrequencyCall call;
    call.freqs = realDoubleData(plugin, prhs[IN_FREQS], "freqs (input 0)");
    call.cell = readEifCell(plugin, prhs, IN_CELL);
    call.last = scalarInput(plugin, prhs[IN_LAST], lastName);
    call.count = frequencyCount(plugin, prhs[IN_FREQS]);
    call.grid = gridOfCall(plugin, call.cell);
    return call;
}
