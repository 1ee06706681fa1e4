// Name-value options read against a plug-in's table, through a small entry
// point of the gateway's shape: what is accepted, and how each refusal names
// the option.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "mex_arguments.h"
#include "options.h"

namespace {

using host::Array;
using host::CallResult;

// These values are both the rows of kTable and the indices into the given and value arrays of
// OptionValues, so they must stay in the order of the table's rows.
enum { OPT_COUNT_LIMIT = 0, OPT_VERBOSE, OPT_COUNT };
// Row order also shows in the refusals, which list the options as "Limit, Verbose". Limit's upper
// end, 4294967295, does not fit an int32_t, so the cases below also cover values beyond that type.
const OptionSpec kTable[OPT_COUNT] = {
    {"Limit", OptionKind::wholeNumber, 0.0, 4294967295.0},
    {"Verbose", OptionKind::flag, 0.0, 1.0},
};

// Input 0 is a positional input; options start at input 1. Outputs: given
// and value of each option, in table order.
void optionsEntry(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    // "t" becomes the part of each error id before the colon, as in "t:badLimit". The 1 is the
    // index of the first option name, and messages count inputs from 0 as well, so that name is
    // "input 1".
    const OptionValues v = readOptions("t", arguments.count, arguments.args, 1, kTable, OPT_COUNT);
    // The values in v are still read below, after this release, so they must not depend on the
    // described arguments.
    releaseArguments(arguments);
    plhs[0] = mxCreateDoubleMatrix(1, 4, mxREAL);
    double* out = mxGetPr(plhs[0]);
    out[0] = v.given[OPT_COUNT_LIMIT];
    out[1] = v.value[OPT_COUNT_LIMIT];
    out[2] = v.given[OPT_VERBOSE];
    out[3] = v.value[OPT_VERBOSE];
}

// Takes the arrays by value, so they live until callMex has returned; raw holds only borrowed
// pointers to them.
CallResult callWith(std::vector<Array> options)
{
    // Fills slot 0, so options[0] arrives as input 1, where optionsEntry starts reading.
    Array positional = host::doubleScalar(0);
    std::vector<const mxArray*> raw{positional.get()};
    for (const Array& a : options)
        raw.push_back(a.get());
    return host::callMex(optionsEntry, 1, raw);
}

// Builds the vector by moving each array in, because a braced initializer list would copy its
// elements. The fold runs left to right, which keeps each name ahead of its value.
template <class... Arrays>
std::vector<Array> list(Arrays... arrays)
{
    std::vector<Array> out;
    (out.push_back(std::move(arrays)), ...);
    return out;
}

Array text(const char* s)
{
    return host::charRow(s);
}

TEST(Options, NoneGivenLeavesEveryOptionUnsetAndZero)
{
    // Only the positional input is passed, so there is no name to read.
    CallResult r = callWith({});
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(host::realValues(r.outputs[0].get()), (std::vector<double>{0, 0, 0, 0}));
}

TEST(Options, AcceptsNamesInAnyCaseAndValuesOfAnyNumericClass)
{
    struct Case {
        const char* what;
        std::vector<Array> options;
        std::vector<double> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"double, exact name", list(text("Limit"), host::doubleScalar(7)), {1, 7, 0, 0}});
    cases.push_back({"upper case, largest value", list(text("LIMIT"), host::doubleScalar(4294967295.0)),
                     {1, 4294967295.0, 0, 0}});
    // A given zero yields {1, 0}, while an absent option yields {0, 0}: only the given entry tells
    // them apart.
    cases.push_back({"lower case, zero", list(text("limit"), host::doubleScalar(0)), {1, 0, 0, 0}});
    cases.push_back({"int32", list(text("Limit"), host::int32Matrix(1, 1, {12})), {1, 12, 0, 0}});
    cases.push_back({"single", list(text("Limit"), host::singleMatrix(1, 1, {3.0f})), {1, 3, 0, 0}});
    cases.push_back({"logical flag", list(text("verbose"), host::logicalMatrix(1, 1, {true})), {0, 0, 1, 1}});
    cases.push_back({"flag as 0", list(text("Verbose"), host::doubleScalar(0)), {0, 0, 1, 0}});
    // Verbose is set to 1, then to false under another spelling. The value ends as 0 and given
    // stays 1, as it does not count repeats.
    cases.push_back({"both, the later of a repeated name holds",
                     list(text("Verbose"), host::doubleScalar(1), text("vErBoSe"), host::logicalMatrix(1, 1, {false})),
                     {0, 0, 1, 0}});
    // The names come in the reverse of table order, yet the results stay in table order.
    // 2147483648 is one more than an int32_t can hold.
    cases.push_back({"both options",
                     list(text("Verbose"), host::doubleScalar(1), text("Limit"), host::doubleScalar(2147483648.0)),
                     {1, 2147483648.0, 1, 1}});
    // Not const, because the options are moved out of each case into the call.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult r = callWith(std::move(c.options));
        ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
        EXPECT_EQ(host::realValues(r.outputs[0].get()), c.expected);
    }
}

