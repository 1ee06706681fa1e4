// eif_response on the host layer.
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "threshold_gateway_fixture.h"

namespace {

const char* const kPlugin = "eif_response";
const char* const kLastName = "E1";
const double kLastValue = 0.75;

std::vector<std::complex<double>> coreValues(const EifCell& cell, const std::vector<double>& freqs, double E1)
{
    return responseOf(cell, E1, freqs);
}

std::vector<std::complex<double>> outputValues(const mxArray* a)
{
    const auto re = host::realValues(a), im = host::imagValues(a);
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < re.size(); ++i)
        out.emplace_back(re[i], im[i]);
    return out;
}

void expectOutputClass(const mxArray* a)
{
    EXPECT_TRUE(mxIsDouble(a));
    EXPECT_TRUE(mxIsComplex(a));
}

}  // namespace

#define FREQUENCY_GATEWAY_SUITE EifResponseGateway
#include "frequency_gateway_tests.inc"

namespace {

TEST(EifResponseGateway, SinglePointGridGivesNegativeZero)
{
    EifCell c = typicalCell();
    c.vlb = c.vth - 0.05;
    const auto r = gateway_test::call(gateway_test::frequencyInputs(host::doubleRow({0.1, 3.0}), c, 1.0));
    ASSERT_FALSE(r.failed) << r.message;
    const auto re = host::realValues(r.outputs[0].get()), im = host::imagValues(r.outputs[0].get());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(re[i], 0.0);
        EXPECT_TRUE(std::signbit(re[i]));
        EXPECT_EQ(im[i], 0.0);
        EXPECT_FALSE(std::signbit(im[i]));
    }
}

}  // namespace
