// The search for an analysis cell's inputs that pass every check but cannot describe a neuron.
#include "suspect_cell.h"

#include <cmath>
#include <limits>

namespace {

void checkPositive(SuspectList& found, int field, double x)
{
    // A NaN would also pass the second test, so the finiteness test keeps a value already noted as
    // notFinite from being noted twice.
    if (std::isfinite(x) && !(x > 0.0))
        noteSuspect(found, field, -1, x, SuspectReason::notPositive);
}

}  // namespace

bool resetOnGrid(const EifCell& cell, double& nearest)
{
    const ThresholdGrid grid = buildGrid(cell);
    nearest = std::numeric_limits<double>::infinity();
    double V = cell.vth;
    for (int32_t k = grid.top; k >= 1; --k) {
        // Returning true on a stop keeps findSuspectCellInputs from noting resetOffGrid after an
        // incomplete walk.
        if (stopPollDue(cell, k))
            return true;
        if (isResetPoint(cell, grid, V))
            return true;
        const double distance = std::fabs(V - cell.vre);
        if (distance < nearest)
            nearest = distance;
        // The voltages only move away from vre once they have passed it.
        if ((cell.dV > 0.0 && V < cell.vre - grid.resetWindow) || (cell.dV < 0.0 && V > cell.vre - grid.resetWindow))
            return false;
        // Subtracting step by step accumulates rounding as the sweep does; vth minus a multiple of
        // dV could round differently and change which point passes the test.
        V = V - cell.dV;
    }
    return false;
}

void findSuspectCellInputs(const EifCell& cell, const double* freqs, int32_t count, SuspectList& found)
{
    // The order must match CellInput, because the index i is passed on as the field number.
    const double fields[CELL_FIELD_COUNT] = {cell.E0,     cell.sigma,  cell.tauref, cell.vre,   cell.VT,
                                             cell.vth,    cell.DeltaT, cell.tau_m,  cell.vlb,   cell.dV};
    for (int i = 0; i < CELL_FIELD_COUNT; ++i)
        if (!std::isfinite(fields[i]))
            noteSuspect(found, i, -1, fields[i], SuspectReason::notFinite);
    checkPositive(found, FIELD_SIGMA, cell.sigma);
    // Zero is accepted here, unlike for the three fields that must be positive.
    if (std::isfinite(cell.tauref) && cell.tauref < 0.0)
        noteSuspect(found, FIELD_TAUREF, -1, cell.tauref, SuspectReason::negative);
    checkPositive(found, FIELD_DELTAT, cell.DeltaT);
    checkPositive(found, FIELD_TAU_M, cell.tau_m);

    const ThresholdGrid grid = buildGrid(cell);
    double nearest = 0.0;
    // The quotient is noted before truncation: vth -50, vlb -50.05 and dV 0.1 give about 0.5, so
    // top is 0. With no point to test, the reset search is skipped.
    if (grid.top == 0)
        noteSuspect(found, FIELD_VTH, -1, (cell.vth - cell.vlb) / cell.dV, SuspectReason::singlePoint);
    else if (std::isfinite(cell.vre) && !resetOnGrid(cell, nearest))
        noteSuspect(found, FIELD_VRE, -1, cell.vre, SuspectReason::resetOffGrid, nearest);

    // Index of the finite frequency largest in magnitude, -1 while there is none. For 10, NaN,
    // 250, -300 it ends at 3, so the unit is noted once, not per entry.
    int32_t largest = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(freqs[i]))
            noteSuspect(found, FIELD_FREQS, i, freqs[i], SuspectReason::notFinite);
        else if (largest < 0 || std::fabs(freqs[i]) > std::fabs(freqs[largest]))
            largest = i;
    }
    // In cycles per ms, 100 is 100 kHz: a vector of Hz given by mistake.
    if (largest >= 0 && std::fabs(freqs[largest]) > 100.0)
        noteSuspect(found, FIELD_FREQS, largest, freqs[largest], SuspectReason::frequencyUnit);
}

void findResetBeyondGrid(const EifCell& cell, SuspectList& found)
{
    // With a negative dV the grid runs upward from vth, and the comparisons below would be
    // reversed.
    if (!(cell.dV > 0.0) || !std::isfinite(cell.vre) || !std::isfinite(cell.vlb) || !std::isfinite(cell.vth))
        return;
    if (cell.vre > cell.vth)
        noteSuspect(found, FIELD_VRE, -1, cell.vre, SuspectReason::resetAboveThreshold, cell.vth);
    else if (cell.vre < cell.vlb)
        noteSuspect(found, FIELD_VRE, -1, cell.vre, SuspectReason::resetBelowGrid, cell.vlb);
}
