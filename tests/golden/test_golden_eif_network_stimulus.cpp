// eif_network on the host layer with 'Input' (waveforms, as a struct) and
// 'Record' against the golden run of golden_stimulus.inc: the rates, the
// spike record and the fourth output's traces bit for bit. One call in a
// process of its own, since the plug-in's generator carries over.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "golden_network_fixture.h"
#include "host.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace {

#include "golden_stimulus.inc"

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

host::Array row(const std::vector<double>& v)
{
    return host::doubleRow(v);
}

template <class T>
std::vector<double> asDoubles(const std::vector<T>& v)
{
    return std::vector<double>(v.begin(), v.end());
}

// The 29 inputs of the golden network.
std::vector<host::Array> goldenInputs(const GoldenNetwork& n)
{
    const SimConfig& c = n.config;
    std::vector<host::Array> in;
    for (double v : {c.T, static_cast<double>(c.Nt), c.Tburn, 2.0, 8.0})
        in.push_back(host::doubleScalar(v));
    in.push_back(row({5, 3}));
    in.push_back(host::doubleScalar(c.dt));
    in.push_back(row(std::vector<double>(8, 0.0)));
    in.push_back(host::doubleMatrix(2, 2));
    in.push_back(host::doubleMatrix(2, 2));
    for (const std::vector<double>* p : {&n.taurise, &n.tau_m, &n.EL, &n.vth, &n.vre, &n.tauref})
        in.push_back(row(*p));
    in.push_back(row(asDoubles(n.wind)));
    in.push_back(row(asDoubles(n.wpost)));
    in.push_back(row(n.wval));
    in.push_back(row(asDoubles(n.pinds)));
    in.push_back(host::doubleScalar(0));
    for (const std::vector<double>* p : {&n.mu, &n.sigma, &n.DeltaT, &n.VT})
        in.push_back(row(*p));
    in.push_back(row(asDoubles(n.tauDelay)));
    for (double v : {static_cast<double>(c.maxDelay), c.sigma_common, static_cast<double>(c.maxns)})
        in.push_back(host::doubleScalar(v));
    return in;
}

// The waveforms of generate_network_golden.cpp; population 1's step has
// amplitude 0 and no step_off (it never goes off).
host::Array goldenWaveforms()
{
    std::vector<std::pair<std::string, host::Array>> fields;
    fields.emplace_back("sine_amp", row({3.7, 1.1}));
    fields.emplace_back("sine_freq", row({0.0213, 0.047}));
    fields.emplace_back("sine_phase", row({0.61, -1.3}));
    fields.emplace_back("step_amp", row({2.3, 0.0}));
    fields.emplace_back("step_on", row({41.3, 5.0}));
    fields.emplace_back("step_off", row({97.9, HUGE_VAL}));
    fields.emplace_back("pulse_amp", row({-1.7, 6.1}));
    fields.emplace_back("pulse_on", row({3.1, 12.7}));
    fields.emplace_back("pulse_off", row({140.9, 131.3}));
    fields.emplace_back("pulse_width", row({0.9, 1.9}));
    fields.emplace_back("pulse_period", row({11.3, 7.3}));
    return host::structWith(std::move(fields));
}

TEST(GoldenEifNetworkStimulus, WaveformsAndTracesThroughTheGateway)
{
    const GoldenNetwork net;
    std::vector<host::Array> in = goldenInputs(net);
    in.push_back(host::charRow("Input"));
    in.push_back(goldenWaveforms());
    in.push_back(host::charRow("Record"));
    std::vector<std::pair<std::string, host::Array>> record;
    record.emplace_back("neurons", row({7, 0, 3}));
    record.emplace_back("every", host::doubleScalar(23));
    record.emplace_back("currents", host::logicalMatrix(1, 1, {true}));
    in.push_back(host::structWith(std::move(record)));
    in.push_back(host::charRow("Threads"));
    in.push_back(host::doubleScalar(2));
    std::vector<const mxArray*> args;
    for (const host::Array& a : in)
        args.push_back(a.get());

    srand(1);  // the default state of a process that never seeded rand()
    const host::CallResult r = host::callMex(mexFunction, 4, args);
    ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
    ASSERT_EQ(r.outputs.size(), 4u);

    const std::vector<double> rates = host::realValues(r.outputs[0].get());
    const std::vector<double> times = host::realValues(r.outputs[1].get());
    const std::vector<double> ids = host::realValues(r.outputs[2].get());
    for (int m = 0; m < 8; ++m)
        EXPECT_TRUE(sameDouble(rates[m], kWaveRunRates[m])) << "rate of neuron " << m;
    for (int k = 0; k < kWaveRunSpikes; ++k) {
        EXPECT_TRUE(sameDouble(times[k], kWaveRunRecord[k][0])) << "time of spike " << k;
        EXPECT_TRUE(sameDouble(ids[k], kWaveRunRecord[k][1])) << "index of spike " << k;
    }
    EXPECT_EQ(times[kWaveRunSpikes], 0.0);

    const mxArray* traces = r.outputs[3].get();
    EXPECT_EQ(host::realValues(host::fieldOf(traces, "neurons")), (std::vector<double>{7, 0, 3}));
    const struct {
        const char* field;
        const double* expected;
        size_t count;
    } parts[] = {
        {"t", kWaveRunTraceTimes, sizeof kWaveRunTraceTimes / sizeof(double)},
        {"V", kWaveRunTraceV, sizeof kWaveRunTraceV / sizeof(double)},
        {"Ie", kWaveRunTraceIe, sizeof kWaveRunTraceIe / sizeof(double)},
        {"Ii", kWaveRunTraceIi, sizeof kWaveRunTraceIi / sizeof(double)},
    };
    for (const auto& part : parts) {
        const mxArray* a = host::fieldOf(traces, part.field);
        ASSERT_NE(a, nullptr) << part.field;
        EXPECT_EQ(mxGetM(a), std::string(part.field) == "t" ? 1u : 3u) << part.field;
        EXPECT_EQ(mxGetN(a), 93u) << part.field;
        const std::vector<double> got = host::realValues(a);
        ASSERT_EQ(got.size(), part.count) << part.field;
        for (size_t k = 0; k < part.count; ++k)
            EXPECT_TRUE(sameDouble(got[k], part.expected[k])) << part.field << " entry " << k;
    }
    // What the call took from the host and did not hand back: the int32
    // copies of wind, wpost, pinds and tauDelay, and no block.
    EXPECT_EQ(r.reclaimedArrays, 4);
    EXPECT_EQ(r.reclaimedBlocks, 0);
}

// Asked for fewer outputs, the gateway destroys the traces itself: the
// host reclaims only what it would without them.
TEST(GoldenEifNetworkStimulus, TracesNotAskedForAreGivenBack)
{
    const GoldenNetwork net;
    std::vector<host::Array> in = goldenInputs(net);
    in.push_back(host::charRow("Record"));
    in.push_back(row({1, 2}));
    std::vector<const mxArray*> args;
    for (const host::Array& a : in)
        args.push_back(a.get());
    for (int outputs : {1, 3}) {
        const host::CallResult r = host::callMex(mexFunction, outputs, args);
        ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
        EXPECT_EQ(r.outputs.size(), static_cast<size_t>(outputs));
        EXPECT_EQ(r.reclaimedArrays, 4);
        EXPECT_EQ(r.reclaimedBlocks, 0);
        EXPECT_EQ(host::liveArrays(), static_cast<int>(in.size()) + outputs);
    }
}

}  // namespace
