// Powers of two that keep the modulated problems inside the range of a
// double. Everything here runs once per block of steps or once per
// frequency; kept in its own file, it stays out of line, and the hot loops
// keep their registers.
#include <cmath>

#include "sweep.h"

namespace {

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

bool settleValues(double* values, int count, int above, int64_t* exponent, double* factor)
{
    double m = 0.0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            return false;
        m = std::fabs(values[i]) > m ? std::fabs(values[i]) : m;
    }
    if (!(m > std::ldexp(1.0, above)))
        return false;
    int shift = 0;
    std::frexp(m, &shift);
    shift -= kRescaleTo;
    for (int i = 0; i < count; ++i)
        values[i] = std::ldexp(values[i], -shift);
    *exponent += shift;
    *factor = scaleByPowerOfTwo(1.0, -*exponent);
    return true;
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
