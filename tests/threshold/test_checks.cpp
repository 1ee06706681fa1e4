// What the threshold core calls suspect, and its stop request (Ctrl-C).
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <vector>

#include "suspect_cell.h"
#include "threshold_scratch.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// typicalCell with its reset on the grid: (vth - vre)/dV = 550.
EifCell soundCell()
{
    return typicalCell();
}

// Copies the first count entries of the fixed list into a vector, in the order the check reported
// them, so tests can compare by position. Without freqs the check gets a count of 0 and looks at
// the cell alone.
std::vector<Suspect> findings(const EifCell& cell, const std::vector<double>& freqs = {})
{
    SuspectList found;
    findSuspectCellInputs(cell, freqs.data(), static_cast<int32_t>(freqs.size()), found);
    return std::vector<Suspect>(found.items, found.items + found.count);
}

// Whether the stationary sweep drops its flux anywhere: the reset is felt.
bool sweepFeelsTheReset(const EifCell& cell)
{
    const ThresholdGrid grid = buildGrid(cell);
    // The profile is read back out of this same buffer, so stationaryRate has to fill it before
    // stationaryProfile is asked for the flux.
    std::vector<double> scratch = scratchFor(stationaryScratchSize(grid));
    stationaryRate(cell, grid, scratch.data());
    // The flux starts at 1 at the threshold and loses 1 at a reset point, so at point 0, the end
    // of the sweep, exactly 1.0 means no point matched. The comparison can be exact because 1 - 1
    // has no rounding.
    return stationaryProfile(grid, scratch.data()).flux[0] != 1.0;
}

}  // namespace

TEST(SuspectCellInputs, EachConditionIsFound)
{
    // bend changes a sound cell in place. expected is compared by position, so it must follow the
    // order of the check's report: tauref comes before DeltaT and tau_m, whatever order bend sets
    // them in.
    struct Case {
        const char* what;
        std::function<void(EifCell&)> bend;
        std::vector<double> freqs;
        std::vector<std::pair<int, SuspectReason>> expected;
    };
    using R = SuspectReason;
    // A field gives one finding at most: an infinite sigma is not also notPositive, and a NaN vre
    // is not also off the grid. With dV = -0.1 the window dV/100 is negative, and no absolute
    // distance is below it. With vlb half a step under vth the quotient 0.5 truncates to top = 0,
    // which leaves one point, reported on vth instead of as a missed reset.
    const Case cases[] = {
        {"sound", [](EifCell&) {}, {0.01, -0.2, 0.0}, {}},
        {"tauref 0", [](EifCell& c) { c.tauref = 0.0; }, {}, {}},
        {"reset at the threshold point", [](EifCell& c) { c.vre = c.vth; }, {}, {}},
        {"sigma 0", [](EifCell& c) { c.sigma = 0.0; }, {}, {{FIELD_SIGMA, R::notPositive}}},
        {"sigma -5", [](EifCell& c) { c.sigma = -5.0; }, {}, {{FIELD_SIGMA, R::notPositive}}},
        {"tau_m, DeltaT, tauref", [](EifCell& c) { c.tau_m = 0.0; c.DeltaT = -1.0; c.tauref = -2.0; }, {},
         {{FIELD_TAUREF, R::negative}, {FIELD_DELTAT, R::notPositive}, {FIELD_TAU_M, R::notPositive}}},
        {"E0 NaN, VT Inf", [](EifCell& c) { c.E0 = kNaN; c.VT = kInf; }, {},
         {{FIELD_E0, R::notFinite}, {FIELD_VT, R::notFinite}}},
        {"vre NaN: no reset test either", [](EifCell& c) { c.vre = kNaN; }, {}, {{FIELD_VRE, R::notFinite}}},
        {"sigma Inf: not finite only", [](EifCell& c) { c.sigma = kInf; }, {}, {{FIELD_SIGMA, R::notFinite}}},
        {"reset off the grid", [](EifCell& c) { c.dV = 0.03; c.vth = -30.0; }, {}, {{FIELD_VRE, R::resetOffGrid}}},
        {"reset below the grid", [](EifCell& c) { c.vlb = -60.0; }, {}, {{FIELD_VRE, R::resetOffGrid}}},
        {"reset near point 0 only, never tested", [](EifCell& c) { c.vlb = -65.0; }, {},
         {{FIELD_VRE, R::resetOffGrid}}},
        {"negative dV: no point is ever the reset point",
         [](EifCell& c) { c.dV = -0.1; c.vlb = 50.0; }, {}, {{FIELD_VRE, R::resetOffGrid}}},
        {"single point", [](EifCell& c) { c.vlb = c.vth - 0.5 * c.dV; }, {}, {{FIELD_VTH, R::singlePoint}}},
        {"frequencies", [](EifCell&) {}, {0.1, kNaN, kInf, 0.2}, {{FIELD_FREQS, R::notFinite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh cell for each case, so that one bend does not carry over into the next.
        EifCell cell = soundCell();
        c.bend(cell);
        const std::vector<Suspect> found = findings(cell, c.freqs);
        // Must be an ASSERT: the loop below indexes expected by the number found, and a surplus
        // finding would read past its end.
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].field, c.expected[k].first) << k;
            EXPECT_EQ(found[k].reason, c.expected[k].second) << k;
        }
    }
    // The frequencies' finding: the first bad entry, one more counted.
    const std::vector<Suspect> f = findings(soundCell(), {0.1, kNaN, kInf, 0.2});
    // Entries count from 0: the NaN at 1 is the one reported, and the infinity at 2 only raises
    // more to 1. The value needs isnan because NaN compares unequal to itself.
    EXPECT_EQ(f[0].entry, 1);
    EXPECT_TRUE(std::isnan(f[0].value));
    EXPECT_EQ(f[0].more, 1);
}

