// Linked into a threshold test program, this runs its tests with the lane
// build named by the environment variable EIF_THRESHOLD_BUILD (baseline,
// avx2 or avx512) instead of the best one, and skips them all where the
// processor cannot run that build. Without the variable nothing changes.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "frequency_lanes.h"

namespace {

class ForcedBuild : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv("EIF_THRESHOLD_BUILD");
        if (!name)
            return;
        const struct {
            const char* name;
            VectorBuild build;
        } builds[] = {{"baseline", VectorBuild::baseline}, {"avx2", VectorBuild::avx2}, {"avx512", VectorBuild::avx512}};
        for (const auto& b : builds) {
            if (std::strcmp(name, b.name) != 0)
                continue;
            if (!selectThresholdBuild(b.build))
                GTEST_SKIP() << "this processor does not run the " << vectorBuildName(b.build) << " build";
            return;
        }
        FAIL() << "EIF_THRESHOLD_BUILD: no build named " << name;
    }
};

const ::testing::Environment* const kForced = ::testing::AddGlobalTestEnvironment(new ForcedBuild);

}  // namespace
