// The worker pool both cores share: every item of every phase done exactly
// once, by owned and by ordered items, whatever the number of threads and of
// items; helpers that take items while the calling thread is still busy;
// stops with and without phases.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "worker_pool.h"

namespace {

// Counts per item how often it was done, and on which thread each was.
struct Tally {
    std::vector<std::atomic<int32_t>> doneCount;
    std::vector<std::atomic<int32_t>> doneBy;
    explicit Tally(int32_t items) : doneCount(static_cast<size_t>(items)), doneBy(static_cast<size_t>(items)) {}
};

void countItem(void* context, int32_t item, int32_t thread)
{
    Tally& tally = *static_cast<Tally*>(context);
    tally.doneCount[static_cast<size_t>(item)].fetch_add(1, std::memory_order_relaxed);
    tally.doneBy[static_cast<size_t>(item)].store(thread, std::memory_order_relaxed);
}

TEST(WorkerPool, EveryItemOfEveryPhaseIsDoneOnce)
{
    struct Case {
        int32_t threads;
        int32_t items;
        bool owned;
    };
    // Fewer items than threads, as many, many more; owners and order; more
    // threads than this machine may have cores.
    const Case cases[] = {{1, 5, false}, {1, 5, true},    {2, 0, false}, {2, 1, true},   {3, 3, true},
                          {4, 8, true},  {4, 1000, false}, {7, 14, true}, {7, 333, false}, {32, 64, true},
                          {32, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, " << c.items << " items, owned " << c.owned);
        WorkerPool pool;
        startWorkerPool(pool, c.threads, c.owned ? c.items : 0);
        for (int phase = 0; phase < 200; ++phase) {
            Tally tally(c.items);
            runPhase(pool, countItem, &tally, c.items, c.owned);
            for (int32_t i = 0; i < c.items; ++i) {
                ASSERT_EQ(tally.doneCount[static_cast<size_t>(i)].load(), 1) << "phase " << phase << " item " << i;
                const int32_t by = tally.doneBy[static_cast<size_t>(i)].load();
                ASSERT_TRUE(by >= 0 && by < c.threads) << by;
            }
        }
        stopWorkerPool(pool);
    }
}

// Phases of owned and of ordered items in turn, as the simulator's step
// publishes them, on the same pool.
TEST(WorkerPool, OwnedAndOrderedPhasesInTurn)
{
    WorkerPool pool;
    startWorkerPool(pool, 5, 10);
    for (int phase = 0; phase < 500; ++phase) {
        const bool owned = phase % 3 != 1;
        const int32_t items = owned ? 10 : 37 + phase % 5;
        Tally tally(items);
        runPhase(pool, countItem, &tally, items, owned);
        for (int32_t i = 0; i < items; ++i)
            ASSERT_EQ(tally.doneCount[static_cast<size_t>(i)].load(), 1) << "phase " << phase << " item " << i;
    }
}

// Items in order go to the helpers while the calling thread, between
// publishing the phase and joining it, does something else (the simulator
// draws the words the items test meanwhile).
struct Waiting {
    std::atomic<int32_t> doneByHelpers{0};
    std::atomic<bool> released{false};
};

void helperItem(void* context, int32_t, int32_t thread)
{
    Waiting& waiting = *static_cast<Waiting*>(context);
    if (thread != 0)
        waiting.doneByHelpers.fetch_add(1, std::memory_order_acq_rel);
}

TEST(WorkerPool, HelpersTakeItemsWhileTheCallingThreadIsBusy)
{
    WorkerPool pool;
    startWorkerPool(pool, 3, 0);
    if (pool.helpers.empty())
        GTEST_SKIP() << "no helper thread could be started";
    Waiting waiting;
    const uint32_t phase = publishPhase(pool, helperItem, &waiting, 50, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waiting.doneByHelpers.load(std::memory_order_acquire) < 50 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_EQ(waiting.doneByHelpers.load(), 50);
    finishPhase(pool, phase);
}

TEST(WorkerPool, StopsWithoutAnyPhaseAndTwice)
{
    for (int32_t threads : {1, 2, 8}) {
        WorkerPool pool;
        startWorkerPool(pool, threads, 4);
        stopWorkerPool(pool);
        stopWorkerPool(pool);
        EXPECT_TRUE(pool.helpers.empty());
    }
    // Left to the pool's end.
    WorkerPool pool;
    startWorkerPool(pool, 4, 0);
    Tally tally(9);
    runPhase(pool, countItem, &tally, 9, false);
    EXPECT_EQ(tally.doneCount[8].load(), 1);
}

}  // namespace
