// The choice of the vector passes' build, made once, and the calls of the
// step through its table.
#include "vector_passes.h"

#include <cmath>

#include "exp_log_choice.h"
#include "vector_pass_table.h"

namespace {

const BuildTables<VectorPassTable> kTables{
    &kBaselinePasses,
#ifdef EIF_X86_BUILDS
    &kAvx2Passes,
    &kAvx512Passes,
#else
    nullptr,
    nullptr,
#endif
};

// The three are replaced as a whole, so the exp and log in use always belong to the table in use.
struct Chosen {
    VectorBuild build;
    const VectorPassTable* table;
    ExpLogChoice expLog;  // checked for this table when it is chosen
};

// The table is dereferenced without a test, so the build must have one; selectVectorBuild checks
// this before it calls.
Chosen chosenFor(VectorBuild build)
{
    const VectorPassTable* table = tableOf(kTables, build);
    return Chosen{build, table, chooseExpLog(*table)};
}

// The first call makes the choice, and the language guards that initialisation between threads.
// Later changes through the reference are plain assignments, so a build must not be selected while
// other threads run passes.
Chosen& chosen()
{
    static Chosen c = chosenFor(bestVectorBuild());
    return c;
}

const VectorPassTable& passes()
{
    return *chosen().table;
}

}  // namespace

VectorBuild activeVectorBuild()
{
    return chosen().build;
}

const char* activeExpLog()
{
    return chosen().expLog.name;
}

bool selectVectorBuild(VectorBuild build)
{
    // Both tests come before anything is assigned, so a refused build leaves the current choice in
    // force. The second catches builds whose entry in kTables is null.
    if (!vectorBuildRuns(build) || !tableOf(kTables, build))
        return false;
    chosen() = chosenFor(build);
    return true;
}


// Like the wrappers below, this looks the table up on every call, so a newly selected build takes
// effect from the next call.
void decayCurrents(double* I, int32_t n, double tau, double dt)
{
    passes().decayCurrents(I, n, tau, dt);
}

// Offsets count from the pointers passed in: listFreeOfGroup moves them to a run's first neuron,
// so its entries are relative to the run.
int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                        unsigned char* isFree)
{
    return passes().listFreeNeurons(lastSpike, n, tauref, t, freeList, isFree);
}

int32_t runLength(const int32_t* pop, int32_t n)
{
    return passes().runLength(pop, n);
}

void keepWhereHeld(double* V, const double* updated, const unsigned char* isFree, int32_t n)
{
    passes().keepWhereHeld(V, updated, isFree, n);
}

void polarCandidates(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W)
{
    passes().polarCandidates(words, attempts, U1, U2, W);
}

int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                     double* keptU2, double* keptW, int32_t* index)
{
    return passes().keepAccepted(U1, U2, W, attempts, keptU1, keptU2, keptW, index);
}

void polarMultipliers(const double* W, const double* logW, int32_t n, double* mult)
{
    passes().polarMultipliers(W, logW, n, mult);
}

// Fills 2 * n entries of out. A run may start on the second half of a pair: in updateOfGroup,
// first = 5 with 4 free neurons takes pairs 2 to 4 and reads from out[1].
void polarPairs(const double* U1, const double* U2, const double* mult, int32_t n, double* out)
{
    passes().polarPairs(U1, U2, mult, n, out);
}

// Neuron 70, for example, is bit 6 of mask[1].
bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    return passes().spikeCandidates(V, vth, flagsNow, n, mask);
}

void extendAdditiveFeedback(uint32_t* h, int32_t from, int32_t to)
{
    passes().extendAdditiveFeedback(h, from, to);
}

void applyFeedbackJump(const uint32_t* c, const uint32_t* before, uint32_t* after)
{
    passes().applyFeedbackJump(c, before, after);
}

void eifExponents(const double* V, int32_t n, double VT, double DeltaT, double* b)
{
    passes().eifExponents(V, n, VT, DeltaT, b);
}

void membraneStep(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                  int32_t n, const MembraneConstants& k, double* Vout)
{
    passes().membraneStep(V, Ie, Ii, e, g, n, k, Vout);
}

void exponentials(const double* x, int32_t n, double* out)
{
    if (const LaneFunction f = chosen().expLog.exp) {
        f(x, n, out);
        return;
    }
    // Without a lane variant the library is called per entry. Each x[j] is read before out[j] is
    // written, so out may still be x.
    for (int32_t j = 0; j < n; ++j)
        out[j] = std::exp(x[j]);
}

void logarithms(const double* x, int32_t n, double* out)
{
    // Tested apart from exp, so one function can run in lanes while the other falls back to
    // library calls.
    if (const LaneFunction f = chosen().expLog.log) {
        f(x, n, out);
        return;
    }
    for (int32_t j = 0; j < n; ++j)
        out[j] = std::log(x[j]);
}
