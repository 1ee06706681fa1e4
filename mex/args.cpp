#include "args.h"

#include "int32_arith.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(HAVE_OCTAVE)
#include <octave/quit.h>
#endif

namespace {

// Text of the host's error call, long enough for every message of the toolkit.
constexpr int messageCapacity = 512;
constexpr int idCapacity = 96;

// What an input is when it holds no numbers (nullptr for every numeric class,
// logical and char), for the refusal messages.
const char* nonNumericKind(const mxArray* a)
{
    if (mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a))
        return nullptr;
    switch (mxGetClassID(a)) {
    case mxCELL_CLASS: return "a cell array";
    case mxSTRUCT_CLASS: return "a struct";
    case mxFUNCTION_CLASS: return "a function handle";
    default: return "of an unsupported class";
    }
}

// What a class check says the input is, for the refusal message.
const char* describeClass(const mxArray* a)
{
    if (mxIsSparse(a))
        return "sparse";
    if (mxIsComplex(a) && !mxIsDouble(a))
        return "complex";
    const char* kind = nonNumericKind(a);
    return kind != nullptr ? kind : mxGetClassName(a);
}

// What "int32" cannot convert; the host would refuse it with its own error.
const char* int32Obstacle(const mxArray* a)
{
    const char* kind = nonNumericKind(a);
    if (kind != nullptr)
        return kind;
    if (mxIsSparse(a))
        return "sparse";
    if (mxIsComplex(a))
        return "complex";
    return nullptr;
}

template <class T>
double firstAs(const mxArray* a)
{
    T x;
    std::memcpy(&x, mxGetData(a), sizeof x);
    return static_cast<double>(x);
}

// The first element of a full numeric, logical or char array of two or more
// elements, as the host's mxGetScalar converts it, but read from the data:
// Octave's mxGetScalar of such an array goes through its array-to-scalar
// conversion, which fails, naming no input, when the user has turned the
// warning Octave:array-to-scalar into an error.
double firstElementOfArray(const mxArray* a)
{
    switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: return mxGetPr(a)[0];
    case mxSINGLE_CLASS: return firstAs<float>(a);
    case mxINT8_CLASS: return firstAs<int8_t>(a);
    case mxUINT8_CLASS: return firstAs<uint8_t>(a);
    case mxINT16_CLASS: return firstAs<int16_t>(a);
    case mxUINT16_CLASS: return firstAs<uint16_t>(a);
    case mxINT32_CLASS: return firstAs<int32_t>(a);
    case mxUINT32_CLASS: return firstAs<uint32_t>(a);
    case mxINT64_CLASS: return firstAs<int64_t>(a);
    case mxUINT64_CLASS: return firstAs<uint64_t>(a);
    case mxLOGICAL_CLASS: return firstAs<uint8_t>(a) != 0 ? 1.0 : 0.0;
#if defined(HAVE_OCTAVE)
    case mxCHAR_CLASS: return firstAs<unsigned char>(a);  // Octave's mxChar is one byte
#else
    case mxCHAR_CLASS: return firstAs<uint16_t>(a);
#endif
    default: return mxGetScalar(a);
    }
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
    }
    return "internal";
}

namespace {

void formatId(char (&id)[idCapacity], const char* plugin, Reason reason)
{
    std::snprintf(id, sizeof id, "%s:%s", plugin, reasonId(reason));
}

}  // namespace

void warnCall(const char* plugin, Reason reason, const char* message)
{
    char id[idCapacity];
    formatId(id, plugin, reason);
    mexWarnMsgIdAndTxt(id, "%s", message);
}

namespace {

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
    mexErrMsgIdAndTxt(id, "%s", message);
    // The host's error call does not return (it unwinds or jumps out).
#if defined(__GNUC__)
    __builtin_unreachable();
#elif defined(_MSC_VER)
    __assume(0);
#endif
}

}  // namespace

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

void requireInputs(const char* plugin, int nrhs, int needed)
{
    if (nrhs < needed)
        failCall(plugin, Reason::notEnoughInputs, "%d %s needed, %d %s given", needed,
                 needed == 1 ? "input is" : "inputs are", nrhs, nrhs == 1 ? "was" : "were");
}

int32_t rows32(const mxArray* a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(mxGetM(a)));
}

int32_t cols32(const mxArray* a)
{
    return static_cast<int32_t>(static_cast<uint32_t>(mxGetN(a)));
}

bool eitherDimIs(const mxArray* a, int32_t n)
{
    return rows32(a) == n || cols32(a) == n;
}

bool bothDimsAre(const mxArray* a, int32_t n)
{
    return rows32(a) == n && cols32(a) == n;
}

const double* realDoubleData(const char* plugin, const mxArray* a, const char* name)
{
    if (!mxIsDouble(a) || mxIsSparse(a))
        failCall(plugin, Reason::notDouble, "%s must be a full double array; it is %s", name, describeClass(a));
    return mxGetPr(a);
}

