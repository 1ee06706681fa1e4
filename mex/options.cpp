/*
 * Reads the inputs from a given position on as name-value pairs and checks them against a table of
 * allowed options. Each name is matched without regard to case, and its value must then fit the
 * kind and range in the matching row. Results are stored by table row, not by order in the call,
 * with a mark for each option given. The first pair that does not fit ends the call with a message
 * that describes what was passed, so a normal return means that all pairs passed.
 */
#include "options.h"

#include <cmath>
#include <cstdio>

#include "args.h"

namespace {

// Option names are short; a longer input is no name of any table.
constexpr int kNameCapacity = 64;

// Changes only A to Z and ignores the locale, so a name matches the same way on any machine.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares up to the end of the shorter name.
bool sameNameAnyCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    // True only if both names ended together: "Seed" against "Seeds" leaves '\0' against 's' and
    // fails.
    return *a == *b;
}

// "Seed, Progress": the names a caller may use, for the refusal messages.
void listNames(const OptionSpec* table, int count, char* out, int capacity)
{
    // snprintf returns the length it wanted to write, so used can pass capacity once the text is
    // cut. The loop condition then stops before capacity - used turns negative and becomes a huge
    // size_t.
    int used = 0;
    out[0] = '\0';
    for (int k = 0; k < count && used < capacity; ++k)
        used += std::snprintf(out + used, static_cast<size_t>(capacity - used), "%s%s", k > 0 ? ", " : "",
                              table[k].name);
}

// A real, full, numeric or logical array of one element.
bool isPlainScalar(const mxArray* a)
{
    // A char is neither numeric nor logical, so '1' is refused as a value.
    return (mxIsNumeric(a) || mxIsLogical(a)) && !mxIsComplex(a) && !mxIsSparse(a) &&
           mxGetNumberOfElements(a) == 1;
}

// What the value is, when it is of the wrong kind, for the refusal message.
void describeValue(const mxArray* a, char* out, int capacity)
{
    // The order of the cases matters, since each one relies on those before it having failed. A
    // double scalar shows just its value, while another class is named too: true given for a whole
    // number reads "1 (logical)", which explains a refusal that the number alone would not.
    if (isPlainScalar(a) && mxIsDouble(a))
        std::snprintf(out, static_cast<size_t>(capacity), "%.17g", mxGetScalar(a));
    else if (isPlainScalar(a))
        std::snprintf(out, static_cast<size_t>(capacity), "%.17g (%s)", mxGetScalar(a), mxGetClassName(a));
    else if (mxIsComplex(a))
        std::snprintf(out, static_cast<size_t>(capacity), "complex");
    else if (mxIsSparse(a))
        std::snprintf(out, static_cast<size_t>(capacity), "sparse");
    else if (mxGetNumberOfElements(a) != 1 && (mxIsNumeric(a) || mxIsLogical(a)))
        std::snprintf(out, static_cast<size_t>(capacity), "a %s array of %llu elements", mxGetClassName(a),
                      static_cast<unsigned long long>(mxGetNumberOfElements(a)));
    else
        std::snprintf(out, static_cast<size_t>(capacity), "of class %s", mxGetClassName(a));
}

// The value of the option, or the end of the call when it is not of its kind.
double readValue(const char* plugin, const OptionSpec& optionSpec, const mxArray* a, int position)
{
    // mxGetScalar is called only once the array is known to hold a single real value; anything
    // else goes straight to the refusal.
    if (isPlainScalar(a)) {
        const double v = mxGetScalar(a);
        // A flag may be logical or of any numeric class, as long as it equals 0 or 1. NaN fails
        // these comparisons, and those below.
        if (optionSpec.kind == OptionKind::flag && (v == 0.0 || v == 1.0))
            return v;
        // Logical values are turned away, so true is not read as the number 1. Infinity equals its
        // own floor, so it is the upper bound that stops it.
        if (optionSpec.kind == OptionKind::wholeNumber && !mxIsLogical(a) && std::floor(v) == v && v >= optionSpec.lowest &&
            v <= optionSpec.highest)
            return v;
    }
    // Reached only by a value that was not accepted. Both refusals end the call, so the function
    // returns only accepted values.
    char what[96];
    describeValue(a, what, sizeof what);
    if (optionSpec.kind == OptionKind::flag)
        failOptionCall(plugin, Reason::badOption, optionSpec.name,
                       "option %s (input %d) must be true or false (logical, or 0 or 1); it is %s", optionSpec.name,
                       position, what);
    failOptionCall(plugin, Reason::badOption, optionSpec.name,
                   "option %s (input %d) must be a whole number in %.17g .. %.17g; it is %s", optionSpec.name, position,
                   optionSpec.lowest, optionSpec.highest, what);
}

}  // namespace

// An option given twice keeps its last value, but the earlier one must be valid too. With nrhs
// equal to first there are no pairs and the loop does not run.
OptionValues readOptions(const char* plugin, int nrhs, const mxArray* const prhs[], int first,
                         const OptionSpec* table, int count)
{
    OptionValues values;
    // The arrays in OptionValues and the buffer for the names are sized by kMaxOptions, so a
    // longer table must be stopped before either is used.
    if (count > kMaxOptions)
        failCall(plugin, Reason::internal, "an option table of %d entries; at most %d are read", count,
                 kMaxOptions);
    // Room for each name, with two characters more for the ", " between names.
    char names[kMaxOptions * (kNameCapacity + 2)];
    // Names stand at first, first + 2 and so on, each followed by its value.
    for (int position = first; position < nrhs; position += 2) {
        const mxArray* a = prhs[position];
        // '' is a 0x0 char array. A name too long for the buffer is cut
        // short and then matches no entry.
        const bool isName = mxIsChar(a) && mxGetM(a) <= 1;
        char name[kNameCapacity] = {};
        if (isName)
            mxGetString(a, name, sizeof name);
        int index = -1;
        for (int k = 0; isName && k < count && index < 0; ++k)
            if (sameNameAnyCase(name, table[k].name))
                index = k;
        // Two different mistakes end here: a text that matches no row, which is quoted back, and
        // an input that is not a name at all, which is described by its kind.
        if (index < 0) {
            listNames(table, count, names, sizeof names);
            if (isName)
                failCall(plugin, Reason::unknownOption, "input %d: unknown option '%s'; the options are %s",
                         position, name, names);
            char what[96];
            // A char array that gets this far has more than one row, so the row count is what
            // explains the refusal.
            if (mxIsChar(a))
                std::snprintf(what, sizeof what, "a char array of %llu rows",
                              static_cast<unsigned long long>(mxGetM(a)));
            else
                describeValue(a, what, sizeof what);
            failCall(plugin, Reason::unknownOption, "input %d must be the name of an option (%s); it is %s",
                     position, names, what);
        }
        const OptionSpec& optionSpec = table[index];
        // Tested after the name, so a misspelt last input is reported as unknown, not as lacking a
        // value. With 29 positional inputs and a lone 'Seed', position is 29 and nrhs is 30, so
        // there is nothing at 30 to read.
        if (position + 1 >= nrhs) {
            failOptionCall(plugin, Reason::missingOption, optionSpec.name, "option %s (input %d) has no value after it",
                           optionSpec.name, position);
        }
        // The position passed on is that of the value, so the message points at the input to
        // correct.
        values.value[index] = readValue(plugin, optionSpec, prhs[position + 1], position + 1);
        values.given[index] = true;
    }
    return values;
}
