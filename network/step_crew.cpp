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

constexpr uint64_t kOwned = uint64_t{1} << 31;

// Takes item i for phase, if no thread has taken it in that phase or a
// later one: a claim never goes back, or a thread held up in an old phase
// could undo the claim of the new one and have the item done twice.
bool claim(StepCrew& crew, int32_t i, uint32_t phase)
{
    uint32_t last = crew.claims[i].load(std::memory_order_relaxed);
    while (static_cast<int32_t>(phase - last) > 0) {
        if (crew.claims[i].compare_exchange_weak(last, phase, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

// An item with owners: thread w's own first, then any.
int32_t takeOwnedItem(StepCrew& crew, uint32_t phase, int32_t items, int32_t w)
{
    assert(items <= crew.claimable);
    int32_t taken = -1;
    for (int32_t i = w; i < items && taken < 0; i += crew.threads) {
        if (claim(crew, i, phase))
            taken = i;
    }
    for (int32_t i = 0; i < items && taken < 0; ++i) {
        if (claim(crew, i, phase))
            taken = i;
    }
    // A thread that was held up may claim an item after its phase is over
    // (one not yet taken in the new phase): it then leaves it, and the claim,
    // naming the old phase, keeps no one from taking the item in the new
    // one. While an item taken in time is not done, the phase cannot end.
    if (taken >= 0 && crew.phase.load(std::memory_order_acquire) != phase)
        return -1;
    return taken;
}

}  // namespace

void prepareCrew(StepCrew& crew, int32_t owned, int32_t threads)
{
    crew.claims.reset(new std::atomic<uint32_t>[static_cast<size_t>(owned)]());
    crew.claimable = owned;
    crew.threads = threads;
}

uint32_t publishPhase(StepCrew& crew, int32_t items, bool owned)
{
    assert(items >= 0 && items <= kMaxPhaseItems && (!owned || items <= crew.claimable));
    const uint32_t phase = crew.phase.load(std::memory_order_relaxed) + 1;
    // Every item of the last phase is done, so no thread counts into this.
    crew.done.store(0, std::memory_order_relaxed);
    crew.work.store((static_cast<uint64_t>(phase) << 32) | (owned ? kOwned : 0) |
                        (static_cast<uint64_t>(items) << 16),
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

int32_t takeItem(StepCrew& crew, uint32_t phase, int32_t w)
{
    uint64_t work = crew.work.load(std::memory_order_acquire);
    for (;;) {
        // The whole word is compared: an item of this phase is taken only
        // while this phase is the latest.
        if (static_cast<uint32_t>(work >> 32) != phase)
            return -1;
        const int32_t items = static_cast<int32_t>((work >> 16) & 0x7FFF);
        if (work & kOwned)
            return takeOwnedItem(crew, phase, items, w);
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
    // Only a helper in the middle of an item is waited for: spin (longer
    // than a helper waiting for work: this thread's core has nothing else to
    // do meanwhile), then let that helper have this core if it shares it.
    for (int32_t spin = 0; crew.done.load(std::memory_order_acquire) < items; ++spin) {
        if (spin < 10 * kSpins)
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
