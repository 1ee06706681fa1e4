// The simulator core with a time-varying input and traces, against the
// golden runs of golden_stimulus.inc (one from waveforms, one from a table
// of samples), bit for bit at several thread counts and in every vector
// build; and inputs that are zero everywhere against golden_network.inc,
// the run without any.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "golden_network_fixture.h"
#include "network.h"
#include "vector_passes.h"

namespace {

#include "golden_network.inc"
#include "golden_stimulus.inc"

// Stricter than ==: 0.0 and -0.0 differ here, while NaNs with the same bits agree.
bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What one golden run left, as golden_stimulus.inc or golden_network.inc
// hold it.
struct Expected {
    const double* rates;
    const double* finalV;
    const double* finalIe;
    const double* finalIi;
    int spikes;
    // Each row holds a spike's time, then its neuron index.
    const double (*record)[2];
    int nextRand;
    // Null when the golden run stored no traces; the trace comparison is then skipped altogether.
    const double* traceTimes = nullptr;
    const double* traceV = nullptr;
    const double* traceIe = nullptr;  // null: no currents traced
    const double* traceIi = nullptr;
};

// The waveforms of generate_network_golden.cpp.
struct GoldenWaveforms {
    double sineAmp[2] = {3.7, 1.1}, sineFreq[2] = {0.0213, 0.047}, sinePhase[2] = {0.61, -1.3};
    // Population 1's step has an infinite end, so it never goes off; its amplitude is 0 in any
    // case.
    double stepAmp[2] = {2.3, 0.0}, stepOn[2] = {41.3, 5.0}, stepOff[2] = {97.9, HUGE_VAL};
    double pulseAmp[2] = {-1.7, 6.1}, pulseOn[2] = {3.1, 12.7}, pulseOff[2] = {140.9, 131.3},
           pulseWidth[2] = {0.9, 1.9}, pulsePeriod[2] = {11.3, 7.3};

