// eif_spectrum on the host layer.
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "frequency_gateway_fixture.h"
#include "threshold_inputs.h"

namespace {

// spectrumOf returns real values; the range constructor turns each into a complex number with
// imaginary part 0, which fits the function type the description needs.
std::vector<std::complex<double>> coreValues(const EifCell& cell, const std::vector<double>& freqs, double r0)
{
    const std::vector<double> s = spectrumOf(cell, freqs, r0);
    return std::vector<std::complex<double>>(s.begin(), s.end());
}

// Reads only the real data, so each imaginary part becomes 0, matching what coreValues builds.
std::vector<std::complex<double>> outputValues(const mxArray* a)
{
    const auto re = host::realValues(a);
    return std::vector<std::complex<double>>(re.begin(), re.end());
}

INSTANTIATE_TEST_SUITE_P(EifSpectrumGateway, FrequencyGateway,
                         testing::Values(FrequencyGatewayDescription{
                             "eif_spectrum", "r0", 0.0123, kSpectrumInputs.specs, false, coreValues, outputValues}));

TEST(EifSpectrumGateway, SinglePointGridGivesTheRate)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    const auto r = gateway_test::call(gateway_test::frequencyInputs(host::doubleRow({0.1, 3.0, 0.0}), c, 0.04));
    ASSERT_FALSE(r.failed) << r.message;
    // The comparison is exact: the last input, 0.04, must come back unchanged at each of the three
    // frequencies, 0.0 included.
    EXPECT_EQ(host::realValues(r.outputs[0].get()), std::vector<double>({0.04, 0.04, 0.04}));
}

}  // namespace
