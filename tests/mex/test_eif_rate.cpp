// eif_rate on the host layer: refusals, their order, and the result.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "threshold_gateway_fixture.h"
#include "input_refusals.h"
#include "threshold_inputs.h"

namespace {

using namespace gateway_test;

// The names from the gateway's description of its inputs (held to the
// documented ones in test_input_tables.cpp).
const char* name(size_t slot)
{
    // The slot is used as a bare index with no range check, so callers must stay inside the table.
    // The tests here use slots 0 to 9.
    return kCellInputs[slot].name;
}

// Builds the complete expected message, so a change of wording in the gateway fails the tests as
// surely as a wrong slot. Slots count from zero: slot 3 with "empty" gives "vre (input 3) must be
// a numeric scalar; it is empty".
std::string scalarRefusal(size_t slot, const std::string& what)
{
    return std::string(name(slot)) + " (input " + std::to_string(slot) + ") must be a numeric scalar; it is " +
           what;
}

// kCellFields holds pointers to members of EifCell and has to follow the order of the input slots.
// A test that replaces input k and then writes through field(c, k) must change the same parameter
// on both sides, or it compares two different cells. The pointer leads into c and is good only
// while c lives.
double* field(EifCell& c, size_t slot)
{
    return &(c.*kCellFields[slot]);
}

TEST(EifRateGateway, TooFewInputs)
{
    const Inputs in = rateInputs(typicalCell());
    const struct {
        size_t given;
        const char* message;
    } cases[] = {
        {0, "10 inputs are needed, 0 were given"},
        {1, "10 inputs are needed, 1 was given"},
        {9, "10 inputs are needed, 9 were given"},
    };
    // The counts cover none, one and the last number that is still too few. One given input also
    // needs the singular "was", which the other two cases do not.
    for (const auto& c : cases) {
        const auto r = host::callMex(mexFunction, 1, in.pointers(c.given));
        expectFailure(r, "eif_rate:notEnoughInputs", c.message);
    }
}

TEST(EifRateGateway, ReadsEveryScalarAsTheHostConvertsIt)
{
    // Each class in a different slot, where its value keeps a valid grid.
    struct Case {
        size_t slot;
        size_t kind;  // index into convertedScalars()
    };
    // The seven pairs use each kind from 0 to 6 once, and slot 2 twice. The kind is a position in
    // the list from convertedScalars(), so reordering that list moves each value to another slot,
    // where it may no longer leave a valid grid.
    const Case cases[] = {{2, 0}, {9, 1}, {6, 2}, {0, 3}, {1, 4}, {2, 5}, {7, 6}};
    const auto kinds = convertedScalars();
    for (const Case& t : cases) {
        const ConvertedScalar& k = kinds[t.kind];
        SCOPED_TRACE(testing::Message() << name(t.slot) << " as " << k.what);
        Inputs in = rateInputs(typicalCell());
        in.replace(t.slot, k.make());
        EifCell expected = typicalCell();
        *field(expected, t.slot) = k.value;
        const auto r = call(in);
        ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
        // The results are compared as bytes, not with ==. That tells 0.0 from -0.0, and it would
        // accept a NaN with the same bits, which == never does.
        const double got = host::realValues(r.outputs[0].get())[0], want = rateOf(expected);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " vs " << want;
    }
    // tauref as int32(2) is the typical cell itself.
    Inputs in = rateInputs(typicalCell());
    in.replace(2, host::int32Matrix(1, 1, {2}));
    EXPECT_EQ(host::realValues(call(in).outputs[0].get())[0],
              host::realValues(call(rateInputs(typicalCell())).outputs[0].get())[0]);
}

TEST(EifRateGateway, RefusesScalarsThatHoldNoNumber)
{
    const auto bad = numberlessInputs();
    for (size_t k = 0; k < bad.size(); ++k) {
        // Since 3 and 10 have no common factor, the slots run 1, 4, 7, 0, 3, 6, 9, 2, 5, 8 before
        // one comes back. The kinds therefore get different slots as long as there are at most ten
        // of them.
        const size_t slot = (3 * k + 1) % 10;  // a different slot for each kind
        SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << bad[k].what);
        Inputs in = rateInputs(typicalCell());
        in.replace(slot, bad[k].make());
        expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(slot, bad[k].what));
    }
}

TEST(EifRateGateway, RefusesEachInputAsDescribed)
{
    // The table that name() reads is handed over together with its count, and the typical cell
    // supplies the arrays, so this check and the hand-written ones above work from the same
    // description of the inputs.
    input_refusals::expectRefusalsAsDescribed("eif_rate", mexFunction, kCellInputs, kCellInputCount, 1,
                                              std::move(rateInputs(typicalCell()).arrays));
}

