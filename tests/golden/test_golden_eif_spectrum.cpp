// eif_spectrum on the host layer against the golden table.
#include <gtest/gtest.h>

#include "golden_gateway.h"

namespace {

// Passes the cell's stored r0 as the last scalar, so a wrong rate cannot spoil the spectrum check.
// Mismatches are counted, giving one failure per cell instead of one per frequency.
TEST(GoldenEifSpectrum, EveryCellAtEveryFrequency)
{
    for (const GoldenCell& g : kGoldenCells) {
        const auto r = callWithCell(g, true, g.r0);
        ASSERT_FALSE(r.failed) << r.message;
        const auto s = host::realValues(r.outputs[0].get());
        ASSERT_EQ(s.size(), static_cast<size_t>(kGoldenFrequencyCount));
        int wrong = 0;
        for (int i = 0; i < kGoldenFrequencyCount; ++i)
            if (!sameDouble(s[i], g.points[i].spectrum))
                ++wrong;
        EXPECT_EQ(wrong, 0) << g.name;
    }
}

}  // namespace
