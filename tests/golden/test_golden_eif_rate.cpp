// eif_rate on the host layer against the golden table.
#include <gtest/gtest.h>

#include "golden_gateway.h"

namespace {

TEST(GoldenEifRate, EveryCell)
{
    for (const GoldenCell& g : kGoldenCells) {
        const auto r = callWithCell(g, false, 0.0);
        ASSERT_FALSE(r.failed) << r.message;
        EXPECT_TRUE(sameDouble(host::realValues(r.outputs[0].get())[0], g.r0)) << g.name;
    }
}

}  // namespace
