// A plug-in's positional inputs described as data, and the walk that takes
// them in the order a caller can rely on.
//
// Each plug-in describes its inputs once, as a table of InputSpec in input
// order; takeInputs walks it: the input count; then per input, its class as
// it is taken, at once followed by its size check; size checks marked
// `checkedLast` run after the last input has been taken. The first failure
// ends the call.
//
// Extending it: an input is one entry of its plug-in's table; a new way of
// taking one is an entry of Taking and a case of the walk (input_table.cpp);
// a check that needs several inputs is one call after takeInputs, on what it
// took (a truncated input keeps the double it came from in `scalar`);
// options after the positional inputs are read once the walk is done.
#pragma once

#include <cstdint>

#include "argument.h"

// How an input is taken.
enum class Taking {
    scalar,     // its first element as a double (mxGetScalar)
    truncated,  // the same, truncated toward zero into 32 bits
    doubles,    // its real data; full double arrays only
    int32,      // the elements of the host's "int32" copy of it
    sizesOnly,  // only its size check looks at it
    ignored,    // nothing of it is used
};

// A size check: "either" passes when the rows or the columns equal n, "both"
// only when both do. n is the 32-bit value of an earlier truncated input
// (countInput) plus `plus`, added in 32-bit arithmetic, or `plus` alone when
// countInput is kNoCountInput.
enum class SizeRule { none, either, both };
constexpr int kNoCountInput = -1;

struct InputSpec {
    const char* name;                   // as the messages name it: "taurise"
    Taking taking;
    SizeRule rule = SizeRule::none;
    int countInput = kNoCountInput;     // position of the input that gives n
    int32_t plus = 0;                   // added to that input's value
    const char* sizeMessage = nullptr;  // the message when the check fails ("badSize")
    bool checkedLast = false;           // checked after every input has been taken
};

// What the walk took of one input; only the fields of its Taking are set.
struct TakenInput {
    double scalar = 0.0;              // scalar, truncated (before truncation)
    int32_t truncated = 0;            // truncated
    const double* doubles = nullptr;  // doubles
    const int32_t* int32s = nullptr;  // int32 (the host's copy)
    int64_t elements = 0;             // number of elements, for doubles and int32
};

// "taurise (input 10)": how the refusals name an input.
void inputLabel(const InputSpec* specs, int position, char* label, int capacity);
struct InputLabel {
    char text[64];
};
InputLabel labelOf(const InputSpec* specs, int position);

// The names of a way of taking an input and of a size rule, as the hosts'
// tests and the Python binding export the tables: "scalar", "either", ...
const char* takingName(Taking t);
const char* ruleName(SizeRule r);

// The n of a size rule, from the inputs taken so far.
int32_t sizeRuleCount(const InputSpec& inputSpec, const TakenInput* taken);

// Requires `count` inputs, then takes inputs 0 .. count-1 into taken[0 ..
// count-1] with their checks, as described above.
void takeInputs(const char* plugin, const InputSpec* specs, int count, int given, const Argument* args,
                TakenInput* taken);
