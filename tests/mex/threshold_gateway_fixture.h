// Shared by the host-layer tests of eif_rate, eif_response and eif_spectrum:
// a realistic cell as input arrays, and calls that replace one input.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_inputs.h"
#include "threshold_scratch.h"  // typicalCell, core calls on plain vectors

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace gateway_test {

// The cell's fields in input order.
inline std::vector<double> cellValues(const EifCell& c)
{
    std::vector<double> values;
    for (double EifCell::*field : kCellFields)
        values.push_back(c.*field);
    return values;
}

// The inputs of one call, owned by the test; any slot can be replaced.
struct Inputs {
    std::vector<host::Array> arrays;

    void replace(size_t slot, host::Array a) { arrays[slot] = std::move(a); }
    std::vector<const mxArray*> pointers(size_t count) const
    {
        std::vector<const mxArray*> p;
        for (size_t i = 0; i < count && i < arrays.size(); ++i)
            p.push_back(arrays[i].get());
        return p;
    }
    std::vector<const mxArray*> pointers() const { return pointers(arrays.size()); }
};

// eif_rate's ten scalars.
inline Inputs rateInputs(const EifCell& c)
{
    Inputs in;
    for (double v : cellValues(c))
        in.arrays.push_back(host::doubleScalar(v));
    return in;
}

// freqs, the ten scalars, and the twelfth scalar (E1 or r0).
inline Inputs frequencyInputs(host::Array freqs, const EifCell& c, double last)
{
    Inputs in;
    in.arrays.push_back(std::move(freqs));
    for (double v : cellValues(c))
        in.arrays.push_back(host::doubleScalar(v));
    in.arrays.push_back(host::doubleScalar(last));
    return in;
}

inline host::CallResult call(const Inputs& in, int nlhs = 1)
{
    return host::callMex(mexFunction, nlhs, in.pointers());
}

inline void expectFailure(const host::CallResult& r, const std::string& id, const std::string& message)
{
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.errorId, id);
    EXPECT_EQ(r.message, message);
    EXPECT_TRUE(r.outputs.empty());
}

// The input classes a plug-in must refuse where it reads doubles, with the
// word the refusal uses for each.
struct BadClass {
    const char* what;
    host::Array (*make)();
};

inline std::vector<BadClass> badClasses()
{
    return {
        {"single", [] { return host::singleMatrix(1, 1, {1.0f}); }},
        {"int32", [] { return host::int32Matrix(1, 1, {1}); }},
        {"logical", [] { return host::logicalMatrix(1, 1, {true}); }},
        {"char", [] { return host::charRow("x"); }},
        {"a cell array", [] { return host::cellArray(1, 1); }},
        {"a struct", [] { return host::structArray(1, 1); }},
        {"a function handle", [] { return host::functionHandle(); }},
        {"sparse", [] { return host::sparseMatrix(1, 1, {1.0}); }},
    };
}

// Scalars of the classes the host converts, each with the value the host's
// mxGetScalar gives for it (the real part of a complex one, the code of a
// char, the first element of a sparse one). A scalar input of any of these is
// read as that double.
struct ConvertedScalar {
    const char* what;
    host::Array (*make)();
    double value;
};

inline std::vector<ConvertedScalar> convertedScalars()
{
    return {
        {"int32 2", [] { return host::int32Matrix(1, 1, {2}); }, 2.0},
        {"single 0.1", [] { return host::singleMatrix(1, 1, {0.1f}); }, static_cast<double>(0.1f)},
        {"logical true", [] { return host::logicalMatrix(1, 1, {true}); }, 1.0},
        {"char 'x'", [] { return host::charRow("x"); }, 120.0},
        {"complex 2+3i", [] { return host::complexMatrix(1, 1, {2.0}, {3.0}); }, 2.0},
        {"sparse 5", [] { return host::sparseMatrix(1, 1, {5}); }, 5.0},
        {"row [4.5 9]", [] { return host::doubleRow({4.5, 9}); }, 4.5},
    };
}

// Inputs that hold no number to read, with the word the refusal uses.
inline std::vector<BadClass> numberlessInputs()
{
    return {
        {"empty", [] { return host::emptyDouble(); }},
        {"empty", [] { return host::int32Matrix(1, 0, {}); }},
        {"a cell array", [] { return host::cellArray(1, 1); }},
        {"a cell array", [] { return host::cellArray(0, 0); }},
        {"a struct", [] { return host::structArray(1, 1); }},
        {"a function handle", [] { return host::functionHandle(); }},
    };
}

}  // namespace gateway_test
