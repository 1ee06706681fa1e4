// The exp and log replicas (exp_log_lanes.h) in every build against the C
// library on its special cases and table boundaries, values checked by
// hand, and the choice between replica and library calls.
#include <gnu/libc-version.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "exp_log_choice.h"
#include "exp_log_tables.h"
#include "vector_pass_table.h"
#include "vector_passes.h"

namespace {

struct BuildReplica {
    const char* name;
    LaneFunction exp, log;
};

// The replicas of every build the processor runs, as that build chooses them.
std::vector<BuildReplica> chosenReplicas()
{
    std::vector<BuildReplica> out;
    const struct {
        const char* name;
        const VectorPassTable* table;
        VectorBuild build;
    } builds[] = {{"baseline", &kBaselinePasses, VectorBuild::baseline},
#ifdef EIF_X86_BUILDS
                  {"AVX2", &kAvx2Passes, VectorBuild::avx2},
                  {"AVX-512", &kAvx512Passes, VectorBuild::avx512}
#endif
    };
    for (const auto& b : builds) {
        if (!vectorBuildRuns(b.build))
            continue;
        const ExpLogChoice c = chooseExpLog(*b.table);
        if (c.exp)
            out.push_back(BuildReplica{b.name, c.exp, c.log});
    }
    return out;
}

bool glibc236()
{
    return std::strcmp(gnu_get_libc_version(), "2.36") == 0;
}

// Every x, one at a time and all in one call (so lanes of every position
// and the short last vector are tried), against the library.
void expectLibraryBits(LaneFunction f, double (*library)(double), const std::vector<double>& x, const char* what)
{
    std::vector<double> all(x.size());
    f(x.data(), static_cast<int32_t>(x.size()), all.data());
    for (size_t i = 0; i < x.size(); ++i) {
        double one;
        f(&x[i], 1, &one);
        const double want = library(x[i]);
        ASSERT_EQ(bitsOfDouble(all[i]), bitsOfDouble(want)) << what << "(" << std::hexfloat << x[i] << ")";
        ASSERT_EQ(bitsOfDouble(one), bitsOfDouble(want)) << what << "(" << std::hexfloat << x[i] << ") alone";
    }
}

double libExp(double x)
{
    return std::exp(x);
}

double libLog(double x)
{
    return std::log(x);
}

const double kInf = HUGE_VAL;

TEST(ExpLogLanes, SpecialCasesAndEveryTableBoundaryOfExp)
{
    std::vector<double> x = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, 0x1p-55, 0x1p-54, -0x1p-54,
                             0x1.fffffffffffffp-55, 0x1.fffffffffffffp8, -0x1.fffffffffffffp8, 512.0, -512.0,
                             709.782712893384, 709.7827128933841, 710.0, -708.3964185322641, -708.4, -745.1332191019411,
                             -745.1332191019412, -746.0, 1e300, -1e300, kInf, -kInf, std::nan(""), -std::nan(""),
                             doubleOfBits(0x7ff0000000000001u), 1.0, -1.0};
    // Both sides of every place where the reduction moves to the next entry
    // of the table, over the step's range: x = (k + 1/2) ln2/128.
    for (int k = -150 * 185; k <= 30 * 185; ++k) {
        const double edge = (k + 0.5) / exp_constants::invLn2N;
        x.push_back(std::nextafter(edge, -kInf));
        x.push_back(edge);
        x.push_back(std::nextafter(edge, kInf));
    }
    for (const BuildReplica& r : chosenReplicas())
        expectLibraryBits(r.exp, libExp, x, r.name);
}

