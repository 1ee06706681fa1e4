// The checks of a call as a whole (call_checks.h): outputs asked for,
// counts beyond 32 bits, memory beyond the machine, and the wording of the
// suspect-input warning; through small entry points of the gateway's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "argument_reading.h"
#include "mex_arguments.h"
#include "call_checks.h"
#include "host.h"

namespace {

using host::Array;
using host::CallResult;

// Small entry points wrap the call checks so that they run under host::callMex as they would in a
// gateway, and the tests compare error ids, messages and warnings with the exact text. Inputs
// reach most of them through prhs; the findings for warnEntry travel through the global gListed
// instead, which a test must reset and fill before the call. The plug-in name "t" is the prefix
// expected in the ids.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

void oneOutputEntry(int nlhs, mxArray* plhs[], int, const mxArray*[])
{
    // A refusal ends the call here, so no array is made when too many outputs are asked for. With
    // nlhs = 0 the output is still made, as plhs[0] may be filled even then.
    requireOutputs("t", nlhs, 1);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
}

// Makes no output, because it is called only to be refused; it gives the plural wording "3
// outputs".
void threeOutputEntry(int nlhs, mxArray*[], int, const mxArray*[])
{
    requireOutputs("t", nlhs, 3);
}

// Input 0 as the given value of a count of 0 .. 2147483646.
void countEntry(int, mxArray*[], int, const mxArray* prhs[])
{
    // The bounds 0 and 2147483646 serve the message. The refusal itself depends on whether the
    // truncated value fits in 32 bits, so -1 passes here although it lies outside the range.
    refuseCountBeyond32Bits("t", "n (input 0)", scalarInput("t", describeArgument(prhs[0]), "n (input 0)"), 0, 2147483646);
}

// Input 0: a limit in bytes; the plan: 3 entries of 8 bytes, 2^31 of 16.
void memoryEntry(int, mxArray*[], int, const mxArray* prhs[])
{
    // The parts add up to 3 * 8 + 2147483648 * 16 = 34359738392 bytes. The part with a count of 0
    // adds nothing and is not named in the message.
    MemoryPlan plan;
    addMemory(plan, 3, 8, "the rates of %d neurons", 3);
    addMemory(plan, 0, 8, "nothing");
    addMemory(plan, 2147483648u, 16, "the spike record");
    // The limit arrives as a double, which holds whole numbers of this size exactly, so a limit
    // one byte too small can be told from one that is enough.
    refuseBeyondMemory("t", plan, static_cast<uint64_t>(mxGetScalar(prhs[0])));
}

// Indexed by the field number of a finding, so the tests must note fields 0 .. 3 only.
const char* const kFieldNames[] = {"a (input 0)", "b (input 1)", "c (input 2)", "d (input 3)"};

// An entry point has a fixed signature, so the list is handed over through this variable. It keeps
// its findings from one test to the next until it is reset.
SuspectList gListed;
void warnEntry(int, mxArray*[], int, const mxArray*[])
{
    warnSuspectInputs("t", gListed, kFieldNames);
}

// Input 0 scanned as an index input of field 2.
void nanEntry(int, mxArray*[], int, const mxArray* prhs[])
{
    SuspectList found;
    // The field number only picks the name to report: input 0 is scanned, but the warning speaks
    // of "c (input 2)".
    noteNaNIndices(found, 2, describeArgument(prhs[0]));
    warnSuspectInputs("t", found, kFieldNames);
}

}  // namespace

TEST(CallChecks, MoreOutputsThanThePlugInHasAreRefused)
{
    // Asking for no output is as valid as asking for one.
    for (int nlhs : {0, 1}) {
        CallResult r = host::callMex(oneOutputEntry, nlhs, {});
        EXPECT_FALSE(r.failed) << nlhs;
    }
    CallResult r = host::callMex(oneOutputEntry, 2, {});
    EXPECT_EQ(r.errorId, "t:tooManyOutputs");
    EXPECT_EQ(r.message, "t has 1 output; 2 were asked for");
    r = host::callMex(threeOutputEntry, 4, {});
    EXPECT_EQ(r.errorId, "t:tooManyOutputs");
    EXPECT_EQ(r.message, "t has 3 outputs; 4 were asked for");
}

