// What the three analyses share inside the core: the point tables, the
// stationary sweep, and the powers of two that keep the growing modulated
// problems inside the range of a double.
#pragma once

#include <cstddef>
#include <cstdint>

#include "threshold.h"

const double kPi = 3.141592653589793;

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

// The scratch block of one frequency analysis: four columns of n doubles
// (G, E, and the stationary density and flux whose sweep records them), then
// the reset flags.
struct FrequencyScratch {
    PointTables tables;
    double* stationaryDensity;
    double* stationaryFlux;
};
size_t frequencyScratchSize(const ThresholdGrid& grid);
FrequencyScratch layOutFrequencyScratch(const ThresholdGrid& grid, double* scratch);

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
// 2^kRescaleTo (settle). A sweep whose groups stay below that is the unscaled
// sweep. A block may grow by 2^(1023 - kRescaleAbove) before it overflows; a
// block in which a group that was finite stops being finite is run again one
// step at a time from its start, every group settled at kRescaleTo before
// each step, so that every step has 2^(1023 - kRescaleTo) to grow in
// (frequency_lanes_generic.h).
const int32_t kBlockSteps = 32;
const int kRescaleAbove = 600;
const int kRescaleTo = 400;

// The final formulas take their operands as they are while all lie below
// 2^kNormalisedTo (their squares and sums stay finite); otherwise brought
// down to there.
const int kNormalisedTo = 500;
const double kNormalisedLimit = 0x1p500;

// settle for one group of count values held with *exponent (factor =
// 2^-*exponent): when every value is finite and the largest magnitude
// exceeds 2^above, divides them by the power of two that brings it into
// [2^(kRescaleTo-1), 2^kRescaleTo), adds the power to *exponent, sets
// *factor and returns true; otherwise changes nothing and returns false.
// Held that high, the group's small parts stay clear of the subnormal range.
bool settleValues(double* values, int count, int above, int64_t* exponent, double* factor);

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
