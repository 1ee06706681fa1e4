// Power spectrum of the spike train.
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

TEST(SpikeTrainSpectrum, SinglePointGridGivesTheRate)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    for (double s : spectrumOf(c, {0.0, 0.3, -2.0, 17.0}, 0.037))
        EXPECT_EQ(s, 0.037);
}

TEST(SpikeTrainSpectrum, NoReinjectionGivesTheRate)
{
    EifCell c = typicalCell();
    c.vre = -65.0 + 0.05;  // halfway between two grid points
    for (double s : spectrumOf(c, kFreqs, 0.0123))
        EXPECT_EQ(s, 0.0123);
}

TEST(SpikeTrainSpectrum, ZeroFrequencyIsZeroOverZero)
{
    EXPECT_TRUE(std::isnan(spectrumOf(typicalCell(), {0.0}, 0.0123)[0]));
}

TEST(SpikeTrainSpectrum, EvenInFrequency)
{
    std::vector<double> negative;
    for (double f : kFreqs)
        negative.push_back(-f);
    const auto pos = spectrumOf(typicalCell(), kFreqs, 0.0123);
    const auto neg = spectrumOf(typicalCell(), negative, 0.0123);
    for (size_t i = 0; i < kFreqs.size(); ++i)
        EXPECT_EQ(neg[i], pos[i]) << "f " << kFreqs[i];
}

TEST(SpikeTrainSpectrum, EachFrequencyStandsAlone)
{
    const EifCell c = typicalCell();
    const std::vector<double> freqs = {0.2, -0.05, 0.0, 3.0, 0.01};
    const auto together = spectrumOf(c, freqs, 0.0123);
    const auto backwards = spectrumOf(c, std::vector<double>(freqs.rbegin(), freqs.rend()), 0.0123);
    for (size_t i = 0; i < freqs.size(); ++i) {
        EXPECT_TRUE(sameBits(together[i], spectrumOf(c, {freqs[i]}, 0.0123)[0]));
        EXPECT_TRUE(sameBits(together[i], backwards[freqs.size() - 1 - i]));
    }
}

TEST(SpikeTrainSpectrum, ApproachesTheRateAtHighFrequency)
{
    // A renewal train looks Poisson at time scales far below its intervals;
    // at low frequency this fairly regular cell has less power than that.
    const EifCell c = typicalCell();
    const double r0 = rateOf(c);
    const auto s = spectrumOf(c, {0.001, 2.0, 5.0}, r0);
    EXPECT_LT(s[0], r0);
    EXPECT_GT(s[0], 0.0);
    EXPECT_NEAR(s[1], r0, 1e-3 * r0);
    EXPECT_NEAR(s[2], r0, 1e-3 * r0);
}

TEST(SpikeTrainSpectrum, ZeroDriftOnAGridPointLeavesNoNaN)
{
    const EifCell c = zeroDriftCell();
    ASSERT_EQ(driftFactor(c, buildGrid(c), c.E0), 0.0);
    EifCell near = c;
    near.E0 = c.E0 + 1e-9;
    const double r0 = rateOf(c);
    const auto s = spectrumOf(c, kFreqs, r0), sNear = spectrumOf(near, kFreqs, r0);
    for (size_t i = 0; i < kFreqs.size(); ++i) {
        ASSERT_TRUE(std::isfinite(s[i]));
        EXPECT_NEAR(s[i], sNear[i], 1e-5 * r0);
    }
}

// The fluxes at point 0 of one frequency swept as its two problems read, G
// and E recomputed in the sweep itself from the formulas of
// direct_formulas.h: a of the reset problem, b of the threshold problem.
struct Fluxes {
    Complex a, b;
};

Fluxes directFluxes(const EifCell& c, double f)
{
    const double pi = 3.141592653589793;
    const DirectGrid g = directGrid(c);
    Complex pT = 0, jT = 1, pQ = 0, jQ = 0;
    for (int k = g.top; k >= 1; --k) {
        const DirectPoint& q = g.points[k];
        const double w = ((f * c.dV) * 2) * pi;
        const Complex jT1(jT.real() - w * pT.imag(), w * pT.real() + jT.imag());
        const Complex pT1(directStep(pT.real(), (jT.real() * c.tau_m) * g.invSigma2, q),
                          directStep(pT.imag(), (jT.imag() * c.tau_m) * g.invSigma2, q));
        const double A = jQ.real() - w * pQ.imag(), B = w * pQ.real() + jQ.imag();
        const Complex jQ1 = q.reset ? Complex(A - std::cos(((f * (-2.0)) * pi) * c.tauref),
                                              std::sin(((f + f) * pi) * c.tauref) + B)
                                    : Complex(A, B);
        const Complex pQ1(directStep(pQ.real(), (jQ.real() * c.tau_m) * g.invSigma2, q),
                          directStep(pQ.imag(), (jQ.imag() * c.tau_m) * g.invSigma2, q));
        pT = pT1, jT = jT1, pQ = pQ1, jQ = jQ1;
    }
    return Fluxes{jQ, jT};
}

double spectrumFormula(const Complex& a, const Complex& b, double r0)
{
    const double num = ((-(a.real() * a.real() + a.imag() * a.imag())) - a.real() * b.real()) - a.imag() * b.imag();
    const double den = (a.real() + b.real()) * (a.real() + b.real()) + (a.imag() + b.imag()) * (a.imag() + b.imag());
    return ((num / den) * 2 + 1.0) * r0;
}

