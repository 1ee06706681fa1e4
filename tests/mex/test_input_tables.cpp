// The plug-ins' descriptions of their inputs, held to the documented
// interface entry by entry: name, how each input is taken, its size check and
// message. The gateways walk these tables and the refusal tests of both
// languages are derived from them, so this is where each fact is written out
// by hand.
#include <gtest/gtest.h>

#include <string>

#include "eif_network_inputs.h"
#include "plugin_input_tables.h"  // every plug-in's table, written by the build
#include "threshold_inputs.h"

namespace {

// One hand-written row, compared field by field in expectTable. When the rule is none, countInput
// and plus are only fillers and the message must be null.
struct Expected {
    const char* name;
    Taking taking;
    SizeRule rule;
    int countInput;
    int32_t plus;
    const char* message;
};

void expectTable(const InputSpec* specs, const Expected* expected, int count)
{
    // Both pointers need at least count entries. Callers may pass the middle of a table, such as
    // specs + IN_CELL, and the traced input number then counts from there and not from the table's
    // start.
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(testing::Message() << "input " << k);
        const InputSpec& s = specs[k];
        const Expected& e = expected[k];
        EXPECT_STREQ(s.name, e.name);
        EXPECT_EQ(s.taking, e.taking);
        EXPECT_EQ(s.rule, e.rule);
        // Without a size rule there is no n to compute, so countInput and plus are not compared;
        // only the absence of a message is checked.
        if (e.rule == SizeRule::none) {
            EXPECT_EQ(s.sizeMessage, nullptr);
            continue;
        }
        EXPECT_EQ(s.countInput, e.countInput);
        EXPECT_EQ(s.plus, e.plus);
        EXPECT_STREQ(s.sizeMessage, e.message);
    }
}

constexpr Taking kScalar = Taking::scalar, kTruncated = Taking::truncated, kDoubles = Taking::doubles,
                 kInt32 = Taking::int32, kSizes = Taking::sizesOnly, kIgnored = Taking::ignored;
constexpr SizeRule kNone = SizeRule::none, kEither = SizeRule::either, kBoth = SizeRule::both;