TEST(EifRateGateway, FirstBadInputIsReported)
{
    Inputs in = rateInputs(typicalCell());
    // Slot 7 is spoiled before slot 3 on purpose: the report must follow the order of the inputs,
    // so slot 3 is expected first.
    in.replace(7, host::cellArray(1, 1));
    in.replace(3, host::emptyDouble());
    in.replace(8, host::doubleScalar(1e6));  // no grid either
    expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(3, "empty"));
    // With slot 3 a number again, slot 7 is the next to be named. The grid error from vlb = 1e6
    // still does not show, because all scalars have to be read before the grid can be judged.
    in.replace(3, host::doubleScalar(-65.0));
    expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(7, "a cell array"));
}

TEST(EifRateGateway, RefusesParametersThatGiveNoGrid)
{
    struct Case {
        double vth, vlb, dV;
        const char* values;
    };
    // The quotients (vth - vlb)/dV are, in order, -100, -1, infinity, NaN and 3e9. Both limits are
    // themselves excluded. NaN compares false with either limit, so a test that only asked whether
    // the quotient is too small or too large would let it through.
    const Case cases[] = {
        {-10.0, 0.0, 0.1, "vth = -10, vlb = 0, dV = 0.1"},
        {-10.0, -9.0, 1.0, "vth = -10, vlb = -9, dV = 1"},  // exactly -1
        {-10.0, -100.0, 0.0, "vth = -10, vlb = -100, dV = 0"},
        {-10.0, -100.0, NAN, "vth = -10, vlb = -100, dV = nan"},
        {0.0, -3e9, 1.0, "vth = 0, vlb = -3000000000, dV = 1"},
    };
    for (const Case& t : cases) {
        EifCell c = typicalCell();
        c.vth = t.vth;
        c.vlb = t.vlb;
        c.dV = t.dV;
        // The message shows the values with enough digits to recognise them: -3e9 appears as
        // -3000000000, not in exponent form.
        expectFailure(call(rateInputs(c)), "eif_rate:badGrid",
                      std::string("no valid threshold point: (vth - vlb)/dV must be above -1 and below "
                                  "2147483647 (") + t.values + ")");
    }
}

TEST(EifRateGateway, ReturnsTheCoreRate)
{
    EifCell single = typicalCell();
    single.vlb = single.vth - 0.05;  // one grid point: 1/tauref
    EifCell typical = typicalCell();
    for (const EifCell& c : {single, typical}) {
        // The count is taken while no input exists. The Inputs built inside the call expression
        // are temporaries and are gone when that statement ends, so at the second count only the
        // output held by r may be left over.
        const int before = host::liveArrays();
        const auto r = call(rateInputs(c));
        ASSERT_FALSE(r.failed) << r.errorId << " " << r.message;
        // This has to be an ASSERT, because the next line takes the first element and would read
        // past the end of an empty list.
        ASSERT_EQ(r.outputs.size(), 1u);
        const mxArray* out = r.outputs[0].get();
        EXPECT_EQ(mxGetM(out), 1u);
        EXPECT_EQ(mxGetN(out), 1u);
        EXPECT_FALSE(mxIsComplex(out));
        const double expected = rateOf(c);
        const double got = host::realValues(out)[0];
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        EXPECT_EQ(host::liveArrays(), before + 1);  // the output alone
    }
    // With tauref = 2 the rate is 1/2, which a double holds exactly. The checks in the loop
    // compare with rateOf, while this one is a fixed number and would also notice an error that
    // both sides share.
    EXPECT_EQ(host::realValues(call(rateInputs(single)).outputs[0].get())[0], 0.5);
}

TEST(EifRateGateway, ExtraInputsAreOptionsAndNoOutputSlotStillGivesTheRate)
{
    Inputs in = rateInputs(typicalCell());
    // A MEX function called with no output asked for may still set plhs[0], which the interpreter
    // shows as ans. The rate must therefore be there with an output count of 0.
    auto r = host::callMex(mexFunction, 0, in.pointers());
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(host::realValues(r.outputs[0].get())[0], rateOf(typicalCell()));
    // Past the tenth input come name-value options, as in the other analyses.
    in.arrays.push_back(host::cellArray(1, 1));
    // The cell array stands at position 10 with nothing after it. The refusal is about its class
    // and not about a missing value, so the name is checked before its value is looked for.
    r = host::callMex(mexFunction, 0, in.pointers());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.errorId, "eif_rate:unknownOption");
    EXPECT_EQ(r.message, "input 10 must be the name of an option (Threads); it is of class cell");
}

