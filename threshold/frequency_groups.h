// The analyses' frequencies in groups of kLaneFrequencies on the threads of
// one call: a worker pool (worker_pool.h) kept for the call, each group an
// item of one phase.
#pragma once

#include <cstdint>

#include "frequency_lanes.h"
#include "worker_pool.h"

// Runs work(first) for first = 0, kLaneFrequencies, 2*kLaneFrequencies, ...
// below count on up to `threads` threads, the calling one among them; each
// group is swept as on one thread, so the bits do not depend on who sweeps
// it. The threads take the next group not yet taken, so one that starts
// late (or cannot be started) leaves its share to the others, and a thread
// is started only for two groups or more: a start costs about as much as a
// small group. Every thread is joined before it returns.
template <typename Work>
void forEachGroup(int32_t count, int32_t threads, const Work& work)
{
    const int64_t groups = (static_cast<int64_t>(count) + kLaneFrequencies - 1) / kLaneFrequencies;
    const int64_t most = groups / 2 > 1 ? groups / 2 : 1;
    const int64_t workers = threads < most ? (threads > 1 ? threads : 1) : most;
    if (workers <= 1) {
        for (int64_t g = 0; g < groups; ++g)
            work(static_cast<int32_t>(g * kLaneFrequencies));
        return;
    }
    const PhaseWork group = [](void* context, int32_t g, int32_t) {
        (*static_cast<const Work*>(context))(g * kLaneFrequencies);
    };
    WorkerPool pool;
    startWorkerPool(pool, static_cast<int32_t>(workers), 0);
    runPhase(pool, group, const_cast<Work*>(&work), static_cast<int32_t>(groups), false);
    stopWorkerPool(pool);
}
