// What the gateway layer asks of the host it runs in: each host binding (the
// MEX gateways, the Python module) defines these functions once, and the
// layer links against that one definition.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "argument.h"

// Ends the call with the identifier and message: the MEX binding raises the
// host's error (which unwinds or jumps out, so the layer holds nothing with
// a destructor when it calls this), the Python binding throws the exception
// that becomes the Python error. Never returns.
[[noreturn]] void hostRaise(const char* identifier, const char* message);

// A warning with its identifier; the call goes on.
void hostWarn(const char* identifier, const char* message);

// A line of progress for the user, as the host shows printed text.
void hostPrint(const char* text);

// Memory that the host reclaims when the call ends, whichever way it ends;
// hostRelease gives a block back early. Raises (never returns null) when
// there is none.
void* hostAllocate(size_t bytes);
void hostRelease(void* block);

// The elements of the argument converted to int32 as the host converts
// (Octave's int32(): rounded half away from zero, saturated, NaN to 0), in
// memory the host reclaims; the layer has refused the classes that hold no
// real numbers before asking. False when the host gave no full int32 copy
// of as many elements (*copy may be null for an empty one).
bool hostInt32Copy(const Argument& a, const int32_t** copy);

// Raised (positive) while the user's interrupt waits, where the host has such
// a flag; null where it has none.
const volatile std::sig_atomic_t* hostInterruptFlag();

// Hands a pending interrupt to the host, which ends the call as it ends any
// interrupted command; returns where the host has no way of its own.
void hostInterrupt();

// How many times an output's data exists once the call has handed it back
// (Octave copies every output on the way out, so for a moment it holds both).
int hostOutputCopies();
