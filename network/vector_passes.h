// The straight loops of the batched time step, built once per vector unit
// of x86-64 processors (vector_passes_*.cpp, see vector_builds.h) and
// called through the table of the build chosen at run time. Every lane does
// the same IEEE operations, in the same order, as the scalar code would, so
// every build gives the same bits; only the speed differs.
#pragma once

#include <cstdint>

#include "vector_builds.h"  // the builds, bestVectorBuild, vectorBuildRuns, vectorBuildName

// The build the step uses now: the best this processor runs unless forced.
VectorBuild activeVectorBuild();
// Forces a build, for tests and benchmarks; false (and nothing changed)
// when the processor cannot run it.
bool selectVectorBuild(VectorBuild build);
// What exponentials and logarithms use with the active build: one of the
// C library's variants in lanes, or "library calls" (exp_log_choice.h).
const char* activeExpLog();

// What one population's free neurons share in a step.
struct MembraneConstants {
    double EL, VT, DeltaT, mu, tau_m, sigma;  // the population's parameters
    double dt, sqrtDt;                        // ms, sqrt(ms)
    double c;                                 // common increment of the step (mV)
    double lowerBound;                        // floor of an updated potential (mV)
};

// I = I - (I / tau) * dt over n entries.
void decayCurrents(double* I, int32_t n, double tau, double dt);

// Offsets j < n whose neuron is free at t (t > lastSpike[j] + tauref), in
// increasing order, into freeList, and isFree[j] 1 for those, else 0;
// returns how many.
int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                        unsigned char* isFree);

// How many entries from pop[0] on (at most n >= 1) equal pop[0].
int32_t runLength(const int32_t* pop, int32_t n);

// V[j] = updated[j] where isFree[j], else V[j] stays.
void keepWhereHeld(double* V, const double* updated, const unsigned char* isFree, int32_t n);

// Polar attempts from pairs of words: U = (r / 2147483647.0) * 2 - 1.0 for
// words[2a] and words[2a+1], W = U1 * U1 + U2 * U2.
void polarCandidates(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W);

// The attempts whose W is inside the unit circle and not 0, in order: their
// U1, U2 and W into keptU1, keptU2, keptW and their places among the
// attempts into index; returns how many. Each output array needs room for
// `attempts` entries (entries past the count are scratch).
int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                     double* keptU2, double* keptW, int32_t* index);

// mult = sqrt((logW * -2.0) / W).
void polarMultipliers(const double* W, const double* logW, int32_t n, double* mult);

// The deviates of n accepted attempts, pair after pair, as randn hands them
// out with mu 0 and sigma 1: out[2q] = (U1[q] * mult[q]) * 1.0 + 0.0 and
// out[2q+1] the same of U2[q].
void polarPairs(const double* U1, const double* U2, const double* mult, int32_t n, double* out);

// The neurons the spike pass has to visit among n <= kSpikeMaskWords * 64:
// those above vth or with their flag set in flagsNow[0 .. n-1] (the current
// slot's), as bit j % 64 of mask[j / 64]; returns whether there is any. The
// pass can visit just these: nothing it does to one neuron puts another
// above its threshold or sets another's flag at the current slot.
constexpr int32_t kSpikeMaskWords = 4;
bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask);

// Words from .. to-1 of the C library's additive feedback sequence,
// h[k] = h[k-3] + h[k-31] (mod 2^32), from the words before them; needs
// from >= kFeedbackHistory.
constexpr int32_t kFeedbackHistory = 48;
void extendAdditiveFeedback(uint32_t* h, int32_t from, int32_t to);

// after[j] = r[n-31+K+j] from before[j] = r[n-31+j] for the jump
// polynomial c by K words (rng/feedback_jump.h): integer arithmetic mod
// 2^32, so any order of the sums gives the same words.
void applyFeedbackJump(const uint32_t* c, const uint32_t* before, uint32_t* after);

// out[j] = exp(x[j]) and out[j] = log(x[j]) with the bits of the C
// library's own exp and log (exp_log_lanes.h); out may be x.
void exponentials(const double* x, int32_t n, double* out);
void logarithms(const double* x, int32_t n, double* out);

// b = (V - VT) / DeltaT, the argument of the EIF exponential.
void eifExponents(const double* V, int32_t n, double VT, double DeltaT, double* b);

// One Euler-Maruyama step of n free neurons from V, the currents after this
// step's decay, e = exp(b) and their deviates g; Vout may be V itself.
void membraneStep(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                  int32_t n, const MembraneConstants& k, double* Vout);
