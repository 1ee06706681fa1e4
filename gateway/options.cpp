// Reading name-value options against a plug-in's table of rows.
#include "options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "argument_reading.h"
#include "int32_arith.h"
#include "refusal.h"

namespace {

// Option names are short; a longer input is cut to this and matches no row.
constexpr int kNameCapacity = 64;

// Changes only A to Z, so matching does not depend on the process's locale as tolower would.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "Seed, Progress": the names a caller may use, for the refusal messages.
void listNames(const OptionSpec* table, int count, char* out, int capacity)
{
    // Counts the length snprintf wanted, which can pass the capacity; the loop's test then stops
    // before the remaining size turns negative. The separator depends on used rather than k, so
    // unlisted first rows leave no leading comma.
    int used = 0;
    out[0] = '\0';
    for (int k = 0; k < count && used < capacity; ++k)
        if (!table[k].unlisted)
            used += std::snprintf(out + used, static_cast<size_t>(capacity - used), "%s%s", used > 0 ? ", " : "",
                                  table[k].name);
}

bool isNumericOrLogical(const Argument& a)
{
    return isNumericClass(a.kind) || a.kind == ArgumentClass::logical;
}

// A real, full, numeric or logical array of one element.
bool isPlainScalar(const Argument& a)
{
    return isNumericOrLogical(a) && !a.complex && !a.sparse && a.elements == 1;
}

// What the value is, when it is of the wrong kind, for the refusal message.
void describeValue(const Argument& a, char* out, int capacity)
{
    const size_t n = static_cast<size_t>(capacity);
    // Plain scalars come first, since only for them is the value itself worth showing: a double
    // 2.5 reads "2.5", while other classes add their name.
    if (isPlainScalar(a) && a.kind == ArgumentClass::doubles)
        std::snprintf(out, n, "%.17g", elementAsDouble(a, 0));
    else if (isPlainScalar(a))
        std::snprintf(out, n, "%.17g (%s)", elementAsDouble(a, 0), a.className);
    else if (a.complex)
        std::snprintf(out, n, "complex");
    else if (a.sparse)
        std::snprintf(out, n, "sparse");
    else if (a.elements != 1 && isNumericOrLogical(a))
        std::snprintf(out, n, "a %s array of %llu elements", a.className,
                      static_cast<unsigned long long>(a.elements));
    else
        std::snprintf(out, n, "of class %s", a.className);
}

// The value of the option, or the end of the call when it is not of its kind.
double readValue(const char* plugin, const OptionSpec& optionSpec, const Argument& a, int position)
{
    // The 0 is only a filler; the plug-in reads such a value through values.argument.
    if (optionSpec.kind == OptionKind::anyValue)
        return 0.0;
    if (isPlainScalar(a)) {
        const double v = elementAsDouble(a, 0);
        if (optionSpec.kind == OptionKind::flag && (v == 0.0 || v == 1.0))
            return v;
        // A logical is refused here although a flag may be numeric, so true does not pass for the
        // number 1. NaN fails the floor comparison. With a lowest of 1, both 0 and 2.5 are
        // refused.
        if (optionSpec.kind == OptionKind::wholeNumber && a.kind != ArgumentClass::logical && std::floor(v) == v &&
            v >= optionSpec.lowest && v <= optionSpec.highest)
            return v;
    }
    char what[96];
    describeValue(a, what, sizeof what);
    if (optionSpec.kind == OptionKind::flag)
        failOptionCall(plugin, Reason::badOption, optionSpec.name,
                       "option %s (input %d) must be true or false (logical, or 0 or 1); it is %s", optionSpec.name,
                       position, what);
    failOptionCall(plugin, Reason::badOption, optionSpec.name,
                   "option %s (input %d) must be a whole number in %.17g .. %.17g; it is %s", optionSpec.name,
                   position, optionSpec.lowest, optionSpec.highest, what);
}

[[noreturn]] void refuseName(const char* plugin, const Argument& a, bool isName, const char* name, int position,
                             const char* names)
{
    if (isName)
        failCall(plugin, Reason::unknownOption, "input %d: unknown option '%s'; the options are %s", position, name,
                 names);
    char what[96];
    // Text that was not taken as a name has more than one row, so its row count is what explains
    // the refusal.
    if (a.kind == ArgumentClass::text)
        std::snprintf(what, sizeof what, "a char array of %llu rows", static_cast<unsigned long long>(a.rows));
    else
        describeValue(a, what, sizeof what);
    failCall(plugin, Reason::unknownOption, "input %d must be the name of an option (%s); it is %s", position,
             names, what);
}

}  // namespace

bool spellsOption(const char* name, const char* optionName)
{
    const char* a = name;
    const char* b = optionName;
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    // True only if both strings ended together. 'Thread' against 'Threads' stops with the end of
    // one facing an 's', which makes them differ.
    return *a == *b;
}

OptionValues readOptions(const char* plugin, int given, const Argument* args, int first, const OptionSpec* table,
                         int count)
{
    OptionValues values;
    // Checked before any row is read, because the arrays in OptionValues and the buffer of names
    // are sized by kMaxOptions.
    if (count > kMaxOptions)
        failCall(plugin, Reason::internal, "an option table of %d entries; at most %d are read", count,
                 kMaxOptions);
    char names[kMaxOptions * (kNameCapacity + 2)];
    for (int position = first; position < given; position += 2) {
        const Argument& a = args[position];
        // '' is a 0x0 char array. A name too long for the buffer is cut
        // short and then matches no row.
        const bool isName = a.kind == ArgumentClass::text && a.rows <= 1;
        char name[kNameCapacity] = {};
        if (isName)
            std::snprintf(name, sizeof name, "%s", a.text);
        int index = -1;
        // An input that is no name skips the search and keeps index -1, so it shares the refusal
        // of an unknown name. The first matching row wins.
        for (int k = 0; isName && k < count && index < 0; ++k)
            if (spellsOption(name, table[k].name))
                index = k;
        if (index < 0) {
            listNames(table, count, names, sizeof names);
            refuseName(plugin, a, isName, name, position, names);
        }
        const OptionSpec& optionSpec = table[index];
        // Tested after the lookup, so an unknown name at the very end is reported as unknown
        // rather than as lacking its value.
        if (position + 1 >= given)
            failOptionCall(plugin, Reason::missingOption, optionSpec.name,
                           "option %s (input %d) has no value after it", optionSpec.name, position);
        // readValue returns only for an accepted value, so given is set for checked options alone.
        // A repeated name overwrites all three entries, but its earlier value must have passed
        // too. The argument pointer leads into args and lives no longer than they do.
        values.value[index] = readValue(plugin, optionSpec, args[position + 1], position + 1);
        values.argument[index] = &args[position + 1];
        values.given[index] = true;
    }
    return values;
}

// The index must be that of a wholeNumber row: readValue has then made sure the value has no
// fraction for the truncation to drop.
int readThreads(const OptionValues& values, int index)
{
    return values.given[index] ? truncateToInt32(values.value[index]) : 1;
}
