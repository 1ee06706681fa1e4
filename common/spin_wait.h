// Waiting for another thread of the same call by spinning: a pause between
// tests while the wait is expected to be short, then the core yielded
// between tests, so that a machine with more threads than free cores does
// not collapse under spinning.
#pragma once

#include <cstdint>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Tests ready() up to `spins` times, with a pause between; whether it held.
template <class Ready>
inline bool spinFor(int32_t spins, const Ready& ready)
{
    for (int32_t spin = 0; spin < spins; ++spin) {
        if (ready())
            return true;
        spinPause();
    }
    return ready();
}

// Until ready(): `spins` tests with a pause between, then the core yielded
// between tests.
template <class Ready>
inline void spinUntil(int32_t spins, const Ready& ready)
{
    if (spinFor(spins, ready))
        return;
    while (!ready())
        std::this_thread::yield();
}
