// Linear response of the rate to a modulation of E0.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "threshold.h"
#include "direct_formulas.h"
#include "threshold_scratch.h"

namespace {

using Complex = std::complex<double>;

const std::vector<double> kFreqs = {1e-3, 0.01, 0.05, 0.2, 1.0};

TEST(LinearResponse, SinglePointGridGivesNegativeZero)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    for (const Complex& r : responseOf(c, 1.5, {0.0, 0.3, -2.0})) {
        EXPECT_EQ(r.real(), 0.0);
        EXPECT_TRUE(std::signbit(r.real()));
        EXPECT_EQ(r.imag(), 0.0);
        EXPECT_FALSE(std::signbit(r.imag()));
    }
}

TEST(LinearResponse, ZeroFrequencyIsZeroOverZero)
{
    const Complex r = responseOf(typicalCell(), 1.0, {0.0})[0];
    EXPECT_TRUE(std::isnan(r.real()));
    EXPECT_TRUE(std::isnan(r.imag()));
}

TEST(LinearResponse, NegativeFrequencyGivesTheConjugate)
{
    std::vector<double> negative;
    for (double f : kFreqs)
        negative.push_back(-f);
    const EifCell c = typicalCell();
    const auto pos = responseOf(c, 1.0, kFreqs), neg = responseOf(c, 1.0, negative);
    for (size_t i = 0; i < kFreqs.size(); ++i) {
        EXPECT_EQ(neg[i].real(), pos[i].real()) << "f " << kFreqs[i];
        EXPECT_EQ(neg[i].imag(), -pos[i].imag()) << "f " << kFreqs[i];
    }
}

TEST(LinearResponse, LinearInE1)
{
    const EifCell c = typicalCell();
    const auto once = responseOf(c, 0.75, kFreqs), twice = responseOf(c, 1.5, kFreqs);
    for (size_t i = 0; i < kFreqs.size(); ++i) {
        EXPECT_EQ(twice[i].real(), 2.0 * once[i].real());
        EXPECT_EQ(twice[i].imag(), 2.0 * once[i].imag());
    }
}

TEST(LinearResponse, EachFrequencyStandsAlone)
{
    const EifCell c = typicalCell();
    const std::vector<double> freqs = {0.2, -0.05, 0.0, 3.0, 0.01};
    const auto together = responseOf(c, 1.0, freqs);
    const std::vector<double> reversed(freqs.rbegin(), freqs.rend());
    const auto backwards = responseOf(c, 1.0, reversed);
    for (size_t i = 0; i < freqs.size(); ++i) {
        const Complex alone = responseOf(c, 1.0, {freqs[i]})[0];
        const Complex back = backwards[freqs.size() - 1 - i];
        EXPECT_TRUE(sameBits(together[i].real(), alone.real()) && sameBits(together[i].imag(), alone.imag()));
        EXPECT_TRUE(sameBits(together[i].real(), back.real()) && sameBits(together[i].imag(), back.imag()));
    }
}

TEST(LinearResponse, LowFrequencyLimitIsTheRateSlope)
{
    // r1 is the rate modulation per unit rate, so for f -> 0 it tends to the
    // quasi-static E1*(dr0/dE0)/r0.
    const EifCell c = typicalCell();
    const double E1 = 0.5, h = 1e-3;
    EifCell up = c, down = c;
    up.E0 += h;
    down.E0 -= h;
    const double slope = (rateOf(up) - rateOf(down)) / (2.0 * h);
    const double expected = E1 * slope / rateOf(c);
    const Complex r = responseOf(c, E1, {1e-6})[0];
    EXPECT_NEAR(r.real(), expected, 0.02 * expected);
    EXPECT_LT(std::fabs(r.imag()), 1e-4 * expected);
    // A rising mean input raises the rate and the response lags behind it.
    EXPECT_GT(r.real(), 0.0);
    EXPECT_LT(responseOf(c, E1, {0.01})[0].imag(), 0.0);
}