// Arrays in the cell's slots broadcast as MATLAB's implicit expansion: each
// element of the result is the rate of its own cell, bit for bit as the core
// gives it for that cell alone; the result has the cells' shape.
TEST(EifRateGateway, CellArraysBroadcastToOneRatePerCell)
{
    const std::vector<double> E0s = {-60.0, -55.0, -52.0};
    const std::vector<double> sigmas = {4.0, 7.0};
    // E0 a 1x3 row, sigma a 2x1 column: 2x3 cells, (i, j) from sigma i and E0 j.
    Inputs in = rateInputs(typicalCell());
    in.replace(0, host::doubleRow(E0s));
    in.replace(1, host::doubleColumn(sigmas));
    // The thread count must not change a single bit of the result. Six cells do not divide evenly
    // among four threads, so the uneven split is covered too.
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        // This local hides the fixture's call() function inside the loop, which is why
        // host::callMex is written out below.
        Inputs call = rateInputs(typicalCell());
        call.replace(0, host::doubleRow(E0s));
        call.replace(1, host::doubleColumn(sigmas));
        call.arrays.push_back(host::charRow("Threads"));
        call.arrays.push_back(host::doubleScalar(threads));
        const auto r = host::callMex(mexFunction, 1, call.pointers());
        ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
        const mxArray* out = r.outputs[0].get();
        ASSERT_EQ(mxGetM(out), 2u);
        ASSERT_EQ(mxGetN(out), 3u);
        const std::vector<double> got = host::realValues(out);
        for (size_t j = 0; j < 3; ++j)
            for (size_t i = 0; i < 2; ++i) {
                EifCell c = typicalCell();
                c.E0 = E0s[j];
                c.sigma = sigmas[i];
                const double want = rateOf(c);
                // Arrays are stored column by column, so with two rows cell (i, j) is element i +
                // 2 * j. For sigma = 4 (i = 0) and E0 = -52 (j = 2) that is element 4.
                EXPECT_EQ(std::memcmp(&got[i + 2 * j], &want, sizeof want), 0) << i << ", " << j;
            }
    }
    // An array along the third dimension gives rates along it.
    Inputs deep = rateInputs(typicalCell());
    // The 1x1x2 array holds vre = -65 and then -60, so element 1 of the result must be the rate of
    // a cell with vre = -60.
    deep.replace(3, host::doubleArray({1, 1, 2}, {-65.0, -60.0}));
    const auto d = call(deep);
    ASSERT_FALSE(d.failed) << d.message;
    ASSERT_EQ(mxGetNumberOfDimensions(d.outputs[0].get()), 3u);
    EXPECT_EQ(mxGetDimensions(d.outputs[0].get())[2], 2u);
    EifCell shifted = typicalCell();
    shifted.vre = -60.0;
    EXPECT_EQ(host::realValues(d.outputs[0].get())[1], rateOf(shifted));
    // A column in one slot and one of the same length in another: a column of cells.
    in = rateInputs(typicalCell());
    // Two columns of equal length are paired entry by entry and not crossed. The result is the two
    // cells (tau_m 10, tauref 1) and (20, 3), not four, and one column may be int32 while the
    // other is double.
    in.replace(7, host::doubleColumn({10.0, 20.0}));
    in.replace(2, host::int32Matrix(2, 1, {1, 3}));
    const auto r = call(in);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(mxGetM(r.outputs[0].get()), 2u);
    ASSERT_EQ(mxGetN(r.outputs[0].get()), 1u);
    for (size_t i = 0; i < 2; ++i) {
        EifCell c = typicalCell();
        c.tau_m = i == 0 ? 10.0 : 20.0;
        c.tauref = i == 0 ? 1.0 : 3.0;
        EXPECT_EQ(host::realValues(r.outputs[0].get())[i], rateOf(c)) << i;
    }
}

TEST(EifRateGateway, CellArraysThatDoNotBroadcastAreRefused)
{
    struct Case {
        size_t slotA, rowsA, colsA, slotB, rowsB, colsB;
        const char* message;
    } cases[] = {
        {0, 1, 3, 1, 1, 2,
         "E0 (input 0) is 1x3 and sigma (input 1) is 1x2: arrays of cell parameters must have one shape, or 1 in "
         "each dimension where they differ"},
        {4, 2, 1, 8, 3, 1,
         "VT (input 4) is 2x1 and vlb (input 8) is 3x1: arrays of cell parameters must have one shape, or 1 in "
         "each dimension where they differ"},
        {3, 2, 2, 6, 2, 3,
         "vre (input 3) is 2x2 and DeltaT (input 6) is 2x3: arrays of cell parameters must have one shape, or 1 "
         "in each dimension where they differ"},
    };
    // The third case agrees in its rows and fails only in its columns, so each dimension has to be
    // checked by itself.
    for (const Case& c : cases) {
        Inputs in = rateInputs(typicalCell());
        in.replace(c.slotA, host::doubleMatrix(c.rowsA, c.colsA, std::vector<double>(c.rowsA * c.colsA, -60.0)));
        // In the second case this sets vlb to 2, above the typical vth of -10, which gives no grid
        // for a small step. The expected error is still the shape, so shapes are settled before
        // grids.
        in.replace(c.slotB, host::doubleMatrix(c.rowsB, c.colsB, std::vector<double>(c.rowsB * c.colsB, 2.0)));
        expectFailure(call(in), "eif_rate:badShape", c.message);
    }
}

