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
    return kCellInputs[slot].name;
}

// Builds the exact text the gateway must report. The input number is the zero-based slot, so slot
// 3 with what = "empty" gives "(input 3) must be a numeric scalar; it is empty" after the name.
std::string scalarRefusal(size_t slot, const std::string& what)
{
    return std::string(name(slot)) + " (input " + std::to_string(slot) + ") must be a numeric scalar; it is " +
           what;
}

// Picks the member through the pointer-to-member table, so kCellFields must keep the same slot
// order as the gateway's inputs. The result points into c and is valid only while c lives.
double* field(EifCell& c, size_t slot)
{
    return &(c.*kCellFields[slot]);
}

TEST(EifRateGateway, TooFewInputs)
{
    const Inputs in = rateInputs(typicalCell());
    // No inputs, the singular wording for one, and nine as the last count that is still too small.
    const struct {
        size_t given;
        const char* message;
    } cases[] = {
        {0, "10 inputs are needed, 0 were given"},
        {1, "10 inputs are needed, 1 was given"},
        {9, "10 inputs are needed, 9 were given"},
    };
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
    // The kind numbers run once through 0 to 6 and depend on the order in which convertedScalars()
    // lists its entries. Reordering that list would put values in slots where they may give no
    // valid grid.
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
        // Stops here on failure, because the next line reads outputs[0].
        ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
        const double got = host::realValues(r.outputs[0].get())[0], want = rateOf(expected);
        // Compares bits rather than values: 0.0 and -0.0 would count as different, and a NaN would
        // match an identical NaN.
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
        // 3 and 10 share no factor, so the slots run 1, 4, 7, 0, 3, 6, 9, 2, 5, 8 before
        // repeating. An eleventh kind would land on slot 1 again.
        const size_t slot = (3 * k + 1) % 10;  // a different slot for each kind
        SCOPED_TRACE(testing::Message() << "slot " << slot << ": " << bad[k].what);
        Inputs in = rateInputs(typicalCell());
        in.replace(slot, bad[k].make());
        expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(slot, bad[k].what));
    }
}

TEST(EifRateGateway, RefusesEachInputAsDescribed)
{
    input_refusals::expectRefusalsAsDescribed("eif_rate", mexFunction, kCellInputs, kCellInputCount, 1,
                                              std::move(rateInputs(typicalCell()).arrays));
}

TEST(EifRateGateway, FirstBadInputIsReported)
{
    Inputs in = rateInputs(typicalCell());
    // Slot 7 is spoiled before slot 3, yet slot 3 must be reported first: the order follows the
    // slot, not the time of the change.
    in.replace(7, host::cellArray(1, 1));
    in.replace(3, host::emptyDouble());
    in.replace(8, host::doubleScalar(1e6));  // no grid either
    expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(3, "empty"));
    // With slot 3 valid again, slot 7 is the next to be reported. The grid error stays hidden
    // because all scalars are checked before the grid.
    in.replace(3, host::doubleScalar(-65.0));
    expectFailure(call(in), "eif_rate:notScalar", scalarRefusal(7, "a cell array"));
}

TEST(EifRateGateway, RefusesParametersThatGiveNoGrid)
{
    struct Case {
        double vth, vlb, dV;
        const char* values;
    };
    // The quotients are -100, exactly -1 (the excluded lower bound), infinity from 90/0, NaN, and
    // 3000000000, which is above the upper bound. NaN fails every ordered comparison, so a check
    // written as "refuse if too small or too large" would let it through.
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
        // Counted before the inputs are built. They are temporaries that die at the end of the
        // call statement, so by the final count only the output held by r may remain.
        const int before = host::liveArrays();
        const auto r = call(rateInputs(c));
        ASSERT_FALSE(r.failed) << r.errorId << " " << r.message;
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
    // A fixed number that doesn't rely on rateOf: with tauref = 2 the rate is 1/2, which a double
    // holds exactly.
    EXPECT_EQ(host::realValues(call(rateInputs(single)).outputs[0].get())[0], 0.5);
}

TEST(EifRateGateway, ExtraInputsAndNoOutputSlots)
{
    Inputs in = rateInputs(typicalCell());
    // This is slot 10. The same cell array in any of slots 0 to 9 would be refused as not scalar.
    in.arrays.push_back(host::cellArray(1, 1));  // past the last input read: ignored
    // Even with zero outputs requested, one result must come back, as MEX lets a function set its
    // first output in that case.
    const auto r = host::callMex(mexFunction, 0, in.pointers());
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(host::realValues(r.outputs[0].get())[0], rateOf(typicalCell()));
}

}  // namespace
