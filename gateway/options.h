// Name-value options after a plug-in's positional inputs, as MATLAB's own
// functions take them: ..., 'Name', value, 'Name', value. Each plug-in
// describes its options in one table of rows; readOptions checks the
// trailing inputs against it. A name matches a row's name exactly, in any
// mix of upper and lower case ('threads', 'THREADS'); a name that only
// begins like one ('Thread', 'Threadsx') matches none. When a name comes
// twice the later value holds.
//
// Refusals end the call (refusal.h) and name the option in the identifier and
// the message:
//   <plugin>:unknownOption   a name the table does not hold, or an input where
//                            a name belongs that is no char row;
//   <plugin>:missing<Name>   the name is the last input, with no value after it;
//   <plugin>:bad<Name>       a value of the wrong kind or out of range.
//
// Adding an option: one row in the plug-in's table (and an index for it),
// then read values.value[index] where it is used.
#pragma once

#include "argument.h"

enum class OptionKind {
    wholeNumber,  // a real numeric scalar of integer value in lowest .. highest
    flag,         // true or false: a logical scalar, or a numeric scalar 0 or 1
    anyValue,     // taken as it is; its plug-in reads values.argument[index]
};

struct OptionSpec {
    const char* name;  // as the help spells it
    OptionKind kind;
    double lowest;     // range of a wholeNumber; unused otherwise
    double highest;
    // Left out of the names the unknown-option refusal lists: callers may
    // match that text, so it keeps the names it has; the help lists all.
    bool unlisted = false;
};

// The threads option of every plug-in: 'Threads', k of 1 .. highest.
constexpr OptionSpec threadsOption(double highest)
{
    return {"Threads", OptionKind::wholeNumber, 1.0, highest};
}

constexpr int kMaxOptions = 8;

// What the call passed, by the index of each option in its table.
struct OptionValues {
    bool given[kMaxOptions] = {};
    double value[kMaxOptions] = {};                 // a flag as 0 or 1; 0 where not given or anyValue
    const Argument* argument[kMaxOptions] = {};     // the value as passed; null where not given
};

// Whether `name` spells the option `optionName` (any case, exactly).
bool spellsOption(const char* name, const char* optionName);

// Arguments first .. given-1 read as name-value pairs against the table's
// count (at most kMaxOptions) rows.
OptionValues readOptions(const char* plugin, int given, const Argument* args, int first, const OptionSpec* table,
                         int count);

// The threads a call asked for: the value of the table's row `index`, 1 when not given.
int readThreads(const OptionValues& values, int index);
