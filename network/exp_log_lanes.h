// The C library's exp and log (GNU C library 2.36 on x86-64) in vector
// lanes, bit for bit, as templates that a build's file instantiates after
// its target pragma.
//
// The library computes both in plain double arithmetic from the constants
// and tables of exp_log_tables.h, in one of two variants chosen when it is
// loaded: on processors with AVX2 and FMA one in which its compiler fused
// some multiplies with the adds that follow them, elsewhere one without.
// Each operation below is the one the library's machine code performs, in
// its order; `Fused` picks the variant, and each fused step is marked.
// Values outside the arguments where that code takes its main path (exp:
// |x| below 2^-54 or from 512 on, infinities, NaN; log: not a positive
// normal number, or 1 itself) are handed to the library's own call.
//
// The operations are written once over "lanes" L that name D (a double),
// U (its bits), fma(a, b, c) = a*b + c rounded once and gather(table,
// index); a build instantiates them for ScalarLanes<Build> in straight
// loops over the values, which its compiler turns into vector code for the
// build's unit (each lane the same IEEE operations; nothing is contracted
// or reassociated). Include it only after the standard headers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "exp_log_tables.h"

namespace exp_log_lanes {

// One value of a build's loop; the build's tag keeps every instantiation
// private to its file.
template <class Build>
struct ScalarLanes {
    typedef double D;
    typedef uint64_t U;
    static double fma(double a, double b, double c) { return std::fma(a, b, c); }
    // Read as bits: a load of another type than the doubles stored, so the
    // compiler knows the table and the output apart.
    static double gather(const uint64_t* table, uint64_t index)
    {
        const uint64_t bits = table[index];
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
};

template <class L>
inline typename L::D splat(double x)
{
    return x;
}

template <class L>
inline typename L::U splatBits(uint64_t x)
{
    return x;
}

template <class L>
inline typename L::D asDouble(typename L::U u)
{
    typename L::D d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

template <class L>
inline typename L::U asBits(typename L::D d)
{
    typename L::U u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// a*b + c, fused into one rounding where the variant fuses it.
template <class L, bool Fused>
inline typename L::D mulAdd(typename L::D a, typename L::D b, typename L::D c)
{
    if constexpr (Fused)
        return L::fma(a, b, c);
    return a * b + c;
}

// The small signed integer k of each lane as a double, exactly (as the
// library's integer conversion): 1.5*2^52 + k has k in its low bits.
template <class L>
inline typename L::D smallIntegerToDouble(typename L::U k)
{
    return asDouble<L>(k + splatBits<L>(0x4338000000000000u)) - splat<L>(0x1.8p52);
}

template <class L, bool Fused>
inline typename L::D expMainPath(typename L::D x)
{
    using namespace exp_constants;
    typedef typename L::D D;
    typedef typename L::U U;
    const uint64_t* T = kExpTable;
    // Fused: x*invLn2N + shift, x + kd*negLn2hiN and then + kd*negLn2loN.
    D kd = mulAdd<L, Fused>(x, splat<L>(invLn2N), splat<L>(shift));
    const U ki = asBits<L>(kd);
    kd = kd - splat<L>(shift);
    const D r = mulAdd<L, Fused>(kd, splat<L>(negLn2loN), mulAdd<L, Fused>(kd, splat<L>(negLn2hiN), x));
    const U idx = (ki & 127u) * 2u;
    const U top = ki << 45;
    const D tail = L::gather(T, idx);
    const U sbits = asBits<L>(L::gather(T, idx + 1u)) + top;
    const D r2 = r * r;
    // tail + r + r2*(C2 + r*C3) + r2*r2*(C4 + r*C5), left to right; fused:
    // both inner multiply-adds and both outer products with their sums.
    const D p23 = mulAdd<L, Fused>(r, splat<L>(C3), splat<L>(C2));
    const D p45 = mulAdd<L, Fused>(r, splat<L>(C5), splat<L>(C4));
    const D tmp = mulAdd<L, Fused>(r2 * r2, p45, mulAdd<L, Fused>(r2, p23, tail + r));
    const D scale = asDouble<L>(sbits);
    return mulAdd<L, Fused>(scale, tmp, scale);
}

// 1 off the main path: |x| below 2^-54 or from 512 on, or not finite.
inline uint64_t expOffPath(double x)
{
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return (((u >> 52) & 0x7ffu) - 0x3c9u > 0x3eu) ? 1u : 0u;
}

template <class L, bool Fused>
inline typename L::D logMainPath(typename L::D x)
{
    using namespace log_constants;
    typedef typename L::D D;
    typedef typename L::U U;
    const uint64_t* T = kLogTable;
    const uint64_t* T2 = kLogSplitTable;
    const U ix = asBits<L>(x);
    const U tmp = ix - off;
    const U i = (tmp >> 45) & 127u;
    const U k = ((tmp >> 52) ^ 0x800u) - 0x800u;  // the arithmetic shift's value
    const U iz = ix - (tmp & 0xfff0000000000000u);
    const D invc = L::gather(T, 2u * i);
    const D logc = L::gather(T, 2u * i + 1u);
    const D z = asDouble<L>(iz);
    D r;
    if constexpr (Fused)
        r = L::fma(z, invc, splat<L>(-1.0));
    else
        r = ((z - L::gather(T2, 2u * i)) - L::gather(T2, 2u * i + 1u)) * invc;
    const D kd = smallIntegerToDouble<L>(k);
    const D w = mulAdd<L, Fused>(kd, splat<L>(ln2hi), logc);
    const D hi = w + r;
    const D lo = mulAdd<L, Fused>(kd, splat<L>(ln2lo), (w - hi) + r);
    const D r2 = r * r;
    // lo + r2*A0 + r*r2*(A1 + r*A2 + r2*(A3 + r*A4)) + hi, left to right.
    const D p12 = mulAdd<L, Fused>(r, splat<L>(A[2]), splat<L>(A[1]));
    const D p34 = mulAdd<L, Fused>(r, splat<L>(A[4]), splat<L>(A[3]));
    const D p = mulAdd<L, Fused>(r2, p34, p12);
    return mulAdd<L, Fused>(r * r2, p, mulAdd<L, Fused>(r2, splat<L>(A[0]), lo)) + hi;
}

// The polynomial near 1, in r = x - 1, with the square's leading term split
// so that it is exact.
template <class L, bool Fused>
inline typename L::D logNearOne(typename L::D x)
{
    using namespace log_constants;
    typedef typename L::D D;
    const D r = x - splat<L>(1.0);
    const D r2 = r * r;
    const D r3 = r * r2;
    // B1 + r*B2 + r2*B3 + r3*(B4 + r*B5 + r2*B6 + r3*(B7 + r*B8 + r2*B9 + r3*B10)).
    const D q123 = mulAdd<L, Fused>(r2, splat<L>(B[3]), mulAdd<L, Fused>(r, splat<L>(B[2]), splat<L>(B[1])));
    const D q456 = mulAdd<L, Fused>(r2, splat<L>(B[6]), mulAdd<L, Fused>(r, splat<L>(B[5]), splat<L>(B[4])));
    const D q789 = mulAdd<L, Fused>(r3, splat<L>(B[10]),
                                    mulAdd<L, Fused>(r2, splat<L>(B[9]), mulAdd<L, Fused>(r, splat<L>(B[8]), splat<L>(B[7]))));
    const D p = mulAdd<L, Fused>(r3, mulAdd<L, Fused>(r3, q789, q456), q123);
    const D scale = splat<L>(0x1p27);
    D rhi;
    if constexpr (Fused)
        rhi = L::fma(-scale, r, L::fma(r, scale, r));  // (r + r*2^27) - r*2^27, both fused
    else
        rhi = (r + r * scale) - r * scale;
    const D rlo = r - rhi;
    const D square = rhi * rhi;
    const D B0 = splat<L>(B[0]);
    D hi, lo;
    if constexpr (Fused) {
        hi = L::fma(square, B0, r);
        lo = L::fma(square, B0, r - hi);
        lo = L::fma(B0 * rlo, rhi + r, lo);
        return hi + L::fma(r3, p, lo);
    }
    const D w = square * B0;
    hi = r + w;
    lo = (r - hi) + w;
    lo = lo + (B0 * rlo) * (rhi + r);
    return ((r3 * p) + lo) + hi;
}

template <class L, bool Fused>
inline typename L::D logLanes(typename L::D x)
{
    using namespace log_constants;
    typedef typename L::U U;
    const U ix = asBits<L>(x);
    const bool near = (ix - nearLow) < splatBits<L>(nearSpan);
    // Both paths for every value, then the one that applies: no load of the
    // tables depends on a branch, so the loop stays a vector loop.
    const typename L::D main = logMainPath<L, Fused>(x);
    const typename L::D nearOne = logNearOne<L, Fused>(x);
    return near ? nearOne : main;
}

// 1 off the main paths: zero, subnormal, negative, infinite, NaN, or 1.
inline uint64_t logOffPath(double x)
{
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return ((u >> 48) - 0x10u > 0x7fdfu || u == 0x3ff0000000000000u) ? 1u : 0u;
}

// Values per block of a map: the block's arguments are kept, so that out
// may be x.
constexpr int32_t kMapBlock = 256;

// Op's function over x[0 .. n-1] into out (which may be x): the fast path
// of every value in a straight loop, then the library's call for each value
// off it, if a block has any.
template <class Build, class Op>
inline void mapValues(const double* x, int32_t n, double* out)
{
    double kept[kMapBlock];
    for (int32_t j0 = 0; j0 < n; j0 += kMapBlock) {
        const int32_t m = n - j0 < kMapBlock ? n - j0 : kMapBlock;
        uint64_t off = 0;
        for (int32_t j = 0; j < m; ++j) {
            kept[j] = x[j0 + j];
            off |= Op::offPath(kept[j]);
        }
        for (int32_t j = 0; j < m; ++j)
            out[j0 + j] = Op::fast(kept[j]);
        if (off != 0) {
            for (int32_t j = 0; j < m; ++j) {
                if (Op::offPath(kept[j]) != 0)
                    out[j0 + j] = Op::library(kept[j]);
            }
        }
    }
}

template <class Build, bool Fused>
struct ExpOp {
    static double fast(double v) { return expMainPath<ScalarLanes<Build>, Fused>(v); }
    static uint64_t offPath(double v) { return expOffPath(v); }
    static double library(double v) { return std::exp(v); }
};

template <class Build, bool Fused>
struct LogOp {
    static double fast(double v) { return logLanes<ScalarLanes<Build>, Fused>(v); }
    static uint64_t offPath(double v) { return logOffPath(v); }
    static double library(double v) { return std::log(v); }
};

template <class Build, bool Fused>
void exponentials(const double* x, int32_t n, double* out)
{
    mapValues<Build, ExpOp<Build, Fused>>(x, n, out);
}

template <class Build, bool Fused>
void logarithms(const double* x, int32_t n, double* out)
{
    mapValues<Build, LogOp<Build, Fused>>(x, n, out);
}

}  // namespace exp_log_lanes
