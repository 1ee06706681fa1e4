// The constants and tables of the C library's exp and log (GNU C library
// 2.36 on x86-64) that exp_log_lanes.h computes with, as read from the
// library's machine code and data.
#pragma once

#include <cstdint>
#include <cstring>

// A double from its bits, and a double's bits, for the checks of the
// replicas against the library. Internal to each file, as a file built for
// one vector unit must not lend its copy to another.
namespace {

inline double doubleOfBits(uint64_t u)
{
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

inline uint64_t bitsOfDouble(double d)
{
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace

// exp: x = k ln2/128 + r with k = round(x 128/ln2), then
// exp(x) = 2^(k/128) (1 + tail + r + r^2 C2 + ... + r^5 C5).
namespace exp_constants {
constexpr double invLn2N = 0x1.71547652b82fep+7;    // 128/ln2
constexpr double shift = 0x1.8p52;                   // rounds to an integer
constexpr double negLn2hiN = -0x1.62e42fefa0000p-8;  // -ln2/128, high part
constexpr double negLn2loN = -0x1.cf79abc9e3b3ap-47; // -ln2/128, low part
constexpr double C2 = 0x1.ffffffffffdbdp-2;
constexpr double C3 = 0x1.555555555543cp-3;
constexpr double C4 = 0x1.55555cf172b91p-5;
constexpr double C5 = 0x1.1111167a4d017p-7;
}  // namespace exp_constants

// log: x = 2^k z with z in [OFF, 2 OFF), log(x) = k ln2 + log(c) + log(z/c)
// from the table entry of z's interval; near 1 a polynomial in r = x - 1.
namespace log_constants {
constexpr double ln2hi = 0x1.62e42fefa3800p-1;
constexpr double ln2lo = 0x1.ef35793c76730p-45;
constexpr double A[5] = {-0x1.0000000000001p-1, 0x1.555555551305bp-2, -0x1.fffffffeb4590p-3,
                         0x1.999b324f10111p-3, -0x1.55575e506c89fp-3};
constexpr double B[11] = {-0x1p-1,
                          0x1.5555555555577p-2,
                          -0x1.ffffffffffdcbp-3,
                          0x1.999999995dd0cp-3,
                          -0x1.55555556745a7p-3,
                          0x1.24924a344de30p-3,
                          -0x1.fffffa4423d65p-4,
                          0x1.c7184282ad6cap-4,
                          -0x1.999eb43b068ffp-4,
                          0x1.78182f7afd085p-4,
                          -0x1.5521375d145cdp-4};
constexpr uint64_t off = 0x3fe6000000000000u;   // bits of the start of z's range
constexpr uint64_t nearLow = 0x3fee000000000000u;  // bits of 1 - 2^-4
constexpr uint64_t nearSpan = 0x0003090000000000u; // bits of 1 + 0x1.09p-4 less nearLow
}  // namespace log_constants

extern const uint64_t kExpTable[256];
extern const uint64_t kLogTable[256];
extern const uint64_t kLogSplitTable[256];
