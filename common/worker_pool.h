// A pool of threads kept for one call of a core, shared by the simulator's
// step on several threads and the analyses' groups of frequencies. The
// calling thread publishes a phase as a number of items of work, takes items
// itself like every other thread, and then waits until every item is done.
// It never waits for a thread that holds no item: a thread the system has
// taken off its core holds up a phase only if it was in the middle of an
// item, and the others do the rest of the phase without it.
//
// A helper waiting for the next phase spins for a short while (the next one
// is usually microseconds away), then sleeps.
#pragma once

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "spin_wait.h"

// Item `item` of a phase, on thread `thread` (0: the calling one).
using PhaseWork = void (*)(void* context, int32_t item, int32_t thread);

// The latest phase and the next of its items not yet taken, in phases whose
// items go in order; replaced as one, so that an item is taken only while its
// phase is the latest.
struct NextItem {
    uint32_t phase;
    int32_t item;
};

// The last phase in which an item with owners was taken, on a cache line of
// its own: each thread claims its own item first, all at once.
struct alignas(64) ItemClaim {
    std::atomic<uint32_t> phase{0};
};

// The fields the calling thread writes at each phase, those every thread
// writes, and those only read while a phase runs sit on cache lines of
// their own: a line written by one thread must be fetched again by every
// other that reads it, which costs more than the short items of a phase.
struct WorkerPool {
    int32_t threads = 1;  // that own items: the calling thread and its helpers, as asked
    std::vector<std::thread> helpers;
    alignas(64) std::atomic<uint32_t> phase{0};  // the latest published
    std::atomic<NextItem> next{NextItem{0, 0}};
    // A phase's items and whether they have owners, at the phase's parity: a
    // thread still taking items of the last phase reads that phase's own.
    std::atomic<int32_t> items[2] = {{0}, {0}};
    std::atomic<bool> owned[2] = {{false}, {false}};
    // What the items of the latest phase do; written before it is published
    // and read only by a thread that holds one of its items.
    PhaseWork work = nullptr;
    void* context = nullptr;
    alignas(64) std::atomic<int32_t> done{0};  // items of the latest phase done
    alignas(64) std::atomic<int32_t> sleepers{0};
    std::atomic<bool> quit{false};
    std::mutex mutex;
    std::condition_variable wake;
    // For phases whose items have owners: per item, the last phase in which
    // it was taken.
    std::unique_ptr<ItemClaim[]> claims;
    int32_t claimable = 0;  // entries in claims

    WorkerPool() = default;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();
};

// Room for phases of up to `ownedItems` items with owners, then helpers
// for `threads` threads in all, as many as the system starts (their items
// go to the others). Throws only when the room cannot be had.
void startWorkerPool(WorkerPool& pool, int32_t threads, int32_t ownedItems);
// Stops the helpers and joins them (also when there are none).
void stopWorkerPool(WorkerPool& pool);

// The calling thread, once what the items read is written: a new phase of
// `items` items (at most INT32_MAX) done by work(context, item, thread).
// With owned, thread w owns items w, w + threads, ... and takes those first,
// so that a thread mostly works on the same data phase after phase and finds
// it in its caches (at most ownedItems of startWorkerPool); else items go in
// order. Returns its number.
uint32_t publishPhase(WorkerPool& pool, PhaseWork work, void* context, int32_t items, bool owned);
// The calling thread takes items of `phase` until none is left, then waits
// until every item of it is done.
void finishPhase(WorkerPool& pool, uint32_t phase);
// publishPhase, then finishPhase.
void runPhase(WorkerPool& pool, PhaseWork work, void* context, int32_t items, bool owned);

// ---- definitions (the header is the whole pool: both cores compile it in) ----

