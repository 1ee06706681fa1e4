// The response and the spectrum at every frequency: quiet cells whose
// modulated problems grow past the range of a double within the grid, up to
// 10^3 kHz, against the same recurrences in long double.
#include <algorithm>
#include <cmath>
#include <limits>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "sweep.h"
#include "threshold.h"
#include "threshold_scratch.h"

namespace {

using Complex = std::complex<double>;
using LongDouble = long double;
using LongComplex = std::complex<long double>;

// 0.01 .. 1000 kHz, four per decade, and both sides of every cell's onset.
std::vector<double> sweepFrequencies()
{
    std::vector<double> f;
    for (int i = 0; i <= 20; ++i)
        f.push_back(0.01 * std::pow(10.0, i / 4.0));
    for (const QuietCell& q : kQuietCells) {
        f.push_back(0.97 * q.zeroResponseFrom);
        f.push_back(1.03 * q.zeroResponseFrom);
    }
    return f;
}

// The recurrences once more, in 80-bit long double, on the plug-in's own
// double voltages (vth with dV subtracted in double, the reset test in
// double), each problem held as its value times a power of two so that
// nothing overflows.
struct LongPoint {
    LongDouble G, E;
    bool reset;
};

std::vector<LongPoint> longPoints(const EifCell& c, int top)
{
    const LongDouble invSigma2 = 1.0L / (static_cast<LongDouble>(c.sigma) * c.sigma);
    std::vector<LongPoint> points(static_cast<size_t>(top) + 1);
    double V = c.vth;
    for (int k = top; k >= 1; --k) {
        const LongDouble D = std::exp((static_cast<LongDouble>(V) - c.VT) / c.DeltaT) * c.DeltaT;
        points[k].G = ((static_cast<LongDouble>(V) - c.E0) - D) * invSigma2;
        points[k].E = std::exp(static_cast<LongDouble>(c.dV) * points[k].G);
        points[k].reset = std::fabs(V - c.vre) < c.dV / 100.0;
        V = V - c.dV;
    }
    return points;
}

LongDouble longStep(LongDouble p, LongDouble S, const LongPoint& q)
{
    return (S * (q.E - 1.0L)) / q.G + p * q.E;
}

// A complex density and flux with their common exponent.
struct LongProblem {
    LongComplex p = 0, j = 0;
    long exponent = 0;

    // 2^-exponent: sources at true scale times this are at the held scale.
    LongDouble scale() const { return std::ldexp(1.0L, -exponent); }