TEST(InputTables, EifNetwork)
{
    // The row order is the input order, and countInput is an index into it: 3 is Npop and 4 is
    // Ntot. A plus of 1 marks the arrays with one entry more than the count, so with Npop = 2
    // pinds needs 3 entries.
    const Expected expected[] = {
        {"T", kScalar, kNone, 0, 0, nullptr},
        {"Nt", kTruncated, kNone, 0, 0, nullptr},
        {"Tburn", kScalar, kNone, 0, 0, nullptr},
        {"Npop", kTruncated, kNone, 0, 0, nullptr},
        {"Ntot", kTruncated, kNone, 0, 0, nullptr},
        {"Ncells", kSizes, kEither, 3, 0, "Ncells should be Npopx1 or 1xNpop"},
        {"dt", kScalar, kNone, 0, 0, nullptr},
        {"rates", kSizes, kEither, 4, 0, "rates should be 1xNtot or Ntotx1"},
        {"p0", kSizes, kBoth, 3, 0, "p0 should be NpopxNpop"},
        {"J", kSizes, kBoth, 3, 0, "J should be NpopxNpop"},
        {"taurise", kDoubles, kEither, 3, 0, "taurise should be 1xNpop or Npopx1"},
        {"tau_m", kDoubles, kEither, 3, 0, "tau_m should be 1xNpop or Npopx1"},
        {"EL", kDoubles, kEither, 3, 0, "EL should be 1xNpop or Npopx1"},
        {"vth", kDoubles, kEither, 3, 0, "vth should be 1xNpop or Npopx1"},
        {"vre", kDoubles, kEither, 3, 0, "vre should be 1xNpop or Npopx1"},
        {"tauref", kDoubles, kEither, 3, 0, "tauref should be 1xNpop or Npopx1"},
        {"wind", kInt32, kEither, 4, 1, "wind should be (Ntot+1)x1 or 1x(Ntot+1)"},
        {"wpost", kInt32, kNone, 0, 0, nullptr},
        {"wval", kDoubles, kNone, 0, 0, nullptr},
        {"pinds", kInt32, kEither, 3, 1, "pinds should be (Npop+1)x1 or 1x(Npop+1)"},
        {"spare", kIgnored, kNone, 0, 0, nullptr},
        {"mu_vec", kDoubles, kEither, 3, 0, "mu_vec should be Npopx1 or 1xNpop"},
        {"sigma_vec", kDoubles, kEither, 3, 0, "sigma_vec should be Npopx1 or 1xNpop"},
        {"DeltaT", kDoubles, kEither, 3, 0, "DeltaT should be Npopx1 or 1xNpop"},
        {"VT", kDoubles, kEither, 3, 0, "VT should be Npopx1 or 1xNpop"},
        {"tauDelay", kInt32, kEither, 3, 0, "tauDelay should be Npopx1 or 1xNpop"},
        {"maxDelay", kTruncated, kNone, 0, 0, nullptr},
        {"sigma_common", kScalar, kNone, 0, 0, nullptr},
        {"maxns", kTruncated, kNone, 0, 0, nullptr},
    };
    // Ties the number of rows to IN_COUNT at compile time. Without it, a new input would make
    // expectTable read past the end of expected.
    static_assert(sizeof expected / sizeof expected[0] == eif_network_inputs::IN_COUNT, "29 inputs");
    expectTable(eif_network_inputs::kInputs, expected, eif_network_inputs::IN_COUNT);
    // No size check of this gateway is put off to the end, unlike that of freqs in the frequency
    // gateways.
    for (const InputSpec& s : eif_network_inputs::kInputs)
        EXPECT_FALSE(s.checkedLast) << s.name;
}

// Used for the whole eif_rate table and for the part from IN_CELL on in both frequency tables, so
// a change to a cell input shows up in both tests.
const Expected kCell[] = {
    {"E0", kScalar, kNone, 0, 0, nullptr},     {"sigma", kScalar, kNone, 0, 0, nullptr},
    {"tauref", kScalar, kNone, 0, 0, nullptr}, {"vre", kScalar, kNone, 0, 0, nullptr},
    {"VT", kScalar, kNone, 0, 0, nullptr},     {"vth", kScalar, kNone, 0, 0, nullptr},
    {"DeltaT", kScalar, kNone, 0, 0, nullptr}, {"tau_m", kScalar, kNone, 0, 0, nullptr},
    {"vlb", kScalar, kNone, 0, 0, nullptr},    {"dV", kScalar, kNone, 0, 0, nullptr},
};

TEST(InputTables, EifRate)
{
    expectTable(kCellInputs, kCell, kCellInputCount);
    EifCell cell;
    // Writes 1 to 10 through the member pointers in table order. Reading the fields back by name
    // then shows which index reached which field; two swapped pointers would still compile, since
    // the same assignment works through each.
    for (int i = 0; i < kCellInputCount; ++i)
        cell.*kCellFields[i] = i + 1.0;
    // The EifCell fields in their documented order.
    EXPECT_EQ(cell.E0, 1.0);
    EXPECT_EQ(cell.sigma, 2.0);
    EXPECT_EQ(cell.tauref, 3.0);
    EXPECT_EQ(cell.vre, 4.0);
    EXPECT_EQ(cell.VT, 5.0);
    EXPECT_EQ(cell.vth, 6.0);
    EXPECT_EQ(cell.DeltaT, 7.0);
    EXPECT_EQ(cell.tau_m, 8.0);
    EXPECT_EQ(cell.vlb, 9.0);
    EXPECT_EQ(cell.dV, 10.0);
}

