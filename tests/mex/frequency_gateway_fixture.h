// The cases shared by the two frequency gateways (frequency_gateway_tests.cpp),
// parameterised by what tells the gateways apart. Each gateway's test program
// instantiates them once:
//   INSTANTIATE_TEST_SUITE_P(EifResponseGateway, FrequencyGateway, testing::Values(description));
#pragma once

#include <complex>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "threshold_gateway_fixture.h"

struct FrequencyGatewayDescription {
    const char* plugin;    // "eif_response", "eif_spectrum"
    const char* lastName;  // the scalar after the cell (input 11): "E1", "r0"
    double lastValue;      // a typical value for it
    const InputSpec* inputs;  // the gateway's description of its inputs
    bool complexOutput;    // whether output 0 is complex
    // The core's results as complex numbers, and an output's values as the same.
    std::vector<std::complex<double>> (*coreValues)(const EifCell& cell, const std::vector<double>& freqs,
                                                    double last);
    std::vector<std::complex<double>> (*outputValues)(const mxArray* a);
};

// Test names and messages show the plug-in's name.
inline void PrintTo(const FrequencyGatewayDescription& d, std::ostream* os)
{
    *os << d.plugin;
}

class FrequencyGateway : public testing::TestWithParam<FrequencyGatewayDescription> {
protected:
    std::string id(const char* reason) const;
    // The name of input slot 1 .. 11, and the refusal of a scalar there.
    std::string scalarName(size_t slot) const;
    std::string scalarRefusal(size_t slot, const std::string& what) const;
    gateway_test::Inputs typicalInputs(host::Array freqs) const;
    // The call succeeded with an N x 1 output holding the core's values bit for bit.
    void expectCoreValues(const host::CallResult& r, const EifCell& cell, const std::vector<double>& freqs) const;
    void expectCoreValues(const host::CallResult& r, const EifCell& cell, const std::vector<double>& freqs,
                          double last) const;
};
