// Name-value options as the fuzzers form them from a plug-in's option table.
#include "fuzz_options.h"

#include <cstring>
#include <string>

#include "fuzz_arrays.h"

namespace fuzz {

namespace {

// The name as a caller may write it: as spelled, in lower or upper case, or
// (now and then) cut or lengthened, which matches no option.
std::string spelling(FuzzedDataProvider& in, const char* name)
{
    std::string s = name;
    // Draws 5 to 15 fall to the default, so 11 of the 16 values leave the name exactly as the
    // table spells it.
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0:
    case 1:
        for (char& c : s)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        break;
    case 2:
        for (char& c : s)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        break;
    case 3:
        // Needs a name of at least one character: pop_back on an empty string is undefined.
        s.pop_back();
        break;
    case 4:
        s += "s";
        break;
    default:
        break;
    }
    return s;
}

host::Array optionValue(FuzzedDataProvider& in, const OptionSpec& option, int mostThreads)
{
    // One draw in sixteen ignores the option's kind, so a value of the wrong class or shape can
    // follow a good name.
    if (in.ConsumeIntegralInRange(0, 15) == 15)
        return anyArray(in);
    switch (option.kind) {
    case OptionKind::flag:
        return in.ConsumeBool() ? host::logicalMatrix(1, 1, {in.ConsumeBool()})
                                : host::doubleScalar(in.ConsumeBool() ? 1.0 : 0.0);
    case OptionKind::wholeNumber: {
        // Drawn from 2 up to mostThreads, not the table's highest. The inner choice keeps the
        // range valid: mostThreads = 1 gives 2 .. 2.
        if (std::strcmp(option.name, "Threads") == 0)
            return host::doubleScalar(in.ConsumeIntegralInRange(2, mostThreads > 2 ? mostThreads : 2));
        const double span = option.highest - option.lowest;
        // The cap keeps the cast within uint64_t and every step exact as a double. A range of 0 ..
        // 4294967295 is far below it and is drawn whole.
        const uint64_t steps = span < 1e15 ? static_cast<uint64_t>(span) : uint64_t{1} << 50;
        return host::doubleScalar(option.lowest + static_cast<double>(in.ConsumeIntegralInRange<uint64_t>(0, steps)));
    }
    case OptionKind::anyValue:
        return anyArray(in);
    }
    return anyArray(in);
}

}  // namespace

void appendOptions(FuzzedDataProvider& in, std::vector<host::Array>& inputs, const OptionSpec* table, int count,
                   int mostThreads)
{
    const int pairs = in.ConsumeIntegralInRange(0, 3);
    // With an empty table the draw below would ask for 0 .. -1, so count is tested first.
    for (int k = 0; k < pairs && count > 0; ++k) {
        const OptionSpec& option = table[in.ConsumeIntegralInRange(0, count - 1)];
        inputs.push_back(host::charRow(spelling(in, option.name)));
        inputs.push_back(optionValue(in, option, mostThreads));
    }
}

}  // namespace fuzz
