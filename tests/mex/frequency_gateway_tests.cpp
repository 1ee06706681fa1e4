// Cases shared by eif_response and eif_spectrum, which take the same inputs
// (freqs, the ten cell scalars, one more scalar) and differ in the result:
// each test program instantiates them with its own gateway's description
// (frequency_gateway_fixture.h).
#include "frequency_gateway_fixture.h"

#include "input_refusals.h"
#include "threshold_inputs.h"

#include <complex>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace gateway_test;

namespace {

// The cases here put one gateway through calls that should succeed and calls that should be
// refused. A case starts from the valid call that typicalInputs builds, replaces or appends
// inputs, and runs it on the host layer. Results go to expectCoreValues, which recomputes them
// with the description's coreValues and compares bits, and refusals go to expectFailure with the
// exact id and, in most cases, the whole message. What differs between gateways comes from
// GetParam(), so a case must not assume a plug-in name, a name for input 11 or a real output.
bool sameBits(const std::complex<double>& a, const std::complex<double>& b)
{
    // Stricter than ==: 0.0 and -0.0 count as different, while a NaN matches a NaN with the same
    // bits. Any change in rounding shows up here.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// For the plug-in eif_response, the reason badSize gives "eif_response:badSize".
std::string FrequencyGateway::id(const char* reason) const
{
    return std::string(GetParam().plugin) + ":" + reason;
}

// The cell's names from the gateways' description of their inputs (held to
// the documented ones in test_input_tables.cpp).
std::string FrequencyGateway::scalarName(size_t slot) const
{
    // The slot is unsigned, so one below IN_CELL would wrap round to a huge index; callers keep to
    // 1 .. 11.
    return slot < IN_LAST ? kCellInputs[slot - IN_CELL].name : GetParam().lastName;
}

// The text must match the gateway's message character for character. With lastName "E1", slot 11
// and "empty" give "E1 (input 11) must be a numeric scalar; it is empty".
std::string FrequencyGateway::scalarRefusal(size_t slot, const std::string& what) const
{
    return scalarName(slot) + " (input " + std::to_string(slot) + ") must be a numeric scalar; it is " + what;
}

// A fresh set is built at each call, so a case can change its inputs without affecting another.
Inputs FrequencyGateway::typicalInputs(host::Array freqs) const
{
    return frequencyInputs(std::move(freqs), typicalCell(), GetParam().lastValue);
}

// For calls that leave slot 11 at its typical value. A case that replaces that slot must pass its
// own value to the other overload, or the expected numbers belong to a different call.
void FrequencyGateway::expectCoreValues(const host::CallResult& r, const EifCell& cell,
                                        const std::vector<double>& freqs) const
{
    expectCoreValues(r, cell, freqs, GetParam().lastValue);
}

void FrequencyGateway::expectCoreValues(const host::CallResult& r, const EifCell& cell,
                                        const std::vector<double>& freqs, double last) const
{
    // The ASSERT lines guard the reads after them, since a refused call has no output to look at.
    // They leave only this function; the calling case goes on.
    ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
    ASSERT_EQ(r.outputs.size(), 1u);
    const mxArray* out = r.outputs[0].get();
    // The output is a column whatever the orientation of freqs, so its length is compared with the
    // number of frequencies and not with the input's shape.
    EXPECT_EQ(mxGetM(out), freqs.size());
    EXPECT_EQ(mxGetN(out), 1u);
    EXPECT_TRUE(mxIsDouble(out));
    EXPECT_EQ(mxIsComplex(out), GetParam().complexOutput);
    const auto got = GetParam().outputValues(out);
    const auto expected = GetParam().coreValues(cell, freqs, last);
    // Both vectors are indexed by the same i below, so a difference in length has to stop the
    // check here.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(sameBits(got[i], expected[i])) << "element " << i << ": " << got[i] << " vs " << expected[i];
}

TEST_P(FrequencyGateway, TooFewInputs)
{
    const Inputs in = typicalInputs(host::doubleScalar(0.01));
    // The count of 1 is there for the wording: "was given" for one input, "were given" for none or
    // several.
    const struct {
        size_t given;
        const char* message;
    } cases[] = {
        {0, "12 inputs are needed, 0 were given"},
        {1, "12 inputs are needed, 1 was given"},
        {11, "12 inputs are needed, 11 were given"},
    };
    for (const auto& c : cases) {
        const auto r = host::callMex(mexFunction, 1, in.pointers(c.given));
        expectFailure(r, id("notEnoughInputs"), c.message);
    }
}

TEST_P(FrequencyGateway, RefusesFrequenciesThatAreNotDouble)
{
    for (const BadClass& bad : badClasses()) {
        // The other inputs stay valid, so the class of freqs is the only thing left to refuse.
        Inputs in = typicalInputs(bad.make());
        expectFailure(call(in), id("notDouble"),
                      std::string("freqs (input 0) must be a full double array; it is ") + bad.what);
    }
}

TEST_P(FrequencyGateway, ReadsTheRealPartOfComplexFrequencies)
{
    const std::vector<double> freqs = {0.01, 0.2};
    // The imaginary parts 5 and -7 must have no effect: the expected values come from the real
    // parts alone.
    const auto r = call(typicalInputs(host::complexMatrix(2, 1, freqs, {5.0, -7.0})));
    expectCoreValues(r, typicalCell(), freqs);
}

TEST_P(FrequencyGateway, ReadsEveryScalarAsTheHostConvertsIt)
{
    // Each class in a different slot, where its value keeps a valid grid;
    // slot 11 is the scalar after the cell. (An array in a slot broadcasts:
    // see CellArraysBroadcast.)
    struct Case {
        size_t slot;
        size_t kind;  // index into convertedScalars()
    };
    const Case cases[] = {{11, 0}, {10, 1}, {7, 2}, {1, 3}, {11, 4}, {3, 5}};
    const auto kinds = convertedScalars();
    const std::vector<double> freqs = {0.01, 0.2};
    for (const Case& t : cases) {
        const ConvertedScalar& k = kinds[t.kind];
        SCOPED_TRACE(testing::Message() << scalarName(t.slot) << " as " << k.what);
        Inputs in = typicalInputs(host::doubleColumn(freqs));
        in.replace(t.slot, k.make());
        // The expected side follows the replaced input. A cell slot changes one field of the cell
        // through its pointer to member, as slot 7 does with kCellFields[7 - IN_CELL], and slot 11
        // changes last instead.
        EifCell cell = typicalCell();
        double last = GetParam().lastValue;
        *(t.slot < IN_LAST ? &(cell.*kCellFields[t.slot - IN_CELL]) : &last) = k.value;
        expectCoreValues(call(in), cell, freqs, last);
    }
}

TEST_P(FrequencyGateway, RefusesScalarsThatHoldNoNumber)
{
    const auto bad = numberlessInputs();
    for (size_t k = 0; k < bad.size(); ++k) {
        // The kinds k = 0, 1, 2, 3 land in slots 11, 7, 3, 10. As 4 and 11 share no factor, the
        // first eleven kinds get different slots, and the remainder of at most 10 keeps the slot
        // from reaching 0, which holds freqs.
        const size_t slot = 11 - (4 * k) % 11;  // a different slot for each kind, the last one first
        SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << bad[k].what);
        Inputs in = typicalInputs(host::doubleScalar(0.01));
        in.replace(slot, bad[k].make());
        expectFailure(call(in), id("notScalar"), scalarRefusal(slot, bad[k].what));
    }
}

TEST_P(FrequencyGateway, RefusesEachInputAsDescribed)
{
    // The valid arrays are moved into the helper, which keeps them alive while it swaps one
    // refused input at a time into a copy of the pointer list.
    input_refusals::expectRefusalsAsDescribed(GetParam().plugin, mexFunction, GetParam().inputs,
                                              IN_FREQUENCY_GATEWAY_COUNT, 1,
                                              std::move(typicalInputs(host::doubleColumn({0.01, 0.1})).arrays));
}

// The call starts with several faults at once, and they are mended one by one. Each refusal
// therefore shows which of the remaining faults is checked first, so the order of the steps
// matters.
TEST_P(FrequencyGateway, ChecksInInputOrder)
{
    // Class of freqs, then the scalars in turn, then the shape, then the
    // grid, and only then the options.
    Inputs in = typicalInputs(host::int32Matrix(2, 3, {1, 2, 3, 4, 5, 6}));
    // The option's name becomes input 12 and its value input 13, the number the last message
    // gives. The value 0 is bad from the start but is reported only when nothing else is wrong.
    in.arrays.push_back(host::charRow("Threads"));
    in.arrays.push_back(host::doubleScalar(0));
    in.replace(4, host::cellArray(1, 1));
    // Slot 9 is vlb: (-10 - 1e9)/0.1 is about -1e10, far below -1, so the grid is invalid.
    in.replace(9, host::doubleScalar(1e9));
    expectFailure(call(in), id("notDouble"), "freqs (input 0) must be a full double array; it is int32");
    // A 2x3 double array mends the class but not the shape, which leaves the size fault waiting
    // behind the scalars.
    in.replace(0, host::doubleMatrix(2, 3));
    expectFailure(call(in), id("notScalar"), scalarRefusal(4, "a cell array"));
    // Slots 4 and 11 are now both bad, and the lower one must still be named.
    in.replace(11, host::emptyDouble());
    expectFailure(call(in), id("notScalar"), scalarRefusal(4, "a cell array"));
    in.replace(4, host::doubleScalar(-65.0));
    expectFailure(call(in), id("notScalar"), scalarRefusal(11, "empty"));
    in.replace(11, host::doubleScalar(GetParam().lastValue));
    expectFailure(call(in), id("badSize"), "Frequency vector should be a Nx1 vector.");
    in.replace(0, host::doubleColumn({0.01}));
    expectFailure(call(in), id("badGrid"),
                  "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                  "(vth = -10, vlb = 1000000000, dV = 0.1)");
    // With vlb = -100 the quotient is (-10 + 100)/0.1 = 900, a valid grid, so only the option is
    // left to refuse.
    in.replace(9, host::doubleScalar(-100.0));
    expectFailure(call(in), id("badThreads"), "option Threads (input 13) must be a whole number in 1 .. 256; it is 0");
}

TEST_P(FrequencyGateway, RefusesFrequencyArraysWithNeitherDimensionOne)
{
    // Empty arrays are refused too when neither dimension is 1: 0x0, 0x3 and 2x0 fail here, while
    // 0x1 and 1x0 are accepted in the next case.
    const size_t shapes[][2] = {{2, 3}, {3, 2}, {0, 0}, {0, 3}, {2, 0}};
    for (const auto& s : shapes) {
        const auto r = call(typicalInputs(host::doubleMatrix(s[0], s[1])));
        expectFailure(r, id("badSize"), "Frequency vector should be a Nx1 vector.");
    }
}

TEST_P(FrequencyGateway, EmptyFrequencyVectorGivesAnEmptyColumn)
{
    for (const auto& dims : {std::pair<size_t, size_t>{0, 1}, std::pair<size_t, size_t>{1, 0}}) {
        // Counted before the inputs exist. They are temporaries that are gone once the call's
        // statement ends, so the output alone accounts for the one extra array below.
        const int before = host::liveArrays();
        const auto r = call(typicalInputs(host::emptyDouble(dims.first, dims.second)));
        ASSERT_FALSE(r.failed) << r.message;
        ASSERT_EQ(r.outputs.size(), 1u);
        EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
        EXPECT_EQ(mxGetN(r.outputs[0].get()), 1u);
        EXPECT_EQ(host::liveArrays(), before + 1);
    }
}

TEST_P(FrequencyGateway, RowColumnAndScalarGiveAColumnOfCoreValues)
{
    // The values are unsorted and include a negative one and zero, so an output in any other order
    // than the input's would show.
    const std::vector<double> freqs = {0.05, -0.01, 0.0, 2.0};
    expectCoreValues(call(typicalInputs(host::doubleColumn(freqs))), typicalCell(), freqs);
    expectCoreValues(call(typicalInputs(host::doubleRow(freqs))), typicalCell(), freqs);
    expectCoreValues(call(typicalInputs(host::doubleScalar(0.03))), typicalCell(), {0.03});
}

TEST_P(FrequencyGateway, LeavesNothingBehindButTheOutput)
{
    const int before = host::liveArrays();
    const auto r = call(typicalInputs(host::doubleColumn({0.01, 0.1})), 0);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.outputs.size(), 1u);  // output 0 is made with no slot asked for
    EXPECT_EQ(host::liveArrays(), before + 1);
    // Zero means that the gateway itself freed the host memory it took, and did not leave it for
    // the host to reclaim on return.
    EXPECT_EQ(r.reclaimedBlocks, 0);
    EXPECT_TRUE(r.warnings.empty());
}

// 'Threads', k: the frequencies go in groups to k threads, and every k gives
// the core's one-thread bits; a k that is no whole number in 1 .. 256, an
// unknown name or a missing value is refused.
TEST_P(FrequencyGateway, ThreadsGiveTheBitsOfOneThread)
{
    std::vector<double> freqs;
    // The frequencies run from 0.001 to 0.001 * 45 * 45 = 2.025. Their count of 45 does not divide
    // evenly among 2, 4, 7 or 64 threads, and with 64 there are more threads than frequencies.
    for (int i = 0; i < 45; ++i)
        freqs.push_back(0.001 * (i + 1) * (i + 1));
    for (double k : {1.0, 2.0, 3.0, 4.0, 7.0, 64.0}) {
        Inputs in = typicalInputs(host::doubleColumn(freqs));
        // Lower case here and "Threads" in the other cases: both spellings must be accepted.
        in.arrays.push_back(host::charRow("threads"));
        in.arrays.push_back(host::doubleScalar(k));
        expectCoreValues(call(in), typicalCell(), freqs);
    }
}

TEST_P(FrequencyGateway, RefusesABadThreadsOption)
{
    struct Case {
        const char* name;
        bool withValue;
        double value;
        const char* reason;
    };
    // The values are one below the range, one that is not whole and one just above it. "Thread"
    // shows that a shortened name is not taken for the option.
    const Case cases[] = {{"Threads", true, 0.0, "badThreads"},   {"Threads", true, 2.5, "badThreads"},
                          {"Threads", true, 257.0, "badThreads"}, {"Threads", false, 0.0, "missingThreads"},
                          {"Thread", true, 2.0, "unknownOption"}};
    for (const Case& c : cases) {
        Inputs in = typicalInputs(host::doubleColumn({0.01, 0.1}));
        in.arrays.push_back(host::charRow(c.name));
        // Without a value the name is the last input of the call, which is what missingThreads
        // reports.
        if (c.withValue)
            in.arrays.push_back(host::doubleScalar(c.value));
        const auto r = call(in);
        EXPECT_TRUE(r.failed) << c.name << " " << c.value;
        EXPECT_EQ(r.errorId, id(c.reason)) << c.name << " " << c.value << ": " << r.message;
    }
}

// Arrays in the cell's slots and in the slot after it broadcast: one column
// of the frequencies' values per cell, each bit for bit the core's for that
// cell alone; a row of cells and a column of cells give the same
// frequencies x cells output; the cells on several threads give the same bits.
TEST_P(FrequencyGateway, CellArraysBroadcast)
{
    const std::vector<double> freqs = {0.01, 0.3, 0.002};
    const std::vector<double> E0s = {-60.0, -55.0, -52.0};
    const std::vector<double> taus = {10.0, 15.0, 20.0};
    const std::vector<double> lasts = {0.5, 1.0, 2.0};
    for (bool rows : {true, false}) {
        // Five threads are more than the three cells, so some have no cell to work on.
        for (int threads : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << (rows ? "rows" : "columns") << ", " << threads << " threads");
            const auto vec = [&](const std::vector<double>& v) {
                return rows ? host::doubleRow(v) : host::doubleColumn(v);
            };
            Inputs in = typicalInputs(host::doubleColumn(freqs));
            // The three arrays have one shape and so pair up element by element: three cells, not
            // 27 combinations. Cell 1 has E0 = -55, tau_m = 15 and last = 1.
            in.replace(1, vec(E0s));
            in.replace(8, vec(taus));
            in.replace(11, vec(lasts));
            in.arrays.push_back(host::charRow("Threads"));
            in.arrays.push_back(host::doubleScalar(threads));
            const auto r = call(in);
            ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
            const mxArray* out = r.outputs[0].get();
            ASSERT_EQ(mxGetM(out), freqs.size());
            ASSERT_EQ(mxGetN(out), 3u);
            EXPECT_EQ(mxIsComplex(out), GetParam().complexOutput);
            // Values are stored column by column, one column per cell: frequency 1 of cell 2 is
            // element 1 + 3 * 2 = 7.
            const auto got = GetParam().outputValues(out);
            for (size_t c = 0; c < 3; ++c) {
                EifCell cell = typicalCell();
                cell.E0 = E0s[c];
                cell.tau_m = taus[c];
                const auto want = GetParam().coreValues(cell, freqs, lasts[c]);
                for (size_t i = 0; i < freqs.size(); ++i)
                    EXPECT_TRUE(sameBits(got[i + freqs.size() * c], want[i])) << "cell " << c << ", frequency " << i;
            }
        }
    }
    // One array and scalars elsewhere; no frequency gives a 0 x cells output.
    Inputs in = typicalInputs(host::doubleColumn({}));
    // The number of columns comes from the cells alone, so two cells give 0x2 even without a
    // frequency.
    in.replace(3, host::doubleRow({1.0, 2.0}));
    const auto r = call(in);
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(mxGetM(r.outputs[0].get()), 0u);
    EXPECT_EQ(mxGetN(r.outputs[0].get()), 2u);
}

