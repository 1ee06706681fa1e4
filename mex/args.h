// Argument handling shared by the four gateways: input counts, class checks
// before any data pointer is taken, sizes as 32-bit integers, scalars, the
// int32 copies made by the host, and the error call with an identifier.
//
// Every function here that refuses an input ends the call through the host's
// error call and does not return. Nothing here holds an object with a
// destructor, so the host may unwind or jump out of any of them.
#pragma once

#include <cstdint>

#include "mex.h"

// Ends the call with identifier "<plugin>:<reason>" and the message as given
// (printf-style). Does not return.
[[noreturn]] void failCall(const char* plugin, const char* reason, const char* format, ...);

// Ends the call unless at least `needed` inputs were passed ("notEnoughInputs").
void requireInputs(const char* plugin, int nrhs, int needed);

// Rows and columns as the caller passed them, low 32 bits as signed integers.
int32_t rows32(const mxArray* a);
int32_t cols32(const mxArray* a);
bool eitherDimIs(const mxArray* a, int32_t n);
bool bothDimsAre(const mxArray* a, int32_t n);

// A full (non-sparse) double array, real or complex; its real data. Any other
// class ends the call ("notDouble"), naming the input.
const double* realDoubleData(const char* plugin, const mxArray* a, const char* name);

// The first element as a double (the host's mxGetScalar), and that value
// truncated toward zero into 32 bits (NaN and out-of-range give INT32_MIN).
double scalarInput(const mxArray* a);
int32_t truncatedScalarInput(const mxArray* a);

// The elements of the copy that the host function "int32" makes of the input.
// Classes the conversion cannot take are refused first ("notNumeric").
const int32_t* int32Copy(const char* plugin, const mxArray* a, const char* name);
