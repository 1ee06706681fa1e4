// Inputs and scratch shared by the three analysis gateways (eif_rate,
// eif_response, eif_spectrum): the ten EifCell scalars, the grid check, the
// frequency vector, and the scratch columns, which come from the host and are
// left to it (it reclaims them when the call returns).
#pragma once

#include <cstdint>
#include <cstdio>

#include "args.h"
#include "mex.h"
#include "threshold.h"

// Names of the EifCell fields, in their order.
constexpr const char* kEifCellNames[10] = {"E0", "sigma", "tauref", "vre", "VT",
                                           "vth", "DeltaT", "tau_m", "vlb", "dV"};

// The ten scalars E0 .. dV from inputs first .. first+9, in that order.
inline EifCell readEifCell(const char* plugin, const mxArray* const prhs[], int first)
{
    const char* const* names = kEifCellNames;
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

inline void requireGrid(const char* plugin, const EifCell& cell)
{
    if (!gridExists(cell))
        failCall(plugin, "badGrid",
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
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

inline double* newScratchColumn(mwSize n)
{
    return mxGetPr(mxCreateDoubleMatrix(n, 1, mxREAL));
}

inline ComplexColumn newComplexScratchColumn(mwSize n)
{
    mxArray* a = mxCreateDoubleMatrix(n, 1, mxCOMPLEX);
    ComplexColumn c;
    c.re = mxGetPr(a);
    c.im = mxGetPi(a);
    return c;
}

// G, E and the reset mark of every grid point, for the sweeps of one call.
inline PointTables newPointTables(mwSize n)
{
    PointTables tables;
    tables.drift = newScratchColumn(n);
    tables.stepFactor = newScratchColumn(n);
    tables.resetMark = newScratchColumn(n);
    return tables;
}
