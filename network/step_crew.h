// How the threads of a run share the phases of a time step. The calling
// thread publishes a phase as a number of items of work, takes items itself
// like every other thread, and then waits until every item is done. It
// never waits for a thread that holds no item: a thread the system has
// taken off its core holds up the step only if it was in the middle of an
// item, and the others do the rest of the phase without it.
//
// A thread waiting for the next phase spins for a short while (the next one
// is usually microseconds away), then sleeps, so that a machine with more
// threads than free cores does not collapse under spinning.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Items of one phase: at most this many.
constexpr int32_t kMaxPhaseItems = 65535;

struct StepCrew {
    // phase << 32 | items << 16 | next item not yet taken, of the latest phase.
    std::atomic<uint64_t> work{0};
    std::atomic<uint32_t> phase{0};  // the latest phase published
    std::atomic<int32_t> done{0};    // items of it done
    std::atomic<int32_t> sleepers{0};
    std::mutex mutex;
    std::condition_variable wake;
};

// The calling thread, once the phase's data are written: a new phase of
// `items` items (0 .. kMaxPhaseItems). Returns its number.
uint32_t publishPhase(StepCrew& crew, int32_t items);
// Any thread: the next item of `phase` that no thread has taken, or -1 when
// there is none (or that phase is over).
int32_t takeItem(StepCrew& crew, uint32_t phase);
// After an item taken is done; what it wrote is then seen by awaitItemsDone.
void itemDone(StepCrew& crew);
// The calling thread: waits until `items` items of the latest phase are done.
void awaitItemsDone(StepCrew& crew, int32_t items);
// A helper thread: waits until a phase after `seen` is published; returns
// the latest one.
uint32_t awaitNextPhase(StepCrew& crew, uint32_t seen);
