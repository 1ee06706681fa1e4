// One input of a call as every host describes it to the gateway layer: its
// class, shape and data, filled in by the host's binding before the layer
// reads or checks anything.
#pragma once

#include <cstddef>
#include <cstdint>

// The classes a caller can pass, as the MATLAB and Octave hosts know them.
enum class ArgumentClass {
    doubles,
    single,
    int8,
    uint8,
    int16,
    uint16,
    int32,
    uint32,
    int64,
    uint64,
    logical,  // one byte per element, 0 or not
    text,     // char; elementBytes says how wide one character is
    cell,
    structure,
    functionHandle,
    other,    // an object, or anything else that holds no numbers
};

// Dimensions kept; an array of more has its trailing ones folded into the last.
constexpr int kMaxArgumentDims = 16;
constexpr int kArgumentTextCapacity = 64;

struct Argument {
    ArgumentClass kind = ArgumentClass::other;
    const char* className = "";  // the host's name of the class, for messages: "int32", "function_handle"
    bool complex = false;
    bool sparse = false;
    uint64_t rows = 0;           // the first dimension
    uint64_t cols = 0;           // the product of the others
    uint64_t elements = 0;
    int ndims = 2;
    uint64_t dims[kMaxArgumentDims] = {};
    // Elements in column-major order, in the class's own type. Null for a
    // sparse array, when empty, and when the class holds no numbers.
    const void* real = nullptr;
    const void* imag = nullptr;  // complex only
    double sparseScalar = 0.0;   // a sparse array of one element: its value (0 when none is stored)
    int elementBytes = 0;        // bytes of one element of real (char: 1 in Octave, 2 in MATLAB)
    // A char array: its first characters as text (what an option name needs;
    // a longer name matches no option anyway).
    char text[kArgumentTextCapacity] = {};
    const void* hostValue = nullptr;  // the host's own handle, for the calls that need the host (int32)
    // A structure of one element (a 1x1 struct; a dict in Python): its
    // fields by name, each value described as an argument of its own (one
    // level deep: a field's own fields are not described). None otherwise.
    int fieldCount = 0;
    const char* const* fieldNames = nullptr;
    const Argument* fieldValues = nullptr;
};

bool isNumericClass(ArgumentClass kind);  // double, single and the integer classes
bool isEmptyArgument(const Argument& a);