TEST(InputTables, FrequencyGateways)
{
    // The two gateways share one layout, with freqs, then the cell scalars, then one more scalar,
    // and differ here only in the name of that last input.
    for (const auto& [inputs, last] : {std::pair{kResponseInputs, "E1"}, std::pair{kSpectrumInputs, "r0"}}) {
        SCOPED_TRACE(last);
        // No other input supplies an n here, so plus stands alone as 1, in keeping with the Nx1 of
        // the message.
        const Expected freqs[] = {
            {"freqs", kDoubles, kEither, kNoCountInput, 1, "Frequency vector should be a Nx1 vector."}};
        expectTable(inputs.specs, freqs, 1);
        EXPECT_EQ(inputs.specs[IN_FREQS].countInput, kNoCountInput);
        EXPECT_TRUE(inputs.specs[IN_FREQS].checkedLast);  // after the last scalar
        expectTable(inputs.specs + IN_CELL, kCell, kCellInputCount);
        const Expected lastInput[] = {{last, kScalar, kNone, 0, 0, nullptr}};
        expectTable(inputs.specs + IN_LAST, lastInput, 1);
        // Follows from the layout: freqs comes first and the ten cell scalars after it, which puts
        // the last scalar at index 11 and makes 12 inputs.
        EXPECT_EQ(IN_LAST, 11);
        EXPECT_EQ(IN_FREQUENCY_GATEWAY_COUNT, 12);
    }
}

// What the walk relies on, for the table of every plug-in of the list: a
// name, a message exactly where there is a size check, and an n that comes
// from an earlier input taken as a truncated count.
TEST(InputTables, EveryPluginsTableIsWalkable)
{
    for (const PluginInputTable& table : kPluginInputTables) {
        for (int k = 0; k < table.count; ++k) {
            const InputSpec& s = table.specs[k];
            SCOPED_TRACE(testing::Message() << table.plugin << " input " << k);
            // ASSERT, because building a std::string from a null name in the next check would be
            // undefined behaviour.
            ASSERT_NE(s.name, nullptr);
            EXPECT_GT(std::string(s.name).size(), 0u);
            // Fails in both directions: for a rule without a message and for a message without a
            // rule.
            EXPECT_EQ(s.rule == SizeRule::none, s.sizeMessage == nullptr);
            if (s.rule == SizeRule::none || s.countInput == kNoCountInput)
                continue;
            EXPECT_GE(s.countInput, 0);
            // Inputs are taken in order, so n has to be known before input k is checked. In the
            // eif_network table, wind is input 16 and takes its n from input 4.
            EXPECT_LT(s.countInput, k);
            EXPECT_EQ(table.specs[s.countInput].taking, Taking::truncated);
        }
    }
}

// What the option reading relies on, for the option table of every plug-in
// of the list: a name that no other row spells in any case, a range for a
// whole number, and 'Threads' from 1 on.
TEST(InputTables, EveryPluginsOptionTableIsReadable)
{
    for (const PluginInputTable& table : kPluginInputTables) {
        ASSERT_GT(table.optionCount, 0) << table.plugin;
        ASSERT_LE(table.optionCount, kMaxOptions) << table.plugin;
        for (int k = 0; k < table.optionCount; ++k) {
            const OptionSpec& o = table.options[k];
            SCOPED_TRACE(testing::Message() << table.plugin << " option " << k);
            ASSERT_NE(o.name, nullptr);
            EXPECT_GT(std::string(o.name).size(), 0u);
            for (int j = 0; j < k; ++j)
                EXPECT_FALSE(spellsOption(o.name, table.options[j].name)) << o.name;
            if (o.kind == OptionKind::wholeNumber) {
                EXPECT_LE(o.lowest, o.highest);
            }
            if (std::string(o.name) == "Threads") {
                EXPECT_EQ(o.kind, OptionKind::wholeNumber);
                EXPECT_EQ(o.lowest, 1.0);
            }
        }
    }
}

}  // namespace
