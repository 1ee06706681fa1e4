// Decoding arrays of every class and shape from the fuzzer's bytes, and the checks of every gateway call.
#include "fuzz_arrays.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "int32_arith.h"

namespace fuzz {

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Mostly edges of conversions: 2147483647.0 still fits in an int32_t and 2147483648.0 does not,
// 2147483646.5 fits only after truncation, and 4294967297.0 is 1 in its low 32 bits. 5e-324 is the
// smallest positive double, so halving it gives 0.
const double kSpecialDoubles[] = {
    0.0,          -0.0,          1.0,          -1.0,          0.5,         -0.5,        2.7,
    kNaN,         kInf,          -kInf,        1e308,         -1e308,      5e-324,      -5e-324,
    2147483647.0, 2147483648.0,  -2147483648.0, -2147483649.0, 4294967296.0, 4294967297.0, 3e9,
    1e10,         -65.0,         -100.0,       100.0,         1e-300,      2147483646.0, 2147483646.5,
};

// The extremes and their neighbours make a sum or difference of 1 or 2 wrap; doubling 1 << 30
// gives 2^31, one past INT32_MAX.
const int32_t kSpecialInts[] = {0, 1, -1, 2, 3, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1, 1 << 30, 100};

// Dimensions of an empty array: the other dimension is 0, so even the
// largest costs nothing, while its low 32 bits can match any count.
const size_t kBigDims[] = {0,
                           1,
                           2,
                           3,
                           2147483647u,
                           2147483648u,
                           2147483649u,
                           4294967295u,
                           size_t(1) << 32,
                           (size_t(1) << 32) + 1,
                           (size_t(1) << 32) + 2,
                           (size_t(1) << 33) + 3};

// A double as the host's single() gives it: out of range becomes +-inf
// (a plain conversion of such a value is undefined).
float toFloat(double x)
{
    // A NaN fails both comparisons and reaches the cast, which keeps it a NaN; 1e308 becomes +inf
    // here, while 1e-300 passes and rounds to 0.
    if (x > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (x < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

template <class T, size_t N>
T pick(FuzzedDataProvider& in, const T (&table)[N])
{
    // The range includes both ends, hence N - 1; N is deduced from the table, so entries can be
    // added without touching this.
    return table[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

std::vector<double> doubles(FuzzedDataProvider& in, size_t n)
{
    std::vector<double> v(n);
    for (double& x : v)
        x = anyDouble(in);
    return v;
}

}  // namespace

// A quarter of the draws are special values, a quarter raw bit patterns, and half small multiples
// of 0.5 from -4 to 4, which ordinary checks tend to accept. Once the fuzzer's bytes run out, each
// draw gives the lowest value of its range, so this returns 0.0.
double anyDouble(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return pick(in, kSpecialDoubles);
    case 1: {
        // Any 64-bit pattern is a valid double, so this also reaches subnormals and NaNs with
        // unusual payloads; memcpy reinterprets the bits without breaking the aliasing rules.
        uint64_t bits = in.ConsumeIntegral<uint64_t>();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }
    default:
        return static_cast<double>(in.ConsumeIntegralInRange(-8, 8)) * 0.5;
    }
}

double nearly(FuzzedDataProvider& in, double typical)
{
    // Seven draws in eight keep the typical value, so that a call with many inputs still has a
    // fair chance of passing its checks. Exhausted bytes draw 0 and keep it too.
    return in.ConsumeIntegralInRange(0, 7) == 7 ? anyDouble(in) : typical;
}

int32_t anyInt32(FuzzedDataProvider& in)
{
    return in.ConsumeBool() ? pick(in, kSpecialInts) : in.ConsumeIntegral<int32_t>();
}

host::Array anyArray(FuzzedDataProvider& in)
{
    // Either dimension may be 0, so the matrix classes below also come out empty, in shapes such
    // as 0x3 or 4x0. Vectors handed to the matrix builders must hold exactly rows * cols elements.
    const size_t rows = in.ConsumeIntegralInRange<size_t>(0, 4);
    const size_t cols = in.ConsumeIntegralInRange<size_t>(0, 4);
    const size_t n = rows * cols;
    switch (in.ConsumeIntegralInRange(0, 13)) {
    case 0:
        return host::doubleScalar(anyDouble(in));
    case 1:
        return host::doubleMatrix(rows, cols, doubles(in, n));
    case 2:
        return host::complexMatrix(rows, cols, doubles(in, n), doubles(in, n));
    case 3:
        return host::sparseMatrix(rows, cols, doubles(in, n));
    case 4: {
        std::vector<int32_t> v(n);
        for (int32_t& x : v)
            x = anyInt32(in);
        return host::int32Matrix(rows, cols, v);
    }
    case 5: {
        std::vector<float> v(n);
        for (float& x : v)
            x = toFloat(anyDouble(in));
        return host::singleMatrix(rows, cols, v);
    }
    case 6:
        return host::charRow(in.ConsumeRandomLengthString(8));
    case 7: {
        // Filled by index, because the elements of a vector<bool> are proxies that a bool& cannot
        // bind to.
        std::vector<bool> v(n);
        for (size_t k = 0; k < n; ++k)
            v[k] = in.ConsumeBool();
        return host::logicalMatrix(rows, cols, v);
    }
    case 8:
        return host::cellArray(rows % 3, cols % 3);
    case 9:
        return host::structArray(1, 1);
    case 10:
        return host::functionHandle();
    case 11: {
        const size_t big = pick(in, kBigDims);
        return in.ConsumeBool() ? host::emptyDouble(big, 0) : host::emptyDouble(0, big);
    }
    case 12: {
        // The other dimension is 0, so the element list stays empty however large this one is.
        const size_t big = pick(in, kBigDims);
        return in.ConsumeBool() ? host::int32Matrix(big, 0, {}) : host::int32Matrix(0, big, {});
    }
    default:
        return host::doubleRow(doubles(in, in.ConsumeIntegralInRange<size_t>(0, 16)));
    }
}

// Gives the same values in varying class and shape: a double row in 10 draws of 16, a column in 3,
// and one each of int32, single and a three-column matrix. In all of them the values are the first
// n elements, though int32 and single may change them: 2.7 becomes 2 as int32.
host::Array numericTable(FuzzedDataProvider& in, const std::vector<double>& values)
{
    const size_t n = values.size();
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 15: {
        std::vector<int32_t> v(n);
        // The range test comes before the cast because casting a NaN or a value such as 3e9 is
        // undefined; both become INT32_MIN.
        for (size_t k = 0; k < n; ++k)
            v[k] = values[k] >= -2147483648.0 && values[k] <= 2147483647.0 ? static_cast<int32_t>(values[k])
                                                                            : INT32_MIN;
        return host::int32Matrix(1, n, v);
    }
    case 14: {
        std::vector<float> v(n);
        for (size_t k = 0; k < n; ++k)
            v[k] = toFloat(values[k]);
        return host::singleMatrix(n, 1, v);
    }
    case 13: {
        // Three columns, the values first in element order (the first column).
        std::vector<double> v(3 * n, 0.0);
        // Storage goes column by column, so elements 0 to n - 1 are the first column and the other
        // 2n stay 0. Code that takes the element count for n sees three times too many.
        for (size_t k = 0; k < n; ++k)
            v[k] = values[k];
        return host::doubleMatrix(n, 3, v);
    }
    case 10:
    case 11:
    case 12:
        return host::doubleColumn(values);
    default:
        return host::doubleRow(values);
    }
}

host::Array scalar(FuzzedDataProvider& in, double value)
{
    // One draw in 16 ignores the value and passes an array of any class and shape, which need not
    // be a scalar.
    return in.ConsumeIntegralInRange(0, 15) == 15 ? anyArray(in) : host::doubleScalar(value);
}

// Returns false when mxGetScalar throws a std::exception; value is then left as it was, so callers
// must test the result before using it.
bool scalarValue(const mxArray* a, double& value)
{
    try {
        value = mxGetScalar(a);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Does not return, so the checks need no exit path after calling it. The abort is what makes the
// fuzzer report the input as a crash; handlers registered with atexit do not run then.
void violation(const std::string& what, const host::CallResult& r)
{
    std::fprintf(stderr, "\n*** property violated: %s\n    failed=%d id='%s' message='%s'\n", what.c_str(),
                 r.failed ? 1 : 0, r.errorId.c_str(), r.message.c_str());
    for (const host::Warning& w : r.warnings)
        std::fprintf(stderr, "    warning id='%s' text='%s'\n", w.id.c_str(), w.text.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {

// EIF_FUZZ_STATS=1 prints at exit how the calls ended, by identifier, to
// show whether the inputs reach the core.
std::map<std::string, long>* outcomes()
{
    static std::map<std::string, long>* counts = [] {
        const char* v = std::getenv("EIF_FUZZ_STATS");
        if (v == nullptr || std::strcmp(v, "1") != 0)
            return static_cast<std::map<std::string, long>*>(nullptr);
        // Constructed before the handler is registered, and so destroyed after it has run: exit
        // undoes both in reverse order. Registering first would let the handler walk a destroyed
        // map.
        static std::map<std::string, long> table;
        std::atexit([] {
            for (const auto& entry : table)
                std::fprintf(stderr, "%10ld  %s\n", entry.second, entry.first.c_str());
        });
        return &table;
    }();
    return counts;
}

void countOutcome(const host::CallResult& r)
{
    std::map<std::string, long>* table = outcomes();
    if (table == nullptr)
        return;
    std::string key = r.failed ? "failed " + r.errorId : "succeeded";
    // A missing or badInput identifier says little about which check refused the call, so the
    // first 40 characters of the message keep such outcomes apart.
    if (r.failed && (r.errorId.empty() || r.errorId.find(":badInput") != std::string::npos))
        key += " " + r.message.substr(0, 40);
    if (!r.warnings.empty())
        key += " with warning";
    ++(*table)[key];
}

}  // namespace

// The two counts must be taken just before the call, with its inputs already built, and r must
// still hold its outputs. The first broken rule aborts.
void checkCall(const char* plugin, const host::CallResult& r, const std::vector<std::string>& warningIds,
               int arraysBefore, int blocksBefore)
{
    countOutcome(r);
    const std::string prefix = std::string(plugin) + ":";
    if (r.failed) {
        // The prefix ends in a colon, so the identifier of a plug-in whose name merely begins with
        // this one does not match. An identifier shorter than the prefix compares unequal as well.
        if (r.errorId.compare(0, prefix.size(), prefix) != 0)
            violation("a failure without an identifier of " + std::string(plugin), r);
        if (r.message.empty())
            violation("a failure without a message", r);
    } else if (r.reclaimedBlocks != 0) {
        violation("a successful call left working memory to the host", r);
    }
    for (size_t k = 0; k < r.warnings.size(); ++k) {
        const host::Warning& w = r.warnings[k];
        bool known = false;
        for (const std::string& id : warningIds)
            known = known || w.id == id;
        if (!known)
            violation("an unexpected warning", r);
        for (size_t j = 0; j < k; ++j)
            if (r.warnings[j].id == w.id)
                violation("the same warning twice in one call", r);
        if (w.text.empty())
            violation("a warning without a message", r);
    }
    // Only the arrays in the outputs may be added to the count: with 5 live before and two outputs
    // counting 1 each, exactly 7 must be live. Fewer is a violation too, as when the call
    // destroyed an input. A null output counts 0.
    int handed = 0;
    for (const host::Array& a : r.outputs)
        handed += a ? host::arraysIn(a.get()) : 0;
    if (host::liveArrays() != arraysBefore + handed)
        violation("arrays of the call outlive it (live " + std::to_string(host::liveArrays()) + ", expected " +
                      std::to_string(arraysBefore + handed) + ")",
                  r);
    if (host::liveBlocks() != blocksBefore)
        violation("mxMalloc blocks outlive the call", r);
}

// Needs at least one input, or size() - 1 would wrap. The same position can be drawn twice, so
// `most` is an upper bound on the inputs changed.
void replaceSomeInputs(FuzzedDataProvider& in, std::vector<host::Array>& inputs, int most)
{
    const int replacements = in.ConsumeIntegralInRange(0, most);
    for (int k = 0; k < replacements; ++k)
        inputs[in.ConsumeIntegralInRange<size_t>(0, inputs.size() - 1)] = anyArray(in);
}

host::CallResult callAsCaller(FuzzedDataProvider& in, host::MexEntry entry, const char* plugin,
                              std::vector<host::Array>& inputs, int outputs,
                              const std::vector<std::string>& warningIds, int& nlhs)
{
    const int all = static_cast<int>(inputs.size());
    int nrhs = all;
    // One draw in 16 passes too few inputs and one in 16 an extra one; inputs must not be empty,
    // or the range up to all - 1 would be inverted.
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 15:
        nrhs = in.ConsumeIntegralInRange(0, all - 1);
        break;
    case 14:
        // Appended to the caller's vector, which keeps the array alive while the call reads it
        // through a raw pointer; the caller finds it there afterwards.
        inputs.push_back(anyArray(in));
        nrhs = all + 1;
        break;
    default:
        break;
    }
    nlhs = in.ConsumeIntegralInRange(0, outputs + 1);

    std::vector<const mxArray*> passed;
    for (int k = 0; k < nrhs; ++k)
        passed.push_back(inputs[k].get());
    // Counted after the last input is built, so that inputs are part of the baseline and not taken
    // for leaks.
    const int arraysBefore = host::liveArrays();
    const int blocksBefore = host::liveBlocks();
    host::CallResult r = host::callMex(entry, nlhs, passed);
    std::vector<std::string> warnings = warningIds;
    warnings.push_back(std::string(plugin) + ":suspectInput");
    checkCall(plugin, r, warnings, arraysBefore, blocksBefore);
    const std::string prefix = std::string(plugin) + ":";
    // Asking for one output too many must fail. Either identifier will do, because the same call
    // may also be short of inputs and be refused for that first.
    if (nlhs > outputs && !(r.failed && (r.errorId == prefix + "tooManyOutputs" ||
                                         r.errorId == prefix + "notEnoughInputs")))
        violation("a call asking for " + std::to_string(nlhs) + " outputs was not refused", r);
    return r;
}

// To be called once inputs and results have been released; anything the caller still holds would
// count as a leak.
void checkNothingLeft()
{
    if (host::liveArrays() != 0 || host::liveBlocks() != 0) {
        host::CallResult none;
        violation("arrays or blocks left after the caller dropped everything", none);
    }
}

}  // namespace fuzz
