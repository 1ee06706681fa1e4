// Writes golden_network.inc (no argument) and golden_stimulus.inc (argument
// "stimulus"): the rates, the spike record and the final potentials and
// currents of small noisy network runs, as hex floats, worked out from the
// model's definition alone: the polar method over the C library's rand() from
// its default state, the Euler-Maruyama step, the threshold, delayed delivery,
// the record and the rates. The stimulus table adds two runs of the same
// network with a time-varying input per population, one from waveforms and
// one from a table of samples, and the traces they record.
//
// This program includes nothing of the toolkit and calls none of its
// functions, so a regrouping in the core cannot move both sides at once.
// Pending deliveries are kept as a list of due steps, not as the core's ring.
//
// Regenerate (only when the defined results themselves change):
//   cmake --build build --target generate_network_golden
//   build/tests/golden/generate_network_golden > tests/golden/golden_network.inc
//   build/tests/golden/generate_network_golden stimulus > tests/golden/golden_stimulus.inc
// It must run in a fresh process: rand() is never seeded.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Population {
    int size;
    double taurise, tau_m, EL, vth, vre, tauref, mu, sigma, DeltaT, VT;
    int tauDelay;
};

// Values that are not powers of two wherever a regrouping could hide.
const Population kPops[] = {
    {5, 3.3, 10.7, -65.3, -47.1, -63.7, 1.3, 17.9, 4.3, 1.7, -51.9, 3},
    {3, 5.9, 7.9, -66.1, -45.3, -61.1, 0.9, 15.3, 3.1, 1.3, -52.7, 1},
};
const int kNpop = 2;
const int kNtot = 8;
const double kT = 150.7, kTburn = 20.6, kDt = 0.07, kSigmaCommon = 1.9;
const int kNt = 2150, kMaxDelay = 4, kMaxns = 600;

// (target, weight) per presynaptic neuron.
struct Synapse {
    int post;
    double weight;
};
const std::vector<std::vector<Synapse>> kTargets = {
    {{5, 2.3}, {1, 1.1}, {6, 0.7}}, {{2, 1.9}}, {{3, 2.9}, {7, 1.3}}, {{0, 0.9}}, {{4, 3.1}, {5, 1.7}},
    {{0, -2.1}, {2, -3.7}}, {{1, -1.9}, {3, -2.3}, {7, -0.3}}, {{4, -2.7}},
};

double gX2 = 0.0;
int gCall = 0;

double standardDeviate()
{
    if (gCall == 1) {
        gCall = 0;
        return gX2 * 1.0 + 0.0;
    }
    double u1, u2, w;
    do {
        u1 = (static_cast<double>(rand()) / 2147483647.0) * 2 - 1.0;
        u2 = (static_cast<double>(rand()) / 2147483647.0) * 2 - 1.0;
        w = u1 * u1 + u2 * u2;
    } while (w >= 1.0 || w == 0.0);
    const double mult = std::sqrt((std::log(w) * (-2.0)) / w);
    gX2 = u2 * mult;
    gCall = 1;
    return (u1 * mult) * 1.0 + 0.0;
}

// The input of a run: the mV population p receives in step i, at time t.
using InputOf = double (*)(int p, int i, double t);

// Neurons whose traces a run keeps, every so many steps, with or without the
// currents.
struct TraceSpec {
    std::vector<int> neurons;
    int every = 0;
    bool currents = false;
};

struct Outcome {
    std::vector<double> V, Ie, Ii;
    std::vector<int> count;
    std::vector<double> times, ids;
    int ns = 0;
    // One sample after the other, each the neurons in order.
    std::vector<double> traceTimes, traceV, traceIe, traceIi;
};