TEST(Options, RefusalsNameTheOption)
{
    struct Case {
        std::vector<Array> options;
        const char* id;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({list(text("Limt"), host::doubleScalar(1)), "t:unknownOption",
                     "input 1: unknown option 'Limt'; the options are Limit, Verbose"});
    // There is no value after this name either, so the case also fixes the order of checks: an
    // unknown name is reported before a missing value.
    cases.push_back({list(text("")), "t:unknownOption", "input 1: unknown option ''; the options are Limit, Verbose"});
    cases.push_back({list(host::doubleScalar(5)), "t:unknownOption",
                     "input 1 must be the name of an option (Limit, Verbose); it is 5"});
    cases.push_back({list(host::cellArray(1, 1), host::doubleScalar(5)), "t:unknownOption",
                     "input 1 must be the name of an option (Limit, Verbose); it is of class cell"});
    cases.push_back({list(text("Limit")), "t:missingLimit", "option Limit (input 1) has no value after it"});
    // The message uses the table's spelling, not the caller's "verbose". Input 3 is the name's own
    // position, after the pair at inputs 1 and 2.
    cases.push_back({list(text("Limit"), host::doubleScalar(1), text("verbose")), "t:missingVerbose",
                     "option Verbose (input 3) has no value after it"});
    // A bad value is located by its own position, input 2, whereas a missing one is located by its
    // name's.
    cases.push_back({list(text("Limit"), host::doubleScalar(1.5)), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is 1.5"});
    cases.push_back({list(text("Limit"), host::doubleScalar(-1)), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is -1"});
    // One above the largest accepted value.
    cases.push_back({list(text("Limit"), host::doubleScalar(4294967296.0)), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is 4294967296"});
    // NaN compares false with both bounds, so a test that only looked for values below or above
    // the range would let it through.
    cases.push_back({list(text("Limit"), host::doubleScalar(std::numeric_limits<double>::quiet_NaN())),
                     "t:badLimit", "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is nan"});
    // True would convert to 1, which is in range, but a whole number is not taken from a logical;
    // the message adds the class to show why.
    cases.push_back({list(text("Limit"), host::logicalMatrix(1, 1, {true})), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is 1 (logical)"});
    cases.push_back({list(text("Verbose"), host::int32Matrix(1, 1, {-1})), "t:badVerbose",
                     "option Verbose (input 2) must be true or false (logical, or 0 or 1); it is -1 (int32)"});
    cases.push_back({list(text("Limit"), host::doubleRow({1, 2})), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is a double array of 2 "
                     "elements"});
    cases.push_back({list(text("Limit"), host::emptyDouble()), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is a double array of 0 "
                     "elements"});
    cases.push_back({list(text("Limit"), host::complexMatrix(1, 1, {1}, {1})), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is complex"});
    // Text is refused by its class and not parsed, even when it spells a number.
    cases.push_back({list(text("Limit"), text("7")), "t:badLimit",
                     "option Limit (input 2) must be a whole number in 0 .. 4294967295; it is of class char"});
    cases.push_back({list(text("Verbose"), host::doubleScalar(2)), "t:badVerbose",
                     "option Verbose (input 2) must be true or false (logical, or 0 or 1); it is 2"});
    cases.push_back({list(text("Verbose"), text("on")), "t:badVerbose",
                     "option Verbose (input 2) must be true or false (logical, or 0 or 1); it is of class char"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        CallResult r = callWith(std::move(c.options));
        // Stops here if the call was accepted, since there would be no refusal to compare.
        ASSERT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, c.id);
        EXPECT_EQ(r.message, c.message);
    }
}

}  // namespace
