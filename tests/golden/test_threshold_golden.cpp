// The threshold core against the golden table: r0, r1(f) and S(f) of every
// cell at every stored frequency, bit for bit.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "golden_threshold.h"
#include "threshold_scratch.h"

namespace {

const std::vector<double> kFreqs(kGoldenFrequencies, kGoldenFrequencies + kGoldenFrequencyCount);

TEST(GoldenThreshold, StationaryRate)
{
    for (const GoldenCell& g : kGoldenCells)
        EXPECT_TRUE(sameDouble(rateOf(eifCellOf(g)), g.r0)) << g.name << ": " << rateOf(eifCellOf(g));
}

TEST(GoldenThreshold, LinearResponseAtEveryFrequency)
{
    for (const GoldenCell& g : kGoldenCells) {
        const auto r = responseOf(eifCellOf(g), g.E1, kFreqs);
        int wrong = 0;
        for (int i = 0; i < kGoldenFrequencyCount; ++i) {
            const GoldenPoint& want = g.points[i];
            if (!sameDouble(r[i].real(), want.responseRe) || !sameDouble(r[i].imag(), want.responseIm))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << g.name << ": frequencies whose r1 differs in some bit";
    }
}

TEST(GoldenThreshold, SpectrumAtEveryFrequency)
{
    for (const GoldenCell& g : kGoldenCells) {
        const auto s = spectrumOf(eifCellOf(g), kFreqs, g.r0);
        int wrong = 0;
        for (int i = 0; i < kGoldenFrequencyCount; ++i)
            if (!sameDouble(s[i], g.points[i].spectrum))
                ++wrong;
        EXPECT_EQ(wrong, 0) << g.name << ": frequencies whose S differs in some bit";
    }
}

// A few entries worked out by other means, so the table is known to hold the
// analyses and not merely some fixed numbers: the spectrum tends to r0 at high
// frequency for the noisy cells, and r1 at low frequency to the slope of r0.
TEST(GoldenThreshold, TableHoldsTheAnalyses)
{
    for (const GoldenCell& g : kGoldenCells) {
        SCOPED_TRACE(g.name);
        const double h = 1e-3;
        EifCell up = eifCellOf(g), down = eifCellOf(g);
        up.E0 += h;
        down.E0 -= h;
        const double slope = (rateOf(up) - rateOf(down)) / (2.0 * h);
        EXPECT_NEAR(g.points[0].responseRe, g.E1 * slope / g.r0, 0.02 * g.E1 * slope / g.r0);
        EXPECT_GT(g.points[0].spectrum, 0.0);
    }
    EXPECT_NEAR(kGoldenCells[1].points[kGoldenFrequencyCount - 1].spectrum, kGoldenCells[1].r0,
                0.01 * kGoldenCells[1].r0);
}

}  // namespace
