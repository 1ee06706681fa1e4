// Analysis inputs that the threshold integration accepts but that cannot
// describe a neuron (a NaN parameter, no noise, a reset the grid never
// meets, ...). The analysis goes ahead unchanged; the plug-in warns about
// what is found here.
#pragma once

#include <cstdint>

#include "suspect.h"
#include "threshold.h"

// Field numbers of the findings (Suspect::field): the EifCell positions,
// then the frequency vector.
enum CellInput {
    FIELD_E0 = 0, FIELD_SIGMA, FIELD_TAUREF, FIELD_VRE, FIELD_VT, FIELD_VTH, FIELD_DELTAT, FIELD_TAU_M,
    FIELD_VLB, FIELD_DV, FIELD_FREQS, CELL_FIELD_COUNT = FIELD_FREQS
};

// Appends to `found`: any cell parameter that is not finite; sigma, tau_m
// or DeltaT not positive; tauref negative; a grid of a single point (under
// vth); a vre that no grid point the sweep tests lies within dV/100 of, so
// that the reset is never felt; each of the count frequencies that is not
// finite; and a largest frequency above 100 (in cycles per ms, 100 kHz: Hz
// given for kHz, most likely). Needs gridExists(cell).
void findSuspectCellInputs(const EifCell& cell, const double* freqs, int32_t count, SuspectList& found);

// Appends to `found` why the reset cannot lie on the grid, when the grid's
// bounds say so: vre below vlb, or above vth (the two swapped, say). Noted
// on vre, before what findSuspectCellInputs finds, so that the warning
// names this cause ahead of the reset being off the grid. Needs
// gridExists(cell).
void findResetBeyondGrid(const EifCell& cell, SuspectList& found);

// Whether some grid point the sweep tests (top down to 1, at the voltages
// of the sweep's repeated subtraction) is the reset point; if none is,
// nearest holds the distance from vre to the closest of them (Inf when the
// grid has one point). Also true when the stop request is seen: the answer
// then means nothing. Needs gridExists(cell).
bool resetOnGrid(const EifCell& cell, double& nearest);
