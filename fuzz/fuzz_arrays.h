// Input arrays of every class and shape a caller can pass, decoded from the
// fuzzer's bytes, and the checks every gateway call must pass.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

namespace fuzz {

// A double that is usually ordinary, often one of the values that break
// naive code (NaN, +-inf, -0, huge, the int32 edges) and sometimes any bits.
double anyDouble(FuzzedDataProvider& in);
// Close to `typical` most of the time, anyDouble otherwise.
double nearly(FuzzedDataProvider& in, double typical);
int32_t anyInt32(FuzzedDataProvider& in);

// An array of any class the host has (full, complex and sparse double,
// int32, single, char, logical, cell, struct, function handle), of up to a
// few elements, or an empty one whose other dimension is huge (2^31, 2^32+k,
// ...) and so costs nothing to make.
host::Array anyArray(FuzzedDataProvider& in);

// A numeric table in a class the gateway may accept for it: usually a double
// row or column, sometimes int32, single, logical or a matrix holding the
// values in its first elements.
host::Array numericTable(FuzzedDataProvider& in, const std::vector<double>& values);
host::Array scalar(FuzzedDataProvider& in, double value);

// What mxGetScalar gives for the array, as the gateway will see it; false
// when the host would refuse (empty, cell, ...).
bool scalarValue(const mxArray* a, double& value);



// Replaces up to `most` of the inputs, each by an array of any class, shape
// and value.
void replaceSomeInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int most);

// One call as a caller might make it: usually with every input, sometimes
// with fewer or with one more (appended to `inputs`), asking for 0 ..
// outputs + 1 outputs (the count is left in nlhs), `outputs` being how many
// the plug-in has. The result has passed checkCall with the warnings given
// and the plug-in's suspectInput warning, and a call asking for too many
// outputs has been refused.
host::CallResult callAsCaller(FuzzedDataProvider& in, host::MexEntry entry, const char* plugin,
                              std::vector<host::Array>& inputs, int outputs,
                              const std::vector<std::string>& warningIds, int& nlhs);

// Once the caller has dropped its inputs and the outputs: no array and no
// block of the host is left.
void checkNothingLeft();

// Ends the run with a report that libFuzzer records as a crash.
[[noreturn]] void violation(const std::string& what, const host::CallResult& r);

// The properties every call must have: it fails only with an identifier of
// the plug-in, warns only with the identifiers given and each at most once,
// gives back its
// working memory when it succeeds, and leaves no array or block behind once
// the caller has dropped its outputs.
void checkCall(const char* plugin, const host::CallResult& r, const std::vector<std::string>& warningIds,
               int arraysBefore, int blocksBefore);

}  // namespace fuzz
