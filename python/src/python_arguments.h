// The Python binding's side of an argument: each Python value of a call
// described as the gateway layer's Argument record, before the layer looks at
// any of it. The values were prepared by eif._convert (NumPy arrays in
// Fortran order of the dtype their row takes, text, or anything else).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "argument.h"

// The records of one call and what they point into: the arrays (kept alive
// here) and the real and imaginary halves of complex arrays, split apart
// because the layer reads them separately, as the MEX API gives them.
// A dict's fields are described one level deep, as the layer reads a
// struct; deques, so that what the records point to never moves.
struct PythonArguments {
    std::vector<Argument> args;
    std::vector<pybind11::object> keep;
    std::vector<std::unique_ptr<double[]>> halves;
    std::deque<std::string> texts;
    std::deque<std::vector<Argument>> fieldValues;
    std::deque<std::vector<const char*>> fieldNames;
};

// Describes values[0 .. n-1]; needs the GIL.
void describeArguments(const pybind11::list& values, PythonArguments& out);