// The reset test of the check is the sweep's: the same voltages, the same
// window, so it says "off the grid" exactly when the sweep never drops the
// flux, down to resets dV/100 from a grid point either way.
TEST(SuspectCellInputs, ResetOnGridAgreesWithTheSweep)
{
    const EifCell base = soundCell();
    const double window = base.dV / 100.0;
    // Offsets of 0.99 and 1.01 windows fall clearly on either side of the strict limit. At exactly
    // one window rounding decides, so no answer is written down here; the sweep supplies it.
    const double vres[] = {-65.0,           -65.0 + 0.99 * window, -65.0 - 0.99 * window, -65.0 + window,
                           -65.0 - window,  -65.0 + 1.01 * window, -65.03,                -64.95,
                           base.vth,        base.vth - 0.5 * window, base.vlb,            base.vlb + base.dV,
                           base.vth + 1.0,  -101.0};
    for (double vre : vres) {
        EifCell cell = base;
        cell.vre = vre;
        double nearest = 0.0;
        EXPECT_EQ(resetOnGrid(cell, nearest), sweepFeelsTheReset(cell)) << vre;
    }
    EifCell cell = base;
    cell.vre = -65.03;
    double nearest = 0.0;
    ASSERT_FALSE(resetOnGrid(cell, nearest));
    // nearest is the distance to the closest tested point, here from -65.03 to the one at -65. The
    // tolerance is there because grid voltages come from repeated subtraction and carry rounding.
    EXPECT_NEAR(nearest, 0.03, 1e-9);
}

