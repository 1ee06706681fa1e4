// Outputs asked for, counts beyond 32 bits, the memory of a call, and the wording of the
// suspect-input warning.
#include "call_checks.h"

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "argument_reading.h"
#include "host_port.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Long enough for every finding of a full list (the text is cut beyond).
constexpr int warningCapacity = 4096;
// Holds a full plan: the opening takes at most 106 characters and each of the 8 parts at most 157
// (127 of description, 20 digits, 10 of wording), 1362 in all.
constexpr int outOfMemoryCapacity = 1536;

// A number as the caller would write it: NaN, Inf, -Inf, or up to 15 digits.
struct NumberText {
    // The longest "%.15g" text, such as -1.23456789012345e-308, has 22 characters.
    char text[32];
};
// Returned by value, so numberText(x).text written as an argument stays valid until that whole
// call has ended. The pointer must not be kept beyond it.
NumberText numberText(double x)
{
    NumberText t;
    if (std::isnan(x))
        std::snprintf(t.text, sizeof t.text, "NaN");
    else if (std::isinf(x))
        std::snprintf(t.text, sizeof t.text, x > 0 ? "Inf" : "-Inf");
    else
        std::snprintf(t.text, sizeof t.text, "%.15g", x);
    return t;
}

bool fitsInt32(double x)
{
    // Both bounds are exclusive and one beyond the int32 limits, since the value is truncated
    // later: 2147483647.9 passes as 2147483647. NaN fails both comparisons and so does not fit.
    return x > -2147483649.0 && x < 2147483648.0;
}

// Appends printf-style text at *used, never past capacity.
void append(char* buffer, int capacity, int* used, const char* format, ...) EIF_PRINTF_LIKE(4, 5);
void append(char* buffer, int capacity, int* used, const char* format, ...)
{
    // *used never exceeds capacity - 1, the place of the terminating zero. Once it is there, later
    // calls add nothing.
    if (*used >= capacity - 1)
        return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer + *used, static_cast<size_t>(capacity - *used), format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote, so the sum is clamped: with
    // capacity 4096, 4090 used and 20 wanted, *used becomes 4095. A negative return leaves it
    // unchanged.
    if (n > 0)
        *used = (*used + n < capacity - 1) ? *used + n : capacity - 1;
}

