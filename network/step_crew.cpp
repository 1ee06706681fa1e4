#include "step_crew.h"

#include <cassert>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define EIF_SPIN_PAUSE() _mm_pause()
#else
#define EIF_SPIN_PAUSE() ((void)0)
#endif

namespace {

// About 0.1 ms of spinning (a pause is some 100 cycles) before a helper
// sleeps.
constexpr int32_t kSpins = 2000;

}  // namespace

uint32_t publishPhase(StepCrew& crew, int32_t items)
{
    assert(items >= 0 && items <= kMaxPhaseItems);
    const uint32_t phase = crew.phase.load(std::memory_order_relaxed) + 1;
    // Every item of the last phase is done, so no thread counts into this.
    crew.done.store(0, std::memory_order_relaxed);
    crew.work.store((static_cast<uint64_t>(phase) << 32) | (static_cast<uint64_t>(items) << 16),
                    std::memory_order_release);
    // Sequentially consistent with the sleepers' count, so that a helper
    // going to sleep either sees this phase or is seen here.
    crew.phase.store(phase, std::memory_order_seq_cst);
    if (crew.sleepers.load(std::memory_order_seq_cst) > 0) {
        { std::lock_guard<std::mutex> lock(crew.mutex); }
        crew.wake.notify_all();
    }
    return phase;
}

int32_t takeItem(StepCrew& crew, uint32_t phase)
{
    uint64_t work = crew.work.load(std::memory_order_acquire);
    for (;;) {
        // The whole word is compared: an item of this phase is taken only
        // while this phase is the latest.
        if (static_cast<uint32_t>(work >> 32) != phase)
            return -1;
        const int32_t items = static_cast<int32_t>((work >> 16) & 0xFFFF);
        const int32_t next = static_cast<int32_t>(work & 0xFFFF);
        if (next >= items)
            return -1;
        if (crew.work.compare_exchange_weak(work, work + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return next;
    }
}

void itemDone(StepCrew& crew)
{
    crew.done.fetch_add(1, std::memory_order_release);
}

void awaitItemsDone(StepCrew& crew, int32_t items)
{
    // Only a helper in the middle of an item is waited for: spin, then let
    // it have this core if it shares it.
    for (int32_t spin = 0; crew.done.load(std::memory_order_acquire) < items; ++spin) {
        if (spin < kSpins)
            EIF_SPIN_PAUSE();
        else
            std::this_thread::yield();
    }
}

uint32_t awaitNextPhase(StepCrew& crew, uint32_t seen)
{
    for (int32_t spin = 0; spin < kSpins; ++spin) {
        const uint32_t phase = crew.phase.load(std::memory_order_acquire);
        if (phase != seen)
            return phase;
        EIF_SPIN_PAUSE();
    }
    std::unique_lock<std::mutex> lock(crew.mutex);
    crew.sleepers.fetch_add(1, std::memory_order_seq_cst);
    crew.wake.wait(lock, [&] { return crew.phase.load(std::memory_order_seq_cst) != seen; });
    crew.sleepers.fetch_sub(1, std::memory_order_relaxed);
    return crew.phase.load(std::memory_order_acquire);
}