TEST(CallChecks, CountsBeyond32BitsSayWhatWasGiven)
{
    struct Case {
        double given;
        const char* shown;  // nullptr: the value passes (its range is checked on the truncation)
    };
    // Truncation towards zero decides: 2147483647.9 becomes 2147483647 and -2147483648.5 becomes
    // -2147483648, which both fit, while 2147483648 and -2147483649 are the first whole numbers
    // that do not.
    const Case cases[] = {
        {kNaN, "NaN"}, {kInf, "Inf"}, {-kInf, "-Inf"}, {3e9, "3000000000"}, {2147483648.0, "2147483648"},
        {-2147483649.0, "-2147483649"}, {-2147483648.5, nullptr}, {2147483647.9, nullptr}, {-1.0, nullptr},
    };
    for (const Case& c : cases) {
        Array in = host::doubleScalar(c.given);
        CallResult r = host::callMex(countEntry, 0, {in.get()});
        if (c.shown == nullptr) {
            EXPECT_FALSE(r.failed) << c.given;
            continue;
        }
        EXPECT_EQ(r.errorId, "t:badInput");
        EXPECT_EQ(r.message, std::string("n (input 0) must lie in 0 .. 2147483646; it is ") + c.shown);
    }
}

TEST(CallChecks, MemoryBeyondTheLimitIsRefusedNamingEachPart)
{
    // The ull suffix keeps the product in 64 bits. A limit equal to this total passes, and one
    // byte less is refused.
    const uint64_t total = 24 + 2147483648ull * 16;
    Array enough = host::doubleScalar(static_cast<double>(total));
    EXPECT_FALSE(host::callMex(memoryEntry, 0, {enough.get()}).failed);
    Array less = host::doubleScalar(static_cast<double>(total - 1));
    CallResult r = host::callMex(memoryEntry, 0, {less.get()});
    EXPECT_EQ(r.errorId, "t:outOfMemory");
    EXPECT_EQ(r.message,
              "the call needs 34359738392 bytes, more than the 34359738391 bytes this machine can hold: "
              "the rates of 3 neurons, 24 bytes; the spike record, 34359738368 bytes");
    // The machine's own limit is its physical memory at most.
    EXPECT_GT(hostMemoryLimit(), 0u);
}

