// The host layer and the shared argument module, through small entry points
// of the gateway's shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "argument_reading.h"
#include "mex_arguments.h"
#include "mex_host.h"
#include "host.h"

namespace {

using host::Array;
using host::CallResult;

// NaN is unequal to itself, so results that may be NaN are checked with std::isnan and not with
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Output 0: the int32 copy of input 0, as doubles.
void int32Entry(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    // This must come before prhs[0] is touched: a test calls this entry with no inputs at all, and
    // there is then no first element to read. The "t" becomes the first part of the error
    // identifiers, as in "t:notEnoughInputs".
    requireInputs("t", nrhs, 1);
    const int32_t* v = int32Copy("t", describeArgument(prhs[0]), "x (input 0)");
    size_t n = mxGetNumberOfElements(prhs[0]);
    // The result is a flat row whatever the shape of the input. A double holds each int32 exactly,
    // so nothing is lost on the way out, and an empty input gives a 1x0 result.
    plhs[0] = mxCreateDoubleMatrix(1, n, mxREAL);
    double* out = mxGetPr(plhs[0]);
    for (size_t k = 0; k < n; ++k)
        out[k] = v[k];
}

// Output 0: input 0 read as a scalar; output 1: its truncation.
void scalarEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    // This reading comes first, so an input without a number is refused here and the truncated
    // reading below is not reached. The entry sets two outputs and has to be called with room for
    // both.
    double v = scalarInput("t", describeArgument(prhs[0]), "x (input 0)");
    int32_t t = truncatedScalarInput("t", describeArgument(prhs[0]), "x (input 0)");
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = v;
    plhs[1] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[1])[0] = t;
}

// Output 0: the host's mxGetScalar of input 0, asked without any check.
void hostScalarEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    // Gives the tests a baseline: the shared reading must return the same number as this where it
    // accepts an input, and must have its own message where this one fails.
    double v = mxGetScalar(prhs[0]);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = v;
}

// Only the truncated reading, so that its own refusal is seen.
void truncatedEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    // The label is "n" here and "x" in scalarEntry, so a message shows which of the two readings
    // it came from.
    int32_t t = truncatedScalarInput("t", describeArgument(prhs[0]), "n (input 0)");
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = t;
}

// Output 0: the real data of input 0, copied.
void doublesEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    const double* v = realDoubleData("t", describeArgument(prhs[0]), "x (input 0)");
    size_t n = mxGetNumberOfElements(prhs[0]);
    plhs[0] = mxCreateDoubleMatrix(1, n, mxREAL);
    for (size_t k = 0; k < n; ++k)
        mxGetPr(plhs[0])[k] = v[k];
}

// Makes arrays and blocks and hands none of them back; fails when input 0 is 1.
void leakyEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    // The results of the two block allocations and of the 2x2 matrix are dropped on purpose.
    // Together with the int32 copy below, the host is left with two blocks and two arrays to
    // reclaim. The reclaim test expects exactly these counts, so a new allocation here changes
    // them.
    mxMalloc(64);
    mxCalloc(3, 8);
    mxCreateDoubleMatrix(2, 2, mxREAL);
    // mexCallMATLAB wants an array of non-const pointers, while inputs arrive as const. The cast
    // only satisfies the signature, since int32 makes a new array and leaves its argument alone.
    mxArray* in[1] = {const_cast<mxArray*>(prhs[0])};
    mxArray* out[1] = {nullptr};
    mexCallMATLAB(1, out, 1, in, "int32");
    // All allocations are made before this choice, so the failing and the finishing call leave the
    // same leftovers. The error call does not return, and plhs[0] is then never set.
    if (mxGetScalar(prhs[0]) == 1.0)
        mexErrMsgIdAndTxt("t:stop", "stopped after %d allocations", 4);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
}

void warnEntry(int, mxArray* plhs[], int, const mxArray*[])
{
    // One warning has an identifier and a format argument, the other is plain text. The 7 is
    // written after both, so finding it in the output proves that a warning does not end the call.
    mexWarnMsgIdAndTxt("t:w", "first %s", "warning");
    mexWarnMsgTxt("second");
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    mxGetPr(plhs[0])[0] = 7.0;
}

// A gateway that (wrongly) catches std::exception around the error call must
// not be able to keep the call going.
void catchingEntry(int, mxArray* plhs[], int, const mxArray*[])
{
    // If the host raised its error as a std::exception, the handler would swallow it and the
    // output below would be made. The error must pass through this handler.
    try {
        mexErrMsgIdAndTxt("t:ends", "the call ends here");
    } catch (const std::exception&) {
    }
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
}

