// libFuzzer target: the eif_response gateway on the toolkit's host layer.
// Each input decodes into one call: a typical neuron (or cells), frequencies and
// E1, with some of the twelve inputs replaced by arrays of any class, shape
// and value; output 0 must be complex, frequencies x cells (fuzz_frequency_gateway.h).
#include "fuzz_frequency_gateway.h"
#include "mex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::FrequencyGateway gateway = {"eif_response", mexFunction, 1.0, true};
    return fuzz::fuzzFrequencyGateway(gateway, data, size);
}
