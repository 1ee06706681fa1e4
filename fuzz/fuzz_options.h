// Name-value options as the fuzzers form them from a plug-in's option table.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "host.h"
#include "options.h"

namespace fuzz {

// Appends 1 .. 3 name-value pairs from the plug-in's option table, most of
// them valid (a name in any case; a whole number in its range, at most
// `mostThreads` for 'Threads'; true or false), now and then a bad one.
void appendOptions(FuzzedDataProvider& in, std::vector<host::Array>& inputs, const OptionSpec* table, int count,
                   int mostThreads);

}  // namespace fuzz