void throwingEntry(int, mxArray*[], int, const mxArray*[])
{
    // An ordinary C++ exception, not raised through the MEX error call, which lets the test see
    // how the host reports one that leaves the gateway.
    throw std::runtime_error("escaped");
}

void prOfInt32Entry(int, mxArray*[], int, const mxArray* prhs[])
{
    // mxGetPr is meant for double arrays, and the test passes an int32 one. Nothing is done with
    // the pointer, since the request itself is what the host must object to.
    mxGetPr(prhs[0]);
}

void zeroFillEntry(int, mxArray* plhs[], int, const mxArray*[])
{
    // Nothing is written to the array, so each value the test finds comes from its creation. It is
    // complex so that the imaginary part is covered as well.
    plhs[0] = mxCreateDoubleMatrix(3, 2, mxCOMPLEX);
}

void dimsEntry(int, mxArray* plhs[], int, const mxArray* prhs[])
{
    plhs[0] = mxCreateDoubleMatrix(1, 4, mxREAL);
    double* out = mxGetPr(plhs[0]);
    // The four answers go out in the order rows, columns, either, both. The first two are signed
    // 32-bit numbers widened to double, so a negative size stays visible, and the last two are 1
    // or 0.
    out[0] = rows32(describeArgument(prhs[0]));
    out[1] = cols32(describeArgument(prhs[0]));
    out[2] = eitherDimIs(describeArgument(prhs[0]), 1) ? 1.0 : 0.0;
    out[3] = bothDimsAre(describeArgument(prhs[0]), 1) ? 1.0 : 0.0;
}

std::vector<double> output0(const CallResult& r)
{
    // ASSERT macros work only in functions that return void, so this records the failure and then
    // returns an empty list. The record is needed: where a test expects an empty result, the
    // comparison alone would pass for a failed call.
    EXPECT_FALSE(r.failed) << r.errorId << ": " << r.message;
    if (r.failed || r.outputs.empty() || !r.outputs[0])
        return {};
    return host::realValues(r.outputs[0].get());
}

TEST(HostInt32, ConvertsLikeOctave)
{
    // Octave's int32(): half away from zero, saturation, NaN to 0.
    Array x = host::doubleRow({2.5, -2.5, kNaN, 3e9, -3e9, kInf, -kInf, 0.49999999999999994, -0.5, 7.0});
    CallResult r = host::callMex(int32Entry, 1, {x.get()});
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 and rounding down would
    // give 1, because the sum itself rounds up to 1.0, while the right answer is 0. The ties go
    // outwards: 2.5 to 3, -2.5 to -3 and -0.5 to -1.
    std::vector<double> expected = {3, -3, 0, 2147483647, -2147483648.0, 2147483647, -2147483648.0, 0, -1, 7};
    EXPECT_EQ(output0(r), expected);
}

TEST(HostInt32, ConvertsOtherClasses)
{
    struct Case {
        const char* what;
        Array input;
        std::vector<double> expected;
    };
    // The other classes follow the same rules as double: the single -1.5 goes to -2 and 1e10 stops
    // at 2147483647. INT32_MIN passes through unchanged, characters give their codes, and a 0x3
    // array gives no elements and no error.
    Case cases[] = {
        {"single", host::singleMatrix(1, 3, {2.5f, -1.5f, 1e10f}), {3, -2, 2147483647}},
        {"int32", host::int32Matrix(1, 2, {INT32_MIN, 5}), {-2147483648.0, 5}},
        {"logical", host::logicalMatrix(1, 2, {true, false}), {1, 0}},
        {"char", host::charRow("ab"), {97, 98}},
        {"empty", host::emptyDouble(0, 3), {}},
    };
    for (Case& c : cases) {
        CallResult r = host::callMex(int32Entry, 1, {c.input.get()});
        EXPECT_EQ(output0(r), c.expected) << c.what;
    }
}

