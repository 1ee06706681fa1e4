/*
 * Lets a fixed number of threads meet by counting arrivals. The last to arrive zeroes the count
 * and raises the generation; the others spin, then sleep, until the generation differs from the
 * one they read.
 */
#include "step_barrier.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define EIF_SPIN_PAUSE() _mm_pause()
#else
#define EIF_SPIN_PAUSE() ((void)0)
#endif

namespace {

// About 0.1 ms of spinning (a pause is some 100 cycles) before a thread
// sleeps.
constexpr int32_t kSpins = 2000;

// True for the last arrival, which opens the barrier.
bool arrive(StepBarrier& barrier, uint32_t generation)
{
    if (barrier.arrived.fetch_add(1, std::memory_order_acq_rel) + 1 < barrier.parties)
        return false;
    // Zeroed before the generation moves: a released thread may arrive for the next meeting at
    // once, and its arrival would be wiped out.
    barrier.arrived.store(0, std::memory_order_relaxed);
    {
        // Without the mutex, a waiter between its test and its sleep would miss the wake-up.
        std::lock_guard<std::mutex> lock(barrier.mutex);
        barrier.generation.store(generation + 1, std::memory_order_release);
    }
    barrier.wake.notify_all();
    return true;
}

}  // namespace

void arriveAndWait(StepBarrier& barrier)
{
    // Read before arriving: afterwards the barrier may already have opened, and this thread would
    // wait for the next opening.
    const uint32_t generation = barrier.generation.load(std::memory_order_acquire);
    if (arrive(barrier, generation))
        return;
    for (int32_t spin = 0; spin < kSpins; ++spin) {
        if (barrier.generation.load(std::memory_order_acquire) != generation)
            return;
        EIF_SPIN_PAUSE();
    }
    std::unique_lock<std::mutex> lock(barrier.mutex);
    barrier.wake.wait(lock, [&] { return barrier.generation.load(std::memory_order_acquire) != generation; });
}

void arriveInPlaceOf(StepBarrier& barrier)
{
    arrive(barrier, barrier.generation.load(std::memory_order_acquire));
}
