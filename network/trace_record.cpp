// Samples of chosen neurons' potentials and currents.
#include "trace_record.h"

#include <limits>

#include "network_records.h"

namespace {

// Column of step i, or -1 when i is no sample's step.
inline int64_t sampleColumn(const TraceRecord& r, int32_t i)
{
    // recordsTraces comes first because it rules out every = 0, which would otherwise divide by
    // zero in the remainder.
    if (!recordsTraces(r) || i % r.every != 0)
        return -1;
    // With every = 10, step 10 gives column 0 and step 30 column 2. Step 0 passes the remainder
    // test too, but gives j = -1, which already means no sample.
    const int32_t j = i / r.every - 1;
    return j < r.samples ? j : -1;
}

void copyOf(const double* from, const TraceRecord& r, int64_t column, double* to)
{
    double* out = to + column * r.count;
    for (int32_t k = 0; k < r.count; ++k)
        out[k] = from[r.neurons[k]];
}

void fillNaN(double* a, int64_t n)
{
    for (int64_t k = 0; k < n; ++k)
        a[k] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

int32_t traceSamples(int32_t Nt, int32_t every)
{
    if (every <= 0 || Nt <= 0)
        return 0;
    return Nt / every;
}

void clearTraces(const TraceRecord& r, double dt)
{
    if (!recordsTraces(r))
        return;
    // The product is formed in 64 bits and multiplied by dt once, as the step forms its own time,
    // so both have the same bits.
    for (int32_t j = 0; j < r.samples; ++j)
        r.times[j] = static_cast<double>(static_cast<int64_t>(j + 1) * r.every) * dt;
    const int64_t values = static_cast<int64_t>(r.count) * r.samples;
    fillNaN(r.V, values);
    // Ie alone decides for both currents, here and in noteTraceCurrentsOfStep, so Ii must be set
    // whenever Ie is.
    if (r.Ie != nullptr) {
        fillNaN(r.Ie, values);
        fillNaN(r.Ii, values);
    }
}

void noteTraceCurrentsOfStep(const TraceRecord& r, const NetworkState& state, int32_t i)
{
    const int64_t column = sampleColumn(r, i);
    if (column < 0 || r.Ie == nullptr)
        return;
    copyOf(state.Ie, r, column, r.Ie);
    copyOf(state.Ii, r, column, r.Ii);
}

void noteTraceVoltagesOfStep(const TraceRecord& r, const NetworkState& state, int32_t i)
{
    const int64_t column = sampleColumn(r, i);
    if (column >= 0)
        copyOf(state.V, r, column, r.V);
}