TEST(HostInt32, ArgsRefuseWhatInt32CannotTake)
{
    struct Case {
        Array input;
        const char* what;
    };
    // Complex and sparse arrays are refused here, although the scalar reading further down accepts
    // both. What counts as readable depends on the reading, not on the array alone.
    Case cases[] = {
        {host::complexMatrix(1, 1, {1}, {2}), "complex"},
        {host::sparseMatrix(1, 2, {1, 0}), "sparse"},
        {host::cellArray(1, 1), "a cell array"},
        {host::structArray(1, 1), "a struct"},
        {host::functionHandle(), "a function handle"},
    };
    for (Case& c : cases) {
        CallResult r = host::callMex(int32Entry, 1, {c.input.get()});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, "t:notNumeric");
        EXPECT_EQ(r.message, std::string("x (input 0) must be a real numeric array to convert to int32; it is ") +
                                 c.what);
    }
}

TEST(HostInt32, TheHostItselfRefusesComplexLikeOctave)
{
    // The imaginary part is zero and the conversion still fails, so it is the complex storage that
    // counts and not the values in it.
    Array z = host::complexMatrix(1, 1, {1}, {0});
    // A lambda without captures converts to a plain function pointer, so it can serve as an entry
    // point. Calling int32 directly skips the shared module, whose own refusal would otherwise
    // come first.
    CallResult r = host::callMex(
        [](int, mxArray*[], int, const mxArray* prhs[]) {
            mxArray* in[1] = {const_cast<mxArray*>(prhs[0])};
            mxArray* out[1] = {nullptr};
            mexCallMATLAB(1, out, 1, in, "int32");
        },
        0, {z.get()});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.message, "invalid conversion from complex matrix to int32");
}

TEST(HostScalar, ConvertsAndTruncates)
{
    struct Case {
        const char* what;
        Array input;
        double value;
        double truncated;
    };
    // Truncation drops the fraction towards zero, so 2.7 gives 2 where int32() would give 3. NaN,
    // infinity and 3e9 all give -2147483648, with no saturation at the top. The range applies to
    // the truncated value: 2147483647.9 is above the largest int32 but still gives 2147483647.
    Case cases[] = {
        {"2.7", host::doubleScalar(2.7), 2.7, 2},
        {"-2.7", host::doubleScalar(-2.7), -2.7, -2},
        {"NaN", host::doubleScalar(kNaN), kNaN, -2147483648.0},
        {"Inf", host::doubleScalar(kInf), kInf, -2147483648.0},
        {"3e9", host::doubleScalar(3e9), 3e9, -2147483648.0},
        {"-2147483648.5", host::doubleScalar(-2147483648.5), -2147483648.5, -2147483648.0},
        {"2147483647.9", host::doubleScalar(2147483647.9), 2147483647.9, 2147483647},
        {"first of a row", host::doubleRow({4.5, 9}), 4.5, 4},
        {"char x", host::charRow("x"), 120, 120},
        {"logical", host::logicalMatrix(1, 1, {true}), 1, 1},
        {"int32", host::int32Matrix(1, 1, {-7}), -7, -7},
        {"single", host::singleMatrix(1, 1, {2.7f}), static_cast<double>(2.7f), 2},
        {"complex", host::complexMatrix(1, 1, {3.5}, {1}), 3.5, 3},
        {"sparse", host::sparseMatrix(1, 1, {5}), 5, 5},
        {"sparse zero", host::sparseMatrix(1, 1, {0}), 0, 0},
    };
    for (Case& c : cases) {
        CallResult r = host::callMex(scalarEntry, 2, {c.input.get()});
        ASSERT_FALSE(r.failed) << c.what << ": " << r.message;
        double v = host::realValues(r.outputs[0].get())[0];
        // The NaN case needs its own branch, since EXPECT_EQ on two NaNs fails even when the
        // reading is right.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(v)) << c.what;
        else
            EXPECT_EQ(v, c.value) << c.what;
        EXPECT_EQ(host::realValues(r.outputs[1].get())[0], c.truncated) << c.what;
        // Exactly what the host itself gives.
        CallResult direct = host::callMex(hostScalarEntry, 1, {c.input.get()});
        ASSERT_FALSE(direct.failed) << c.what << ": " << direct.message;
        double h = host::realValues(direct.outputs[0].get())[0];
        // Where both values are NaN the equality is false, so the second half of the condition is
        // what accepts that row.
        EXPECT_TRUE(h == v || (std::isnan(h) && std::isnan(v))) << c.what;
    }
}

