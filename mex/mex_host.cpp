// The gateway layer's host port for MATLAB and Octave: errors, warnings,
// printed lines, memory, int32 copies and Ctrl-C through the MEX API.
#include <cstdint>

#include "host_port.h"
#include "mex.h"
#include "mex_host.h"

#if defined(HAVE_OCTAVE)
#include <octave/quit.h>
#endif

void hostRaise(const char* identifier, const char* message)
{
    mexErrMsgIdAndTxt(identifier, "%s", message);
    // The host's error call does not return (it unwinds or jumps out).
#if defined(__GNUC__)
    __builtin_unreachable();
#elif defined(_MSC_VER)
    __assume(0);
#endif
}

void hostWarn(const char* identifier, const char* message)
{
    mexWarnMsgIdAndTxt(identifier, "%s", message);
}

void hostPrint(const char* text)
{
    mexPrintf("%s", text);
#if defined(MATLAB_MEX_FILE)
    mexEvalString("drawnow;");  // the desktop shows printed text only then
#endif
}

void* hostAllocate(size_t bytes)
{
    return mxMalloc(bytes);
}

void hostRelease(void* block)
{
    mxFree(block);
}

bool hostInt32Copy(const Argument& a, const int32_t** copy)
{
    mxArray* in[1] = {const_cast<mxArray*>(static_cast<const mxArray*>(a.hostValue))};
    mxArray* out[1] = {nullptr};
    mexCallMATLAB(1, out, 1, in, "int32");
    const mxArray* made = out[0];
    if (made == nullptr || mxGetClassID(made) != mxINT32_CLASS || mxIsSparse(made) || mxIsComplex(made) ||
        mxGetNumberOfElements(made) != a.elements)
        return false;
    *copy = static_cast<const int32_t*>(mxGetData(made));
    return true;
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

void hostInterrupt()
{
#if defined(HAVE_OCTAVE)
    octave_quit();  // throws Octave's interrupt while the flag is up
#endif
}

int hostOutputCopies()
{
#if defined(HAVE_OCTAVE)
    return 2;
#else
    return 1;
#endif
}

#ifndef MATLAB_MEX_FILE
extern "C" void mexfilerequiredapiversion(uint32_t* buildRelease, uint32_t* targetApiVersion)
{
    *buildRelease = 0x2019A;
    *targetApiVersion = 0x07300000;
}
#endif
