// The identifiers of the reasons a call ends or warns, and their hand-over to the host.
#include "refusal.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "host_port.h"

namespace {

// Text of the host's error call, long enough for every message of the toolkit.
constexpr int messageCapacity = 512;
constexpr int idCapacity = 96;

void formatId(char (&id)[idCapacity], const char* plugin, Reason reason)
{
    std::snprintf(id, sizeof id, "%s:%s", plugin, reasonId(reason));
}

// Ends the call with identifier "<plugin>:<reason>", or "<plugin>:<reason><Name>"
// for an option, and the message formatted from `args`. Like verr(3), it never
// returns to the variadic caller, which therefore has no va_end to reach.
[[noreturn]] void failWith(const char* plugin, Reason reason, const char* option, const char* format, va_list args)
{
    char id[idCapacity];
    if (option == nullptr || option[0] == '\0') {
        formatId(id, plugin, reason);
    } else {
        // The option's name with its first letter in upper case: badSeed.
        const bool lower = option[0] >= 'a' && option[0] <= 'z';
        const char first = lower ? static_cast<char>(option[0] - 'a' + 'A') : option[0];
        std::snprintf(id, sizeof id, "%s:%s%c%s", plugin, reasonId(reason), first, option + 1);
    }
    char message[messageCapacity];
    std::vsnprintf(message, sizeof message, format, args);
    hostRaise(id, message);
}

}  // namespace

const char* reasonId(Reason reason)
{
    switch (reason) {
    case Reason::notEnoughInputs: return "notEnoughInputs";
    case Reason::notDouble: return "notDouble";
    case Reason::notScalar: return "notScalar";
    case Reason::notNumeric: return "notNumeric";
    case Reason::badSize: return "badSize";
    case Reason::badInput: return "badInput";
    case Reason::badGrid: return "badGrid";
    case Reason::vtInit: return "vtInit";
    case Reason::maxSpikes: return "maxSpikes";
    case Reason::outOfMemory: return "outOfMemory";
    case Reason::internal: return "internal";
    case Reason::interrupted: return "interrupted";
    case Reason::unknownOption: return "unknownOption";
    case Reason::badOption: return "bad";
    case Reason::missingOption: return "missing";
    case Reason::tooManyOutputs: return "tooManyOutputs";
    case Reason::suspectInput: return "suspectInput";
    case Reason::badShape: return "badShape";
    case Reason::badInputOption: return "badInputOption";
    case Reason::badInputSize: return "badInputSize";
    case Reason::badInputValue: return "badInputValue";
    case Reason::badRecordNeuron: return "badRecordNeuron";
    case Reason::badRecordEvery: return "badRecordEvery";
    }
    return "internal";
}

void failCall(const char* plugin, Reason reason, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    failWith(plugin, reason, nullptr, format, args);
}

void failOptionCall(const char* plugin, Reason reason, const char* option, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    failWith(plugin, reason, option, format, args);
}

void warnCall(const char* plugin, Reason reason, const char* message)
{
    char id[idCapacity];
    formatId(id, plugin, reason);
    hostWarn(id, message);
}

void noteCoreFault(CoreFault& fault, const std::exception& e)
{
    fault.kind = dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? CoreFaultKind::outOfMemory
                                                                    : CoreFaultKind::otherException;
    std::snprintf(fault.what, sizeof fault.what, "%s", e.what());
}

void failOnCoreFault(const char* plugin, const CoreFault& fault)
{
    if (fault.kind == CoreFaultKind::outOfMemory)
        failCall(plugin, Reason::outOfMemory, "out of memory");
    if (fault.kind == CoreFaultKind::otherException)
        failCall(plugin, Reason::internal, "internal error: %s", fault.what);
}

void passOnInterruptIfRaised(const char* plugin)
{
    const volatile std::sig_atomic_t* flag = hostInterruptFlag();
    if (flag != nullptr && *flag > 0)
        passOnInterrupt(plugin);
}

void passOnInterrupt(const char* plugin)
{
    hostInterrupt();
    failCall(plugin, Reason::interrupted, "interrupted");
}
