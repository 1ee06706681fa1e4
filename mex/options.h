// Name-value options after a plug-in's positional inputs, as MATLAB's own
// functions take them: ..., 'Name', value, 'Name', value. Each plug-in
// describes its options in one table; readOptions checks the trailing inputs
// against it. Names match whatever their case; when a name comes twice the
// later value holds.
//
// Refusals end the call through the host's error call (see args.h) and name
// the option in the identifier and the message:
//   <plugin>:unknownOption   a name the table does not hold, or an input where
//                            a name belongs that is no char row;
//   <plugin>:missing<Name>   the name is the last input, with no value after it;
//   <plugin>:bad<Name>       a value of the wrong kind or out of range.
//
// Adding an option: one entry in the plug-in's table (and an index for it),
// then read values.value[index] where it is used. eif_network's table, in
// mex/eif_network_options.cpp, is the example.
#pragma once

#include "mex.h"

enum class OptionKind {
    wholeNumber,  // a real numeric scalar of integer value in lowest .. highest
    flag,         // true or false: a logical scalar, or a numeric scalar 0 or 1
};

struct OptionSpec {
    const char* name;  // as the help spells it
    OptionKind kind;
    double lowest;     // range of a wholeNumber; unused for a flag
    double highest;
};

constexpr int kMaxOptions = 8;

// What the call passed, by the index of each option in its table.
struct OptionValues {
    bool given[kMaxOptions] = {};
    double value[kMaxOptions] = {};  // a flag as 0 or 1; 0 where not given
};

// Inputs first .. nrhs-1 read as name-value pairs against the table's count
// (at most kMaxOptions) entries.
OptionValues readOptions(const char* plugin, int nrhs, const mxArray* const prhs[], int first,
                         const OptionSpec* table, int count);