Outcome run(int Nt, InputOf input, const TraceSpec& traces)
{
    std::vector<int> popOf;
    for (int p = 0; p < kNpop; ++p)
        for (int i = 0; i < kPops[p].size; ++i)
            popOf.push_back(p);
    Outcome out;
    std::vector<double>& V = out.V;
    std::vector<double>& Ie = out.Ie;
    std::vector<double>& Ii = out.Ii;
    V.assign(kNtot, -65.0);
    Ie.assign(kNtot, 0.0);
    Ii.assign(kNtot, 0.0);
    std::vector<double> last(kNtot, -100.0);
    out.count.assign(kNtot, 0);
    std::vector<std::vector<int>> due(kNtot);  // steps at which a delivery is pending
    int& ns = out.ns;
    const double sqrtDt = std::sqrt(kDt);
    const double burn = static_cast<double>(static_cast<int>(kTburn));
    const int L = kMaxDelay + 1;

    for (int i = 1; i <= Nt; ++i) {
        const double gc = standardDeviate();
        const double t = static_cast<double>(i) * kDt;
        const double c = ((gc * kSigmaCommon) * sqrtDt) / kPops[0].tau_m;
        double mu[kNpop];
        for (int p = 0; p < kNpop; ++p) {
            const double u = input != nullptr ? input(p, i, t) : 0.0;
            mu[p] = u == 0.0 ? kPops[p].mu : kPops[p].mu + u;
        }
        for (int l = 0; l < kNtot; ++l) {
            const Population& P = kPops[popOf[l]];
            Ie[l] = Ie[l] - (Ie[l] / kPops[0].taurise) * kDt;
            Ii[l] = Ii[l] - (Ii[l] / kPops[1].taurise) * kDt;
            if (!(t > last[l] + P.tauref))
                continue;
            const double a = V[l] - P.EL;
            const double b = (V[l] - P.VT) / P.DeltaT;
            double s = std::exp(b) * P.DeltaT;
            s = s - a;
            s = s + Ie[l];
            s = s + Ii[l];
            s = s + mu[popOf[l]];
            s = s * kDt;
            const double drift = s / P.tau_m;
            const double g = standardDeviate();
            const double noise = ((P.sigma * g) * sqrtDt) / P.tau_m;
            const double v = ((drift + noise) + c) + V[l];
            V[l] = v > -100.0 ? v : -100.0;
        }
        const bool sample = traces.every > 0 && i % traces.every == 0;
        if (sample && traces.currents)
            for (int m : traces.neurons) {
                out.traceIe.push_back(Ie[m]);
                out.traceIi.push_back(Ii[m]);
            }
        for (int m = 0; m < kNtot; ++m) {
            const Population& P = kPops[popOf[m]];
            if (ns < kMaxns && V[m] > P.vth) {
                V[m] = P.vre;
                const int at = i + P.tauDelay % L;
                bool already = false;
                for (int d : due[m])
                    already = already || d == at;
                if (!already)
                    due[m].push_back(at);
            }
            bool delivered = false;
            for (size_t k = 0; k < due[m].size(); ++k)
                if (due[m][k] == i) {
                    due[m].erase(due[m].begin() + static_cast<long>(k));
                    delivered = true;
                    break;
                }
            if (!delivered)
                continue;
            last[m] = t;
            if (ns < kMaxns) {
                out.times.push_back(t);
                out.ids.push_back(static_cast<double>(m));
            }
            ++ns;
            if (t > burn)
                ++out.count[m];
            std::vector<double>& target = popOf[m] == 0 ? Ie : Ii;
            for (const Synapse& syn : kTargets[m])
                target[syn.post] = target[syn.post] + syn.weight / P.taurise;
        }
        if (sample) {
            out.traceTimes.push_back(t);
            for (int m : traces.neurons)
                out.traceV.push_back(V[m]);
        }
        if (ns >= kMaxns)
            break;
    }
    return out;
}

void printArray(const char* name, const std::vector<double>& values)
{
    std::printf("const double %s[%zu] = {\n", name, values.size());
    for (double v : values)
        std::printf("    %a,\n", v);
    std::printf("};\n");
}

// The tables of one run, each name with the given prefix.
void printOutcome(const char* prefix, const Outcome& out)
{
    const double window = static_cast<double>(static_cast<int>(kT) - static_cast<int>(kTburn));
    char name[96];
    std::printf("const double %sRates[%d] = {\n", prefix, kNtot);
    for (int m = 0; m < kNtot; ++m)
        std::printf("    %a,\n", (static_cast<double>(out.count[m]) * 1000.0) / window);
    std::printf("};\n");
    // The state at the end: a one-rounding change in some step that moves no
    // spike may still show in the last potentials and currents.
    const char* names[] = {"V", "Ie", "Ii"};
    const std::vector<double>* state[] = {&out.V, &out.Ie, &out.Ii};
    for (int a = 0; a < 3; ++a) {
        std::snprintf(name, sizeof name, "%sFinal%s", prefix, names[a]);
        printArray(name, *state[a]);
    }
    std::printf("const int %sSpikes = %d;\n", prefix, out.ns);
    std::printf("// {time, id} of each recorded spike\n");
    std::printf("const double %sRecord[][2] = {\n", prefix);
    for (size_t k = 0; k < out.times.size(); ++k)
        std::printf("    {%a, %a},\n", out.times[k], out.ids[k]);
    std::printf("};\n");
}

