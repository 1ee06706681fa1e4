// Driving a gateway on the toolkit's own host layer, for tests.
//
// Build the input arrays, call a mexFunction as the host would, and read back
// what the call did: failure, error identifier and message, warnings, outputs,
// and what the host had to reclaim. The layer behaves like GNU Octave 7.3
// where a gateway could tell the difference:
//  - new arrays are zero-filled;
//  - mxGetScalar converts char, logical and integer classes and fails on an
//    empty array, a cell, a struct or a function handle;
//  - "int32" through mexCallMATLAB rounds half away from zero, saturates,
//    turns NaN into 0, and refuses complex, sparse, cell, struct and function
//    handle inputs with an error;
//  - the error call ends the call (it unwinds with a type not derived from
//    std::exception, so a gateway's catch of std::exception never sees it);
//  - a warning is recorded and the call goes on;
//  - arrays made and mxMalloc blocks taken during a call and not handed back
//    are reclaimed when it returns, after an error too.
// Taking a data pointer of the wrong class (mxGetPr of an int32 array, of a
// sparse or a cell array, ...), freeing what the call does not own, and the
// like end the call with identifier "host:misuse": in a real host these read
// the wrong bytes or bring the session down.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mex.h"

namespace host {

struct ArrayDeleter {
    void operator()(mxArray* a) const;
};
// An array owned by the test (an input, or an output handed back by a call).
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

// Values in column-major order; an empty value list gives zeros.
Array doubleMatrix(size_t rows, size_t cols, const std::vector<double>& values = {});
Array doubleRow(const std::vector<double>& values);
Array doubleColumn(const std::vector<double>& values);
Array doubleScalar(double value);
Array emptyDouble(size_t rows = 0, size_t cols = 0);
// An array of any number of dimensions (trailing ones of 1 dropped).
Array doubleArray(const std::vector<size_t>& dims, const std::vector<double>& values = {});
Array complexMatrix(size_t rows, size_t cols, const std::vector<double>& re,
                    const std::vector<double>& im);
// A sparse double matrix holding the nonzeros of the given full values.
Array sparseMatrix(size_t rows, size_t cols, const std::vector<double>& values);
Array singleMatrix(size_t rows, size_t cols, const std::vector<float>& values);
Array int32Matrix(size_t rows, size_t cols, const std::vector<int32_t>& values);
Array logicalMatrix(size_t rows, size_t cols, const std::vector<bool>& values);
Array charRow(const std::string& text);
Array cellArray(size_t rows, size_t cols);
Array structArray(size_t rows, size_t cols);  // no fields
// A 1 x 1 struct of these fields, in this order; it takes the values over.
Array structWith(std::vector<std::pair<std::string, Array>> fields);
// The value of a struct's field of that name (element 0), null when none.
const mxArray* fieldOf(const mxArray* s, const std::string& name);
// Arrays that exist as part of a: a itself and its fields' values, theirs too.
int arraysIn(const mxArray* a);
Array functionHandle();

struct Warning {
    std::string id;
    std::string text;
};

struct CallResult {
    bool failed = false;
    std::string errorId;  // "host:misuse" for a misuse of the API, "host:escaped" for a C++ exception
    std::string message;
    std::vector<Warning> warnings;
    std::vector<Array> outputs;  // the output slots (at least one), null where unset; empty after a failure
    std::string printed;         // what mexPrintf wrote
    int reclaimedArrays = 0;     // arrays the call made and did not hand back
    int reclaimedBlocks = 0;     // mxMalloc blocks the call did not free
};

using MexEntry = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

CallResult callMex(MexEntry entry, int nlhs, const std::vector<const mxArray*>& inputs);

// Arrays and mxMalloc blocks that exist right now, for leak checks.
int liveArrays();
int liveBlocks();

// Contents of an array, for checking outputs.
std::vector<double> realValues(const mxArray* a);
std::vector<double> imagValues(const mxArray* a);
std::vector<int32_t> int32Values(const mxArray* a);

}  // namespace host