namespace worker_pool_detail {

// About 0.1 ms of spinning (a pause is some 100 cycles) before a helper
// sleeps; the calling thread, whose core has nothing else to do meanwhile,
// spins ten times longer for the last items of a phase.
constexpr int32_t kSpins = 2000;

// Takes item i for phase, if no thread has taken it in that phase or a
// later one: a claim never goes back, or a thread held up in an old phase
// could undo the claim of the new one and have the item done twice.
inline bool claim(WorkerPool& pool, int32_t i, uint32_t phase)
{
    std::atomic<uint32_t>& claimed = pool.claims[i].phase;
    uint32_t last = claimed.load(std::memory_order_relaxed);
    while (static_cast<int32_t>(phase - last) > 0) {
        if (claimed.compare_exchange_weak(last, phase, std::memory_order_acq_rel, std::memory_order_relaxed))
            return true;
    }
    return false;
}

// An item with owners: thread w's own first, then any.
inline int32_t takeOwnedItem(WorkerPool& pool, uint32_t phase, int32_t items, int32_t w)
{
    // A thread held up in an old phase may read the count of a later phase
    // that uses the same slot, items in order and more of them than there
    // is room to claim: it never claims past the room (and its claim,
    // naming the old phase, is left below).
    const int32_t room = items < pool.claimable ? items : pool.claimable;
    int32_t taken = -1;
    for (int32_t i = w; i < room && taken < 0; i += pool.threads) {
        if (claim(pool, i, phase))
            taken = i;
    }
    for (int32_t i = 0; i < room && taken < 0; ++i) {
        if (claim(pool, i, phase))
            taken = i;
    }
    // A thread that was held up may claim an item after its phase is over
    // (one not yet taken in the new phase): it then leaves it, and the claim,
    // naming the old phase, keeps no one from taking the item in the new
    // one. While an item taken in time is not done, the phase cannot end.
    if (taken >= 0 && pool.phase.load(std::memory_order_acquire) != phase)
        return -1;
    return taken;
}

// An item in order: the next one, while `phase` is the latest.
inline int32_t takeNextItem(WorkerPool& pool, uint32_t phase, int32_t items)
{
    NextItem next = pool.next.load(std::memory_order_acquire);
    for (;;) {
        if (next.phase != phase || next.item >= items)
            return -1;
        const NextItem after{phase, next.item + 1};
        if (pool.next.compare_exchange_weak(next, after, std::memory_order_acq_rel, std::memory_order_acquire))
            return next.item;
    }
}

// Thread w: an item of `phase` that no thread has taken, or -1 when there is
// none (or that phase is over).
inline int32_t takeItem(WorkerPool& pool, uint32_t phase, int32_t w)
{
    const int32_t items = pool.items[phase & 1].load(std::memory_order_acquire);
    const bool owned = pool.owned[phase & 1].load(std::memory_order_acquire);
    // A thread held up until the phase after next has been published may have
    // read that phase's count and kind, which share this parity (a count of
    // items in order can exceed the claims): once its own phase is over it
    // has nothing to take. Read after them, the latest phase shows whether
    // they are its own.
    if (pool.phase.load(std::memory_order_acquire) != phase)
        return -1;
    if (owned)
        return takeOwnedItem(pool, phase, items, w);
    return takeNextItem(pool, phase, items);
}

// Thread w takes items of `phase` until none is left.
inline void takeItems(WorkerPool& pool, uint32_t phase, int32_t w)
{
    for (int32_t i; (i = takeItem(pool, phase, w)) >= 0;) {
        pool.work(pool.context, i, w);
        pool.done.fetch_add(1, std::memory_order_release);
    }
}

// A helper: waits until a phase after `seen` is published; returns the
// latest one.
inline uint32_t awaitNextPhase(WorkerPool& pool, uint32_t seen)
{
    const auto published = [&] { return pool.phase.load(std::memory_order_acquire) != seen; };
    if (spinFor(kSpins, published))
        return pool.phase.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(pool.mutex);
    pool.sleepers.fetch_add(1, std::memory_order_seq_cst);
    pool.wake.wait(lock, [&] { return pool.phase.load(std::memory_order_seq_cst) != seen; });
    pool.sleepers.fetch_sub(1, std::memory_order_relaxed);
    return pool.phase.load(std::memory_order_acquire);
}

// A helper thread: the items of every phase it finds, until the pool stops.
inline void helpWith(WorkerPool& pool, int32_t w)
{
    for (uint32_t seen = 0;;) {
        seen = awaitNextPhase(pool, seen);
        if (pool.quit.load(std::memory_order_acquire))
            return;
        takeItems(pool, seen, w);
    }
}

}  // namespace worker_pool_detail

inline WorkerPool::~WorkerPool()
{
    stopWorkerPool(*this);
}

inline void startWorkerPool(WorkerPool& pool, int32_t threads, int32_t ownedItems)
{
    assert(pool.helpers.empty() && threads >= 1 && ownedItems >= 0);
    if (ownedItems > 0)
        pool.claims.reset(new ItemClaim[static_cast<size_t>(ownedItems)]());
    pool.claimable = ownedItems;
    pool.threads = threads;
    try {
        pool.helpers.reserve(static_cast<size_t>(threads - 1));
        for (int32_t w = 1; w < threads; ++w)
            pool.helpers.emplace_back(worker_pool_detail::helpWith, std::ref(pool), w);
    } catch (...) {
        // Fewer helpers than asked: the items are shared by those there are.
    }
}

inline void stopWorkerPool(WorkerPool& pool)
{
    if (pool.helpers.empty())
        return;
    pool.quit.store(true, std::memory_order_release);
    publishPhase(pool, nullptr, nullptr, 0, false);
    for (std::thread& helper : pool.helpers)
        helper.join();
    pool.helpers.clear();
}

inline uint32_t publishPhase(WorkerPool& pool, PhaseWork work, void* context, int32_t items, bool owned)
{
    assert(items >= 0 && (!owned || items <= pool.claimable));
    const uint32_t phase = pool.phase.load(std::memory_order_relaxed) + 1;
    // Every item of the last phase is done, so no thread counts into this,
    // nor reads what the last phase's items read.
    pool.done.store(0, std::memory_order_relaxed);
    pool.work = work;
    pool.context = context;
    pool.items[phase & 1].store(items, std::memory_order_release);
    pool.owned[phase & 1].store(owned, std::memory_order_release);
    pool.next.store(NextItem{phase, 0}, std::memory_order_release);
    // Sequentially consistent with the sleepers' count, so that a helper
    // going to sleep either sees this phase or is seen here.
    pool.phase.store(phase, std::memory_order_seq_cst);
    if (pool.sleepers.load(std::memory_order_seq_cst) > 0) {
        { std::lock_guard<std::mutex> lock(pool.mutex); }
        pool.wake.notify_all();
    }
    return phase;
}

inline void finishPhase(WorkerPool& pool, uint32_t phase)
{
    worker_pool_detail::takeItems(pool, phase, 0);
    const int32_t items = pool.items[phase & 1].load(std::memory_order_relaxed);
    // Only a helper in the middle of an item is waited for.
    spinUntil(10 * worker_pool_detail::kSpins, [&] { return pool.done.load(std::memory_order_acquire) >= items; });
}

inline void runPhase(WorkerPool& pool, PhaseWork work, void* context, int32_t items, bool owned)
{
    finishPhase(pool, publishPhase(pool, work, context, items, owned));
}
