// Powers of two that keep the modulated problems inside the range of a
// double. Everything here runs once per block of steps or once per
// frequency; kept in its own file, it stays out of line, and the hot loops
// keep their registers.
#include <cmath>
#include <initializer_list>

#include "sweep.h"

namespace {

// Largest magnitude of the group's values at point k; false if one is not finite.
bool largestMagnitude(const ScaledGroup& group, int32_t k, double* largest)
{
    double m = 0.0;
    for (int c = 0; c < group.columnCount; ++c) {
        for (double v : {group.columns[c].re[k], group.columns[c].im[k]}) {
            if (!std::isfinite(v))
                return false;
            m = std::fabs(v) > m ? std::fabs(v) : m;
        }
    }
    *largest = m;
    return true;
}

// Divides the group's values at point k by the power of two that brings its
// largest magnitude m into [2^(kRescaleTo-1), 2^kRescaleTo). Held that high,
// the group's small parts stay clear of the subnormal range.
void bringDown(ScaledGroup& group, int32_t k, double m)
{
    int shift = 0;
    std::frexp(m, &shift);
    shift -= kRescaleTo;
    for (int c = 0; c < group.columnCount; ++c) {
        group.columns[c].re[k] = std::ldexp(group.columns[c].re[k], -shift);
        group.columns[c].im[k] = std::ldexp(group.columns[c].im[k], -shift);
    }
    group.exponent += shift;
    group.factor = scaleByPowerOfTwo(1.0, -group.exponent);
}

// The shift that brings m into [2^(kNormalisedTo-1), 2^kNormalisedTo); 0 for 0 and non-finite m.
int normalisingShift(double m)
{
    int shift = 0;
    if (m == 0.0 || !std::isfinite(m))
        return 0;
    std::frexp(m, &shift);
    return shift - kNormalisedTo;
}

double largerMagnitude(const Flux& z, double m)
{
    m = std::fabs(z.re) > m ? std::fabs(z.re) : m;
    return std::fabs(z.im) > m ? std::fabs(z.im) : m;
}

void shiftDown(Flux& z, int shift)
{
    z.re = std::ldexp(z.re, -shift);
    z.im = std::ldexp(z.im, -shift);
}

}  // namespace

void resetScale(ScaledGroup& group)
{
    group.exponent = 0;
    group.factor = 1.0;
}

void settle(ScaledGroup* groups, int count, int32_t k, int above)
{
    const double limit = std::ldexp(1.0, above);
    for (int g = 0; g < count; ++g) {
        double m = 0.0;
        if (largestMagnitude(groups[g], k, &m) && m > limit)
            bringDown(groups[g], k, m);
    }
}

bool settleBlock(ScaledGroup* groups, int count, int32_t kHigh, int32_t kLow)
{
    // A group that overflowed is run again from kHigh, and with it every
    // other group, so nothing is rescaled at kLow before that.
    for (int g = 0; g < count; ++g) {
        double m = 0.0;
        if (!largestMagnitude(groups[g], kLow, &m) && largestMagnitude(groups[g], kHigh, &m))
            return true;
    }
    settle(groups, count, kLow, kRescaleAbove);
    return false;
}

double largestPart(const Flux& a, const Flux& b)
{
    return largerMagnitude(b, largerMagnitude(a, 0.0));
}

void normalise(Flux& a, Flux& b, bool shared, int* aShift, int* bShift)
{
    if (shared) {
        *aShift = *bShift = normalisingShift(largestPart(a, b));
    } else {
        *aShift = normalisingShift(largerMagnitude(a, 0.0));
        *bShift = normalisingShift(largerMagnitude(b, 0.0));
    }
    shiftDown(a, *aShift);
    shiftDown(b, *bShift);
}

double scaleByPowerOfTwo(double x, int64_t shift)
{
    // Beyond 2^+-4000 every finite nonzero double over- or underflows anyway.
    const int64_t bound = 4000;
    const int clamped = static_cast<int>(shift > bound ? bound : (shift < -bound ? -bound : shift));
    return std::ldexp(x, clamped);
}
