// Input arrays of every class and shape a caller can pass, decoded from the
// fuzzer's bytes, and the checks every gateway call must pass.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"
#include "options.h"

namespace fuzz {

// A double that is usually ordinary, often one of the values that break
// naive code (NaN, +-inf, -0, huge, the int32 edges) and sometimes any bits.
double anyDouble(FuzzedDataProvider& in);
// Close to `typical` most of the time, anyDouble otherwise.
double nearly(FuzzedDataProvider& in, double typical);
int32_t anyInt32(FuzzedDataProvider& in);

// An array of any class the host has (full, complex and sparse double,
// int32, single, char, logical, cell, struct, function handle), of up to a
// few elements, or an empty one whose other dimension is huge (2^31, 2^32+k,
// ...) and so costs nothing to make.
host::Array anyArray(FuzzedDataProvider& in);

// A numeric table in a class the gateway may accept for it: usually a double
// row or column, sometimes int32, single, logical or a matrix holding the
// values in its first elements.
host::Array numericTable(FuzzedDataProvider& in, const std::vector<double>& values);
host::Array scalar(FuzzedDataProvider& in, double value);

// What mxGetScalar gives for the array, as the gateway will see it; false
// when the host would refuse (empty, cell, ...).
bool scalarValue(const mxArray* a, double& value);

// The ten EifCell scalars E0 .. dV of the analysis plug-ins, at inputs
// first .. first+9 of a call; positions relative to first.
enum { CELL_E0 = 0, CELL_SIGMA, CELL_TAUREF, CELL_VRE, CELL_VT, CELL_VTH, CELL_DELTAT, CELL_TAU_M, CELL_VLB,
       CELL_DV, CELL_COUNT };

// A typical neuron in inputs first .. first+9, some of its values bent; dV
// often comes from a small point count so that one-point grids and reset
// points near either end occur.
void typicalCellInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int first);

// Points of the grid the gateway would build from the values the host gives
// for vth, vlb and dV (whatever their class: capping a call the gateway
// would refuse anyway costs nothing); -1 when there is no value or no grid.
int64_t gridPoints(const std::vector<host::Array>& inputs, int first);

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

// Appends 1 .. 3 name-value pairs from the plug-in's option table, most of
// them valid (a name in any case; a whole number in its range, at most
// `mostThreads` for 'Threads'; true or false), now and then a bad one.
void appendOptions(FuzzedDataProvider& in, std::vector<host::Array>& inputs, const OptionSpec* table, int count,
                   int mostThreads);

// Replaces up to `most` of the inputs, each by an array of any class, shape
// and value.
void replaceSomeInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int most);

// One call as a caller might make it: usually with every input, sometimes
// with fewer or with one more (appended to `inputs`), asking for 0 ..
// outputs + 1 outputs (the count is left in nlhs), `outputs` being how many
// the plug-in has. The result has passed checkCall with the warnings given
// and the plug-in's suspectInput warning, and a call asking for too many
// outputs has been refused.
host::CallResult callAsCaller(FuzzedDataProvider& in, host::MexEntry entry, const char* plugin,
                              std::vector<host::Array>& inputs, int outputs,
                              const std::vector<std::string>& warningIds, int& nlhs);

// Once the caller has dropped its inputs and the outputs: no array and no
// block of the host is left.
void checkNothingLeft();

// Ends the run with a report that libFuzzer records as a crash.
[[noreturn]] void violation(const std::string& what, const host::CallResult& r);

// The properties every call must have: it fails only with an identifier of
// the plug-in, warns only with the identifiers given and each at most once,
// gives back its
// working memory when it succeeds, and leaves no array or block behind once
// the caller has dropped its outputs.
void checkCall(const char* plugin, const host::CallResult& r, const std::vector<std::string>& warningIds,
               int arraysBefore, int blocksBefore);

}  // namespace fuzz
