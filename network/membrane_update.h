// The update of a run of neurons of one population in one step, common to
// the one-thread and the threaded step: the decay of the currents, the
// population's constants, and the Euler-Maruyama step of the free neurons.
#pragma once

#include <cstdint>

#include "rng/deviate_block.h"
#include "network_records.h"
#include "step_shared.h"
#include "vector_passes.h"

// Working arrays of one step, of fixed size: nothing grows with the number
// of neurons or of steps.
struct StepScratch {
    int32_t freeList[kChunk];
    unsigned char isFree[kChunk];
    double deviates[kChunk];  // the free neurons' deviates, in order
    double g[kChunk];         // each neuron's deviate (0 for a held one)
    double e[kChunk];         // exponent, then its exponential
    double updated[kChunk];   // the potential after the update
    DeviateScratch polar;
};

// Which neurons of the run l0 .. l0+n-1 are free: `free` of them, at the
// offsets list[0 .. free-1], with isFree[j] 1 for those, else 0.
struct FreeNeurons {
    int32_t free;
    const int32_t* list;
    const unsigned char* isFree;
};

// What population p's free neurons share in a step with common increment c.
MembraneConstants membraneConstants(const PopulationTable& populations, int32_t p, double dt, double sqrtDt,
                                    double c);

// Both currents of neurons l0 .. l0+n-1 decay.
void decayChunk(NetworkState& state, const PopulationTable& populations, int32_t l0, int32_t n, double dt);

// The update of the run l0 .. l0+n-1 whose free neurons are `free`, with
// their deviates in order. Every neuron of the run goes through the straight
// loops; only the free ones take an exponential, and only their potentials
// change.
void updateFreeNeurons(NetworkState& state, int32_t l0, int32_t n, const FreeNeurons& free,
                       const double* deviates, const MembraneConstants& k, StepScratch& s);
