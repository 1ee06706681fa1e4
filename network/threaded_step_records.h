// The records of the time step on several threads: how the neurons are cut
// into runs and shared among the threads, the polar attempts made a step
// ahead, the plan of the step's deviates, and each thread's scratch.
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
    // The deliveries of a step's spike pass, per group in neuron order, in
    // two sets: the last step's is fanned out while this step's is filled.
    // Group g's part of delivered begins at its first neuron.
    std::vector<int32_t> delivered[2];
    std::vector<Deliveries> deliveries[2];  // per group
    // Per neuron, how its synapse list is ordered (ranged_fan_out.h), found
    // by the group's pass that first delivers it, so that each group's
    // fan-out reads only its own part of a list sorted by target.
    std::vector<unsigned char> listOrder;
    // What the calling thread writes at each step (on lines of their own,
    // here and in the records below, apart from what stays as it is).
    alignas(64) int32_t current = 0;       // the set this step fills
    // Whether the groups make their own spike passes: when the step cannot
    // fill the record, so that every crossing resets.
    bool passInItems = false;
    double t = 0.0;                        // time of the step (ms)
    double tNext = 0.0;                    // of the next step, whose free neurons the items list
    double c = 0.0;                        // common increment of the step (mV)
};

// A step's polar attempts, made on every thread in blocks of kMaxAttempts
// (a unit of jumps), block b being attempts b*kMaxAttempts .. of the step:
// the accepted ones of each block kept from the block's place on, with
// their places in the block.
struct AttemptBuffer {
    std::vector<int32_t> blockAccepted;    // per block
    std::vector<uint32_t> blockState;      // per block and the end: the 31 raw words before it
    std::vector<double> U1, U2;            // W is formed again from them
    std::vector<int32_t> acceptedAt;       // per kept attempt of a block: its place in the block
    alignas(64) int64_t attempts = 0;      // planned
    int64_t blocks = 0;                    // that hold them, the last one maybe short
};

// Where the step's deviates come from: each run's first among the step's
// new ones, and the step's accepted attempts, in order, in pieces: piece k
// holds accepted attempts pieceFirst[k] .. pieceFirst[k+1]-1 from
// piecePos[k] of the step's attempt buffer on, or, for the pairs its blocks
// missed (drawn on the calling thread), from piecePos[k] - tailPos of the
// tail on.
struct DeviatePlan {
    std::vector<int64_t> firstDeviate;     // per run
    std::vector<int64_t> pieceFirst, piecePos;
    std::vector<double> tailU1, tailU2;
    int64_t tailPos = 0;                   // past every block's places
    alignas(64) int64_t deviateEnd = 0;    // one past the step's last deviate, 0 being the cached one
    int64_t pairs = -1;                    // of the step; -1 before the first
    int32_t pieces = 0;
    const AttemptBuffer* from = nullptr;
};

// The polar attempts of the step ahead, made while the present step takes
// its deviates from the other buffer. Item g makes blocks blockFirst[g] ..
// blockFirst[g+1]-1 from the stream's state after the present step's
// deviates, jumped ahead to its first block. The blocks are planned before
// the step's free neurons are known, from the present step's pairs, and
// shared so that each item's blocks hold about the pairs its group will use.
struct AttemptBlocks {
    AttemptBuffer made[2];
    int64_t room = 0;                      // most blocks a step may plan
    std::vector<int64_t> blockFirst;       // per item, and one past the last
    // The jump to the start of block b, made by the first item that needs
    // it (items of one phase start at different blocks).
    std::vector<uint32_t> jumps;
    std::vector<unsigned char> jumpMade;
    bool byJump = false;                   // the stream jumps; else every pair is drawn on the calling thread
    alignas(64) int32_t next = 0;          // the buffer of the step ahead
    uint32_t startState[kFeedbackWords] = {};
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
    AttemptBlocks attempts;
    std::vector<ThreadScratch> scratch;  // per thread
    WorkerPool pool;
};

// The phases whose items go to every thread.
enum class StepPhase { step, lookAhead };
