// The cells of one analysis call: its cell inputs (and the scalar after them)
// as arrays that broadcast against each other as MATLAB's implicit expansion
// has it (in each dimension the sizes agree, or one of them is 1), the values
// of each cell, and the cells run on threads.
#pragma once

#include <cstdint>

#include "argument.h"
#include "refusal.h"
#include "threshold.h"
#include "threshold_inputs.h"

// The inputs the cells are made of: the ten EifCell inputs, then E1 or r0
// where the plug-in has it.
constexpr int kMaxCellArrays = kCellInputCount + 1;

struct CellArrays {
    int count = 0;                                 // 10 or 11
    const Argument* inputs[kMaxCellArrays] = {};
    int positions[kMaxCellArrays] = {};            // where each is in the call
    int ndims = 2;                                 // the shape of the cells
    uint64_t dims[kMaxArgumentDims] = {};
    uint64_t cells = 1;
    // For input k, the step in its elements for one step in dimension d; 0
    // where its size is 1, so that it broadcasts.
    uint64_t steps[kMaxCellArrays][kMaxArgumentDims] = {};
};

// The shape of the cells of inputs first .. first+9 and, when lastPosition is
// not negative, of the input there. Inputs that do not broadcast end the call
// ("badShape"). Needs inputs that the walk took as scalars (none empty).
CellArrays broadcastCells(const char* plugin, const InputSpec* specs, const Argument* args, int first,
                          int lastPosition);

// The element of input k that cell c reads.
uint64_t cellElement(const CellArrays& arrays, int k, uint64_t c);

// Whether c is the first cell that reads its element of input k (the cell
// with index 0 in every dimension that input is broadcast along).
bool firstCellOfElement(const CellArrays& arrays, int k, uint64_t c);

// Cell c's parameters, and its E1 or r0 (0 when the plug-in has none), read
// as the scalar call reads its scalars.
EifCell cellAt(const CellArrays& arrays, uint64_t c, double* last);

// Whether the cells form a row, a column or a single one (at most one
// dimension above 1).
bool cellsFormAVector(const CellArrays& arrays);

// How many threads the cells go to: at most `threads`, at most one per cell.
int32_t cellThreads(uint64_t cells, int32_t threads);

// Runs work(context, c, slot) for every cell c on up to cellThreads(cells,
// threads) threads of a worker pool kept for the call (worker_pool.h), the
// calling one among them; slot (0 .. that count - 1) is the thread's own,
// for its scratch. Each thread takes the next cell not yet taken; every
// thread is joined before it returns. What a work item throws is handed
// back (the first), and the cells after it are left.
using CellWork = void (*)(void* context, uint64_t cell, int32_t slot);
CoreFault forEachCell(uint64_t cells, int32_t threads, CellWork work, void* context);