TEST(ExpLogLanes, SpecialCasesAndEveryTableBoundaryOfLog)
{
    using namespace log_constants;
    std::vector<double> x = {0.0, -0.0, -1.0, -0x1p-1074, 1.0, 0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p-1022,
                             0x1.fffffffffffffp1023, kInf, -kInf, std::nan(""), -std::nan(""), 2.0, 0.5,
                             doubleOfBits(nearLow - 1), doubleOfBits(nearLow), doubleOfBits(nearLow + 1), doubleOfBits(nearLow + nearSpan - 1),
                             doubleOfBits(nearLow + nearSpan), doubleOfBits(0x3ff0000000000001u), doubleOfBits(0x3fefffffffffffffu)};
    // Both sides of every boundary between intervals of the table, for
    // every binade of (2^-70, 2).
    for (uint64_t e = 0; e < 72; ++e) {
        for (uint64_t m = 0; m < 128; ++m) {
            const uint64_t edge = off - (e << 52) + (m << 45);
            x.push_back(doubleOfBits(edge - 1));
            x.push_back(doubleOfBits(edge));
        }
    }
    for (const BuildReplica& r : chosenReplicas())
        expectLibraryBits(r.log, libLog, x, r.name);
}

// Correctly rounded values, from 30-digit evaluations: exp(1) = e,
// exp(-1), log(2), log(0.5) and log(10), each within half an ulp.
TEST(ExpLogLanes, ValuesCheckedByHand)
{
    const double x[] = {1.0, -1.0};
    const uint64_t e[] = {0x4005bf0a8b145769u, 0x3fd78b56362cef38u};
    const double y[] = {2.0, 0.5, 10.0};
    const uint64_t l[] = {0x3fe62e42fefa39efu, 0xbfe62e42fefa39efu, 0x40026bb1bbb55516u};
    for (const BuildReplica& r : chosenReplicas()) {
        double out[3];
        r.exp(x, 2, out);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(bitsOfDouble(out[i]), e[i]) << r.name << " exp(" << x[i] << ")";
        r.log(y, 3, out);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bitsOfDouble(out[i]), l[i]) << r.name << " log(" << y[i] << ")";
    }
}

// The check tells the variants apart: on this library exactly one of a
// build's two replicas passes it, and a replica that passes is chosen.
TEST(ExpLogLanes, TheCheckTellsTheVariantsApart)
{
    if (!glibc236())
        GTEST_SKIP() << "the C library is " << gnu_get_libc_version() << ", the replicas follow 2.36";
#ifdef EIF_X86_BUILDS
    for (const VectorPassTable* t : {&kAvx2Passes, &kAvx512Passes}) {
        EXPECT_NE(expMatchesLibrary(t->expFused), expMatchesLibrary(t->expPlain));
        EXPECT_NE(logMatchesLibrary(t->logFused), logMatchesLibrary(t->logPlain));
    }
#endif
    EXPECT_TRUE(expMatchesLibrary(kAvx512Passes.expFused) || expMatchesLibrary(kBaselinePasses.expPlain));
    EXPECT_FALSE(chosenReplicas().empty());
}

TEST(ExpLogLanes, TheVariableKeepsTheLibraryCalls)
{
    setenv(kLibraryCallsVariable, "1", 1);
    const ExpLogChoice forced = chooseExpLog(kBaselinePasses);
    unsetenv(kLibraryCallsVariable);
    EXPECT_EQ(forced.exp, nullptr);
    EXPECT_EQ(forced.log, nullptr);
    EXPECT_STREQ(forced.name, "library calls");
    // And the step's calls give the library's bits either way.
    const double x[] = {-3.25, 0.125, 7.5};
    double out[3];
    exponentials(x, 3, out);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bitsOfDouble(out[i]), bitsOfDouble(std::exp(x[i])));
    logarithms(x + 1, 2, out);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(bitsOfDouble(out[i]), bitsOfDouble(std::log(x[i + 1])));
}

// A table without replicas (as on other processors) means library calls.
TEST(ExpLogLanes, NoReplicaMeansLibraryCalls)
{
    VectorPassTable none = kBaselinePasses;
    none.expPlain = none.expFused = none.logPlain = none.logFused = nullptr;
    const ExpLogChoice c = chooseExpLog(none);
    EXPECT_EQ(c.exp, nullptr);
    EXPECT_EQ(c.log, nullptr);
}

}  // namespace
