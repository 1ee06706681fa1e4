// Inputs that pass every check of a call but cannot describe a neuron or a
// run: the call still runs and gives its defined result (often zeros, Inf or
// NaN), and the plug-in warns once, naming each of them.
//
// The cores find them (plain functions over their own records); the gateways
// word the warning. An input is named by a field number of the core's own
// choosing, which its gateway maps to the input's name and position.
#pragma once

#include <cstdint>

enum class SuspectReason {
    notFinite,     // NaN or +-Inf
    notPositive,   // finite, but zero or negative where only positive values make sense
    negative,      // finite and negative where zero or more make sense
    beyond32Bits,  // finite, but its truncation does not fit in 32 bits
    noSteps,       // a step count that truncates to 0 or less; detail: the truncated count
    emptyWindow,   // the rates' window fix(T) - fix(Tburn) is 0 or less; detail: that window
    singlePoint,   // the grid has a single point; value: (vth - vlb)/dV
    resetOffGrid,  // no grid point the sweep tests lies within dV/100 of vre; detail: the
                   // distance from vre to the nearest of them
    stepsMissT,           // the steps end, at Nt*dt, more than a step from T; value: Nt as given,
                          // detail: Nt*dt
    morePopulationEntries,  // a per-population input with more elements than Npop (the rest is
                            // never read); value: its elements, detail: Npop
    delayBeyondRing,      // a delay above maxDelay, taken modulo maxDelay+1; detail: maxDelay
    frequencyUnit,        // the largest frequency looks like another unit than the function's:
                          // above 100 where kHz are meant (with times in ms)
    resetBelowGrid,       // vre below vlb, the grid's lower end; detail: vlb
    resetAboveThreshold,  // vre above vth, the grid's top (vth and vre swapped?); detail: vth
    nanIndex,      // an index input held a NaN, which its int32 copy turned into 0
};

struct Suspect {
    int field = 0;         // which input, in the numbering of the core that found it
    int64_t entry = -1;    // first offending element of an array input (from 0); -1 for a scalar
    double value = 0.0;    // the value found there
    SuspectReason reason = SuspectReason::notFinite;
    double detail = 0.0;   // what the reason says it is
    int64_t more = 0;      // further offending elements of the same input for the same reason
};

// What one call found, in the order found. Each input appears once per
// reason: further offending elements only raise `more`.
struct SuspectList {
    static constexpr int capacity = 48;
    Suspect items[capacity];
    int count = 0;
};

// Notes one finding; a further element of an array input already noted for
// the same reason is only counted there.
inline void noteSuspect(SuspectList& list, int field, int64_t entry, double value, SuspectReason reason,
                        double detail = 0.0)
{
    for (int i = 0; i < list.count; ++i) {
        Suspect& noted = list.items[i];
        if (noted.field == field && noted.reason == reason && entry >= 0 && noted.entry >= 0) {
            noted.more = noted.more + 1;
            return;
        }
    }
    if (list.count == SuspectList::capacity)
        return;
    Suspect& s = list.items[list.count];
    s.field = field;
    s.entry = entry;
    s.value = value;
    s.reason = reason;
    s.detail = detail;
    s.more = 0;
    list.count = list.count + 1;
}
