// Where the threads of a run meet between the phases of a time step. A
// thread that arrives early spins for a short while (the other threads are
// usually microseconds away), then sleeps, so that a machine with more
// threads than free cores does not collapse under spinning.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct StepBarrier {
    int32_t parties = 1;
    std::atomic<int32_t> arrived{0};
    std::atomic<uint32_t> generation{0};
    std::mutex mutex;
    std::condition_variable wake;
};

// Waits until all parties have arrived.
void arriveAndWait(StepBarrier& barrier);
// Counts as an arrival without waiting: for a party that will never come.
void arriveInPlaceOf(StepBarrier& barrier);