    // One step with the source S and the reinjected flux, both at the held scale.
    void step(LongDouble w, LongComplex S, const LongPoint& q, LongComplex reinjected)
    {
        const LongComplex j1 = j + LongComplex(0, w) * p - reinjected;
        p = LongComplex(longStep(p.real(), S.real(), q), longStep(p.imag(), S.imag(), q));
        j = j1;
    }
    LongDouble largest() const
    {
        return std::max({std::fabs(p.real()), std::fabs(p.imag()), std::fabs(j.real()), std::fabs(j.imag())});
    }
    void shift(long by)
    {
        p = LongComplex(std::ldexp(p.real(), -by), std::ldexp(p.imag(), -by));
        j = LongComplex(std::ldexp(j.real(), -by), std::ldexp(j.imag(), -by));
        exponent += by;
    }
};

long exponentOf(LongDouble m)
{
    int e = 0;
    std::frexp(m, &e);
    return e;
}

const LongDouble kLongPi = 3.141592653589793238462643383279502884L;

Complex longResponse(const EifCell& c, double E1, double f)
{
    const int top = buildGrid(c).top;
    const std::vector<LongPoint> points = longPoints(c, top);
    const LongDouble invSigma2 = 1.0L / (static_cast<LongDouble>(c.sigma) * c.sigma);
    const LongDouble fc = c.tau_m * invSigma2;
    const LongDouble w = 2.0L * kLongPi * f * c.dV, x = 2.0L * kLongPi * f * c.tauref;
    const LongComplex phase(std::cos(x), -std::sin(x));
    LongDouble pS = 0, jS = 1;
    LongProblem rate, current;
    rate.j = 1;
    for (int k = top; k >= 1; --k) {
        const LongPoint& q = points[k];
        const LongComplex SR = rate.j * fc;
        const LongComplex SE = (current.j * static_cast<LongDouble>(c.tau_m) - pS * E1 * current.scale()) * invSigma2;
        rate.step(w, SR, q, q.reset ? phase * rate.scale() : 0.0L);
        current.step(w, SE, q, 0.0L);
        pS = longStep(pS, jS * fc, q);
        jS = q.reset ? jS - 1 : jS;
        for (LongProblem* problem : {&rate, &current})
            if (problem->largest() > std::ldexp(1.0L, 1000))
                problem->shift(exponentOf(problem->largest()));
    }
    const long aShift = exponentOf(current.largest()), bShift = exponentOf(rate.largest());
    current.shift(aShift);
    rate.shift(bShift);
    const LongComplex r1 = -current.j / rate.j * std::ldexp(1.0L, current.exponent - rate.exponent);
    return Complex(static_cast<double>(r1.real()), static_cast<double>(r1.imag()));
}

double longSpectrum(const EifCell& c, double f, double r0)
{
    const int top = buildGrid(c).top;
    const std::vector<LongPoint> points = longPoints(c, top);
    const LongDouble invSigma2 = 1.0L / (static_cast<LongDouble>(c.sigma) * c.sigma);
    const LongDouble w = 2.0L * kLongPi * f * c.dV, x = 2.0L * kLongPi * f * c.tauref;
    const LongComplex phase(std::cos(x), -std::sin(x));
    LongProblem threshold, reset;  // shifted together: one exponent
    threshold.j = 1;
    for (int k = top; k >= 1; --k) {
        const LongPoint& q = points[k];
        const LongDouble fc = c.tau_m * invSigma2;
        threshold.step(w, threshold.j * fc, q, 0.0L);
        reset.step(w, reset.j * fc, q, q.reset ? phase * reset.scale() : 0.0L);
        const LongDouble m = std::max(threshold.largest(), reset.largest());
        if (m > std::ldexp(1.0L, 1000)) {
            threshold.shift(exponentOf(m));
            reset.shift(exponentOf(m));
        }
    }
    const long shift = exponentOf(std::max(threshold.largest(), reset.largest()));
    threshold.shift(shift);
    reset.shift(shift);
    const LongComplex F = -reset.j / threshold.j;
    return static_cast<double>(r0 * (1.0L + 2.0L * (F / (1.0L - F)).real()));
}

TEST(EveryFrequency, AgreesWithLongDoubleUpTo1000kHz)
{
    const std::vector<double> freqs = sweepFrequencies();
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        SCOPED_TRACE(testing::Message() << "sigma " << q.sigma << " tau_m " << q.tau_m << " depth " << q.depth);
        const double r0 = rateOf(c);
        const auto r = responseOf(c, 1.0, freqs);
        const auto s = spectrumOf(c, freqs, r0);
        for (size_t i = 0; i < freqs.size(); ++i) {
            const Complex want = longResponse(c, 1.0, freqs[i]);
            ASSERT_TRUE(std::isfinite(r[i].real()) && std::isfinite(r[i].imag())) << "f " << freqs[i];
            EXPECT_LT(std::abs(r[i] - want), 1e-12 * std::abs(want)) << "f " << freqs[i] << ": " << r[i] << " vs " << want;
            const double wantS = longSpectrum(c, freqs[i], r0);
            ASSERT_TRUE(std::isfinite(s[i])) << "f " << freqs[i];
            EXPECT_LT(std::fabs(s[i] - wantS), 1e-12 * std::fabs(wantS)) << "f " << freqs[i] << ": " << s[i] << " vs " << wantS;
        }
    }
}

TEST(EveryFrequency, FluxesPast2To500ThatWereNeverRescaledAreNormalised)
{
    // The reset 1 mV below the threshold on a grid 100 mV deep: at 2.5 kHz
    // the fluxes reach 2^567 while the sweep never rescales them. The
    // spike train is nearly regular there (|F| = 1 - 1e-6, |1 - F| = 0.0094)
    // and 1 + 2 Re(F/(1 - F)) = 0.03, so the formula magnifies the sweep's
    // relative rounding some 3500 times; against long double the result
    // agrees to 1.3e-10, and its bits are pinned.
    EifCell c = cellOf(QuietCell{1, 20, 100, 0});
    c.vre = -31.0;
    const double r0 = 0.01;
    const double s = spectrumOf(c, {2.5}, r0)[0];
    ASSERT_TRUE(std::isfinite(s)) << s;
    const double want = longSpectrum(c, 2.5, r0);
    EXPECT_LT(std::fabs(s - want), 1e-9 * std::fabs(want)) << s << " vs " << want;
    EXPECT_EQ(s, 0x1.3f1f96a7e9a8fp-12);
}

TEST(EveryFrequency, PowersOfTwoArePutBackExactlyAcrossTheWholeRangeOfADouble)
{
    // A response's two exponents may differ by more than a double's range;
    // the power put back must still be exact wherever the result is a
    // double, and over- or underflow beyond it, for any 64-bit shift.
    struct Case {
        double x;
        int64_t shift;
        double expected;
    };
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {0x1p-1074, 2000, 0x1p926},   {0x1p-1074, 2097, 0x1p1023},  {0x1p-1074, 2098, inf},
        {0x1p1023, -2097, 0x1p-1074}, {0x1p1023, -2098, 0.0},       {-0x1.8p1000, -2000, -0x1.8p-1000},
        {3.0, 1022, 0x1.8p1023},      {1.0, INT64_MAX, inf},        {1.0, INT64_MIN, 0.0},
        {-1.0, 4000000000LL, -inf},   {0.0, INT64_MAX, 0.0},        {inf, INT64_MIN, inf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleByPowerOfTwo(c.x, c.shift), c.expected) << c.x << " * 2^" << c.shift;
    EXPECT_TRUE(std::isnan(scaleByPowerOfTwo(std::nan(""), 5000)));
}