// The grid of every cell is checked before anything is computed: the first
// cell without one is named by its values.
TEST(EifRateGateway, ACellWithoutAGridIsRefusedByItsValues)
{
    Inputs in = rateInputs(typicalCell());
    // Entries 2 and 3 both lack a grid: 90/0 is infinite and 90/-1 is -90. Only entry 2 may be
    // named, which is why the message says dV = 0.
    in.replace(9, host::doubleRow({0.1, 0.1, 0.0, -1.0}));  // dV
    expectFailure(call(in), "eif_rate:badGrid",
                  "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                  "(vth = -10, vlb = -100, dV = 0)");
}

// Options past the tenth input, read as eif_response and eif_spectrum read them.
TEST(EifRateGateway, ReadsThreadsAsTheOtherAnalysesDo)
{
    const double want = rateOf(typicalCell());
    for (const char* spelling : {"Threads", "threads", "THREADS"}) {
        Inputs in = rateInputs(typicalCell());
        in.arrays.push_back(host::charRow(spelling));
        // Three threads for a single cell is more than there is work for, and it must still give
        // the same rate.
        in.arrays.push_back(host::doubleScalar(3));
        const auto r = call(in);
        ASSERT_FALSE(r.failed) << spelling << ": " << r.message;
        EXPECT_EQ(host::realValues(r.outputs[0].get())[0], want) << spelling;
    }
    const struct {
        std::vector<std::string> names;
        std::vector<double> values;
        const char* id;
        const char* message;
    } refusals[] = {
        {{"Thread"}, {2}, "eif_rate:unknownOption", "input 10: unknown option 'Thread'; the options are Threads"},
        {{"Threadsx"}, {2}, "eif_rate:unknownOption",
         "input 10: unknown option 'Threadsx'; the options are Threads"},
        {{"Seed"}, {2}, "eif_rate:unknownOption", "input 10: unknown option 'Seed'; the options are Threads"},
        {{"Threads"}, {0}, "eif_rate:badThreads",
         "option Threads (input 11) must be a whole number in 1 .. 256; it is 0"},
        {{"Threads"}, {2.5}, "eif_rate:badThreads",
         "option Threads (input 11) must be a whole number in 1 .. 256; it is 2.5"},
        {{"Threads"}, {}, "eif_rate:missingThreads", "option Threads (input 10) has no value after it"},
    };
    // Option names match without regard to case but only as a whole: neither a shortened nor a
    // lengthened "Threads" is taken. A bad value is reported at its own position, 11, and a
    // missing one at the position of the name, 10.
    for (const auto& t : refusals) {
        Inputs in = rateInputs(typicalCell());
        // The names are all appended before the values. That gives name-value order only because
        // each case has one name, so a case with two options would need them interleaved.
        for (const std::string& n : t.names)
            in.arrays.push_back(host::charRow(n));
        for (double v : t.values)
            in.arrays.push_back(host::doubleScalar(v));
        expectFailure(call(in), t.id, t.message);
    }
}

// A suspect element of an array input is named by its entry, once, however
// many cells it broadcasts to.
TEST(EifRateGateway, SuspectElementsOfArraysAreNamedByTheirEntry)
{
    const double nan = std::nan("");
    Inputs in = rateInputs(typicalCell());
    // E0 as a 3x1 column against sigma as a 1x4 row makes 12 cells, 8 of them with a NaN. The
    // warning counts entries of the input instead: entry 0 is named and entry 2 is the "1 more".
    in.replace(0, host::doubleColumn({nan, -55.0, nan}));
    in.replace(1, host::doubleRow({4.0, 5.0, 6.0, 7.0}));
    auto r = call(in);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "eif_rate:suspectInput");
    EXPECT_EQ(r.warnings[0].text,
              "this input cannot describe a neuron or a run, so the results may mean nothing: E0 (input 0) entry 0 "
              "= NaN is not finite (and 1 more entry)");
    // A scalar has no entry to point at, so the message drops the entry number, although the value
    // still spreads over the four cells of sigma.
    in.replace(0, host::doubleScalar(nan));
    r = call(in);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].text,
              "this input cannot describe a neuron or a run, so the results may mean nothing: E0 (input 0) = NaN is "
              "not finite");
}

}  // namespace