// A stop request that stays down changes no bit; a raised one ends the
// analyses early. The grid has more points than one poll interval.
// The grid's bounds as the cause of a reset off the grid: only a vre outside
// vlb .. vth is named so, with the bound it passed; one on the grid's span
// (at the threshold, at vlb, off the points only) is left to the grid test.
TEST(SuspectCellInputs, ResetBeyondTheGridsBoundsNamesTheBound)
{
    using R = SuspectReason;
    struct Case {
        const char* what;
        std::function<void(EifCell&)> bend;
        bool found;
        R reason;
        double bound;
    };
    const Case cases[] = {
        {"sound", [](EifCell&) {}, false, R::notFinite, 0.0},
        {"vlb above vre", [](EifCell& c) { c.vlb = -60.0; }, true, R::resetBelowGrid, -60.0},
        {"vth and vre swapped", [](EifCell& c) { c.vre = c.vth; c.vth = -65.0; }, true, R::resetAboveThreshold, -65.0},
        {"reset at the threshold point", [](EifCell& c) { c.vre = c.vth; }, false, R::notFinite, 0.0},
        {"reset at vlb", [](EifCell& c) { c.vlb = c.vre; }, false, R::notFinite, 0.0},
        {"reset between two points", [](EifCell& c) { c.dV = 0.03; }, false, R::notFinite, 0.0},
        {"vre NaN", [](EifCell& c) { c.vre = kNaN; }, false, R::notFinite, 0.0},
        {"negative dV", [](EifCell& c) { c.dV = -0.1; c.vlb = 50.0; }, false, R::notFinite, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EifCell cell = soundCell();
        c.bend(cell);
        SuspectList found;
        findResetBeyondGrid(cell, found);
        ASSERT_EQ(found.count, c.found ? 1 : 0);
        if (c.found) {
            EXPECT_EQ(found.items[0].field, FIELD_VRE);
            EXPECT_EQ(found.items[0].reason, c.reason);
            EXPECT_EQ(found.items[0].value, cell.vre);
            EXPECT_EQ(found.items[0].detail, c.bound);
            // The grid test still finds the reset off the grid after it.
            findSuspectCellInputs(cell, nullptr, 0, found);
            ASSERT_EQ(found.count, 2);
            EXPECT_EQ(found.items[1].reason, R::resetOffGrid);
        }
    }
}

TEST(StopRequest, DownChangesNothingRaisedStops)
{
    EifCell cell = soundCell();
    cell.dV = 0.0005;
    ASSERT_GT(buildGrid(cell).n, 2 * kStopPollPoints);
    const std::vector<double> freqs = {0.003, 0.05};
    const double r0 = rateOf(cell);
    const auto r1 = responseOf(cell, 1.0, freqs);
    const auto S = spectrumOf(cell, freqs, r0);

    for (std::sig_atomic_t down : {0, -1}) {
        volatile std::sig_atomic_t flag = down;
        EifCell watched = cell;
        watched.stopRequest = &flag;
        EXPECT_TRUE(sameBits(rateOf(watched), r0));
        const auto r1w = responseOf(watched, 1.0, freqs);
        const auto Sw = spectrumOf(watched, freqs, r0);
        for (size_t i = 0; i < freqs.size(); ++i) {
            EXPECT_TRUE(sameBits(r1w[i].real(), r1[i].real()) && sameBits(r1w[i].imag(), r1[i].imag()));
            EXPECT_TRUE(sameBits(Sw[i], S[i]));
        }
    }

    volatile std::sig_atomic_t flag = 1;
    EifCell stopped = cell;
    stopped.stopRequest = &flag;
    EXPECT_TRUE(std::isnan(rateOf(stopped)));
    // Nothing is written for a frequency the request came before.
    const ThresholdGrid grid = buildGrid(stopped);
    std::vector<double> scratch = scratchFor(responseScratchSize(grid));
    std::vector<double> re(freqs.size(), 7.0), im(freqs.size(), 7.0), out(freqs.size(), 7.0);
    linearResponse(stopped, grid, 1.0, freqs.data(), 2, scratch.data(), {re.data(), im.data()});
    spikeTrainSpectrum(stopped, grid, freqs.data(), 2, r0, scratch.data(), out.data());
    EXPECT_EQ(re, std::vector<double>(2, 7.0));
    EXPECT_EQ(im, std::vector<double>(2, 7.0));
    EXPECT_EQ(out, std::vector<double>(2, 7.0));
}
