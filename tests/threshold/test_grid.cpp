// The grid and the per-point operations.
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "threshold.h"
#include "threshold_scratch.h"

namespace {

EifCell gridCell(double vth, double vlb, double dV)
{
    EifCell c = typicalCell();
    c.vth = vth;
    c.vlb = vlb;
    c.dV = dV;
    return c;
}

struct GridCase {
    double vth, vlb, dV;
    bool exists;
    int32_t top;  // checked only when the grid exists
};

TEST(Grid, ThresholdIndexIsTruncatedQuotient)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const GridCase cases[] = {
        {0.0, -3.75, 1.0, true, 3},            // 3.75 truncates to 3, not 4
        {0.0, -3.0, 1.0, true, 3},
        {0.0, -0.5, 1.0, true, 0},             // quotient in [0, 1)
        {0.0, 0.5, 1.0, true, 0},              // quotient in (-1, 0): toward zero
        {0.0, 0.999, 1.0, true, 0},
        {0.0, 1.0, 1.0, false, 0},             // exactly -1
        {0.0, 5.0, 1.0, false, 0},             // vth several steps below vlb
        {0.0, -1.0, 0.0, false, 0},            // dV = 0: infinite quotient
        {0.0, 0.0, 0.0, false, 0},             // 0/0
        {nan, -1.0, 1.0, false, 0},
        {0.0, -1.0, nan, false, 0},
        {0.0, -inf, 1.0, false, 0},
        {0.0, -1.0, inf, true, 0},             // quotient 0
        {0.0, -2147483646.0, 1.0, true, 2147483646},
        {0.0, -2147483647.0, 1.0, false, 0},   // top fits, n = top + 1 does not
        {0.0, -4294967296.0, 1.0, false, 0},
    };
    for (const GridCase& t : cases) {
        const EifCell c = gridCell(t.vth, t.vlb, t.dV);
        SCOPED_TRACE(testing::Message() << "vth " << t.vth << " vlb " << t.vlb << " dV " << t.dV);
        EXPECT_EQ(gridExists(c), t.exists);
        if (t.exists) {
            const ThresholdGrid g = buildGrid(c);
            EXPECT_EQ(g.top, t.top);
            EXPECT_EQ(g.n, t.top + 1);
        }
    }
}

TEST(Grid, DerivedConstants)
{
    EifCell c = typicalCell();
    c.sigma = 3.0;
    c.dV = 0.019;
    const ThresholdGrid g = buildGrid(c);
    EXPECT_EQ(g.invSigma2, 1.0 / 9.0);
    // A division by 100, which differs from a product with 0.01 for this dV.
    ASSERT_NE(0.019 / 100.0, 0.019 * 0.01);
    EXPECT_EQ(g.resetWindow, 0.019 / 100.0);
}

TEST(Grid, DriftFactorAtSoftThreshold)
{
    // At V = VT the exponential is exactly 1, so G = ((VT - E0) - DeltaT)/sigma^2.
    EifCell c = typicalCell();
    c.E0 = -60.0;
    c.VT = -50.0;
    c.DeltaT = 2.0;
    c.sigma = 2.0;
    EXPECT_EQ(driftFactor(c, buildGrid(c), -50.0), 2.0);
    // Far below VT the exponential underflows and G is the leak alone.
    c.DeltaT = 1e-3;
    EXPECT_EQ(driftFactor(c, buildGrid(c), -60.0), 0.0);
    EXPECT_EQ(driftFactor(c, buildGrid(c), -64.0), -1.0);
}

TEST(Grid, ResetTestIsStrict)
{
    EifCell c = typicalCell();
    c.dV = 0.5;  // window 0.005
    const ThresholdGrid g = buildGrid(c);
    c.vre = 0.005;
    EXPECT_FALSE(isResetPoint(c, g, 0.0));  // at exactly the window
    c.vre = -0.005;
    EXPECT_FALSE(isResetPoint(c, g, 0.0));
    c.vre = 0.004;
    EXPECT_TRUE(isResetPoint(c, g, 0.0));
    c.vre = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(isResetPoint(c, g, 0.0));
}

TEST(Grid, DensityStepAndItsZeroDriftLimit)
{
    // (2*(0.5 - 1))/(-1) + 3*0.5 = 1 + 1.5
    EXPECT_EQ(densityStep(3.0, 2.0, -1.0, 0.5), 2.5);
    EXPECT_EQ(densityStepOrLimit(3.0, 2.0, -1.0, 0.5, 0.25), 2.5);
    // G = 0: the plain step is 0/0, its limit is p + S*dV.
    EXPECT_TRUE(std::isnan(densityStep(3.0, 2.0, 0.0, 1.0)));
    EXPECT_EQ(densityStepOrLimit(3.0, 2.0, 0.0, 1.0, 0.25), 3.5);
    EXPECT_EQ(densityStepOrLimit(3.0, 2.0, -0.0, 1.0, 0.25), 3.5);
    // The limit continues the step for small G.
    const double G = 1e-6, dV = 0.25;
    EXPECT_NEAR(densityStep(3.0, 2.0, G, std::exp(dV * G)), 3.5, 1e-6);
}

TEST(Grid, ResetPointFollowsTheRepeatedSubtraction)
{
    // 0.1 is not exact in binary: after 7 subtractions from 0 the running
    // voltage is not the product -0.7. A reset potential placed just inside
    // the window of the product but outside that of the running voltage
    // shows which one the reset test sees.
    EifCell c = typicalCell();
    c.vth = 0.0;
    c.vlb = -1.0;
    c.dV = 0.1;
    double V = 0.0;
    for (int i = 0; i < 7; ++i)
        V = V - 0.1;
    const double product = 0.0 - 7 * 0.1;
    ASSERT_NE(V, product);
    const ThresholdGrid g = buildGrid(c);
    ASSERT_EQ(g.top, 10);
    // Look among the doubles next to the window's edge for one reset
    // potential inside the product's window but outside the running one's.
    const double side = V < product ? -1.0 : 1.0;
    double candidate = V - side * g.resetWindow;
    for (int i = 0; i < 8; ++i) {
        if (std::fabs(product - candidate) < g.resetWindow && !(std::fabs(V - candidate) < g.resetWindow))
            break;
        candidate = std::nextafter(candidate, side > 0 ? -1.0 : 1.0);
    }
    c.vre = candidate;
    ASSERT_LT(std::fabs(product - c.vre), g.resetWindow);
    ASSERT_FALSE(std::fabs(V - c.vre) < g.resetWindow);

    // The stationary flux drops by 1 below the reset point and nowhere else.
    std::vector<double> scratch(stationaryScratchSize(g));
    stationaryRate(c, g, scratch.data());
    const double* flux = stationaryProfile(g, scratch.data()).flux;
    for (int k = 0; k <= g.top; ++k)
        EXPECT_EQ(flux[k], 1.0) << "k " << k;
    c.vre = V;
    stationaryRate(c, g, scratch.data());
    for (int k = 0; k <= g.top; ++k)
        EXPECT_EQ(flux[k], k >= 3 ? 1.0 : 0.0) << "k " << k;
}

}  // namespace
