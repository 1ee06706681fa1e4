// eif_response on the host layer.
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "frequency_gateway_fixture.h"
#include "threshold_inputs.h"

namespace {

// The description calls this with the last scalar in third place, while responseOf wants it
// second, so the arguments are reordered here.
std::vector<std::complex<double>> coreValues(const EifCell& cell, const std::vector<double>& freqs, double E1)
{
    return responseOf(cell, E1, freqs);
}

std::vector<std::complex<double>> outputValues(const mxArray* a)
{
    const auto re = host::realValues(a), im = host::imagValues(a);
    std::vector<std::complex<double>> out;
    // Joins the separate real and imaginary arrays by index. The bound is re.size(), so im needs
    // at least as many elements.
    for (size_t i = 0; i < re.size(); ++i)
        out.emplace_back(re[i], im[i]);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EifResponseGateway, FrequencyGateway,
                         testing::Values(FrequencyGatewayDescription{
                             "eif_response", "E1", 0.75, kResponseInputs.specs, true, coreValues, outputValues}));

TEST(EifResponseGateway, SinglePointGridGivesNegativeZero)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    const auto r = gateway_test::call(gateway_test::frequencyInputs(host::doubleRow({0.1, 3.0}), c, 1.0));
    ASSERT_FALSE(r.failed) << r.message;
    const auto re = host::realValues(r.outputs[0].get()), im = host::imagValues(r.outputs[0].get());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(re[i], 0.0);
        // -0.0 == 0.0 holds, so the equality check passes for either sign; only signbit tells the
        // negative zero of the real part from the positive zero expected in the imaginary part.
        EXPECT_TRUE(std::signbit(re[i]));
        EXPECT_EQ(im[i], 0.0);
        EXPECT_FALSE(std::signbit(im[i]));
    }
}

}  // namespace
