// The lane builds of the modulated sweeps (AVX-512, AVX2, the x86-64
// baseline): each gives every frequency the bits it gets alone, whatever
// frequencies share its vector, and all builds give the same bits.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frequency_lanes.h"
#include "threshold.h"
#include "threshold_scratch.h"

namespace {

const VectorBuild kBuilds[] = {VectorBuild::baseline, VectorBuild::avx2, VectorBuild::avx512};

// A cell with its E1 and a label.
struct LaneCase {
    EifCell cell;
    double E1;
    std::string what;
};

// Cells of every kind the sweeps meet: ordinary, G = 0 on a point, quiet
// ones rescaled above their old onset, exponentials or sources that
// overflow, the stuck grid, and a NaN input.
std::vector<LaneCase> laneCases()
{
    std::vector<LaneCase> cases = {{typicalCell(), 0.8, "typical"}, {zeroDriftCell(), 0.8, "zero drift"},
                                   {stuckVoltageCell(), 0.8, "stuck voltage"}};
    for (const QuietCell& q : kQuietCells) {
        EifCell c = cellOf(q);
        c.dV = 0.05;
        cases.push_back({c, 1.0, "quiet sigma " + std::to_string(q.sigma)});
    }
    for (const EifCell& c : overflowingCells())
        cases.push_back({c, 0.8, "exponentials overflow"});
    for (const OverflowingSource& o : overflowingSourceCells())
        cases.push_back({o.cell, o.E1, o.what});
    EifCell nanE0 = typicalCell();
    nanE0.E0 = std::numeric_limits<double>::quiet_NaN();
    cases.push_back({nanE0, 0.8, "E0 NaN"});
    return cases;
}

// 13 frequencies, so that the last vector of every build is partly filled,
// mixing in one vector lanes that stay unscaled, lanes that are rescaled,
// lanes whose blocks overflow and are run again (10^10 and 10^14 kHz) and
// lanes that are NaN.
const std::vector<double> kMixed = {0.001, 1e14, 0.0, 40.0, -0.3, 1e10, 2.5, 1000.0,
                                    std::numeric_limits<double>::infinity(), 9.0, 200.0, 0.05, 3e4};

struct Results {
    std::vector<std::complex<double>> response;
    std::vector<double> spectrum;
};

Results resultsOf(const LaneCase& c, const std::vector<double>& freqs)
{
    return Results{responseOf(c.cell, c.E1, freqs), spectrumOf(c.cell, freqs, 0.02)};
}

bool sameResult(const Results& x, size_t i, const Results& y, size_t j)
{
    return sameBitsOrBothNaN(x.response[i].real(), y.response[j].real()) &&
           sameBitsOrBothNaN(x.response[i].imag(), y.response[j].imag()) &&
           sameBitsOrBothNaN(x.spectrum[i], y.spectrum[j]);
}

// Runs body once per build this processor runs, then puts the build back.
// Where a build cannot run here, the test reports itself skipped (unless it
// failed), naming it.
template <typename Body>
void atEveryBuild(const Body& body)
{
    const VectorBuild before = activeThresholdBuild();
    std::string missing;
    for (VectorBuild b : kBuilds) {
        if (!selectThresholdBuild(b)) {
            missing = missing + " " + vectorBuildName(b);
            continue;
        }
        SCOPED_TRACE(vectorBuildName(b));
        body(b);
    }
    selectThresholdBuild(before);
    if (!missing.empty())
        GTEST_SKIP() << "this processor does not run the build(s)" << missing << ": not checked";
}

TEST(LaneBuilds, EachFrequencyGetsItsOwnBitsWhateverSharesItsVector)
{
    const std::vector<LaneCase> cases = laneCases();
    atEveryBuild([&](VectorBuild) {
        for (const LaneCase& c : cases) {
            const Results mixed = resultsOf(c, kMixed);
            for (size_t i = 0; i < kMixed.size(); ++i) {
                const Results alone = resultsOf(c, {kMixed[i]});
                EXPECT_TRUE(sameResult(mixed, i, alone, 0)) << c.what << " f " << kMixed[i];
            }
        }
    });
}

TEST(LaneBuilds, EveryBuildGivesTheSameBits)
{
    const std::vector<LaneCase> cases = laneCases();
    const VectorBuild before = activeThresholdBuild();
    ASSERT_TRUE(selectThresholdBuild(VectorBuild::baseline));
    std::vector<Results> reference;
    for (const LaneCase& c : cases)
        reference.push_back(resultsOf(c, kMixed));
    selectThresholdBuild(before);
    int builds = 0;
    atEveryBuild([&](VectorBuild) {
        ++builds;
        for (size_t k = 0; k < cases.size(); ++k) {
            const Results r = resultsOf(cases[k], kMixed);
            for (size_t i = 0; i < kMixed.size(); ++i)
                EXPECT_TRUE(sameResult(r, i, reference[k], i)) << cases[k].what << " f " << kMixed[i];
        }
    });
    EXPECT_GE(builds, 1);
}

TEST(LaneBuilds, EveryThreadCountGivesTheBitsOfOneThread)
{
    std::vector<double> freqs;
    for (int r = 0; r < 4; ++r)
        freqs.insert(freqs.end(), kMixed.begin(), kMixed.end());
    const int32_t count = static_cast<int32_t>(freqs.size());
    for (const LaneCase& c : laneCases()) {
        const Results one = resultsOf(c, freqs);
        const ThresholdGrid grid = buildGrid(c.cell);
        for (int32_t threads : {2, 3, 4, 7, 100}) {
            std::vector<double> scratch = scratchFor(responseScratchSize(grid));
            std::vector<double> re(freqs.size()), im(freqs.size()), s(freqs.size());
            linearResponse(c.cell, grid, c.E1, freqs.data(), count, scratch.data(), {re.data(), im.data()}, threads);
            scratch = scratchFor(spectrumScratchSize(grid));
            spikeTrainSpectrum(c.cell, grid, freqs.data(), count, 0.02, scratch.data(), s.data(), threads);
            Results many;
            for (size_t i = 0; i < freqs.size(); ++i)
                many.response.emplace_back(re[i], im[i]);
            many.spectrum = s;
            for (size_t i = 0; i < freqs.size(); ++i)
                EXPECT_TRUE(sameResult(many, i, one, i)) << c.what << " threads " << threads << " f " << freqs[i];
        }
    }
}

TEST(LaneBuilds, TheBestBuildIsChosenAndABuildTheProcessorLacksIsRefused)
{
    const VectorBuild before = activeThresholdBuild();
    EXPECT_TRUE(vectorBuildRuns(VectorBuild::baseline));
    for (VectorBuild b : kBuilds) {
        EXPECT_EQ(selectThresholdBuild(b), vectorBuildRuns(b)) << vectorBuildName(b);
        EXPECT_EQ(activeThresholdBuild(), vectorBuildRuns(b) ? b : VectorBuild::baseline);
        selectThresholdBuild(VectorBuild::baseline);
    }
    selectThresholdBuild(before);
}

}  // namespace