TEST(CallChecks, OneWarningNamesEveryFindingInInputOrder)
{
    gListed = SuspectList{};
    CallResult r = host::callMex(warnEntry, 0, {});
    EXPECT_TRUE(r.warnings.empty());

    // The findings are noted in the order 3, 1, 1, 1, 0, 2, but the warning must list them by
    // input. The three for field 1 share a reason and become one: the first is shown and the
    // others are counted as "2 more entries". An entry of -1 stands for the input as a whole, so
    // no entry number is printed.
    noteSuspect(gListed, 3, -1, kNaN, SuspectReason::notFinite);
    noteSuspect(gListed, 1, 4, -2.5, SuspectReason::notPositive);
    noteSuspect(gListed, 1, 6, -1.0, SuspectReason::notPositive);
    noteSuspect(gListed, 1, 7, 0.0, SuspectReason::notPositive);
    // The last argument is the distance to the nearest grid point that the text quotes.
    noteSuspect(gListed, 0, -1, -65.0, SuspectReason::resetOffGrid, 0.01);
    noteSuspect(gListed, 2, 0, -kInf, SuspectReason::negative);
    r = host::callMex(warnEntry, 0, {});
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "t:suspectInput");
    EXPECT_EQ(r.warnings[0].text,
              "these inputs cannot describe a neuron or a run, so the results may mean nothing: "
              "a (input 0) = -65 lies within dV/100 of no grid point (the nearest is 0.01 away), so the reset is "
              "never felt and the result is wrong: choose dV so that (vth - vre)/dV is a whole number; "
              "b (input 1) entry 4 = -2.5 is not positive (and 2 more entries); "
              "c (input 2) entry 0 = -Inf is negative; d (input 3) = NaN is not finite");

    gListed = SuspectList{};
    // The extra argument is again quoted in the text: here the truncated value 0, and for
    // emptyWindow the difference of -5 ms. The singlePoint text names the quotient (vth - vlb)/dV
    // and not the field's name.
    noteSuspect(gListed, 0, -1, 0.5, SuspectReason::noSteps, 0.0);
    noteSuspect(gListed, 1, -1, 3e9, SuspectReason::beyond32Bits);
    noteSuspect(gListed, 2, -1, 10.0, SuspectReason::emptyWindow, -5.0);
    noteSuspect(gListed, 3, -1, 0.25, SuspectReason::singlePoint);
    r = host::callMex(warnEntry, 0, {});
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text,
              "these inputs cannot describe a neuron or a run, so the results may mean nothing: "
              "a (input 0) = 0.5 truncates to 0, so no time step is made; "
              "b (input 1) = 3000000000 lies beyond the 32-bit range of its truncation; "
              "c (input 2) = 10 is not after Tburn: the rates divide by fix(T) - fix(Tburn) = -5 ms; "
              "(vth - vlb)/dV = 0.25 gives a grid of a single point, so nothing is integrated");
}

TEST(CallChecks, EveryFindingFitsInTheWarning)
{
    gListed = SuspectList{};
    // Twice as many findings as the list can hold: those beyond its capacity are dropped, and the
    // count stops there. The remainder k % 4 keeps the field within kFieldNames.
    for (int k = 0; k < 2 * SuspectList::capacity; ++k)
        noteSuspect(gListed, k % 4, -1, k, static_cast<SuspectReason>(k % 9), 1e300);
    EXPECT_EQ(gListed.count, SuspectList::capacity);
    CallResult r = host::callMex(warnEntry, 0, {});
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_FALSE(r.warnings[0].text.empty());
}

TEST(CallChecks, IndexInputsHoldingNaNAreNoted)
{
    struct Case {
        const char* what;
        Array input;
        const char* warning;  // nullptr: none
    };
    // Entries count from 0. In the first row the NaNs are entries 1, 3 and 4, so entry 1 is named
    // and two more are counted. Infinities are not reported, an int32 array cannot hold a NaN, and
    // a 0x3 array has no entries to scan.
    Case cases[] = {
        {"double", host::doubleRow({0, kNaN, 2, kNaN, kNaN}),
         "this input cannot describe a neuron or a run, so the results may mean nothing: "
         "c (input 2) entry 1 is NaN, which int32 turns into 0 (and 2 more entries)"},
        {"single", host::singleMatrix(1, 2, {std::numeric_limits<float>::quiet_NaN(), 1.0f}),
         "this input cannot describe a neuron or a run, so the results may mean nothing: "
         "c (input 2) entry 0 is NaN, which int32 turns into 0"},
        {"Inf is no NaN", host::doubleRow({kInf, -kInf}), nullptr},
        {"int32", host::int32Matrix(1, 2, {1, 2}), nullptr},
        {"empty", host::emptyDouble(0, 3), nullptr},
    };
    for (Case& c : cases) {
        CallResult r = host::callMex(nanEntry, 0, {c.input.get()});
        ASSERT_FALSE(r.failed) << c.what << ": " << r.message;
        if (c.warning == nullptr) {
            EXPECT_TRUE(r.warnings.empty()) << c.what;
        } else {
            ASSERT_EQ(r.warnings.size(), 1u) << c.what;
            EXPECT_EQ(r.warnings[0].text, c.warning) << c.what;
        }
    }
}
