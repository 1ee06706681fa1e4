// A check run in every build of the vector passes the processor runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vector_passes.h"

// Runs check() in every build of the vector passes the processor runs,
// forced in turn, then goes back to the build it had. Where a build cannot
// run here, the test reports itself skipped (unless it failed), naming it.
template <class Check>
void inEveryVectorBuild(Check check)
{
    const VectorBuild before = activeVectorBuild();
    int ran = 0;
    std::string missing;
    for (VectorBuild build : {VectorBuild::baseline, VectorBuild::avx2, VectorBuild::avx512}) {
        SCOPED_TRACE(vectorBuildName(build));
        if (!selectVectorBuild(build)) {
            missing = missing + " " + vectorBuildName(build);
            continue;
        }
        ++ran;
        check();
    }
    ASSERT_TRUE(selectVectorBuild(before));
    EXPECT_GE(ran, 1);
    if (!missing.empty())
        GTEST_SKIP() << "this processor does not run the build(s)" << missing << ": not checked";
}
