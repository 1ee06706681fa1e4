// The host's stop request (Ctrl-C): a flag it raises asynchronously, from a
// signal handler or another of its threads, that the cores read with an
// atomic load, so that any thread of a call may read it without a race.
#pragma once

#include <csignal>

// Whether the flag is raised (positive); never, without a flag.
inline bool stopRaised(const volatile std::sig_atomic_t* flag)
{
    if (flag == nullptr)
        return false;
#if defined(__GNUC__)
    return __atomic_load_n(flag, __ATOMIC_RELAXED) > 0;
#else
    return *flag > 0;
#endif
}

// Raises the flag as the host would, with an atomic store: for tests and
// hosts of this project's own that stop a call from another thread.
inline void raiseStop(volatile std::sig_atomic_t* flag)
{
#if defined(__GNUC__)
    __atomic_store_n(flag, 1, __ATOMIC_RELAXED);
#else
    *flag = 1;
#endif
}
