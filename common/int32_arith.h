// 32-bit integer arithmetic with the toolkit's defined results.
//
// Every double that becomes a count or an index is truncated toward zero into
// a signed 32-bit integer; a NaN, or a value whose truncation lies outside the
// 32-bit range, becomes INT32_MIN. A bare static_cast of such a value is
// undefined behaviour, so every conversion goes through truncateToInt32.
// Sums and differences of 32-bit values are two's-complement (they wrap).
#pragma once

#include <cstdint>

inline int32_t truncateToInt32(double x)
{
    // Truncation toward zero lands in [INT32_MIN, INT32_MAX] exactly when x lies
    // strictly between -2^31 - 1 and 2^31. The comparisons are false for NaN.
    if (x > -2147483649.0 && x < 2147483648.0)
        return static_cast<int32_t>(x);
    return INT32_MIN;
}

inline int32_t wrapAdd32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t wrapSub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t wrapMul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
