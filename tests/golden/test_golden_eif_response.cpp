// eif_response on the host layer against the golden table.
#include <gtest/gtest.h>

#include "golden_gateway.h"

namespace {

TEST(GoldenEifResponse, EveryCellAtEveryFrequency)
{
    for (const GoldenCell& g : kGoldenCells) {
        // The stored responses were worked out with this cell's own E1, so it must go in as the
        // last argument.
        const auto r = callWithCell(g, true, g.E1);
        ASSERT_FALSE(r.failed) << r.message;
        const auto re = host::realValues(r.outputs[0].get()), im = host::imagValues(r.outputs[0].get());
        // Must stop the test here, since the loop below indexes up to this count.
        ASSERT_EQ(re.size(), static_cast<size_t>(kGoldenFrequencyCount));
        // Counting gives one failure per cell instead of up to 120.
        int wrong = 0;
        for (int i = 0; i < kGoldenFrequencyCount; ++i)
            if (!sameDouble(re[i], g.points[i].responseRe) || !sameDouble(im[i], g.points[i].responseIm))
                ++wrong;
        EXPECT_EQ(wrong, 0) << g.name;
    }
}

}  // namespace