    // The table points into this object's arrays, so the object must stay alive through the run.
    StimulusTable table() const
    {
        StimulusTable s;
        s.kind = StimulusKind::waveforms;
        WaveformTable& w = s.waveforms;
        w.sineAmp = sineAmp;
        w.sineFreq = sineFreq;
        w.sinePhase = sinePhase;
        w.stepAmp = stepAmp;
        w.stepOn = stepOn;
        w.stepOff = stepOff;
        w.pulseAmp = pulseAmp;
        w.pulseOn = pulseOn;
        w.pulseOff = pulseOff;
        w.pulseWidth = pulseWidth;
        w.pulsePeriod = pulsePeriod;
        return s;
    }
};

// The samples of generate_network_golden.cpp: entry (p, i-1) is
// 0.37 * (((i * (p + 3)) % 11) - 5).
std::vector<double> goldenSamples(int32_t Nt)
{
    std::vector<double> u;
    // Steps count from 1 and the populations of one step lie side by side, so step i, population p
    // lands at 2 * (i - 1) + p. Step 4, population 0 is entry 6: 12 % 11 = 1, and 0.37 * (1 - 5) =
    // -1.48.
    for (int32_t i = 1; i <= Nt; ++i)
        for (int32_t p = 0; p < 2; ++p)
            u.push_back(0.37 * static_cast<double>(((i * (p + 3)) % 11) - 5));
    return u;
}

// The defaults ask for no neurons and hence no trace values.
struct TraceRequest {
    std::vector<int32_t> neurons;
    int32_t every = 0;
    bool currents = false;
};

// The golden network run with `stimulus` on `threads` threads, tracing as
// asked, held against `expected`.
void expectGoldenRun(GoldenNetwork net, const StimulusTable& stimulus, const TraceRequest& request,
                     int32_t threads, const Expected& expected)
{
    // net is a copy, so the caller's network keeps its thread count. The count is set before the
    // table and the memory are made, since the memory is sized from this config.
    net.config.threads = threads;
    PopulationTable populations = net.table();
    populations.stimulus = stimulus;
    GoldenRunMemory memory(net);
    const int32_t samples = traceSamples(net.config.Nt, request.every);
    // One value per neuron and sample: three neurons over 93 samples take 279 entries.
    const size_t values = request.neurons.size() * static_cast<size_t>(samples);
    std::vector<double> times(static_cast<size_t>(samples)), V(values), Ie(values), Ii(values);
    // A reference, so that the settings below reach the result handed to simulateNetwork.
    TraceRecord& traces = memory.result.traces;
    traces.neurons = request.neurons.data();
    traces.count = static_cast<int32_t>(request.neurons.size());
    traces.every = request.every;
    traces.samples = samples;
    traces.times = times.data();
    traces.V = V.data();
    // Without a request for currents the two pointers keep their defaults, and the vectors made
    // for them stay at zero.
    if (request.currents) {
        traces.Ie = Ie.data();
        traces.Ii = Ii.data();
    }

    srand(1);  // the default state of a process that never seeded rand()
    // A new source for each run, so that nothing it may hold from an earlier run carries over.
    GaussianSource<LibcUniform> source;
    ASSERT_EQ(simulateNetwork(net.config, populations, memory.synapses, source, memory.work, memory.result),
              SimStatus::ok);

    const int32_t n = net.config.Ntot;
    for (int32_t m = 0; m < n; ++m) {
        EXPECT_TRUE(sameDouble(memory.rates[m], expected.rates[m])) << "rate of neuron " << m;
        EXPECT_TRUE(sameDouble(memory.V[m], expected.finalV[m])) << "final V of neuron " << m;
        EXPECT_TRUE(sameDouble(memory.Ie[m], expected.finalIe[m])) << "final Ie of neuron " << m;
        EXPECT_TRUE(sameDouble(memory.Ii[m], expected.finalIi[m])) << "final Ii of neuron " << m;
    }
    // Fatal, because the loop below reads as many spikes as the golden run has. It ends only this
    // function; the caller goes on to its next run.
    ASSERT_EQ(memory.result.record.ns, expected.spikes);
    for (int32_t k = 0; k < expected.spikes; ++k) {
        EXPECT_TRUE(sameDouble(memory.times[k], expected.record[k][0])) << "time of spike " << k;
        EXPECT_TRUE(sameDouble(memory.ids[k], expected.record[k][1])) << "index of spike " << k;
    }
    // Seeded alike, rand() gives the golden next value only if the run left the generator at the
    // same place in its sequence, so this call must follow the run directly, before anything else
    // draws.
    EXPECT_EQ(rand(), expected.nextRand) << "the run drew another number of integers";
    for (int32_t j = 0; j < samples && expected.traceTimes != nullptr; ++j) {
        EXPECT_TRUE(sameDouble(times[j], expected.traceTimes[j])) << "time of sample " << j;
        for (size_t k = 0; k < request.neurons.size(); ++k) {
            // Samples follow one another, each holding the neurons in the order requested: with
            // three neurons, sample 2, row 1 is entry 7.
            const size_t at = static_cast<size_t>(j) * request.neurons.size() + k;
            EXPECT_TRUE(sameDouble(V[at], expected.traceV[at])) << "V of sample " << j << ", row " << k;
            if (expected.traceIe == nullptr)
                continue;
            EXPECT_TRUE(sameDouble(Ie[at], expected.traceIe[at])) << "Ie of sample " << j << ", row " << k;
            EXPECT_TRUE(sameDouble(Ii[at], expected.traceIi[at])) << "Ii of sample " << j << ", row " << k;
        }
    }
}

// check() in every vector build the processor runs, then the build it had.
template <class Check>
void inEveryVectorBuild(Check check)
{
    // The chosen build outlasts a call of selectVectorBuild, so it is remembered here and put back
    // at the end for the tests that follow.
    const VectorBuild before = activeVectorBuild();
    for (VectorBuild build : {VectorBuild::baseline, VectorBuild::avx2, VectorBuild::avx512}) {
        SCOPED_TRACE(vectorBuildName(build));
        // A build the processor cannot run is skipped with a note and does not fail the test.
        if (!selectVectorBuild(build)) {
            std::printf("skipped: this processor does not run the %s build\n", vectorBuildName(build));
            continue;
        }
        check();
    }
    // Reached even after a fatal failure in expectGoldenRun, since that returns only from the
    // helper.
    ASSERT_TRUE(selectVectorBuild(before));
}

// These initialisers go by position, so they must follow the order of Expected's members.
const Expected kWaveRun{kWaveRunRates,     kWaveRunFinalV,     kWaveRunFinalIe, kWaveRunFinalIi, kWaveRunSpikes,
                        kWaveRunRecord,    kWaveRunNextRand,   kWaveRunTraceTimes, kWaveRunTraceV,
                        kWaveRunTraceIe,   kWaveRunTraceIi};
// Stops after traceV, which leaves both current traces null: this run stored potentials only.
const Expected kSampleRun{kSampleRunRates,  kSampleRunFinalV,   kSampleRunFinalIe, kSampleRunFinalIi,
                          kSampleRunSpikes, kSampleRunRecord,   kSampleRunNextRand, kSampleRunTraceTimes,
                          kSampleRunTraceV};
// Stops after nextRand, so traces may be requested against it but their values are not compared.
const Expected kNoInput{kGoldenNetworkRates, kGoldenNetworkFinalV, kGoldenNetworkFinalIe, kGoldenNetworkFinalIi,
                        kGoldenNetworkSpikes, kGoldenNetworkRecord, kGoldenNetworkNextRand};

// One golden run serves all thread counts and builds, so neither may change a bit. The neurons are
// requested out of order, which also checks that the rows follow the request.
TEST(GoldenStimulus, WaveformsAndTracesAtEveryThreadCount)
{
    const GoldenWaveforms waves;
    const TraceRequest request{{7, 0, 3}, 23, true};
    inEveryVectorBuild([&] {
        for (int32_t threads : {1, 2, 3}) {
            SCOPED_TRACE(threads);
            expectGoldenRun(GoldenNetwork(), waves.table(), request, threads, kWaveRun);
        }
    });
}

TEST(GoldenStimulus, SamplesAndTracesAtEveryThreadCount)
{
    GoldenNetwork net;
    // Set before the samples are made, because the table needs two entries for each step of the
    // run.
    net.config.Nt = kSampleRunSteps;
    const std::vector<double> u = goldenSamples(net.config.Nt);
    StimulusTable stimulus;
    stimulus.kind = StimulusKind::samples;
    stimulus.samples = u.data();
    // No currents here, in keeping with kSampleRun, which has none to compare.
    const TraceRequest request{{5}, 10, false};
    inEveryVectorBuild([&] {
        for (int32_t threads : {1, 2, 3}) {
            SCOPED_TRACE(threads);
            expectGoldenRun(net, stimulus, request, threads, kSampleRun);
        }
    });
}

// Zeros of both signs, as samples and as waveforms of zero amplitude, give
// every bit of the run without input; so do traces, which change nothing.
TEST(GoldenStimulus, ZeroInputIsNoInput)
{
    GoldenNetwork net;
    std::vector<double> zeros(static_cast<size_t>(2 * net.config.Nt), 0.0);
    // A stride of 3 over two interleaved populations puts negative zeros in both: entry 0 belongs
    // to population 0, entry 3 to population 1, entry 6 to population 0 again.
    for (size_t k = 0; k < zeros.size(); k += 3)
        zeros[k] = -0.0;
    StimulusTable samples;
    samples.kind = StimulusKind::samples;
    samples.samples = zeros.data();
    GoldenWaveforms silent;
    // Only the amplitudes are cleared; the frequencies, times and widths stay, so the waveforms
    // are still described in full but add nothing.
    for (int p = 0; p < 2; ++p) {
        silent.sineAmp[p] = p == 0 ? 0.0 : -0.0;
        silent.stepAmp[p] = 0.0;
        silent.pulseAmp[p] = -0.0;
    }
    // All eight neurons at the closest spacing, currents included, to give tracing the most chance
    // of disturbing the run.
    const TraceRequest traces{{0, 1, 2, 3, 4, 5, 6, 7}, 1, true};
    for (int32_t threads : {1, 2}) {
        SCOPED_TRACE(threads);
        expectGoldenRun(net, StimulusTable{}, traces, threads, kNoInput);
        // Run without traces, so that the samples are also checked on their own.
        expectGoldenRun(net, samples, TraceRequest{}, threads, kNoInput);
        expectGoldenRun(net, silent.table(), traces, threads, kNoInput);
    }
}

}  // namespace