double directSweep(const EifCell& c, double f, double r0)
{
    const Fluxes x = directFluxes(c, f);
    return spectrumFormula(x.a, x.b, r0);
}

TEST(SpikeTrainSpectrum, TabulatedSweepMatchesDirectSweepBitForBit)
{
    EifCell c = typicalCell();
    c.dV = 0.5;
    const std::vector<double> freqs = manyFrequencies(1e-3, 10.0, 100);
    const auto s = spectrumOf(c, freqs, 0.02);
    for (size_t i = 0; i < freqs.size(); ++i)
        EXPECT_TRUE(sameBits(s[i], directSweep(c, freqs[i], 0.02))) << "f " << freqs[i];
}

TEST(SpikeTrainSpectrum, QuietCellsBelowTheirOldOverflowMatchTheDirectSweepBitForBit)
{
    // Up to where an unscaled sweep still holds, the powers of two that keep
    // the sweep in range must leave every bit as it was.
    for (const QuietCell& q : kQuietCells) {
        const EifCell c = cellOf(q);
        const double r0 = rateOf(c);
        const std::vector<double> freqs = manyFrequencies(1e-3, 0.95 * q.zeroResponseFrom, 12);
        const auto s = spectrumOf(c, freqs, r0);
        for (size_t i = 0; i < freqs.size(); ++i)
            EXPECT_TRUE(sameBits(s[i], directSweep(c, freqs[i], r0))) << "sigma " << q.sigma << " f " << freqs[i];
    }
}

TEST(SpikeTrainSpectrum, QuietCellsAboveTheirOldOverflowAreTheDirectSweepScaledExactly)
{
    // Between the frequency where the final squares overflowed and the one
    // where the unscaled columns themselves do, the direct sweep's fluxes are
    // finite. Brought down by one power of two before the formula, they must
    // give the core's result bit for bit: the core's own powers of two,
    // sources and reinjection included, changed no rounding.
    struct Case {
        EifCell cell;
        double f;
    };
    std::vector<Case> cases;
    for (const QuietCell& q : kQuietCells)
        for (double f : {1.3 * q.zeroResponseFrom, 1.8 * q.zeroResponseFrom})
            cases.push_back({cellOf(q), f});
    // The reset 1 mV below the threshold: the fluxes pass 2^500 (2^567 at
    // the end) without the sweep ever rescaling them, and must still be
    // brought down before the formula.
    EifCell nearReset = cellOf(QuietCell{1, 20, 100, 0});
    nearReset.vre = -31.0;
    cases.push_back({nearReset, 2.5});
    for (const Case& k : cases) {
        const EifCell& c = k.cell;
        const double f = k.f;
        SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << " vre " << c.vre << " f " << f);
        const double r0 = rateOf(c);
        const Fluxes x = directFluxes(c, f);
        const double m = std::max({std::fabs(x.a.real()), std::fabs(x.a.imag()), std::fabs(x.b.real()),
                                   std::fabs(x.b.imag())});
        ASSERT_TRUE(std::isfinite(m) && m > 0x1p512);
        const Complex a(std::ldexp(x.a.real(), -600), std::ldexp(x.a.imag(), -600));
        const Complex b(std::ldexp(x.b.real(), -600), std::ldexp(x.b.imag(), -600));
        EXPECT_TRUE(sameBits(spectrumOf(c, {f}, r0)[0], spectrumFormula(a, b, r0)));
    }
}

TEST(SpikeTrainSpectrum, CellsWhoseExponentialsOverflowMatchTheDirectSweep)
{
    const std::vector<double> freqs = {0.0, 0.003, 0.2, 5.0, 300.0};
    for (const EifCell& c : overflowingCells()) {
        const auto s = spectrumOf(c, freqs, 0.02);
        for (size_t i = 0; i < freqs.size(); ++i)
            EXPECT_TRUE(sameBitsOrBothNaN(s[i], directSweep(c, freqs[i], 0.02)))
                << "sigma " << c.sigma << " DeltaT " << c.DeltaT << " f " << freqs[i] << ": " << s[i];
    }
}

TEST(SpikeTrainSpectrum, AnOverflowingStationaryDensityGivesNaNAsTheUnscaledSweep)
{
    // The threshold problem starts out as the stationary density; where that
    // overflows, the unscaled sweep gave NaN (and r0 is 0), not r0 times a
    // held ratio.
    const std::vector<double> freqs = {0.003, 0.2, 5.0, 300.0};
    const OverflowingSource o = overflowingSourceCells()[1];
    const double r0 = rateOf(o.cell);
    ASSERT_EQ(r0, 0.0);
    for (double rate : {r0, 0.02}) {
        const auto s = spectrumOf(o.cell, freqs, rate);
        for (size_t i = 0; i < freqs.size(); ++i) {
            const double d = directSweep(o.cell, freqs[i], rate);
            EXPECT_TRUE(std::isnan(d)) << "f " << freqs[i];
            EXPECT_TRUE(sameBitsOrBothNaN(s[i], d)) << "r0 " << rate << " f " << freqs[i] << ": " << s[i];
        }
    }
}

}  // namespace

