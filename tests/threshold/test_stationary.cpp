// Stationary density, flux and rate.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "threshold.h"
#include "direct_formulas.h"
#include "threshold_scratch.h"

namespace {

struct Profile {
    std::vector<double> density, flux;
    double r0;
};

Profile profileOf(const EifCell& cell)
{
    const ThresholdGrid grid = buildGrid(cell);
    const size_t n = static_cast<size_t>(grid.n);
    std::vector<double> scratch(stationaryScratchSize(grid), -1.0);
    const double r0 = stationaryRate(cell, grid, scratch.data());
    const StationaryProfile columns = stationaryProfile(grid, scratch.data());
    return Profile{std::vector<double>(columns.density, columns.density + n),
                   std::vector<double>(columns.flux, columns.flux + n), r0};
}

// A grid of exactly representable voltages V_k = -(20 - k)*step, with a
// reset window, step/100 = 2^-7, exact too.
const double kStep = 0.78125;

double gridVoltage(int k)
{
    return -(20 - k) * kStep;
}

EifCell exactGridCell()
{
    EifCell c = typicalCell();
    c.vth = 0.0;
    c.vlb = gridVoltage(0);
    c.dV = kStep;
    c.VT = 0.0;
    c.E0 = -4.0;
    c.sigma = 2.0;
    return c;
}

TEST(StationaryRate, SinglePointGridIsRefractoryOnly)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;  // quotient 0.5
    c.tauref = 2.0;
    Profile p = profileOf(c);
    ASSERT_EQ(p.density.size(), 1u);
    EXPECT_EQ(p.density[0], 0.0);
    EXPECT_EQ(p.flux[0], 1.0);
    EXPECT_EQ(p.r0, 0.5);
    c.tauref = 0.0;
    EXPECT_EQ(rateOf(c), HUGE_VAL);
}

TEST(StationaryRate, FluxDropsOnceBelowTheResetPoint)
{
    struct Case {
        double vre;
        int resetIndex;  // -1: no drop anywhere
    };
    const Case cases[] = {
        {gridVoltage(6), 6},
        {gridVoltage(6) + 0.0078125 / 2, 6},  // inside the window
        {gridVoltage(6) + 0.0078125, -1},     // exactly a window away: no reset
        {gridVoltage(6) - 0.0078125, -1},
        {0.0, 20},                            // the threshold point itself
        {gridVoltage(0), -1},                 // only point 0, which is never tested
        {gridVoltage(6) + kStep / 2, -1},     // between two points
        {-30.0, -1},                          // below the grid
    };
    ASSERT_EQ(buildGrid(exactGridCell()).resetWindow, 0.0078125);
    for (const Case& t : cases) {
        EifCell c = exactGridCell();
        c.vre = t.vre;
        SCOPED_TRACE(testing::Message() << "vre " << t.vre);
        const Profile p = profileOf(c);
        for (int k = 0; k <= 20; ++k) {
            const double expected = (t.resetIndex >= 0 && k < t.resetIndex) ? 0.0 : 1.0;
            EXPECT_EQ(p.flux[k], expected) << "k " << k;
        }
        EXPECT_EQ(p.density[20], 0.0);
        EXPECT_GT(p.r0, 0.0);
    }
}

TEST(StationaryRate, RateIsNormalisationOfTheDensity)
{
    const EifCell c = typicalCell();
    const Profile p = profileOf(c);
    double sum = 0.0;
    for (double v : p.density)
        sum += v;
    EXPECT_DOUBLE_EQ(p.r0 * (c.tauref + c.dV * sum), 1.0);
    for (double v : p.density)
        EXPECT_GE(v, 0.0);
    // Rate of the order of ten spikes per second, in 1/ms.
    EXPECT_GT(p.r0, 0.005);
    EXPECT_LT(p.r0, 0.05);
}

TEST(StationaryRate, DoublingBothTimesHalvesTheRateExactly)
{
    const EifCell c = typicalCell();
    EifCell slow = c;
    slow.tau_m = 2.0 * c.tau_m;
    slow.tauref = 2.0 * c.tauref;
    EXPECT_EQ(rateOf(slow), rateOf(c) / 2.0);
}