double scalarInput(const char* plugin, const mxArray* a, const char* name)
{
    const char* kind = nonNumericKind(a);
    if (kind != nullptr)
        failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is %s", name, kind);
    if (mxIsEmpty(a))
        failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is empty", name);
    const size_t elements = mxGetNumberOfElements(a);
    if (elements == 1)
        return mxGetScalar(a);
    // The host reads a sparse array's first nonzero element, not its first.
    if (mxIsSparse(a))
        failCall(plugin, Reason::notScalar, "%s must be a numeric scalar; it is a sparse array of %zu elements", name,
                 elements);
    return firstElementOfArray(a);
}

int32_t truncatedScalarInput(const char* plugin, const mxArray* a, const char* name)
{
    return truncateToInt32(scalarInput(plugin, a, name));
}

const int32_t* int32Copy(const char* plugin, const mxArray* a, const char* name)
{
    const char* obstacle = int32Obstacle(a);
    if (obstacle != nullptr)
        failCall(plugin, Reason::notNumeric, "%s must be a real numeric array to convert to int32; it is %s", name,
                 obstacle);
    mxArray* in[1] = {const_cast<mxArray*>(a)};
    mxArray* out[1] = {nullptr};
    mexCallMATLAB(1, out, 1, in, "int32");
    const mxArray* copy = out[0];
    if (copy == nullptr || mxGetClassID(copy) != mxINT32_CLASS || mxIsSparse(copy) || mxIsComplex(copy) ||
        mxGetNumberOfElements(copy) != mxGetNumberOfElements(a))
        failCall(plugin, Reason::internal, "the host's int32 gave no full int32 copy of %s", name);
    return static_cast<const int32_t*>(mxGetData(copy));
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

void inputLabel(const InputSpec* specs, int position, char* label, int capacity)
{
    std::snprintf(label, static_cast<size_t>(capacity), "%s (input %d)", specs[position].name, position);
}

int32_t sizeRuleCount(const InputSpec& inputSpec, const TakenInput* taken)
{
    if (inputSpec.countInput == kNoCountInput)
        return inputSpec.plus;
    return wrapAdd32(taken[inputSpec.countInput].truncated, inputSpec.plus);
}

namespace {

void checkSize(const char* plugin, const InputSpec& inputSpec, const mxArray* a, const TakenInput* taken)
{
    const int32_t n = sizeRuleCount(inputSpec, taken);
    const bool passes = inputSpec.rule == SizeRule::either ? eitherDimIs(a, n)
                        : inputSpec.rule == SizeRule::both ? bothDimsAre(a, n)
                                                      : true;
    if (!passes)
        failCall(plugin, Reason::badSize, "%s", inputSpec.sizeMessage);
}

void takeInput(const char* plugin, const InputSpec* specs, int position, const mxArray* a, TakenInput& taken)
{
    char label[64];
    inputLabel(specs, position, label, sizeof label);
    switch (specs[position].taking) {
    case Taking::scalar:
        taken.scalar = scalarInput(plugin, a, label);
        break;
    case Taking::truncated:
        taken.scalar = scalarInput(plugin, a, label);
        taken.truncated = truncateToInt32(taken.scalar);
        break;
    case Taking::doubles:
        taken.doubles = realDoubleData(plugin, a, label);
        taken.elements = static_cast<int64_t>(mxGetNumberOfElements(a));
        break;
    case Taking::int32:
        taken.int32s = int32Copy(plugin, a, label);
        taken.elements = static_cast<int64_t>(mxGetNumberOfElements(a));
        break;
    case Taking::sizesOnly:
    case Taking::ignored:
        break;
    }
}

}  // namespace

void takeInputs(const char* plugin, const InputSpec* specs, int count, int nrhs, const mxArray* const prhs[],
                TakenInput* taken)
{
    requireInputs(plugin, nrhs, count);
    for (int k = 0; k < count; ++k) {
        takeInput(plugin, specs, k, prhs[k], taken[k]);
        if (!specs[k].checkedLast)
            checkSize(plugin, specs[k], prhs[k], taken);
    }
    for (int k = 0; k < count; ++k)
        if (specs[k].checkedLast)
            checkSize(plugin, specs[k], prhs[k], taken);
}

const volatile std::sig_atomic_t* hostInterruptFlag()
{
#if defined(HAVE_OCTAVE)
    // Raised (positive) by Octave's SIGINT handler itself. octave_signal_caught
    // would not do: it is raised for every signal Octave takes, SIGCHLD of a
    // finished child process among them.
    return &octave_interrupt_state;
#else
    return nullptr;
#endif
}

void passOnInterrupt(const char* plugin)
{
#if defined(HAVE_OCTAVE)
    octave_quit();  // throws Octave's interrupt while the flag is up
#endif
    failCall(plugin, Reason::interrupted, "interrupted");
}

#ifndef MATLAB_MEX_FILE
extern "C" void mexfilerequiredapiversion(uint32_t* buildRelease, uint32_t* targetApiVersion)
{
    *buildRelease = 0x2019A;
    *targetApiVersion = 0x07300000;
}
#endif
