// The walk over a plug-in's table of inputs: each input taken and its size checked.
#include "input_table.h"

#include <cstdio>

#include "argument_reading.h"
#include "int32_arith.h"
#include "refusal.h"

// The number printed is the table index as it stands, with nothing added. A label longer than the
// capacity is cut short and still ends in a zero byte.
void inputLabel(const InputSpec* specs, int position, char* label, int capacity)
{
    std::snprintf(label, static_cast<size_t>(capacity), "%s (input %d)", specs[position].name, position);
}

// Returned by value, so the text lives exactly as long as the InputLabel that holds it. A caller
// may pass labelOf(...).text straight into a call, because the temporary lasts until that whole
// expression is done.
InputLabel labelOf(const InputSpec* specs, int position)
{
    InputLabel label;
    inputLabel(specs, position, label.text, sizeof label.text);
    return label;
}

const char* takingName(Taking t)
{
    switch (t) {
    case Taking::scalar: return "scalar";
    case Taking::truncated: return "truncated";
    case Taking::doubles: return "doubles";
    case Taking::int32: return "int32";
    case Taking::sizesOnly: return "sizesOnly";
    case Taking::ignored: return "ignored";
    }
    return "";
}

const char* ruleName(SizeRule r)
{
    switch (r) {
    case SizeRule::none: return "none";
    case SizeRule::either: return "either";
    case SizeRule::both: return "both";
    }
    return "";
}

// countInput must name an input that has already been taken as Taking::truncated; for another kind
// the field read here still holds its default 0. With a count of 100 and plus = 1, n is 101.
int32_t sizeRuleCount(const InputSpec& inputSpec, const TakenInput* taken)
{
    if (inputSpec.countInput == kNoCountInput)
        return inputSpec.plus;
    return wrapAdd32(taken[inputSpec.countInput].truncated, inputSpec.plus);
}

namespace {

void checkSize(const char* plugin, const InputSpec& inputSpec, const Argument& a, const TakenInput* taken)
{
    const int32_t n = sizeRuleCount(inputSpec, taken);
    const bool passes = inputSpec.rule == SizeRule::either ? eitherDimIs(a, n)
                        : inputSpec.rule == SizeRule::both ? bothDimsAre(a, n)
                                                           : true;
    // The table's message goes through "%s", so a percent sign in it is printed and not read as a
    // format.
    if (!passes)
        failCall(plugin, Reason::badSize, "%s", inputSpec.sizeMessage);
}

void takeInput(const char* plugin, const InputSpec* specs, int position, const Argument& a, TakenInput& taken)
{
    const InputLabel label = labelOf(specs, position);
    switch (specs[position].taking) {
    case Taking::scalar:
        taken.scalar = scalarInput(plugin, a, label.text);
        break;
    case Taking::truncated:
        taken.scalar = scalarInput(plugin, a, label.text);
        // The double stays in taken.scalar, so later checks can still see what the truncation
        // dropped: 2.7 leaves scalar 2.7 and truncated 2.
        taken.truncated = truncateToInt32(taken.scalar);
        break;
    case Taking::doubles:
        taken.doubles = realDoubleData(plugin, a, label.text);
        taken.elements = static_cast<int64_t>(a.elements);
        break;
    case Taking::int32:
        taken.int32s = int32Copy(plugin, a, label.text);
        taken.elements = static_cast<int64_t>(a.elements);
        break;
    // Nothing is stored for these, so their elements stays 0 whatever the size of the argument.
    case Taking::sizesOnly:
    case Taking::ignored:
        break;
    }
}

}  // namespace

void takeInputs(const char* plugin, const InputSpec* specs, int count, int given, const Argument* args,
                TakenInput* taken)
{
    // Must come first: the loops below read args[0 .. count-1] without looking at given again.
    requireInputs(plugin, given, count);
    for (int k = 0; k < count; ++k) {
        // taken[k] is filled before its size check, and a rule may count on any earlier input.
        takeInput(plugin, specs, k, args[k], taken[k]);
        if (!specs[k].checkedLast)
            checkSize(plugin, specs[k], args[k], taken);
    }
    // By now each input has passed its class check, so a wrong class in a late input is reported
    // ahead of a size marked checkedLast.
    for (int k = 0; k < count; ++k)
        if (specs[k].checkedLast)
            checkSize(plugin, specs[k], args[k], taken);
}
