// The analyses' cells as the fuzzers make them: the ten EifCell inputs of a
// typical neuron, arrays among them that broadcast (or do not), and the
// cost of the grids their cells ask for.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_arrays.h"
#include "host.h"

namespace fuzz {

// The ten EifCell scalars E0 .. dV of the analysis plug-ins, at inputs
// first .. first+9 of a call; positions relative to first.
enum { CELL_E0 = 0, CELL_SIGMA, CELL_TAUREF, CELL_VRE, CELL_VT, CELL_VTH, CELL_DELTAT, CELL_TAU_M, CELL_VLB,
       CELL_DV, CELL_COUNT };

// A typical neuron in inputs first .. first+9, some of its values bent; dV
// often comes from a small point count so that one-point grids and reset
// points near either end occur.
void typicalCellInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int first);

// Replaces vth, vlb and dV by the bounds of a typical grid of 2 .. 401 points.
void typicalGrid(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int first);

// The value the gateway reads from each element of a numeric, logical or
// char array, in element order; empty for any other (or a sparse) array.
std::vector<double> elementValues(const mxArray* a);

// The most grid points of any cell: over every combination of the elements
// of vth, vlb and dV (inputs first+5, first+8, first+9); -1 when none gives
// a grid.
int64_t largestGridPoints(const std::vector<host::Array>& inputs, int first);

// The shape the arrays in `slots` broadcast to (in each dimension the sizes
// agree or one is 1), trailing dimensions of 1 dropped but two kept; false
// when they do not broadcast.
bool broadcastShape(const std::vector<host::Array>& inputs, const std::vector<int>& slots,
                    std::vector<size_t>& shape);
size_t elementsOf(const std::vector<size_t>& shape);

// Now and then replaces some of the slots (numbers, as the typical call
// has them) by rows, columns or matrices of 1 .. 5 values near their own,
// which broadcast against each other or, sometimes, do not.
void cellArrays(FuzzedDataProvider& in, std::vector<host::Array>& inputs, const std::vector<int>& slots);

}  // namespace fuzz
