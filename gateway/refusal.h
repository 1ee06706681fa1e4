// The reasons a call ends or warns and their identifiers, and the one way the
// layer ends a call or warns: an identifier "<plugin>:<reason>" and a message,
// handed to the host (host_port.h).
//
// Every function here that refuses ends the call through the host and does
// not return. Nothing here holds an object with a destructor.
#pragma once

#include <exception>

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
    badShape,         // array inputs of an analysis that do not broadcast against each other
    badInputOption,   // eif_network's 'Input' of the wrong kind (network_stimulus.h)
    badInputSize,     // its samples or a waveform field of the wrong size
    badInputValue,    // a NaN or infinite sample, a waveform value out of its range
    badRecordNeuron,  // a traced neuron that is no id of the network
    badRecordEvery,   // a sampling interval that is no whole number of steps >= 1
};
// "notEnoughInputs", "notDouble", ...: the part of the identifier after the
// colon; for badOption and missingOption the prefix the option's name follows.
const char* reasonId(Reason reason);

#if defined(__GNUC__)
#define EIF_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define EIF_PRINTF_LIKE(f, a)
#endif

// Ends the call with identifier "<plugin>:<reason>" and the message as given
// (printf-style). Does not return.
[[noreturn]] void failCall(const char* plugin, Reason reason, const char* format, ...) EIF_PRINTF_LIKE(3, 4);

// The same for a fault of one named option, with identifier
// "<plugin>:<reason><Name>" (eif_network:badSeed, eif_network:missingSeed).
[[noreturn]] void failOptionCall(const char* plugin, Reason reason, const char* option, const char* format, ...)
    EIF_PRINTF_LIKE(4, 5);

// A warning with identifier "<plugin>:<reason>"; the call goes on.
void warnCall(const char* plugin, Reason reason, const char* message);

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

// Ctrl-C: passes the user's interrupt on when the host's flag is up (a core
// that saw it stopped early, and its results mean nothing).
void passOnInterruptIfRaised(const char* plugin);
// Hands the user's interrupt to the host; a host without a way of its own
// ends the call with "<plugin>:interrupted".
[[noreturn]] void passOnInterrupt(const char* plugin);
