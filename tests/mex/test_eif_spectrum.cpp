// eif_spectrum on the host layer.
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "threshold_gateway_fixture.h"

namespace {

const char* const kPlugin = "eif_spectrum";
const char* const kLastName = "r0";
const double kLastValue = 0.0123;

std::vector<std::complex<double>> coreValues(const EifCell& cell, const std::vector<double>& freqs, double r0)
{
    const std::vector<double> s = spectrumOf(cell, freqs, r0);
    return std::vector<std::complex<double>>(s.begin(), s.end());
}

std::vector<std::complex<double>> outputValues(const mxArray* a)
{
    const auto re = host::realValues(a);
    return std::vector<std::complex<double>>(re.begin(), re.end());
}

void expectOutputClass(const mxArray* a)
{
    EXPECT_TRUE(mxIsDouble(a));
    EXPECT_FALSE(mxIsComplex(a));
}

}  // namespace

#define FREQUENCY_GATEWAY_SUITE EifSpectrumGateway
#include "frequency_gateway_tests.inc"

namespace {

TEST(EifSpectrumGateway, SinglePointGridGivesTheRate)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    const auto r = gateway_test::call(gateway_test::frequencyInputs(host::doubleRow({0.1, 3.0, 0.0}), c, 0.04));
    ASSERT_FALSE(r.failed) << r.message;
    EXPECT_EQ(host::realValues(r.outputs[0].get()), std::vector<double>({0.04, 0.04, 0.04}));
}

}  // namespace