// The host fails with messages of its own that name no input; the shared
// reading refuses the same inputs first, naming the input.
TEST(HostScalar, RefusesWhatHoldsNoNumberBeforeTheHostFails)
{
    struct Case {
        Array input;
        const char* what;
        const char* hostMessage;
    };
    // The 0x0 cell array is reported as a cell array and not as empty, so the class is judged
    // before the size. A null hostMessage means that only the host's failure is checked for that
    // input and not its text.
    Case cases[] = {
        {host::emptyDouble(), "empty", "invalid conversion from real matrix to real scalar"},
        {host::emptyDouble(1, 0), "empty", "invalid conversion from real matrix to real scalar"},
        {host::singleMatrix(0, 3, {}), "empty", nullptr},
        {host::cellArray(1, 1), "a cell array", "octave_base_value::double_value (): wrong type argument 'cell'"},
        {host::cellArray(0, 0), "a cell array", "octave_base_value::double_value (): wrong type argument 'cell'"},
        {host::structArray(1, 1), "a struct", "octave_base_value::double_value (): wrong type argument 'struct'"},
        {host::functionHandle(), "a function handle",
         "octave_base_value::double_value (): wrong type argument 'function handle'"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult direct = host::callMex(hostScalarEntry, 1, {c.input.get()});
        EXPECT_TRUE(direct.failed);
        if (c.hostMessage != nullptr) {
            EXPECT_EQ(direct.message, c.hostMessage);
        }

        // Both readings must give the same reason. Only the label in front differs, "x" for the
        // plain one and "n" for the truncated one.
        const std::string reason = std::string("must be a numeric scalar; it is ") + c.what;
        CallResult r = host::callMex(scalarEntry, 2, {c.input.get()});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, "t:notScalar");
        EXPECT_EQ(r.message, "x (input 0) " + reason);
        // A failed call hands back no outputs at all, not a list of empty ones, so callers have to
        // look at failed before they index.
        EXPECT_TRUE(r.outputs.empty());
        r = host::callMex(truncatedEntry, 1, {c.input.get()});
        EXPECT_EQ(r.errorId, "t:notScalar");
        EXPECT_EQ(r.message, "n (input 0) " + reason);
    }
}

TEST(HostDoubles, RefusesEveryClassButFullDouble)
{
    struct Case {
        Array input;
        const char* what;
    };
    // Nothing is converted on this path, so even a single 1 or a logical true is refused. The
    // sparse array does hold doubles, but it is not full storage and is refused for that.
    Case cases[] = {
        {host::int32Matrix(1, 2, {1, 2}), "int32"},
        {host::singleMatrix(1, 1, {1}), "single"},
        {host::logicalMatrix(1, 1, {true}), "logical"},
        {host::charRow("a"), "char"},
        {host::sparseMatrix(1, 1, {1}), "sparse"},
        {host::cellArray(1, 2), "a cell array"},
        {host::structArray(1, 1), "a struct"},
        {host::functionHandle(), "a function handle"},
    };
    for (Case& c : cases) {
        CallResult r = host::callMex(doublesEntry, 1, {c.input.get()});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, "t:notDouble");
        EXPECT_EQ(r.message, std::string("x (input 0) must be a full double array; it is ") + c.what);
    }
}

TEST(HostDoubles, ComplexIsReadForItsRealPart)
{
    // The imaginary parts are both 9, a value that is not among the real ones, so a mix-up of the
    // two parts would show in the result.
    Array z = host::complexMatrix(1, 2, {1.5, -2}, {9, 9});
    EXPECT_EQ(output0(host::callMex(doublesEntry, 1, {z.get()})), (std::vector<double>{1.5, -2}));
}

TEST(HostArrays, NewArraysAreZeroFilled)
{
    CallResult r = host::callMex(zeroFillEntry, 1, {});
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(mxGetM(r.outputs[0].get()), 3u);
    EXPECT_EQ(mxGetN(r.outputs[0].get()), 2u);
    EXPECT_EQ(host::realValues(r.outputs[0].get()), std::vector<double>(6, 0.0));
    EXPECT_EQ(host::imagValues(r.outputs[0].get()), std::vector<double>(6, 0.0));
}

