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

void failCall(const char* plugin, const char* reason, const char* format, ...)
{
    char id[idCapacity];
    std::snprintf(id, sizeof id, "%s:%s", plugin, reason);
    char message[messageCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    mexErrMsgIdAndTxt(id, "%s", message);
    // The host's error call does not return (it unwinds or jumps out).
#if defined(__GNUC__)
    __builtin_unreachable();
#elif defined(_MSC_VER)
    __assume(0);
#endif
}

void requireInputs(const char* plugin, int nrhs, int needed)
{
    if (nrhs < needed)
        failCall(plugin, "notEnoughInputs", "%d inputs are needed, %d were given", needed, nrhs);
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
        failCall(plugin, "notDouble", "%s must be a full double array; it is %s", name, describeClass(a));
    return mxGetPr(a);
}

double scalarInput(const char* plugin, const mxArray* a, const char* name)
{
    const char* kind = nonNumericKind(a);
    if (kind != nullptr)
        failCall(plugin, "notScalar", "%s must be a numeric scalar; it is %s", name, kind);
    if (mxIsEmpty(a))
        failCall(plugin, "notScalar", "%s must be a numeric scalar; it is empty", name);
    const size_t elements = mxGetNumberOfElements(a);
    if (elements == 1)
        return mxGetScalar(a);
    // The host reads a sparse array's first nonzero element, not its first.
    if (mxIsSparse(a))
        failCall(plugin, "notScalar", "%s must be a numeric scalar; it is a sparse array of %zu elements", name,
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
        failCall(plugin, "notNumeric", "%s must be a real numeric array to convert to int32; it is %s", name,
                 obstacle);
    mxArray* in[1] = {const_cast<mxArray*>(a)};
    mxArray* out[1] = {nullptr};
    mexCallMATLAB(1, out, 1, in, "int32");
    const mxArray* copy = out[0];
    if (copy == nullptr || mxGetClassID(copy) != mxINT32_CLASS || mxIsSparse(copy) || mxIsComplex(copy) ||
        mxGetNumberOfElements(copy) != mxGetNumberOfElements(a))
        failCall(plugin, "internal", "the host's int32 gave no full int32 copy of %s", name);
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
        failCall(plugin, "outOfMemory", "out of memory");
    if (fault.kind == CoreFaultKind::otherException)
        failCall(plugin, "internal", "internal error: %s", fault.what);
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
    failCall(plugin, "interrupted", "interrupted");
}

#ifndef MATLAB_MEX_FILE
extern "C" void mexfilerequiredapiversion(uint32_t* buildRelease, uint32_t* targetApiVersion)
{
    *buildRelease = 0x2019A;
    *targetApiVersion = 0x07300000;
}
#endif
