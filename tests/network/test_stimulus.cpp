// The time-varying input and the traces: waveform values worked out by hand,
// the samples' layout, a zero that leaves mu's every bit, the step's update
// with the input against the formula, which state each sample holds, the
// samples a run stopped early never reaches, and the same bits on several
// threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "net_fixture.h"

namespace {

// Checks the time-varying input at three levels: one value from waveformInput, one step's input
// added to mu by stepInputs, and whole runs of simulateNetwork read back through a TraceRecord.
// The waveform tables point into a OneWaveform or into local arrays, which have to outlive the
// call that reads them. Each run prepares the fixture's memory first, then sets the trace buffers
// and, where there is a stimulus, muStep. Where a zero's sign, a NaN or the last bit matters, the
// bits are compared, since == takes -0.0 for 0.0 and a NaN as unequal to itself.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const double kInf = std::numeric_limits<double>::infinity();

// One population's waveforms, each kind switched on by its amplitude.
struct OneWaveform {
    double sineAmp = 0, sineFreq = 0, sinePhase = 0;
    // With stepOff and pulseOff infinite by default, a waveform given only its start never goes
    // off.
    double stepAmp = 0, stepOn = 0, stepOff = kInf;
    double pulseAmp = 0, pulseOn = 0, pulseOff = kInf, pulseWidth = 0, pulsePeriod = 1;
    // These flags decide which pointers table() sets: an amplitude changed without its flag stays
    // out of the table.
    bool sine = false, step = false, pulse = false;