// Waveforms per population: a sinusoid, a step and a pulse train, at values
// that are not powers of two; population 1's step has amplitude 0.
const double kSineAmp[] = {3.7, 1.1}, kSineFreq[] = {0.0213, 0.047}, kSinePhase[] = {0.61, -1.3};
const double kStepAmp[] = {2.3, 0.0}, kStepOn[] = {41.3, 5.0}, kStepOff[] = {97.9, HUGE_VAL};
const double kPulseAmp[] = {-1.7, 6.1}, kPulseOn[] = {3.1, 12.7}, kPulseOff[] = {140.9, 131.3},
             kPulseWidth[] = {0.9, 1.9}, kPulsePeriod[] = {11.3, 7.3};

double waveforms(int p, int, double t)
{
    const double sine = kSineAmp[p] * std::sin(((6.283185307179586 * kSineFreq[p]) * t) + kSinePhase[p]);
    const double step = (t >= kStepOn[p] && t < kStepOff[p]) ? kStepAmp[p] : 0.0;
    const bool pulseOn = t >= kPulseOn[p] && t < kPulseOff[p] && std::fmod(t - kPulseOn[p], kPulsePeriod[p]) < kPulseWidth[p];
    const double pulse = pulseOn ? kPulseAmp[p] : 0.0;
    return (sine + step) + pulse;
}

// A table of samples: sample (p, i-1) is 0.37 * (((i * (p + 3)) % 11) - 5),
// a zero in every eleventh step or so.
const int kSampledSteps = 700;
double samples(int p, int i, double)
{
    return 0.37 * static_cast<double>(((i * (p + 3)) % 11) - 5);
}

void printTraces(const char* prefix, const TraceSpec& traces, const Outcome& out)
{
    char name[96];
    std::printf("// Traces of neurons");
    for (int m : traces.neurons)
        std::printf(" %d", m);
    std::printf(" every %d steps; each sample the neurons in order.\n", traces.every);
    std::snprintf(name, sizeof name, "%sTraceTimes", prefix);
    printArray(name, out.traceTimes);
    std::snprintf(name, sizeof name, "%sTraceV", prefix);
    printArray(name, out.traceV);
    if (!traces.currents)
        return;
    std::snprintf(name, sizeof name, "%sTraceIe", prefix);
    printArray(name, out.traceIe);
    std::snprintf(name, sizeof name, "%sTraceIi", prefix);
    printArray(name, out.traceIi);
}

void restartNoise()
{
    srand(1);  // the default state of a process that never seeded rand()
    gCall = 0;
}

void printStimulusTables()
{
    std::printf("// Generated by tests/golden/generate_network_golden.cpp; do not edit.\n");
    std::printf("// Regenerate: build/tests/golden/generate_network_golden stimulus > "
                "tests/golden/golden_stimulus.inc\n");
    std::printf("// The network of golden_network.inc; each run starts from rand()'s default state.\n");
    std::printf("// Run 1: waveforms, %d steps.\n", kNt);
    restartNoise();
    const TraceSpec waveTraces{{7, 0, 3}, 23, true};
    const Outcome wave = run(kNt, waveforms, waveTraces);
    printOutcome("kWaveRun", wave);
    printTraces("kWaveRun", waveTraces, wave);
    std::printf("const int kWaveRunNextRand = %d;\n", rand());
    std::printf("// Run 2: samples, in steps 1 .. kSampleRunSteps.\n");
    std::printf("const int kSampleRunSteps = %d;\n", kSampledSteps);
    restartNoise();
    const TraceSpec sampleTraces{{5}, 10, false};
    const Outcome sampled = run(kSampledSteps, samples, sampleTraces);
    printOutcome("kSampleRun", sampled);
    printTraces("kSampleRun", sampleTraces, sampled);
    std::printf("const int kSampleRunNextRand = %d;\n", rand());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "stimulus") == 0) {
        printStimulusTables();
        return 0;
    }
    const Outcome out = run(kNt, nullptr, TraceSpec{});
    std::printf("// Generated by tests/golden/generate_network_golden.cpp; do not edit.\n");
    std::printf("// Regenerate: build/tests/golden/generate_network_golden > tests/golden/golden_network.inc\n");
    printOutcome("kGoldenNetwork", out);
    std::printf("// The next value of rand() after the run.\n");
    std::printf("const int kGoldenNetworkNextRand = %d;\n", rand());
    return 0;
}
