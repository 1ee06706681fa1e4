// The check of the exp and log replicas against the C library, made once
// per build of the vector passes before the step uses them.
#include "exp_log_choice.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "exp_log_tables.h"

namespace {

// A fixed stream of 64-bit words (splitmix64), for arguments with every
// mantissa bit in play.
uint64_t nextWord(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// u in [0, 1) from a word.
double unitOf(uint64_t w)
{
    return static_cast<double>(w >> 11) * 0x1p-53;
}

const double kInf = HUGE_VAL;

// Arguments on which the library's two variants give different bits, so
// that the check tells them apart.
const uint64_t kExpVariantsDiffer[] = {0xc04c1663af5a3e5cu, 0xc0418e2e2b1bd566u, 0xc051eac3eb152732u,
                                       0xc061dab641f050b3u, 0x403b7dca7f3de1f8u, 0xc05f6207c276be33u};
const uint64_t kLogVariantsDiffer[] = {0x3fed41a098749b37u, 0x3feb7dd273d917beu, 0x3fee29dac2ab4a04u,
                                       0x3fe91343268e658fu, 0x3fea7b35b56acb4bu, 0x3fecec6f54979b2du};

std::vector<double> expCheckArguments()
{
    std::vector<double> x = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-55, 0x1p-54, -0x1p-54, 0x1.fffffffffffffp-55,
                             0x1.fffffffffffffp8, 512.0, -512.0, 709.782712893384, 709.7827128933841,
                             -745.1332191019411, -745.1332191019412, -708.3964185322641, -708.3964185322642, 1000.0,
                             -1000.0, kInf, -kInf, std::nan(""), -std::nan(""), 1.0, -1.0, 0.5, 1e-10, -1e-10};
    for (uint64_t b : kExpVariantsDiffer)
        x.push_back(doubleOfBits(b));
    uint64_t state = 1;
    // The step's range, and the whole main path, with random mantissas.
    for (int i = 0; i < 1500; ++i)
        x.push_back(-150.0 + 180.0 * unitOf(nextWord(state)));
    for (int i = 0; i < 500; ++i) {
        const uint64_t w = nextWord(state);
        const uint64_t exponent = 0x3c9u + (w >> 58) % 0x3fu;  // |x| in [2^-54, 512)
        x.push_back(doubleOfBits((w & 0x800fffffffffffffu) | (exponent << 52)));
    }
    // Both sides of places where the reduction moves to the next table entry.
    for (int k = -250; k <= 250; ++k) {
        const double edge = (k + 0.5) / exp_constants::invLn2N;
        x.push_back(std::nextafter(edge, -kInf));
        x.push_back(std::nextafter(edge, kInf));
    }
    return x;
}

std::vector<double> logCheckArguments()
{
    using namespace log_constants;
    std::vector<double> x = {0.0, -0.0, -1.0, 1.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-1023, 0x1.fffffffffffffp1023,
                             kInf, -kInf, std::nan(""), -std::nan(""), 2.0, 0.5, 0.9375, 1.0 + 0x1.09p-4,
                             doubleOfBits(nearLow - 1), doubleOfBits(nearLow), doubleOfBits(nearLow + nearSpan - 1),
                             doubleOfBits(nearLow + nearSpan)};
    for (uint64_t b : kLogVariantsDiffer)
        x.push_back(doubleOfBits(b));
    uint64_t state = 2;
    // W of the polar method: (0, 1) with random mantissas, the part near 1
    // more densely, and every positive normal number.
    for (int i = 0; i < 1200; ++i)
        x.push_back(unitOf(nextWord(state)) + 0x1p-60);
    for (int i = 0; i < 400; ++i)
        x.push_back(0.9375 + 0.1875 * unitOf(nextWord(state)));
    for (int i = 0; i < 400; ++i) {
        const uint64_t w = nextWord(state);
        const uint64_t exponent = 1 + (w >> 53) % 0x7feu;
        x.push_back(doubleOfBits((w & 0x000fffffffffffffu) | (exponent << 52)));
    }
    // Both sides of every table boundary within [0.5, 2).
    for (uint64_t m = 0; m < 256; ++m) {
        const uint64_t edge = off + (m << 45);
        x.push_back(doubleOfBits(edge - 1));
        x.push_back(doubleOfBits(edge));
    }
    return x;
}

bool sameBits(LaneFunction f, double (*library)(double), const std::vector<double>& x)
{
    if (!f)
        return false;
    std::vector<double> y(x.size());
    f(x.data(), static_cast<int32_t>(x.size()), y.data());
    for (size_t i = 0; i < x.size(); ++i) {
        if (bitsOfDouble(y[i]) != bitsOfDouble(library(x[i])))
            return false;
    }
    return true;
}

double libraryExp(double x)
{
    return std::exp(x);
}

double libraryLog(double x)
{
    return std::log(x);
}

bool libraryCallsForced()
{
    const char* value = std::getenv(kLibraryCallsVariable);
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool expMatchesLibrary(LaneFunction f)
{
    static const std::vector<double> x = expCheckArguments();
    return sameBits(f, libraryExp, x);
}

bool logMatchesLibrary(LaneFunction f)
{
    static const std::vector<double> x = logCheckArguments();
    return sameBits(f, libraryLog, x);
}

ExpLogChoice chooseExpLog(const VectorPassTable& table)
{
    ExpLogChoice choice;
    if (libraryCallsForced())
        return choice;
    if (expMatchesLibrary(table.expFused) && logMatchesLibrary(table.logFused)) {
        choice.exp = table.expFused;
        choice.log = table.logFused;
        choice.name = "the library's FMA variant in lanes";
    } else if (expMatchesLibrary(table.expPlain) && logMatchesLibrary(table.logPlain)) {
        choice.exp = table.expPlain;
        choice.log = table.logPlain;
        choice.name = "the library's plain variant in lanes";
    }
    return choice;
}
