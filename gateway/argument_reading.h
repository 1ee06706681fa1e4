// Reading one argument the way every plug-in reads it: input counts, class
// checks before any data is taken, sizes as 32-bit integers, scalars, and
// the host's int32 copies. Each function that refuses ends the call
// (refusal.h) naming the input: pass a name that says which input it is,
// e.g. "taurise (input 10)".
#pragma once

#include <cstdint>

#include "argument.h"

// Ends the call unless at least `needed` inputs were passed ("notEnoughInputs").
void requireInputs(const char* plugin, int given, int needed);

// Rows and columns as the caller passed them, low 32 bits as signed integers.
int32_t rows32(const Argument& a);
int32_t cols32(const Argument& a);
bool eitherDimIs(const Argument& a, int32_t n);
bool bothDimsAre(const Argument& a, int32_t n);

// What a class check says the argument is, for refusal messages: "sparse",
// "complex", "a cell array", "int32", ...
const char* describeClass(const Argument& a);

// Element k of a full numeric, logical or char argument as a double, the way
// the host converts it (the real part of a complex one).
double elementAsDouble(const Argument& a, uint64_t k);

// A full (non-sparse) double array, real or complex; its real data. Any other
// class ends the call ("notDouble").
const double* realDoubleData(const char* plugin, const Argument& a, const char* name);

// The first element as a double, as the host's mxGetScalar gives it: the real
// part of a complex input, and logical, char, integer and single inputs
// converted the host's way. An input with no element, of a class that holds
// no numbers (cell, struct, function handle, object), or sparse with more
// than one element (the host would give its first nonzero element) ends the
// call ("notScalar").
double scalarInput(const char* plugin, const Argument& a, const char* name);

// The same value truncated toward zero into 32 bits (NaN and out-of-range
// give INT32_MIN).
int32_t truncatedScalarInput(const char* plugin, const Argument& a, const char* name);

// The elements of the copy that the host's "int32" makes of the input.
// Classes the conversion cannot take (complex, sparse, cell, struct, function
// handle) are refused first ("notNumeric"), and a host that gives no copy
// ends the call ("internal").
const int32_t* int32Copy(const char* plugin, const Argument& a, const char* name);