TEST(HostArrays, SizesAreTheLow32BitsAsSigned)
{
    struct Case {
        Array input;
        std::vector<double> expected;  // rows32, cols32, either = 1, both = 1
    };
    // 2^32 + 1 rows keep only their low 32 bits and read as 1, so the "either" answer is also 1.
    // 2^31 reads as -2147483648 and 0xFFFFFFFF as -1. The huge arrays have zero columns and thus
    // no elements, so they need no storage for data.
    Case cases[] = {
        {host::doubleScalar(1), {1, 1, 1, 1}},
        {host::doubleColumn({1, 2, 3}), {3, 1, 1, 0}},
        {host::emptyDouble((size_t(1) << 32) + 1, 0), {1, 0, 1, 0}},
        {host::emptyDouble(size_t(1) << 31, 0), {-2147483648.0, 0, 0, 0}},
        {host::emptyDouble(0xFFFFFFFFu, 0), {-1, 0, 0, 0}},
    };
    for (Case& c : cases)
        EXPECT_EQ(output0(host::callMex(dimsEntry, 1, {c.input.get()})), c.expected);
}

TEST(HostCalls, ReclaimsWhatACallLeavesAlsoAfterAnError)
{
    // The counts are taken before any array of this test exists. The inner blocks end the life of
    // each input and result before the counts are compared again, otherwise those arrays would
    // still be counted as live.
    const int arraysBefore = host::liveArrays();
    const int blocksBefore = host::liveBlocks();
    {
        Array go = host::doubleScalar(0);
        CallResult r = host::callMex(leakyEntry, 1, {go.get()});
        ASSERT_FALSE(r.failed) << r.message;
        EXPECT_EQ(r.reclaimedArrays, 2);  // the 2x2 matrix and the int32 copy
        EXPECT_EQ(r.reclaimedBlocks, 2);
    }
    {
        // The value 1 sends leakyEntry into its error call. The reclaimed counts must match those
        // of the finished call, which shows that cleaning up does not depend on how the call ends.
        Array stop = host::doubleScalar(1);
        CallResult r = host::callMex(leakyEntry, 1, {stop.get()});
        EXPECT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, "t:stop");
        EXPECT_EQ(r.message, "stopped after 4 allocations");
        EXPECT_EQ(r.reclaimedArrays, 2);
        EXPECT_EQ(r.reclaimedBlocks, 2);
    }
    EXPECT_EQ(host::liveArrays(), arraysBefore);
    EXPECT_EQ(host::liveBlocks(), blocksBefore);
}

TEST(HostCalls, WarningsAreRecordedAndTheCallGoesOn)
{
    CallResult r = host::callMex(warnEntry, 1, {});
    ASSERT_FALSE(r.failed);
    // The entries below are read by index, so the count has to be asserted first. The warnings
    // must be kept in the order in which they were raised.
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0].id, "t:w");
    EXPECT_EQ(r.warnings[0].text, "first warning");
    EXPECT_EQ(r.warnings[1].id, "");
    EXPECT_EQ(r.warnings[1].text, "second");
    EXPECT_EQ(host::realValues(r.outputs[0].get()), std::vector<double>{7.0});
}

TEST(HostCalls, TheErrorCallCannotBeCaughtAsStdException)
{
    CallResult r = host::callMex(catchingEntry, 1, {});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.errorId, "t:ends");
    // catchingEntry creates its output only after the handler, so an empty list here fits a call
    // that ended at the error and never went on.
    EXPECT_TRUE(r.outputs.empty());
}

TEST(HostCalls, EscapesAndMisusesAreReported)
{
    // Identifiers that start with "host:" come from the host layer itself and those with "t:" from
    // the entry points, so a mistake in using the API cannot pass for an ordinary refusal of an
    // input.
    CallResult escaped = host::callMex(throwingEntry, 0, {});
    EXPECT_TRUE(escaped.failed);
    EXPECT_EQ(escaped.errorId, "host:escaped");

    Array i = host::int32Matrix(1, 1, {1});
    CallResult misuse = host::callMex(prOfInt32Entry, 0, {i.get()});
    EXPECT_TRUE(misuse.failed);
    EXPECT_EQ(misuse.errorId, "host:misuse");
}

TEST(HostArgs, TooFewInputsNamesTheCounts)
{
    // The verb and the noun follow their own counts: "1 input is" for what is needed, but "0 were"
    // for what was given.
    CallResult r = host::callMex(int32Entry, 1, {});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.errorId, "t:notEnoughInputs");
    EXPECT_EQ(r.message, "1 input is needed, 0 were given");
}

TEST(HostArgs, ApiVersionExport)
{
    // Both start at 0, so the expected values can be there only if the export wrote through both
    // pointers.
    uint32_t release = 0;
    uint32_t api = 0;
    mexfilerequiredapiversion(&release, &api);
    EXPECT_EQ(release, 131482u);
    EXPECT_EQ(api, 120586240u);
}

}  // namespace