TEST(StationaryRate, ZeroDriftOnAGridPointLeavesNoNaN)
{
    // E0 on the voltage of point 15 and an exponential that underflows
    // there: G is exactly 0 at that point.
    EifCell c = exactGridCell();
    c.DeltaT = 1e-3;
    c.E0 = gridVoltage(15);
    c.vre = gridVoltage(6);
    ASSERT_EQ(driftFactor(c, buildGrid(c), gridVoltage(15)), 0.0);
    const Profile p = profileOf(c);
    for (double v : p.density)
        EXPECT_TRUE(std::isfinite(v));
    // The rate continues those of cells whose drift just misses zero there.
    EifCell above = c, below = c;
    above.E0 = c.E0 + 1e-9;
    below.E0 = c.E0 - 1e-9;
    const double r0 = p.r0, rAbove = rateOf(above), rBelow = rateOf(below);
    ASSERT_TRUE(std::isfinite(r0));
    EXPECT_NEAR(r0, rAbove, 1e-6 * r0);
    EXPECT_NEAR(r0, rBelow, 1e-6 * r0);
}

// The limit DeltaT -> 0 is the leaky integrate-and-fire neuron with a hard
// threshold at VT, whose rate is known in closed form (Siegert). With the
// flux tau_m*J = (E0 - V)*P - sigma^2*dP/dV the diffusion constant is
// D = sigma^2/tau_m and the drift -(V - E0)/tau_m = -U'(V). The mean time
// from vre to VT with a reflecting bound far below is
//   T = (1/D) Int_vre^VT dy exp(U(y)/D) Int_-inf^y exp(-U(z)/D) dz,
// and U/D = (V - E0)^2/(2 sigma^2). Substituting V = E0 + sqrt(2)*sigma*u
// turns the inner integral into sqrt(2)*sigma*(sqrt(pi)/2)*(1 + erf(u)), so
//   T = tau_m*sqrt(pi) Int exp(u^2)(1 + erf(u)) du
// between (vre - E0)/sigma' and (VT - E0)/sigma' with sigma' = sqrt(2)*sigma,
// and r = 1/(tauref + T).
double lifRate(const EifCell& c)
{
    const double sigmaPrime = std::sqrt(2.0) * c.sigma;
    const double lo = (c.vre - c.E0) / sigmaPrime, hi = (c.VT - c.E0) / sigmaPrime;
    const int intervals = 4000;  // Simpson's rule
    const double h = (hi - lo) / intervals;
    double sum = 0.0;
    for (int i = 0; i <= intervals; ++i) {
        const double u = lo + i * h;
        const double weight = (i == 0 || i == intervals) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += weight * std::exp(u * u) * (1.0 + std::erf(u));
    }
    const double T = c.tau_m * std::sqrt(M_PI) * sum * h / 3.0;
    return 1.0 / (c.tauref + T);
}

TEST(StationaryRate, ApproachesLeakyIntegrateAndFireAsDeltaTShrinks)
{
    EifCell c = typicalCell();
    const double target = lifRate(c);
    double previousGap = HUGE_VAL;
    for (double DeltaT : {1.0, 0.5, 0.2, 0.1, 0.05, 0.02}) {
        c.DeltaT = DeltaT;
        const double gap = std::fabs(rateOf(c) - target) / target;
        EXPECT_LT(gap, previousGap) << "DeltaT " << DeltaT;
        previousGap = gap;
    }
    EXPECT_LT(previousGap, 0.05);
}

TEST(StationaryRate, EveryPointTheResetPointKeepsItsOwnSource)
{
    // With a flux of -2, -3, ... the source (j*tau_m)*invSigma2 differs in
    // the last bit from the response's j*(tau_m*invSigma2): the rate keeps
    // its own, the direct transcription's.
    const EifCell c = stuckVoltageCell();
    const ThresholdGrid grid = buildGrid(c);
    ASSERT_EQ(grid.top, 32);
    const DirectGrid g = directGrid(c);
    bool formsDiffer = false;
    double p = 0.0, j = 1.0;
    std::vector<double> density(33, 0.0);
    for (int k = g.top; k >= 1; --k) {
        ASSERT_TRUE(g.points[k].reset);
        const double S = (j * c.tau_m) * g.invSigma2;
        formsDiffer = formsDiffer || S != j * (c.tau_m * g.invSigma2);
        density[k - 1] = p = directStep(p, S, g.points[k]);
        j = j - 1.0;
    }
    ASSERT_TRUE(formsDiffer);
    double sum = density[0];
    for (int k = 1; k <= g.top; ++k)
        sum = sum + density[k];
    const Profile got = profileOf(c);
    EXPECT_TRUE(sameBits(got.r0, 1.0 / (c.tauref + c.dV * sum))) << got.r0;
    for (int k = 0; k <= 32; ++k) {
        EXPECT_EQ(got.flux[k], 1.0 - (32 - k)) << "k " << k;
        EXPECT_TRUE(sameBits(got.density[k], density[k])) << "k " << k;
    }
}

}  // namespace

