// libFuzzer target: the eif_spectrum gateway on the toolkit's host layer.
// Each input decodes into one call: a typical neuron (or cells), frequencies
// and r0, with some of the twelve inputs replaced by arrays of any class,
// shape and value; output 0 must be real, frequencies x cells
// (fuzz_frequency_gateway.h).
#include "fuzz_frequency_gateway.h"
#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FrequencyGateway gateway = {"eif_spectrum", mexFunction, 0.013, false};
    return fuzz::fuzzFrequencyGateway(gateway, data, size);
}
