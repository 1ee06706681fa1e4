// Argument handling shared by the gateways: the reasons a call ends and their
// identifiers, input counts, class checks before any data pointer is taken,
// sizes as 32-bit integers, scalars, the int32 copies made by the host, the
// walk over a plug-in's table of inputs, and the guard of the core call.
//
// Every function here that refuses an input ends the call through the host's
// error call and does not return. Nothing here holds an object with a
// destructor, so the host may unwind or jump out of any of them.
#pragma once

#include <csignal>
#include <cstdint>
#include <exception>

#include "mex.h"

// Why a call ends or warns; each reason is one identifier "<plugin>:<id>"
// (reasonId), so a caller or a test can tell the faults apart. A new kind of
// fault is one entry here and one in reasonId.
enum class Reason {
    notEnoughInputs,  // fewer inputs than the plug-in reads
    notDouble,        // a class other than full double where doubles are read
    notScalar,        // no number where a scalar is read
    notNumeric,       // what the host's int32 cannot convert
    badSize,          // a size check of the plug-in's inputs failed
    badInput,         // a call the core cannot run (its contract)
    badGrid,          // no valid threshold point
    vtInit,           // a neuron outside every population
    maxSpikes,        // warning: the spike record filled up
    outOfMemory,      // std::bad_alloc out of the core
    internal,         // anything else that should not happen
    interrupted,      // the user's interrupt, where the host has no way of its own
    unknownOption,    // a trailing input that names no option
    badOption,        // an option's value of the wrong kind: "bad<Name>" (failOptionCall)
    missingOption,    // an option with no value after it: "missing<Name>" (failOptionCall)
    tooManyOutputs,   // more outputs asked for than the plug-in has
    suspectInput,     // warning: inputs that cannot describe a neuron or a run
};
// "notEnoughInputs", "notDouble", ...: the part of the identifier after the
// colon; for badOption and missingOption the prefix the option's name follows.
const char* reasonId(Reason reason);

// Ends the call with identifier "<plugin>:<reason>" and the message as given
// (printf-style). Does not return.
#if defined(__GNUC__)
#define EIF_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define EIF_PRINTF_LIKE(f, a)
#endif
[[noreturn]] void failCall(const char* plugin, Reason reason, const char* format, ...) EIF_PRINTF_LIKE(3, 4);

// The same for a fault of one named option, with identifier
// "<plugin>:<reason><Name>" (eif_network:badSeed, eif_network:missingSeed).
[[noreturn]] void failOptionCall(const char* plugin, Reason reason, const char* option, const char* format, ...)
    EIF_PRINTF_LIKE(4, 5);

// A warning with identifier "<plugin>:<reason>"; the call goes on.
void warnCall(const char* plugin, Reason reason, const char* message);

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
// destructor so that the error call can be made after the catch block ends.
enum class CoreFaultKind { none, outOfMemory, otherException };
struct CoreFault {
    CoreFaultKind kind = CoreFaultKind::none;  // outOfMemory: a std::bad_alloc
    char what[160] = {};                       // what() of the exception caught
};
void noteCoreFault(CoreFault& fault, const std::exception& e);
// Ends the call with "outOfMemory" or "internal" when a fault was noted.
void failOnCoreFault(const char* plugin, const CoreFault& fault);

// The boundary of every gateway's core call: runs it and hands back what it
// threw, if anything, for failOnCoreFault once the gateway has given back what
// it holds. Only the core call is guarded: the host's own error call (which
// may unwind as a C++ exception) must pass every other line untouched.
//   failOnCoreFault(plugin, guardCoreCall([&] { r0 = stationaryRate(...); }));
template <class CoreCall>
CoreFault guardCoreCall(CoreCall&& coreCall)
{
    CoreFault fault;
    try {
        coreCall();
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    return fault;
}

// ---- Inputs described as data ---------------------------------------------
//
// Each plug-in describes its positional inputs once, as a table of InputSpec
// in input order; takeInputs walks it. Checks run in the order a caller can
// rely on: the input count; then per input, its class as it is taken, at
// once followed by its size check; size checks marked `checkedLast` run after
// the last input has been taken. The first failure ends the call.
//
// Extending it: an input is one entry of its plug-in's table; a new way of
// taking one is an entry of Taking and a case of the walk (args.cpp); a
// check that needs several inputs is one call after takeInputs, on what it
// took (a truncated input keeps the double it came from in `scalar`);
// options after the positional inputs are read from prhs[count] on, once the
// walk is done.

// How an input is taken.
enum class Taking {
    scalar,     // its first element as a double (mxGetScalar)
    truncated,  // the same, truncated toward zero into 32 bits
    doubles,    // its real data; full double arrays only
    int32,      // the elements of the host's "int32" copy of it
    sizesOnly,  // only its size check looks at it
    ignored,    // nothing of it is used
};

// A size check: "either" passes when the rows or the columns equal n, "both"
// only when both do. n is the 32-bit value of an earlier truncated input
// (countInput) plus `plus`, added in 32-bit arithmetic, or `plus` alone when
// countInput is kNoCountInput.
enum class SizeRule { none, either, both };
constexpr int kNoCountInput = -1;

struct InputSpec {
    const char* name;                   // as the messages name it: "taurise"
    Taking taking;
    SizeRule rule = SizeRule::none;
    int countInput = kNoCountInput;     // position of the input that gives n
    int32_t plus = 0;                   // added to that input's value
    const char* sizeMessage = nullptr;  // the message when the check fails ("badSize")
    bool checkedLast = false;           // checked after every input has been taken
};

// What the walk took of one input; only the fields of its Taking are set.
struct TakenInput {
    double scalar = 0.0;              // scalar, truncated (before truncation)
    int32_t truncated = 0;            // truncated
    const double* doubles = nullptr;  // doubles
    const int32_t* int32s = nullptr;  // int32 (the host's copy)
    int64_t elements = 0;             // number of elements, for doubles and int32
};

// "taurise (input 10)": how the refusals name an input.
void inputLabel(const InputSpec* specs, int position, char* label, int capacity);

// The n of a size rule, from the inputs taken so far.
int32_t sizeRuleCount(const InputSpec& inputSpec, const TakenInput* taken);

// Requires `count` inputs, then takes inputs 0 .. count-1 into taken[0 ..
// count-1] with their checks, as described above.
void takeInputs(const char* plugin, const InputSpec* specs, int count, int nrhs, const mxArray* const prhs[],
                TakenInput* taken);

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
