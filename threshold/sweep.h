// What the three analyses share inside the core: the columns of a sweep, the
// stationary sweep, the step of a modulated problem, and the powers of two
// that keep the growing modulated problems inside the range of a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "threshold.h"

const double kPi = 3.141592653589793;

// A complex grid column held as two real columns of n doubles.
struct ComplexColumn {
    double* re = nullptr;
    double* im = nullptr;
};

// What the drift and the reset test give at each grid point k = 1 .. top (the
// upper point of the step down to k - 1). None of it depends on the frequency,
// so the stationary sweep records it once per call for every later sweep.
// Entry 0 is never written.
struct PointTables {
    double* drift = nullptr;           // G at point k (1/voltage)
    double* stepFactor = nullptr;      // E = exp(dV*G) at point k
    unsigned char* isReset = nullptr;  // 1 where point k is the reset point, else 0
};

// Doubles that hold n bytes of reset flags.
inline size_t flagDoubles(const ThresholdGrid& grid)
{
    return (static_cast<size_t>(grid.n) + sizeof(double) - 1) / sizeof(double);
}

// Point tables laid out at the start of a scratch block: drift, stepFactor,
// then the flags after `flagsAt` doubles.
PointTables pointTablesAt(const ThresholdGrid& grid, double* scratch, size_t flagsAt);

// Complex columns of n doubles each, laid out one after another from `next`;
// returns where the next column would start.
double* complexColumnsAt(double* next, size_t n, std::initializer_list<ComplexColumn*> columns);

// Start values at point top of a modulated problem: density 0, flux fluxAtTop + 0i.
void startProblem(const ComplexColumn& density, const ComplexColumn& flux, int32_t top, double fluxAtTop);

// The stationary problem per unit rate: flux 1 at vth, dropping by 1 below
// each reset point, and its density from the source S = (j[k]*first)*second
// at each step. eif_rate forms S as (j*tau_m)*invSigma2, the response as
// j*(tau_m*invSigma2). The two agree while j is 0 or 1 and the product is
// finite, but not where it overflows, nor on a grid whose step is lost in the
// rounding of V (every point is then the reset point, and j runs 1, 0, -1,
// -2, ...); passing (tau_m, invSigma2) or (tau_m*invSigma2, 1.0) gives each
// its own bits from the one sweep. Records G, E and the reset test in
// `tables` unless it is null.
void sweepStationary(const EifCell& cell, const ThresholdGrid& grid, double first, double second,
                     double* density, double* flux, const PointTables* tables);

// One step of a modulated problem from point k down to k - 1: the flux gains
// i*w times the density at k, and each part of the density takes the
// exponential-integrator step with its source (formed by the caller from
// values at k). A reinjection at k comes after it (reinject).
inline void modulatedStep(const ComplexColumn& p, const ComplexColumn& j, int32_t k, double w, double Sre,
                          double Sim, double G, double E, double dV)
{
    j.re[k - 1] = j.re[k] - w * p.im[k];
    j.im[k - 1] = j.im[k] + w * p.re[k];
    p.re[k - 1] = densityStepOrLimit(p.re[k], Sre, G, E, dV);
    p.im[k - 1] = densityStepOrLimit(p.im[k], Sim, G, E, dV);
}

// The outflow re-entering below point k: c - i*s is subtracted from the flux
// at k - 1 after the i*w*p term was added (c = cos(x), s = sin(x) for the
// reset phase x, times the problem's scale factor).
inline void reinject(const ComplexColumn& j, int32_t k, double c, double s)
{
    j.re[k - 1] = j.re[k - 1] - c;
    j.im[k - 1] = s + j.im[k - 1];
}

// Growth of the modulated problems.
//
// Their homogeneous solutions grow exponentially down the grid, the faster
// the higher the frequency and the lower the noise. Every problem is linear in
// its state and in its sources, and a product with a power of two is exact
// outside the subnormal range, so a group of problems may be held as its true
// values times 2^-exponent without a change of any rounding, as long as its
// sources are taken times the same factor. The sweeps run in blocks of
// kBlockSteps steps; after each block a cold helper looks at every group and
// brings one whose largest magnitude has passed 2^kRescaleAbove down to about
// 2^kRescaleTo. A sweep whose groups stay below that is the unscaled sweep.
// A block may grow by 2^(1023 - kRescaleAbove) before it overflows; one that
// overflows is run again one step at a time.
const int32_t kBlockSteps = 32;
const int kRescaleAbove = 600;
const int kRescaleTo = 400;

// The final formulas take their operands as they are while all lie below
// 2^kNormalisedTo (their squares and sums stay finite); otherwise brought
// down to there.
const int kNormalisedTo = 500;
const double kNormalisedLimit = 0x1p500;

// Columns held with one exponent.
struct ScaledGroup {
    ComplexColumn columns[4];
    int columnCount = 0;
    int64_t exponent = 0;  // true values = held values * 2^exponent
    double factor = 1.0;   // 2^-exponent, what the group's sources are multiplied by
};

// Start of a sweep: exponent 0.
void resetScale(ScaledGroup& group);

// Divides every finite group whose largest magnitude at point k exceeds
// 2^above by the power of two that brings it to about 2^kRescaleTo.
void settle(ScaledGroup* groups, int count, int32_t k, int above);

// After the block of steps from kHigh down to kLow. Returns true, and
// changes nothing, when a group that was finite at kHigh is not finite at
// kLow: it may have overflowed inside the block, and the caller runs the
// block again one step at a time, with settle(groups, count, k, kRescaleTo)
// before each step so that every step has 2^(1023 - kRescaleTo) to grow in.
// Otherwise settles kLow with 2^kRescaleAbove and returns false.
bool settleBlock(ScaledGroup* groups, int count, int32_t kHigh, int32_t kLow);

// Runs steps(kHigh, kLow), the steps of every problem from point kHigh down
// to kLow, over the whole grid in blocks, keeping the groups in range. The
// steps read each group's factor when they are called. Leaves early when the
// cell's stop request is up (read once per kStopPollPoints points).
template <typename Steps>
void sweepInBlocks(const EifCell& cell, int32_t top, ScaledGroup* groups, int count, const Steps& steps)
{
    for (int g = 0; g < count; ++g)
        resetScale(groups[g]);
    int32_t blocks = 0;
    for (int32_t k = top; k > 0;) {
        blocks = blocks + 1;
        if (blocks % (kStopPollPoints / kBlockSteps) == 0 && stopRequested(cell))
            return;
        const int32_t kLow = k > kBlockSteps ? k - kBlockSteps : 0;
        steps(k, kLow);
        if (settleBlock(groups, count, k, kLow)) {
            for (int32_t s = k; s > kLow; --s) {
                settle(groups, count, s, kRescaleTo);
                steps(s, s - 1);
            }
            settle(groups, count, kLow, kRescaleAbove);
        }
        k = kLow;
    }
}

// A complex value held as a pair of doubles.
struct Flux {
    double re, im;
};

// Largest magnitude of the parts of a and b.
double largestPart(const Flux& a, const Flux& b);

// Brings a and b by powers of two to about 2^kNormalisedTo in their larger
// part: each on its own (a divided by 2^*aShift, b by 2^*bShift) or, with
// `shared`, both by the same power. Values that are 0 or not finite are left
// as they are.
void normalise(Flux& a, Flux& b, bool shared, int* aShift, int* bShift);

// x*2^shift for a shift that may lie beyond the range of an int.
double scaleByPowerOfTwo(double x, int64_t shift);
