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
#include <memory>
#include <mutex>

// Items of one phase: at most this many.
constexpr int32_t kMaxPhaseItems = 32767;

struct StepCrew {
    // Of the latest phase: phase << 32 | owned << 31 | items << 16 | the next
    // item not yet taken (in phases whose items have no owners).
    std::atomic<uint64_t> work{0};
    std::atomic<uint32_t> phase{0};  // the latest phase published
    std::atomic<int32_t> done{0};    // items of it done
    std::atomic<int32_t> sleepers{0};
    std::mutex mutex;
    std::condition_variable wake;
    // For phases whose items have owners: per item, the last phase in which
    // it was taken.
    std::unique_ptr<std::atomic<uint32_t>[]> claims;
    int32_t claimable = 0;  // entries in claims
    int32_t threads = 1;    // that take items
};

// Room for phases of up to `owned` items with owners, for `threads`
// threads; before the first phase.
void prepareCrew(StepCrew& crew, int32_t owned, int32_t threads);

// The calling thread, once the phase's data are written: a new phase of
// `items` items (0 .. kMaxPhaseItems). With owned, thread w owns items w,
// w + threads, ... and takes those first, so that a thread mostly works on
// the same neurons phase after phase and finds them in its caches (at most
// `owned` of prepareCrew); else items go in order. Returns its number.
uint32_t publishPhase(StepCrew& crew, int32_t items, bool owned);
// Thread w: an item of `phase` that no thread has taken, or -1 when there is
// none (or that phase is over).
int32_t takeItem(StepCrew& crew, uint32_t phase, int32_t w);
// After an item taken is done; what it wrote is then seen by awaitItemsDone.
void itemDone(StepCrew& crew);
// The calling thread: waits until `items` items of the latest phase are done.
void awaitItemsDone(StepCrew& crew, int32_t items);
// A helper thread: waits until a phase after `seen` is published; returns
// the latest one.
uint32_t awaitNextPhase(StepCrew& crew, uint32_t seen);
