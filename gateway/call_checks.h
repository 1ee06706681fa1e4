// What the layer checks about a call as a whole, beyond the class and size
// of each input: the number of outputs asked for, counts that do not fit in
// 32 bits, whether the memory the call needs can be had at all, and the
// wording of the warning about inputs that cannot describe a neuron or a
// run (found by the cores, see suspect.h).
//
// The refusals end the call (refusal.h) and do not return; nothing here
// holds an object with a destructor.
#pragma once

#include <cstdint>

#include "argument.h"
#include "refusal.h"
#include "suspect.h"

// Ends the call ("tooManyOutputs") when more than `outputs` outputs are asked for.
void requireOutputs(const char* plugin, int nlhs, int outputs);

// A count read as a truncated scalar whose given value is NaN, infinite or
// beyond the 32-bit range ends the call ("badInput") with the value as
// given and the range lo .. hi allowed. Any other value returns: its range
// is checked on the truncated count.
void refuseCountBeyond32Bits(const char* plugin, const char* name, double given, int32_t lo, int32_t hi);

// The memory one call will hold at its peak, part by part, summed before
// any of it is taken.
struct MemoryPart {
    char what[128];  // e.g. "the spike record of maxns = 1000000000 entries"
    uint64_t bytes;
};
struct MemoryPlan {
    static constexpr int capacity = 8;
    MemoryPart parts[capacity];
    int count = 0;
};

// Adds a part of elements * elementBytes bytes (no overflow below 2^64,
// which every product of 32-bit counts and small sizes stays under).
void addMemory(MemoryPlan& plan, uint64_t elements, uint64_t elementBytes, const char* format, ...)
    EIF_PRINTF_LIKE(4, 5);

// What this machine can hold: its physical memory, or the process's
// address-space or data limit where one is set lower.
uint64_t hostMemoryLimit();

// Ends the call ("outOfMemory") when the plan adds up to more than limit
// bytes, with a message that says what was sized and how many bytes.
void refuseBeyondMemory(const char* plugin, const MemoryPlan& plan, uint64_t limit);

// Issues one "<plugin>:suspectInput" warning naming each finding with its
// value; nothing when the list is empty. names[field] is the name of the
// input a finding's field stands for, e.g. "tau_m (input 11)".
void warnSuspectInputs(const char* plugin, const SuspectList& found, const char* const names[]);

// Appends a nanIndex finding when an input that is converted with int32 is
// a double or single array holding a NaN (its copy holds 0 there).
void noteNaNIndices(SuspectList& found, int field, const Argument& a);