TEST_P(FrequencyGateway, CellArraysThatDoNotBroadcastAreRefused)
{
    // The second dimensions are 3 and 2, and neither is 1, so no common shape exists. The message
    // names both inputs with their shapes.
    Inputs in = typicalInputs(host::doubleColumn({0.01}));
    in.replace(2, host::doubleRow({4.0, 5.0, 6.0}));
    in.replace(11, host::doubleRow({1.0, 2.0}));
    expectFailure(call(in), id("badShape"),
                  std::string("sigma (input 2) is 1x3 and ") + GetParam().lastName +
                      " (input 11) is 1x2: arrays of cell parameters must have one shape, or 1 in each dimension "
                      "where they differ");
}

// Cells of two or more dimensions: frequencies x the cells' shape.
TEST_P(FrequencyGateway, AMatrixOfCellsGivesAThreeDimensionalOutput)
{
    const std::vector<double> freqs = {0.02, 0.2};
    Inputs in = typicalInputs(host::doubleRow(freqs));
    // A 1x2 row and a 3x1 column differ in both dimensions, but one of the two is 1 each time, so
    // they broadcast to 3x2 cells. With two frequencies the output is 2x3x2.
    in.replace(1, host::doubleRow({-58.0, -52.0}));     // E0 along the second dimension
    in.replace(2, host::doubleColumn({3.0, 4.0, 6.0}));  // sigma along the first
    const auto r = call(in);
    ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
    const mxArray* out = r.outputs[0].get();
    ASSERT_EQ(mxGetNumberOfDimensions(out), 3u);
    const mwSize* dims = mxGetDimensions(out);
    EXPECT_EQ(dims[0], 2u);
    EXPECT_EQ(dims[1], 3u);
    EXPECT_EQ(dims[2], 2u);
    // The frequency varies fastest, then i (sigma), then j (E0). The last value, f = 1, i = 2, j =
    // 1, is element 1 + 2 * (2 + 3 * 1) = 11 of 12.
    const auto got = GetParam().outputValues(out);
    for (size_t j = 0; j < 2; ++j)
        for (size_t i = 0; i < 3; ++i) {
            EifCell cell = typicalCell();
            cell.E0 = j == 0 ? -58.0 : -52.0;
            cell.sigma = i == 0 ? 3.0 : i == 1 ? 4.0 : 6.0;
            const auto want = GetParam().coreValues(cell, freqs, GetParam().lastValue);
            for (size_t f = 0; f < 2; ++f)
                EXPECT_TRUE(sameBits(got[f + 2 * (i + 3 * j)], want[f])) << i << ", " << j << ", " << f;
        }
}
