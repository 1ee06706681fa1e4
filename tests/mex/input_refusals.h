// Every refusal that a plug-in's description of its inputs implies, checked
// on the host layer from a valid call: each input in turn replaced by what
// its taking or its size check refuses.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "input_table.h"
#include "host.h"

namespace input_refusals {

struct Refusal {
    host::Array bad;
    std::string reason;
    std::string message;
};

// What input `position` of `specs` must be refused for, given the valid
// inputs of a call (the size rules take their n from them).
inline std::vector<Refusal> refusalsOf(const InputSpec* specs, int position,
                                       const std::vector<const mxArray*>& valid)
{
    const InputSpec& s = specs[position];
    char label[64];
    inputLabel(specs, position, label, sizeof label);
    std::vector<Refusal> out;
    switch (s.taking) {
    case Taking::scalar:
    case Taking::truncated:
        out.push_back({host::cellArray(1, 1), "notScalar",
                       std::string(label) + " must be a numeric scalar; it is a cell array"});
        break;
    case Taking::doubles:
        out.push_back({host::int32Matrix(1, 2, {1, 2}), "notDouble",
                       std::string(label) + " must be a full double array; it is int32"});
        break;
    case Taking::int32:
        out.push_back({host::cellArray(1, 2), "notNumeric",
                       std::string(label) +
                           " must be a real numeric array to convert to int32; it is a cell array"});
        break;
    case Taking::sizesOnly:
    case Taking::ignored:
        break;
    }
    if (s.rule != SizeRule::none) {
        int64_t n = s.plus;
        if (s.countInput != kNoCountInput)
            n += static_cast<int64_t>(mxGetScalar(valid[static_cast<size_t>(s.countInput)]));
        const size_t m = static_cast<size_t>(n);
        // Neither dimension n (either), or only one of them (both).
        out.push_back({host::doubleMatrix(m + 1, m + 1), "badSize", s.sizeMessage});
        out.push_back({host::doubleMatrix(m + 1, m + 2), "badSize", s.sizeMessage});
        if (s.rule == SizeRule::both) {
            out.push_back({host::doubleMatrix(m, 1), "badSize", s.sizeMessage});
            out.push_back({host::doubleMatrix(1, m), "badSize", s.sizeMessage});
        }
    }
    return out;
}

// Calls `entry` with each input of the valid call `inputs` replaced in turn.
inline void expectRefusalsAsDescribed(const char* plugin, host::MexEntry entry, const InputSpec* specs, int count,
                                      int nlhs, std::vector<host::Array> inputs)
{
    std::vector<const mxArray*> valid;
    for (const host::Array& a : inputs)
        valid.push_back(a.get());
    for (int position = 0; position < count; ++position) {
        for (Refusal& r : refusalsOf(specs, position, valid)) {
            SCOPED_TRACE(testing::Message() << plugin << " input " << position << " (" << r.message << ")");
            std::vector<const mxArray*> in = valid;
            in[static_cast<size_t>(position)] = r.bad.get();
            const host::CallResult result = host::callMex(entry, nlhs, in);
            EXPECT_TRUE(result.failed);
            EXPECT_EQ(result.errorId, std::string(plugin) + ":" + r.reason);
            EXPECT_EQ(result.message, r.message);
            EXPECT_TRUE(result.outputs.empty());
            EXPECT_EQ(result.reclaimedBlocks, 0);
        }
    }
}

}  // namespace input_refusals