TEST(EveryFrequency, BlocksThatOverflowAreRunAgainStepByStep)
{
    // On a coarse grid at absurd frequencies a block of steps grows past the
    // whole range of a double; the sweep runs it again a step at a time and
    // still agrees with long double.
    EifCell c = cellOf(kQuietCells[0]);
    c.dV = 0.1;
    const double r0 = rateOf(c);
    const std::vector<double> freqs = {1e10, 1e13, 1e14};
    const auto r = responseOf(c, 1.0, freqs);
    const auto s = spectrumOf(c, freqs, r0);
    for (size_t i = 0; i < freqs.size(); ++i) {
        const Complex want = longResponse(c, 1.0, freqs[i]);
        EXPECT_LT(std::abs(r[i] - want), 1e-12 * std::abs(want)) << "f " << freqs[i] << ": " << r[i] << " vs " << want;
        const double wantS = longSpectrum(c, freqs[i], r0);
        EXPECT_LT(std::fabs(s[i] - wantS), 1e-12 * std::fabs(wantS)) << "f " << freqs[i] << ": " << s[i] << " vs " << wantS;
    }
}

TEST(EveryFrequency, HighFrequencyLimits)
{
    // The spectrum is the rate's. The response falls as 1/(2 pi i f tau_m
    // DeltaT) on top of the constant the finite threshold adds,
    // exp((VT - vth)/DeltaT)/DeltaT per unit E1. At 10^3 kHz the grid step of
    // 0.01 mV is too coarse for the 1/f part, so it is checked near 100 kHz.
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        SCOPED_TRACE(testing::Message() << "sigma " << q.sigma << " tau_m " << q.tau_m << " depth " << q.depth);
        const double r0 = rateOf(c);
        const std::vector<double> high = {30.0, 100.0, 300.0, 1000.0};
        for (double s : spectrumOf(c, high, r0))
            EXPECT_NEAR(s, r0, 1e-12 * r0);
        const double constant = std::exp((c.VT - c.vth) / c.DeltaT) / c.DeltaT;
        const auto r = responseOf(c, 1.0, {100.0, 300.0});
        EXPECT_NEAR(r[0].imag() * (2 * M_PI * 100.0 * c.tau_m * c.DeltaT), -1.0, 0.01);
        EXPECT_NEAR(r[0].real(), constant, 0.005 * constant);
        EXPECT_NEAR(r[1].real(), constant, 0.005 * constant);
    }
}

TEST(EveryFrequency, ContinuousAcrossTheOldOnset)
{
    // Neighbouring frequencies 0.1 % apart give neighbouring values on both
    // sides of where the unscaled sweep broke down.
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        std::vector<double> freqs;
        for (int i = -3; i <= 3; ++i)
            freqs.push_back(q.zeroResponseFrom * std::pow(1.001, i));
        const auto r = responseOf(c, 1.0, freqs);
        for (size_t i = 1; i < freqs.size(); ++i)
            EXPECT_LT(std::abs(r[i] - r[i - 1]), 0.01 * std::abs(r[i])) << "sigma " << q.sigma << " f " << freqs[i];
    }
}

TEST(EveryFrequency, NaNThatDoesNotComeFromGrowthStays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
    const EifCell quiet = cellOf(kQuietCells[0]);
    const double r0 = rateOf(quiet);
    // f = 0 with the reset on the grid is 0/0; a NaN or infinite frequency
    // makes every phase NaN.
    for (double f : {0.0, nan, inf, -inf}) {
        const Complex r = responseOf(quiet, 1.0, {f})[0];
        EXPECT_TRUE(std::isnan(r.real()) && std::isnan(r.imag())) << "f " << f;
        EXPECT_TRUE(std::isnan(spectrumOf(quiet, {f}, r0)[0])) << "f " << f;
    }
    // A NaN parameter that does not shape the grid.
    EifCell noisyNaN = quiet;
    noisyNaN.DeltaT = nan;
    const Complex r = responseOf(noisyNaN, 1.0, {0.1, 500.0})[1];
    EXPECT_TRUE(std::isnan(r.real()) && std::isnan(r.imag()));
    EXPECT_TRUE(std::isnan(spectrumOf(noisyNaN, {0.1, 500.0}, r0)[1]));
    // A cell whose step factor exp(dV*G) overflows above E0: sigma 1e-3 mV.
    EifCell steep = quiet;
    steep.sigma = 1e-3;
    for (double f : {0.1, 500.0}) {
        const Complex rs = responseOf(steep, 1.0, {f})[0];
        EXPECT_TRUE(std::isnan(rs.real()) && std::isnan(rs.imag())) << "f " << f;
        EXPECT_TRUE(std::isnan(spectrumOf(steep, {f}, r0)[0])) << "f " << f;
    }
}

}  // namespace
