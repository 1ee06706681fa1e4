// The table of the vector passes that each build's file fills in and the
// dispatch of vector_passes.cpp calls through.
#pragma once

#include <cstdint>

#include "vector_passes.h"

// One lane function of exp or log: out[j] = f(x[j]) for j < n.
typedef void (*LaneFunction)(const double* x, int32_t n, double* out);

struct VectorPassTable {
    void (*decayCurrents)(double* I, int32_t n, double tau, double dt);
    int32_t (*listFreeNeurons)(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                               unsigned char* isFree);
    int32_t (*runLength)(const int32_t* pop, int32_t n);
    void (*keepWhereHeld)(double* V, const double* updated, const unsigned char* isFree, int32_t n);
    void (*polarCandidates)(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W);
    int32_t (*keepAccepted)(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                            double* keptU2, double* keptW, int32_t* index);
    void (*polarMultipliers)(const double* W, const double* logW, int32_t n, double* mult);
    void (*polarPairs)(const double* U1, const double* U2, const double* mult, int32_t n, double* out);
    bool (*spikeCandidates)(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask);
    void (*extendAdditiveFeedback)(uint32_t* h, int32_t from, int32_t to);
    void (*applyFeedbackJump)(const uint32_t* c, const uint32_t* before, uint32_t* after);
    void (*eifExponents)(const double* V, int32_t n, double VT, double DeltaT, double* b);
    void (*membraneStep)(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                         int32_t n, const MembraneConstants& k, double* Vout);
    // The C library's exp and log in lanes, as its plain variant and as the
    // variant that fuses multiply-adds on processors with FMA; nullptr
    // where the build has none.
    LaneFunction expPlain, expFused, logPlain, logFused;
};

// Each build's table; the AVX2 and AVX-512 ones exist only in x86 builds.
extern const VectorPassTable kBaselinePasses;
extern const VectorPassTable kAvx2Passes;
extern const VectorPassTable kAvx512Passes;