    // Copies no values: the table points at this object's members, so the object must live as long
    // as the table is read. A temporary lasts through one full expression, enough for
    // sineOf(...).table() passed straight to waveformInput.
    WaveformTable table() const
    {
        WaveformTable w;
        if (sine) {
            w.sineAmp = &sineAmp;
            w.sineFreq = &sineFreq;
            w.sinePhase = &sinePhase;
        }
        if (step) {
            w.stepAmp = &stepAmp;
            w.stepOn = &stepOn;
            w.stepOff = &stepOff;
        }
        if (pulse) {
            w.pulseAmp = &pulseAmp;
            w.pulseOn = &pulseOn;
            w.pulseOff = &pulseOff;
            w.pulseWidth = &pulseWidth;
            w.pulsePeriod = &pulsePeriod;
        }
        return w;
    }
};

OneWaveform sineOf(double amp, double freq, double phase)
{
    OneWaveform w;
    w.sine = true;
    w.sineAmp = amp;
    w.sineFreq = freq;
    w.sinePhase = phase;
    return w;
}
OneWaveform stepOf(double amp, double on, double off)
{
    OneWaveform w;
    w.step = true;
    w.stepAmp = amp;
    w.stepOn = on;
    w.stepOff = off;
    return w;
}
OneWaveform pulsesOf(double amp, double on, double off, double width, double period)
{
    OneWaveform w;
    w.pulse = true;
    w.pulseAmp = amp;
    w.pulseOn = on;
    w.pulseOff = off;
    w.pulseWidth = width;
    w.pulsePeriod = period;
    return w;
}

TEST(Stimulus, WaveformValuesByHand)
{
    // At t = 1 all three kinds are on: the sine gives 2 * sin(pi/2) = 2, the step has been on
    // since 0, and the pulse runs from 0 to 10 of its period of 20. The amplitudes are exact in
    // binary, so the sum 2.75 is too.
    OneWaveform all = sineOf(2.0, 0.25, 0.0);
    all.step = true;
    all.stepAmp = 0.5;
    all.stepOn = 0.0;
    all.pulse = true;
    all.pulseAmp = 0.25;
    all.pulseWidth = 10.0;
    all.pulsePeriod = 20.0;
    // Intervals include their start and exclude their end: a step from 1 to 2 gives 0.7 at t = 1
    // and 0 at t = 2. Pulses from 1 with width 0.5 and period 2 cover 1 to 1.5, 3 to 3.5 and 5 to
    // 5.5, so 3.25 is inside the second. With the train ending at 5.2, the third is already off at
    // 5.25.
    struct Case {
        const char* what;
        OneWaveform w;
        double t, expected;
    } cases[] = {
        // 2 pi * 0.25 is the double nearest pi/2, whose sine rounds to 1.
        {"sine at its crest", sineOf(2.0, 0.25, 0.0), 1.0, 2.0},
        {"sine at t = 0 with phase pi/2", sineOf(3.0, 7.0, 1.5707963267948966), 0.0, 3.0},
        {"sine of zero frequency", sineOf(1.5, 0.0, 1.5707963267948966), 123.0, 1.5},
        {"step before it is on", stepOf(0.7, 1.0, 2.0), 0.5, 0.0},
        {"step as it comes on", stepOf(0.7, 1.0, 2.0), 1.0, 0.7},
        {"step as it goes off", stepOf(0.7, 1.0, 2.0), 2.0, 0.0},
        {"step that never goes off", stepOf(-0.7, 1.0, kInf), 1e9, -0.7},
        {"step on from the start", stepOf(0.3, -kInf, 5.0), -1e9, 0.3},
        {"first pulse begins", pulsesOf(4.0, 1.0, 6.0, 0.5, 2.0), 1.0, 4.0},
        {"first pulse is over", pulsesOf(4.0, 1.0, 6.0, 0.5, 2.0), 1.5, 0.0},
        {"inside the second pulse", pulsesOf(4.0, 1.0, 6.0, 0.5, 2.0), 3.25, 4.0},
        {"between pulses", pulsesOf(4.0, 1.0, 6.0, 0.5, 2.0), 4.0, 0.0},
        {"a pulse cut by the end of the train", pulsesOf(4.0, 1.0, 5.2, 0.5, 2.0), 5.25, 0.0},
        {"before the train", pulsesOf(4.0, 1.0, 6.0, 0.5, 2.0), 0.75, 0.0},
        {"one pulse (infinite period)", pulsesOf(4.0, 1.0, kInf, 0.5, kInf), 1.25, 4.0},
        {"after the one pulse", pulsesOf(4.0, 1.0, kInf, 0.5, kInf), 3.25, 0.0},
        {"the three summed: (2 + 0.5) + 0.25", all, 1.0, 2.75},
        {"no waveform at all", OneWaveform{}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(sameBits(waveformInput(c.w.table(), 0, c.t), c.expected))
            << waveformInput(c.w.table(), 0, c.t) << " against " << c.expected;
    }
}

// The sine's phase at time t is ((2 pi * freq) * t) + phase, in this order.
TEST(Stimulus, SineArgumentInItsOrder)
{
    const double amp = 1.3, freq = 0.0173, phase = -0.41, t = 987.65;
    // Floating-point products depend on their grouping, so multiplying freq by t first could
    // change the last bit; the parentheses fix the order that the bit comparison holds the code
    // to.
    const double expected = amp * std::sin(((6.283185307179586 * freq) * t) + phase);
    EXPECT_TRUE(sameBits(waveformInput(sineOf(amp, freq, phase).table(), 0, t), expected));
}

TEST(Stimulus, SamplesAreColumnsOfSteps)
{
    // Npop = 3, Nt = 2: column i-1 is step i's.
    const double samples[] = {1.0, 2.0, 3.0, 10.0, 20.0, 30.0};
    const double mu[] = {0.5, 0.25, 0.125};
    StimulusTable s;
    s.kind = StimulusKind::samples;
    s.samples = samples;
    double muStep[3];
    // Step 2 with three populations starts at samples[(2 - 1) * 3], so population 0 gets 10 + 0.5.
    // The time 99 plays no part in the values expected of samples.
    stepInputs(s, mu, 3, 2, 99.0, muStep);
    EXPECT_EQ(muStep[0], 10.5);
    EXPECT_EQ(muStep[1], 20.25);
    EXPECT_EQ(muStep[2], 30.125);
    stepInputs(s, mu, 3, 1, 99.0, muStep);
    EXPECT_EQ(muStep[2], 3.125);
}

// -0.0 + 0.0 is +0.0: a zero input must leave mu as it is instead.
TEST(Stimulus, AZeroOfEitherSignLeavesMuBitForBit)
{
    // Only the first entry would change under a plain addition, and only for an input of +0.0. The
    // NaN is there because it must come through with its payload, which == could not confirm.
    const double mu[] = {-0.0, 0.0, -3.5, std::numeric_limits<double>::quiet_NaN()};
    for (double zero : {0.0, -0.0}) {
        const double samples[] = {zero, zero, zero, zero};
        StimulusTable s;
        s.kind = StimulusKind::samples;
        s.samples = samples;
        double muStep[4];
        stepInputs(s, mu, 4, 1, 0.5, muStep);
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(sameBits(muStep[p], mu[p])) << "population " << p << ", zero " << zero;
    }
}

// One neuron without noise and with the exponential underflowing to 0:
// each step adds ((((0 * DeltaT) - (V - EL)) + Ie + Ii + (mu + u)) * dt) / tau_m.
NetFixture quietNeuron()
{
    NetFixture net;
    PopulationParams p;
    p.mu = 2.0;
    // With VT this far above the potential the exponential term comes out as 0, and with vth out
    // of reach no spike or reset interrupts the hand calculation.
    p.VT = 1000.0;
    p.vth = 1000.0;
    net.addPopulation(p, 1);
    net.setSynapses({{}});
    net.config.dt = 0.5;
    net.config.Nt = 4;
    return net;
}

TEST(Stimulus, TheStepAddsTheInputToMu)
{
    NetFixture net = quietNeuron();
    // One population, so each entry is one step's sample. The third takes the path for a zero
    // input; 0.37 is inexact in binary, so the order of the additions can show in the result.
    const std::vector<double> u = {3.0, -1.0, 0.0, 0.37};
    std::vector<double> V(4), times(4);
    const int32_t neuron = 0;
    net.prepareMemory();
    PopulationTable populations = net.table();
    populations.stimulus.kind = StimulusKind::samples;
    populations.stimulus.samples = u.data();
    double muStep[1];
    net.work.muStep = muStep;
    // One neuron sampled at every step, four samples in all. The null pointers leave Ie and Ii
    // unrecorded; the run must accept that.
    net.result.traces = TraceRecord{&neuron, 1, 1, 4, times.data(), V.data(), nullptr, nullptr};
    GaussianSource<ScriptedUniform> source = scriptedSource(acceptingScript());
    const SynapseTable syn = net.synapses();
    ASSERT_EQ(simulateNetwork(net.config, populations, syn, source, net.work, net.result), SimStatus::ok);
    double v = -65.0;
    for (int i = 0; i < 4; ++i) {
        const double mu = u[i] == 0.0 ? 2.0 : 2.0 + u[i];
        // The sum is built one operation at a time, in the order of the formula, because EXPECT_EQ
        // below allows no rounding difference.
        double s = 0.0 * 1.0;
        s = s - (v - -65.0);
        s = s + 0.0;
        s = s + 0.0;
        s = s + mu;
        s = s * 0.5;
        const double drift = s / 10.0;
        v = ((drift + 0.0) + 0.0) + v;
        EXPECT_EQ(V[i], v) << "step " << i + 1;
        EXPECT_EQ(times[i], (i + 1) * 0.5);
    }
    // An anchor that doesn't depend on the loop above: (0 + 2 + 3) * 0.5 / 10 = 0.25, added to
    // -65.
    EXPECT_EQ(V[0], -64.75);
}

// Neuron 0 crosses in step 1 (mu lifts it far above vth) and delivers at
// once to neuron 1: the sample of step 1 holds 0's reset potential and 1's
// current before the delivery; that of step 2 the delivery, decayed once.
TEST(Stimulus, SamplesHoldTheResetAndTheCurrentsTheUpdateUsed)
{
    NetFixture net;
    PopulationParams fires;
    // With tau_m = 1 one step adds about 100 * 0.5 / 1 = 50, enough to carry the potential from
    // around -65 past vth at -50.
    fires.tau_m = 1.0;
    fires.mu = 100.0;
    fires.vth = -50.0;
    fires.vre = -61.0;
    // The refractory time of 100 far exceeds the run's 3 * 0.5 = 1.5, so neuron 0 stays at vre
    // after its one spike and delivers nothing more.
    fires.tauref = 100.0;
    fires.VT = 1000.0;
    net.addPopulation(fires, 1);
    PopulationParams quiet;
    quiet.VT = 1000.0;
    quiet.vth = 1000.0;
    net.addPopulation(quiet, 1);
    net.setSynapses({{{1, 3.0}}, {}});
    net.config.dt = 0.5;
    net.config.Nt = 3;
    net.prepareMemory();
    const std::vector<int32_t> neurons = {0, 1};
    std::vector<double> times(3), V(6), Ie(6), Ii(6);
    // Each sample holds its neurons side by side: value k of sample j is at j * 2 + k. Index 1 is
    // therefore neuron 1 in step 1, index 2 neuron 0 in step 2 and index 3 neuron 1 in step 2.
    net.result.traces = TraceRecord{neurons.data(), 2, 1, 3, times.data(), V.data(), Ie.data(), Ii.data()};
    GaussianSource<ScriptedUniform> source = scriptedSource(acceptingScript());
    const PopulationTable populations = net.table();
    const SynapseTable syn = net.synapses();
    ASSERT_EQ(simulateNetwork(net.config, populations, syn, source, net.work, net.result), SimStatus::ok);
    EXPECT_EQ(V[0], -61.0) << "neuron 0 after its reset in step 1";
    EXPECT_EQ(Ie[1], 0.0) << "neuron 1 in step 1: the delivery comes after the update";
    // The weight 3 arrives divided by the time constant 2, as 1.5. One decay step takes off (1.5 /
    // 2) * 0.5 = 0.375 and leaves 1.125. Ii stays 0 because a positive weight goes to Ie.
    const double delivered = 3.0 / 2.0;
    EXPECT_EQ(Ie[3], delivered - (delivered / 2.0) * 0.5) << "neuron 1 in step 2";
    EXPECT_EQ(Ii[3], 0.0);
    EXPECT_EQ(V[2], -61.0) << "neuron 0 held in step 2";
}

// A run the spike record stops in step 1: the later samples stay NaN, with
// their times filled.
TEST(Stimulus, SamplesARunNeverReachesStayNaN)
{
    NetFixture net;
    net.addPopulation(everyStepSpiker(), 2);
    net.setSynapses({{}, {}});
    net.config.Nt = 10;
    // Both neurons spike in step 1 but the record has room for one spike, so the run stops before
    // step 2, the first that would be sampled. The status is still ok; capacityReached tells of
    // the early stop.
    net.config.maxns = 1;
    net.prepareMemory();
    const std::vector<int32_t> neurons = {1};
    // Filled with 7 beforehand, so the NaNs and the times found afterwards must have been written
    // by the run.
    std::vector<double> times(5, 7.0), V(5, 7.0);
    net.result.traces = TraceRecord{neurons.data(), 1, 2, traceSamples(10, 2), times.data(), V.data(), nullptr, nullptr};
    GaussianSource<ScriptedUniform> source = scriptedSource(acceptingScript());
    const PopulationTable populations = net.table();
    const SynapseTable syn = net.synapses();
    ASSERT_EQ(simulateNetwork(net.config, populations, syn, source, net.work, net.result), SimStatus::ok);
    ASSERT_TRUE(net.result.capacityReached);
    for (int j = 0; j < 5; ++j) {
        EXPECT_TRUE(std::isnan(V[j])) << "sample " << j;
        EXPECT_EQ(times[j], 2.0 * (j + 1));
    }
}

TEST(Stimulus, SampleCounts)
{
    // Steps 3, 6 and 9 are sampled; the count is the quotient rounded down. A run without steps or
    // an interval of 0 gives no samples.
    EXPECT_EQ(traceSamples(10, 3), 3);
    EXPECT_EQ(traceSamples(10, 10), 1);
    EXPECT_EQ(traceSamples(10, 11), 0);
    EXPECT_EQ(traceSamples(0, 1), 0);
    EXPECT_EQ(traceSamples(-5, 1), 0);
    EXPECT_EQ(traceSamples(10, 0), 0);
    EXPECT_EQ(traceSamples(2147483647, 1), 2147483647);
}

// A noisy coupled network of several populations with waveforms and traces:
// the same bits on one thread and on several.
TEST(Stimulus, TheSameBitsOnSeveralThreads)
{
    NetFixture net;
    PopulationParams e;
    e.mu = 12.0;
    e.sigma = 4.0;
    e.vth = -48.0;
    e.VT = -52.0;
    e.tauDelay = 2;
    PopulationParams i = e;
    i.mu = 10.0;
    i.tauDelay = 1;
    net.addPopulation(e, 900);
    net.addPopulation(i, 700);
    // Every neuron has five targets spread over both populations; the first 900 excite and the
    // other 700 inhibit, so spikes cross between whatever ranges the threads work on.
    std::vector<std::vector<std::pair<int32_t, double>>> targets(1600);
    for (int32_t m = 0; m < 1600; ++m)
        for (int32_t k = 1; k <= 5; ++k)
            targets[m].push_back({(m * 7 + k * 131) % 1600, m < 900 ? 0.8 : -1.1});
    net.setSynapses(targets);
    net.config.Nt = 400;
    net.config.dt = 0.1;
    net.config.maxDelay = 3;
    net.config.sigma_common = 1.0;
    net.config.maxns = 100000;
    // One entry per population. The pulse pointers are left unset, so only the sine and the step
    // drive this run.
    const double amp[] = {4.0, 2.0}, freq[] = {0.05, 0.11}, phase[] = {0.3, 2.0};
    const double stepAmp[] = {1.5, -2.5}, on[] = {10.0, 20.0}, off[] = {30.0, kInf};
    StimulusTable stimulus;
    stimulus.kind = StimulusKind::waveforms;
    stimulus.waveforms.sineAmp = amp;
    stimulus.waveforms.sineFreq = freq;
    stimulus.waveforms.sinePhase = phase;
    stimulus.waveforms.stepAmp = stepAmp;
    stimulus.waveforms.stepOn = on;
    stimulus.waveforms.stepOff = off;
    // Out of order on purpose of coverage: the first and last neuron and both sides of the
    // population border at 900.
    const std::vector<int32_t> neurons = {1599, 0, 899, 900, 5};
    const int32_t samples = traceSamples(net.config.Nt, 3);
    std::vector<double> reference;
    for (int32_t threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        net.config.threads = threads;
        net.prepareMemory();
        PopulationTable populations = net.table();
        populations.stimulus = stimulus;
        double muStep[2];
        net.work.muStep = muStep;
        // One block for all traces: 133 times, then V, Ie and Ii with 133 * 5 = 665 values each,
        // starting at 133, 798 and 1463 and ending at 2128.
        std::vector<double> out(static_cast<size_t>(samples) * (1 + 3 * neurons.size()));
        double* times = out.data();
        double* V = times + samples;
        double* Ie = V + samples * neurons.size();
        double* Ii = Ie + samples * neurons.size();
        net.result.traces = TraceRecord{neurons.data(), 5, 3, samples, times, V, Ie, Ii};
        // Reseeded on each pass, with a new source, so that every thread count starts from the
        // same random sequence.
        srand(77);
        GaussianSource<LibcUniform> source;
        const SynapseTable syn = net.synapses();
        ASSERT_EQ(simulateNetwork(net.config, populations, syn, source, net.work, net.result), SimStatus::ok);
        // Growing out may move its storage and leave the trace pointers dangling, so the final
        // state is appended only after the run; the next pass sets new pointers.
        for (double* a : {net.V.data(), net.Ie.data(), net.Ii.data(), net.times.data()})
            out.insert(out.end(), a, a + 1600);
        out.push_back(net.result.record.ns);
        if (threads == 1) {
            reference = out;
            // A nearly silent network would make the comparison say little about the delivery of
            // spikes.
            EXPECT_GT(net.result.record.ns, 100);
            continue;
        }
        ASSERT_EQ(out.size(), reference.size());
        EXPECT_EQ(std::memcmp(out.data(), reference.data(), out.size() * sizeof(double)), 0);
    }
}

}  // namespace