TEST(LinearResponse, ZeroDriftOnAGridPointLeavesNoNaN)
{
    const EifCell c = zeroDriftCell();
    ASSERT_EQ(driftFactor(c, buildGrid(c), c.E0), 0.0);
    EifCell near = c;
    near.E0 = c.E0 + 1e-9;
    const auto r = responseOf(c, 1.0, kFreqs), rNear = responseOf(near, 1.0, kFreqs);
    for (size_t i = 0; i < kFreqs.size(); ++i) {
        ASSERT_TRUE(std::isfinite(r[i].real()) && std::isfinite(r[i].imag()));
        EXPECT_LT(std::abs(r[i] - rNear[i]), 1e-5 * std::abs(r[i]));
    }
}

// The fluxes at point 0 of one frequency swept as its three problems read,
// every value recomputed in the sweep itself from the formulas of
// direct_formulas.h, stationary pair and drift included: a of the
// current-modulation problem, b of the rate-modulation one.
struct Fluxes {
    Complex a, b;
};

Fluxes directFluxes(const EifCell& c, double E1, double f)
{
    const double pi = 3.141592653589793;
    const DirectGrid g = directGrid(c);
    const double fc = c.tau_m * g.invSigma2;
    const double w = ((c.dV * f) * 2) * pi, x = ((2 * f) * pi) * c.tauref;
    Complex pR = 0, jR = 1, pS = 0, jS = 1, pE = 0, jE = 0;
    for (int k = g.top; k >= 1; --k) {
        const DirectPoint& q = g.points[k];
        const bool reset = q.reset;
        Complex jR1(jR.real() - w * pR.imag(), jR.imag() + w * pR.real());
        if (reset)
            jR1 = Complex(jR1.real() - std::cos(x), std::sin(x) + jR1.imag());
        const Complex pR1(directStep(pR.real(), jR.real() * fc, q), directStep(pR.imag(), jR.imag() * fc, q));
        const Complex jS1(reset ? jS.real() - 1 : jS.real(), jS.imag());
        const Complex pS1(directStep(pS.real(), jS.real() * fc, q), directStep(pS.imag(), jS.imag() * fc, q));
        const Complex jE1(jE.real() - w * pE.imag(), jE.imag() + w * pE.real());
        const Complex pE1(directStep(pE.real(), ((jE.real() * c.tau_m) - (pS.real() * E1)) * g.invSigma2, q),
                          directStep(pE.imag(), ((jE.imag() * c.tau_m) - (pS.imag() * E1)) * g.invSigma2, q));
        pR = pR1, jR = jR1, pS = pS1, jS = jS1, pE = pE1, jE = jE1;
    }
    return Fluxes{jE, jR};
}

// r1 = -a/b in real form.
Complex responseFormula(const Complex& a, const Complex& b)
{
    const double den = (b.imag() * b.imag()) + (b.real() * b.real());
    return Complex(-((a.imag() * b.imag()) + (a.real() * b.real())) / den,
                   ((a.real() * b.imag()) - (a.imag() * b.real())) / den);
}

Complex directSweep(const EifCell& c, double E1, double f)
{
    const Fluxes x = directFluxes(c, E1, f);
    return responseFormula(x.a, x.b);
}

TEST(LinearResponse, TabulatedSweepMatchesDirectSweepBitForBit)
{
    EifCell c = typicalCell();
    c.dV = 0.5;  // a short grid keeps the direct sweep cheap
    const std::vector<double> freqs = manyFrequencies(1e-3, 10.0, 100);
    const auto r = responseOf(c, 0.8, freqs);
    for (size_t i = 0; i < freqs.size(); ++i) {
        const Complex d = directSweep(c, 0.8, freqs[i]);
        EXPECT_TRUE(sameBits(r[i].real(), d.real()) && sameBits(r[i].imag(), d.imag())) << "f " << freqs[i];
    }
}

