// One harness for the two gateways that take a frequency vector, the ten
// EifCell scalars and one more scalar, and give one value per frequency:
// eif_response (complex column) and eif_spectrum (real column).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"

namespace fuzz {

struct FrequencyGateway {
    const char* plugin;
    host::MexEntry entry;
    double typicalLast;  // typical value of input 11 (E1 or r0)
    bool complexOutput;  // output 0 is complex
};

// Decodes one call of the gateway from the fuzzer's bytes (up to a few
// hundred frequencies, cell inputs that broadcast or not, 0 .. 3 options
// with 'Threads' above 1 among them), makes it and checks it. The property:
// no crash and no sanitizer report; a call either succeeds with a
// frequencies x cells array of the gateway's complexity or fails with an
// identifier of the plug-in (and fails whenever the cell inputs do not
// broadcast); its only warning is the suspect-input one, at most once; a
// call asking for two outputs is refused; nothing the call made outlives it.
int fuzzFrequencyGateway(const FrequencyGateway& gateway, const uint8_t* data, size_t size);

}  // namespace fuzz
