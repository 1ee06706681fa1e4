// Argument handling shared by the four gateways: input counts, class checks
// before any data pointer is taken, sizes as 32-bit integers, scalars, the
// int32 copies made by the host, and the error call with an identifier.
//
// Every function here that refuses an input ends the call through the host's
// error call and does not return. Nothing here holds an object with a
// destructor, so the host may unwind or jump out of any of them.
#pragma once

#include <csignal>
#include <cstdint>
#include <exception>

#include "mex.h"

// Ends the call with identifier "<plugin>:<reason>" and the message as given
// (printf-style). Does not return.
#if defined(__GNUC__)
#define EIF_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define EIF_PRINTF_LIKE(f, a)
#endif
[[noreturn]] void failCall(const char* plugin, const char* reason, const char* format, ...)
    EIF_PRINTF_LIKE(3, 4);

// Ends the call unless at least `needed` inputs were passed ("notEnoughInputs").
void requireInputs(const char* plugin, int nrhs, int needed);

// Rows and columns as the caller passed them, low 32 bits as signed integers.
int32_t rows32(const mxArray* a);
int32_t cols32(const mxArray* a);
bool eitherDimIs(const mxArray* a, int32_t n);
bool bothDimsAre(const mxArray* a, int32_t n);

// A full (non-sparse) double array, real or complex; its real data. Any other
// class ends the call ("notDouble"), naming the input: pass a name that says
// which input it is, e.g. "taurise (input 10)".
const double* realDoubleData(const char* plugin, const mxArray* a, const char* name);

// The first element as a double, as the host's mxGetScalar gives it: the real
// part of a complex input, and logical, char, integer and single inputs
// converted the host's way; the first element of a longer array is read from
// its data, never through the host's array-to-scalar conversion. An input
// with no element, of a class that holds no numbers (cell, struct, function
// handle, object), or sparse with more than one element (the host would give
// its first nonzero element) ends the call ("notScalar") naming the input,
// before the host is asked: the host would otherwise fail with a message of
// its own that names neither.
double scalarInput(const char* plugin, const mxArray* a, const char* name);

// The same value truncated toward zero into 32 bits (NaN and out-of-range
// give INT32_MIN).
int32_t truncatedScalarInput(const char* plugin, const mxArray* a, const char* name);

// The elements of the copy that the host function "int32" makes of the input;
// the copy is left to the host. Classes the conversion cannot take (complex,
// sparse, cell, struct, function handle) are refused first ("notNumeric"), and
// a result that is not a full int32 array of as many elements ends the call
// ("internal") before its data is read.
const int32_t* int32Copy(const char* plugin, const mxArray* a, const char* name);

// A C++ exception caught around a core call, kept in a record without a
// destructor so that the error call can be made after the catch block ends:
//   CoreFault fault;
//   try { ... core ... } catch (const std::exception& e) { noteCoreFault(fault, e); }
//   failOnCoreFault(plugin, fault);  // returns when nothing was caught
enum class CoreFaultKind { none, outOfMemory, otherException };
struct CoreFault {
    CoreFaultKind kind = CoreFaultKind::none;  // outOfMemory: a std::bad_alloc
    char what[160] = {};                       // what() of the exception caught
};
void noteCoreFault(CoreFault& fault, const std::exception& e);
// Ends the call with "outOfMemory" or "internal" when a fault was noted.
void failOnCoreFault(const char* plugin, const CoreFault& fault);

// Ctrl-C. Where the host raises a flag when the user interrupts (Octave), a
// long core run reads it and stops early; the gateway then gives back what it
// holds and passes the interrupt on. Elsewhere there is no flag (nullptr).
const volatile std::sig_atomic_t* hostInterruptFlag();
// Hands the user's interrupt to the host, which ends the call as it ends any
// interrupted command; a host without one ends it with "<plugin>:interrupted".
[[noreturn]] void passOnInterrupt(const char* plugin);

// The export every plug-in has: the release and API version it was built for.
// A MATLAB build gets it from MATLAB's own version file instead.
#ifndef MATLAB_MEX_FILE
extern "C" void mexfilerequiredapiversion(uint32_t* buildRelease, uint32_t* targetApiVersion);
#endif