// One finding, as a clause of the warning.
void appendSuspect(char* buffer, int capacity, int* used, const Suspect& s, const char* name)
{
    const NumberText value = numberText(s.value);
    char input[96];
    // A negative entry means the finding concerns the input as a whole, so no entry number is
    // printed.
    if (s.entry >= 0)
        std::snprintf(input, sizeof input, "%s entry %" PRId64, name, s.entry);
    else
        std::snprintf(input, sizeof input, "%s", name);
    // s.value is the number complained about. s.detail is a second number whose meaning depends on
    // the reason, such as the truncated value for noSteps or vlb for resetBelowGrid, so a new
    // reason must agree with the code that fills it.
    switch (s.reason) {
    case SuspectReason::notFinite:
        append(buffer, capacity, used, "%s = %s is not finite", input, value.text);
        break;
    case SuspectReason::notPositive:
        append(buffer, capacity, used, "%s = %s is not positive", input, value.text);
        break;
    case SuspectReason::negative:
        append(buffer, capacity, used, "%s = %s is negative", input, value.text);
        break;
    case SuspectReason::beyond32Bits:
        append(buffer, capacity, used, "%s = %s lies beyond the 32-bit range of its truncation", input,
               value.text);
        break;
    case SuspectReason::noSteps:
        append(buffer, capacity, used, "%s = %s truncates to %s, so no time step is made", input, value.text,
               numberText(s.detail).text);
        break;
    case SuspectReason::emptyWindow:
        append(buffer, capacity, used,
               "%s = %s is not after Tburn: the rates divide by fix(T) - fix(Tburn) = %s ms", input, value.text,
               numberText(s.detail).text);
        break;
    case SuspectReason::singlePoint:
        append(buffer, capacity, used,
               "(vth - vlb)/dV = %s gives a grid of a single point, so nothing is integrated", value.text);
        break;
    case SuspectReason::resetOffGrid:
        append(buffer, capacity, used,
               "%s = %s lies within dV/100 of no grid point (the nearest is %s away), so the reset is never "
               "felt and the result is wrong: choose dV so that (vth - vre)/dV is a whole number",
               input, value.text, numberText(s.detail).text);
        break;
    case SuspectReason::stepsMissT:
        append(buffer, capacity, used,
               "%s = %s steps end at Nt*dt = %s ms, more than a step from T: pass Nt = round(T/dt)", input,
               value.text, numberText(s.detail).text);
        break;
    case SuspectReason::morePopulationEntries:
        append(buffer, capacity, used,
               "%s has %s elements for Npop = %s, and only the first Npop are read: one value per population",
               input, value.text, numberText(s.detail).text);
        break;
    case SuspectReason::delayBeyondRing:
        // The last number is the delay that takes effect: a delay of 12 with maxDelay = 10 acts as
        // 12 mod 11 = 1.
        append(buffer, capacity, used,
               "%s = %s is above maxDelay = %s, and delays are taken modulo maxDelay+1: it acts as %s", input,
               value.text, numberText(s.detail).text, numberText(std::fmod(s.value, s.detail + 1.0)).text);
        break;
    case SuspectReason::frequencyUnit:
        append(buffer, capacity, used,
               "%s = %s is above 100 cycles per time unit, which is 100 kHz with times in ms: frequencies "
               "go in as cycles per your time unit (100 Hz is 0.1 with ms)",
               input, value.text);
        break;
    case SuspectReason::resetBelowGrid:
        append(buffer, capacity, used,
               "%s = %s lies below vlb = %s, the lower end of the grid, so no grid point can be the reset: "
               "lower vlb",
               input, value.text, numberText(s.detail).text);
        break;
    case SuspectReason::resetAboveThreshold:
        append(buffer, capacity, used,
               "%s = %s lies above vth = %s, the threshold at the top of the grid, so no grid point can be "
               "the reset: are vth and vre swapped?",
               input, value.text, numberText(s.detail).text);
        break;
    case SuspectReason::nanIndex:
        append(buffer, capacity, used, "%s is NaN, which int32 turns into 0", input);
        break;
    }
    // Follows the clause whatever the reason was, so the clauses above must still read well with
    // it, as in "... is negative (and 3 more entries)".
    if (s.more > 0)
        append(buffer, capacity, used, " (and %" PRId64 " more %s)", s.more, s.more == 1 ? "entry" : "entries");
}

}  // namespace

void requireOutputs(const char* plugin, int nlhs, int outputs)
{
    // Asking for fewer outputs than there are, or for none, passes.
    if (nlhs > outputs)
        failCall(plugin, Reason::tooManyOutputs, "%s has %d output%s; %d were asked for", plugin, outputs,
                 outputs == 1 ? "" : "s", nlhs);
}

void refuseCountBeyond32Bits(const char* plugin, const char* name, double given, int32_t lo, int32_t hi)
{
    // Tests the double as given, because truncation turns anything out of range into INT32_MIN and
    // the message could no longer show what was passed. lo and hi serve only the wording here.
    if (!fitsInt32(given))
        failCall(plugin, Reason::badInput, "%s must lie in %d .. %d; it is %s", name, lo, hi, numberText(given).text);
}

void addMemory(MemoryPlan& plan, uint64_t elements, uint64_t elementBytes, const char* format, ...)
{
    // A full plan is left as it is, and a ninth part would be missing from the total. Capacity
    // must cover the parts of the largest call.
    if (plan.count == MemoryPlan::capacity)
        return;
    MemoryPart& part = plan.parts[plan.count];
    va_list args;
    va_start(args, format);
    // Cut to the 127 characters that fit in what. The byte count is kept apart and is not
    // affected.
    std::vsnprintf(part.what, sizeof part.what, format, args);
    va_end(args);
    part.bytes = elements * elementBytes;
    plan.count = plan.count + 1;
}