TEST(LinearResponse, QuietCellsBelowTheirOldOverflowMatchTheDirectSweepBitForBit)
{
    // Up to where an unscaled sweep still holds, the powers of two that keep
    // the sweep in range must leave every bit as it was.
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        const std::vector<double> freqs = manyFrequencies(1e-3, 0.95 * q.zeroResponseFrom, 12);
        const auto r = responseOf(c, 1.0, freqs);
        for (size_t i = 0; i < freqs.size(); ++i) {
            const Complex d = directSweep(c, 1.0, freqs[i]);
            EXPECT_TRUE(sameBits(r[i].real(), d.real()) && sameBits(r[i].imag(), d.imag()))
                << "sigma " << q.sigma << " f " << freqs[i];
        }
    }
}

TEST(LinearResponse, QuietCellsAboveTheirOldOverflowAreTheDirectSweepScaledExactly)
{
    // Between the frequency where the final squares overflowed and the one
    // where the unscaled columns themselves do, the direct sweep's fluxes are
    // finite. Each brought down by its own power of two before the formula,
    // and the powers put back, they must give the core's result bit for bit:
    // the core's own powers of two, sources and reinjection included,
    // changed no rounding.
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        for (double f : {1.3 * q.zeroResponseFrom, 1.8 * q.zeroResponseFrom}) {
            const Fluxes x = directFluxes(c, 1.0, f);
            const double m = std::max({std::fabs(x.b.real()), std::fabs(x.b.imag())});
            ASSERT_TRUE(std::isfinite(m) && m > 0x1p512) << "sigma " << q.sigma << " f " << f;
            const Complex a(std::ldexp(x.a.real(), -580), std::ldexp(x.a.imag(), -580));
            const Complex b(std::ldexp(x.b.real(), -600), std::ldexp(x.b.imag(), -600));
            const Complex d = responseFormula(a, b);
            const Complex want(std::ldexp(d.real(), -20), std::ldexp(d.imag(), -20));
            const Complex r = responseOf(c, 1.0, {f})[0];
            EXPECT_TRUE(sameBits(r.real(), want.real()) && sameBits(r.imag(), want.imag()))
                << "sigma " << q.sigma << " f " << f << ": " << r << " vs " << want;
        }
    }
}

TEST(LinearResponse, CellsWhoseExponentialsOverflowMatchTheDirectSweep)
{
    // The direct sweep carries the stationary pair's imaginary column, which
    // the core holds as a constant: the two agree where exponentials
    // overflow too (NaN where a step overflows, as before).
    const std::vector<double> freqs = {0.0, 0.003, 0.2, 5.0, 300.0};
    for (const EifCell& c : overflowingCells()) {
        const auto r = responseOf(c, 0.8, freqs);
        for (size_t i = 0; i < freqs.size(); ++i) {
            const Complex d = directSweep(c, 0.8, freqs[i]);
            EXPECT_TRUE(sameBitsOrBothNaN(r[i].real(), d.real()) && sameBitsOrBothNaN(r[i].imag(), d.imag()))
                << "sigma " << c.sigma << " DeltaT " << c.DeltaT << " f " << freqs[i] << ": " << r[i] << " vs " << d;
        }
    }
}

TEST(LinearResponse, EveryPointTheResetPointKeepsTheResponsesOwnSource)
{
    // The stationary flux runs 1, 0, -1, ...: the response's stationary
    // source is j*(tau_m*invSigma2), which differs there from eif_rate's.
    const EifCell c = stuckVoltageCell();
    const std::vector<double> freqs = {0.001, 0.05, 2.0};
    const auto r = responseOf(c, 0.8, freqs);
    for (size_t i = 0; i < freqs.size(); ++i) {
        const Complex d = directSweep(c, 0.8, freqs[i]);
        EXPECT_TRUE(sameBits(r[i].real(), d.real()) && sameBits(r[i].imag(), d.imag()))
            << "f " << freqs[i] << ": " << r[i] << " vs " << d;
    }
}

}  // namespace

