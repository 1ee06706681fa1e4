// The records of the time step on several threads: how the neurons are cut
// into runs and shared among the threads, the plan of the step's deviates,
// the state of a round of polar attempts, and each thread's scratch.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "rng/deviate_source.h"
#include "membrane_update.h"
#include "spike_pass.h"
#include "step_shared.h"
#include "vector_passes.h"
#include "worker_pool.h"

// Rounds of attempts on all threads in a step, while at least
// kMinRoundAttempts pairs are missing; fewer go on the calling thread.
constexpr int32_t kMaxRounds = 4;
constexpr int64_t kMinRoundAttempts = 1024;

static_assert(2 * kMaxAttempts == kJumpUnit, "a block of attempts is one unit of jumps");

// The runs of one population and the threads' groups of them, and what the
// phases write per run and per neuron.
struct StepLists {
    int32_t groups = 1;                    // one per thread
    std::vector<int32_t> runStart;         // runs of one population, at most kChunk long; one past the last
    std::vector<int32_t> firstRunOf;       // group g holds runs firstRunOf[g] .. firstRunOf[g+1]-1
    std::vector<int32_t> freeCount;        // per run
    std::vector<int32_t> freeList;         // per neuron: offsets within its run
    std::vector<unsigned char> isFree;     // per neuron
    std::vector<uint64_t> spikeMask;       // per run, kSpikeMaskWords: whom the pass visits
    std::vector<int32_t> delivered;        // the last spike pass's deliveries, not yet fanned out
    Deliveries deliveries;                 // into delivered
    double t = 0.0;                        // time of the step (ms)
    double c = 0.0;                        // common increment of the step (mV)
};

// Where the step's deviates come from: each run's first among the step's new
// ones, and the step's accepted attempts, in order, in pieces: piece k holds
// accepted attempts pieceFirst[k] .. pieceFirst[k+1]-1 from piecePos[k] of
// U1, U2, W on. A round's blocks keep theirs from where the block begins;
// the last piece, drawn on the calling thread, follows them.
struct DeviatePlan {
    std::vector<int64_t> firstDeviate;     // per run
    int64_t deviateEnd = 0;                // one past the step's last deviate, 0 being the cached one
    int64_t pairs = 0;                     // of the step
    int64_t attemptRoom = 0;               // room in U1, U2, W for the rounds' attempts
    std::vector<int64_t> pieceFirst, piecePos;
    int32_t pieces = 0;
    std::vector<double> U1, U2, W;
};

// One round of attempts on all threads, one per pair still missing.
struct AttemptRound {
    int64_t attempts = 0;                  // of this round; 0: no more rounds
    int64_t base = 0;                      // where this round's attempts go in U1, U2, W
    int32_t rounds = 0;                    // of the step so far
    int32_t items = 0;                     // each takes blocks items-th part
    std::vector<int32_t> words;            // the words of the attempts, two per attempt
    std::atomic<int64_t> wordsReady{0};    // words of this round drawn so far
    std::vector<int32_t> blockAccepted;    // per block: accepted attempts
    // When the stream can jump: each item makes the words of its own share
    // of the blocks from the stream's state at the round's start, and the
    // item of the last block hands on the state after it.
    bool byJump = false;
    uint32_t startState[kFeedbackWords] = {};
    uint32_t endState[kFeedbackWords] = {};
};

// What one thread works in.
struct ThreadScratch {
    StepScratch step;
    JumpedWords ownWords;  // the words of its blocks, when the stream jumps
};

struct ParallelStep {
    const StepContext* step = nullptr;  // what every phase works on
    StepLists lists;
    DeviatePlan plan;
    AttemptRound round;
    std::vector<ThreadScratch> scratch;  // per thread
    WorkerPool pool;
};

// The phases whose items go to every thread.
enum class StepPhase { listFree, testAttempts, update };