uint64_t hostMemoryLimit()
{
#if defined(_WIN32)
    MEMORYSTATUSEX status;
    // Windows requires the structure's size to be set before the call, which fails otherwise.
    status.dwLength = sizeof status;
    // UINT64_MAX stands for no known limit, and refuseBeyondMemory then refuses nothing.
    if (!GlobalMemoryStatusEx(&status))
        return UINT64_MAX;
    return static_cast<uint64_t>(status.ullTotalPhys);
#else
    // Starts at no limit and is only ever lowered, first to the physical memory and then to each
    // smaller process limit: 16 GiB of memory with a 4 GiB address-space limit gives 4 GiB.
    uint64_t limit = UINT64_MAX;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot tell, which must not reach the unsigned product. Both
    // factors are widened first so that it is formed in 64 bits.
    if (pages > 0 && pageSize > 0)
        limit = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    const int resources[] = {RLIMIT_AS, RLIMIT_DATA};
    for (int resource : resources) {
        struct rlimit r;
        if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY && static_cast<uint64_t>(r.rlim_cur) < limit)
            limit = static_cast<uint64_t>(r.rlim_cur);
    }
    return limit;
#endif
}

void refuseBeyondMemory(const char* plugin, const MemoryPlan& plan, uint64_t limit)
{
    uint64_t total = 0;
    for (int i = 0; i < plan.count; ++i)
        total = total + plan.parts[i].bytes;
    // A plan that needs exactly the limit passes.
    if (total <= limit)
        return;
    char message[outOfMemoryCapacity];
    int used = 0;
    append(message, outOfMemoryCapacity, &used,
           "the call needs %" PRIu64 " bytes, more than the %" PRIu64 " bytes this machine can hold:", total,
           limit);
    for (int i = 0; i < plan.count; ++i)
        if (plan.parts[i].bytes > 0)
            append(message, outOfMemoryCapacity, &used, "%s %s, %" PRIu64 " bytes", i == 0 ? "" : ";",
                   plan.parts[i].what, plan.parts[i].bytes);
    // The finished text goes in as an argument, so a percent sign in a description is not read as
    // a format.
    failCall(plugin, Reason::outOfMemory, "%s", message);
}

void warnSuspectInputs(const char* plugin, const SuspectList& found, const char* const names[])
{
    if (found.count == 0)
        return;
    // In the order of the inputs, whatever order they were found in.
    int order[SuspectList::capacity];
    // An insertion sort of indices, since found is const. The strict comparison keeps findings of
    // one field in the order they were found: fields 5, 2, 5 give the order 1, 0, 2.
    for (int i = 0; i < found.count; ++i) {
        int j = i;
        while (j > 0 && found.items[order[j - 1]].field > found.items[i].field) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
    char message[warningCapacity];
    int used = 0;
    append(message, warningCapacity, &used, "%s cannot describe a neuron or a run, so the results may mean nothing: ",
           found.count == 1 ? "this input" : "these inputs");
    for (int i = 0; i < found.count; ++i) {
        if (i > 0)
            append(message, warningCapacity, &used, "; ");
        const Suspect& s = found.items[order[i]];
        // names is indexed by field, not by position in the list, so it needs an entry for every
        // field a finding can carry.
        appendSuspect(message, warningCapacity, &used, s, names[s.field]);
    }
    warnCall(plugin, Reason::suspectInput, message);
}

void noteNaNIndices(SuspectList& found, int field, const Argument& a)
{
    if (a.sparse || a.complex)
        return;  // refused before
    // Only floating-point classes can hold a NaN, so integer, logical and char arrays are not
    // scanned.
    if (a.kind != ArgumentClass::doubles && a.kind != ArgumentClass::single)
        return;
    for (uint64_t k = 0; k < a.elements; ++k) {
        const double x = elementAsDouble(a, k);
        if (std::isnan(x))
            noteSuspect(found, field, static_cast<int64_t>(k), x, SuspectReason::nanIndex);
    }
}
