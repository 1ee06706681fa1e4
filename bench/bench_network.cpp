// Cost of the simulator core per neuron-step: the batched step (in the build
// the processor's best, and in each build forced), the step one neuron at a
// time (per_neuron_step.h), and the floor of what a free neuron-step cannot avoid, one
// exp() and one Gaussian deviate.
//
// Every figure is single-threaded (one core). Each network's fixture is made
// once and shared by its variants, so that with repetitions interleaved
// (scripts/bench.sh) every round times all of them side by side. Counters:
//   sec_per_neuron_step  wall time of a run divided by Ntot*Nt (shown in s;
//                        scripts/bench.sh prints it in ns)
//   rate_Hz              mean firing rate of the run, to show the regime
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cores_to_use.h"
#include "exp_log_choice.h"
#include "rng/deviate_block.h"
#include "rng/randn.h"
#include "rng/seeded_uniform.h"
#include "network.h"
#include "per_neuron_step.h"
#include "vector_passes.h"

namespace {

// Typical EIF neuron in ms and mV (the example of the plug-in's help text).
const double kTauM = 10.0;
const double kEL = -65.0;
const double kMu = 12.0;
const double kVT = -50.0;
const double kDeltaT = 2.0;
const double kVth = -30.0;
const double kVre = -65.0;
const double kTauref = 2.0;
const double kSigma = 4.0 * std::sqrt(2.0 * kTauM);  // 4 mV on the simulator's scale
const double kDt = 0.1;

struct Population {
    int32_t size;
    double mu;
    int32_t delay;  // steps
};

// Every array a run reads or writes, made once outside the timed loop.
struct NetworkFixture {
    SimConfig config;
    std::vector<double> taurise, tau_m, EL, vth, vre, tauref, mu_vec, sigma_vec, DeltaT, VT;
    std::vector<int32_t> tauDelay, pinds;
    std::vector<int32_t> wind, wpost;
    std::vector<double> wval;
    std::vector<double> V, lastSpike, Ie, Ii, rates, times, ids;
    std::vector<int32_t> pop, count, flags;
    PopulationTable populations;
    SynapseTable synapses;
    SimWorkspace work;
    SimResult result;
};

void setPopulations(NetworkFixture& f, const std::vector<Population>& pops)
{
    f.pinds.assign(1, 0);
    for (const Population& p : pops) {
        f.taurise.push_back(5.0);
        f.tau_m.push_back(kTauM);
        f.EL.push_back(kEL);
        f.vth.push_back(kVth);
        f.vre.push_back(kVre);
        f.tauref.push_back(kTauref);
        f.mu_vec.push_back(p.mu);
        f.sigma_vec.push_back(kSigma);
        f.DeltaT.push_back(kDeltaT);
        f.VT.push_back(kVT);
        f.tauDelay.push_back(p.delay);
        f.pinds.push_back(f.pinds.back() + p.size);
    }
    // taurise holds at least two entries: entry 1 decays Ii for every neuron.
    while (f.taurise.size() < 2)
        f.taurise.push_back(5.0);
}

// No synapses: every neuron's table is its one padding entry, never delivered.
void setNoSynapses(NetworkFixture& f)
{
    const int32_t Ntot = f.pinds.back();
    f.wind.resize(static_cast<size_t>(Ntot) + 1);
    for (int32_t m = 0; m <= Ntot; ++m)
        f.wind[m] = m;
    f.wpost.assign(static_cast<size_t>(Ntot), 0);
    f.wval.assign(static_cast<size_t>(Ntot), 0.0);
}

// Each ordered pair connected with probability p, weight J[post pop][pre pop];
// each neuron's entries end with one padding entry that is never delivered.
void setRandomSynapses(NetworkFixture& f, double p, const double J[2][2])
{
    const int32_t Ntot = f.pinds.back();
    std::mt19937 engine(12345);
    std::bernoulli_distribution connect(p);
    auto popOf = [&](int32_t l) { return l < f.pinds[1] ? 0 : 1; };
    f.wind.clear();
    for (int32_t m = 0; m < Ntot; ++m) {
        f.wind.push_back(static_cast<int32_t>(f.wpost.size()));
        for (int32_t l = 0; l < Ntot; ++l) {
            if (l != m && connect(engine)) {
                f.wpost.push_back(l);
                f.wval.push_back(J[popOf(l)][popOf(m)]);
            }
        }
        f.wpost.push_back(0);
        f.wval.push_back(0.0);
    }
    f.wind.push_back(static_cast<int32_t>(f.wpost.size()));
}

void finishFixture(NetworkFixture& f, int32_t Nt, int32_t maxDelay, int32_t maxns)
{
    const int32_t Ntot = f.pinds.back();
    SimConfig& c = f.config;
    c.Nt = Nt;
    c.dt = kDt;
    c.T = Nt * kDt;
    c.Tburn = 0.0;
    c.Npop = static_cast<int32_t>(f.tauDelay.size());
    c.Ntot = Ntot;
    c.maxDelay = maxDelay;
    c.sigma_common = 0.0;
    c.maxns = maxns;

    PopulationTable& t = f.populations;
    t.taurise = f.taurise.data();
    t.tauriseCount = static_cast<int32_t>(f.taurise.size());
    t.tau_m = f.tau_m.data();
    t.EL = f.EL.data();
    t.vth = f.vth.data();
    t.vre = f.vre.data();
    t.tauref = f.tauref.data();
    t.mu_vec = f.mu_vec.data();
    t.sigma_vec = f.sigma_vec.data();
    t.DeltaT = f.DeltaT.data();
    t.VT = f.VT.data();
    t.tauDelay = f.tauDelay.data();
    t.pinds = f.pinds.data();

    f.synapses.wind = f.wind.data();
    f.synapses.wpost = f.wpost.data();
    f.synapses.wval = f.wval.data();

    const size_t n = static_cast<size_t>(Ntot);
    f.V.resize(n);
    f.lastSpike.resize(n);
    f.Ie.resize(n);
    f.Ii.resize(n);
    f.pop.resize(n);
    f.count.resize(n);
    f.flags.resize(static_cast<size_t>(networkFlagCount(c)));
    f.rates.resize(n);
    f.times.resize(static_cast<size_t>(maxns));
    f.ids.resize(static_cast<size_t>(maxns));
    f.work.state = NetworkState{f.V.data(), f.lastSpike.data(), f.pop.data(),
                                f.Ie.data(),  f.Ii.data(),        f.count.data()};
    f.work.flags = f.flags.data();
    f.result.rates = f.rates.data();
    f.result.record.times = f.times.data();
    f.result.record.ids = f.ids.data();
}

double meanRate(const NetworkFixture& f)
{
    double sum = 0.0;
    for (double r : f.rates)
        sum += r;
    return f.rates.empty() ? 0.0 : sum / static_cast<double>(f.rates.size());
}

void setCounters(benchmark::State& state, const NetworkFixture& f)
{
    const double neuronSteps = static_cast<double>(f.config.Ntot) * f.config.Nt;
    state.counters["sec_per_neuron_step"] = benchmark::Counter(
        neuronSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rate_Hz"] = meanRate(f);
    state.counters["synapses"] = static_cast<double>(f.wpost.size() - static_cast<size_t>(f.config.Ntot));
}

// ---- the networks ------------------------------------------------------------

// Uncoupled population of Ntot neurons.
std::unique_ptr<NetworkFixture> uncoupled(int32_t Ntot, int32_t Nt)
{
    auto f = std::make_unique<NetworkFixture>();
    setPopulations(*f, {{Ntot, kMu, 0}});
    setNoSynapses(*f);
    finishFixture(*f, Nt, 0, 1 << 20);
    return f;
}

// Sparse E/I network: 80% excitatory, 20% inhibitory, 5% connectivity,
// delays of 10 (E) and 5 (I) steps; mu sets the regime.
std::unique_ptr<NetworkFixture> excitatoryInhibitory(int32_t Ntot, int32_t Nt, double mu, const double J0[2][2],
                                                     double scale)
{
    const double J[2][2] = {{J0[0][0] * scale, J0[0][1] * scale}, {J0[1][0] * scale, J0[1][1] * scale}};
    auto f = std::make_unique<NetworkFixture>();
    const int32_t nE = Ntot * 4 / 5;
    setPopulations(*f, {{nE, mu, 10}, {Ntot - nE, mu, 5}});
    setRandomSynapses(*f, 0.05, J);
    finishFixture(*f, Nt, 20, 1 << 20);
    return f;
}

struct NetworkCase {
    const char* name;
    int32_t Ntot;
    int32_t Nt;
    bool coupled;
    double mu;
    double weightScale;  // of kBenchJ
};

// The bench E/I network (4000 neurons, about 160 E and 40 I inputs per
// neuron) and the 10^4-neuron one (400 E and 100 I inputs, the weights
// scaled so that the mean input stays, mu raised to about 5 spikes/s), dt
// 0.1 ms.
const double kBenchJ[2][2] = {{12.0, -45.0}, {25.0, -45.0}};  // mV ms, [post][pre]
const NetworkCase kNetworks[] = {
    {"Uncoupled_1k", 1000, 10000, false, kMu, 1.0},
    {"Uncoupled_10k", 10000, 1000, false, kMu, 1.0},
    {"Uncoupled_100k", 100000, 400, false, kMu, 1.0},
    {"Uncoupled_1M", 1000000, 40, false, kMu, 1.0},
    {"BenchEI_4000", 4000, 2500, true, kMu, 1.0},
    {"EI_10k", 10000, 1000, true, 17.0, 0.4},
};

NetworkFixture& fixture(const NetworkCase& c)
{
    static std::map<std::string, std::unique_ptr<NetworkFixture>> made;
    std::unique_ptr<NetworkFixture>& f = made[c.name];
    if (!f)
        f = c.coupled ? excitatoryInhibitory(c.Ntot, c.Nt, c.mu, kBenchJ, c.weightScale) : uncoupled(c.Ntot, c.Nt);
    return *f;
}

// ---- the variants ------------------------------------------------------------

void runPerNeuron(benchmark::State& state, const NetworkCase* c)
{
    NetworkFixture& f = fixture(*c);
    GaussianSource<per_neuron::RandPerWord> source;
    for (auto _ : state) {
        per_neuron::simulateNetwork(f.config, f.populations, f.synapses, source, f.work, f.result);
        if (f.result.capacityReached) {
            state.SkipWithError("the spike record filled up");
            return;
        }
        benchmark::DoNotOptimize(f.rates.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, f);
}

// The stream a run draws on: the plug-in's own rand(), or the private
// stream of the option 'Seed'.
void startStream(GaussianSource<LibcUniform>&)
{
}
void startStream(GaussianSource<SeededUniform>& source)
{
    source = seededSource(1);
}

// build < 0: the processor's best, as the plug-in chooses it; threads as
// the option 'Threads' gives them; libraryCalls: exp and log one value at a
// time from the C library, as EIF_LIBM_CALLS=1 makes the plug-in do.
template <class Uniform>
void runBatched(benchmark::State& state, const NetworkCase* c, int build, int threads, bool libraryCalls)
{
    NetworkFixture& f = fixture(*c);
    f.config.threads = threads;
    const VectorBuild chosen = build < 0 ? bestVectorBuild() : static_cast<VectorBuild>(build);
    if (libraryCalls)
        setenv(kLibraryCallsVariable, "1", 1);
    const bool selected = selectVectorBuild(chosen);
    unsetenv(kLibraryCallsVariable);
    if (!selected) {
        state.SkipWithError("this processor does not run that build");
        return;
    }
    GaussianSource<Uniform> source;
    startStream(source);
    for (auto _ : state) {
        const SimStatus status = simulateNetwork(f.config, f.populations, f.synapses, source, f.work, f.result);
        if (status != SimStatus::ok || f.result.capacityReached) {
            state.SkipWithError("run failed or the spike record filled up");
            return;
        }
        benchmark::DoNotOptimize(f.rates.data());
        benchmark::ClobberMemory();
    }
    selectVectorBuild(bestVectorBuild());
    setCounters(state, f);
    f.config.threads = 1;
}

// The batched step on one thread with the options 'Input' and 'Record' at
// work: a sine per population, and 100 neurons' potentials and currents
// every 10 steps; side by side with /batched, their cost.
void runBatchedWithStimulus(benchmark::State& state, const NetworkCase* c)
{
    NetworkFixture& f = fixture(*c);
    const size_t Npop = f.mu_vec.size();
    std::vector<double> amp(Npop, 1.0), freq(Npop, 0.01), phase(Npop, 0.5), muStep(Npop);
    std::vector<int32_t> neurons(100);
    for (size_t k = 0; k < neurons.size(); ++k)
        neurons[k] = static_cast<int32_t>(k * static_cast<size_t>(f.config.Ntot) / neurons.size());
    const int32_t every = 10, samples = traceSamples(f.config.Nt, every);
    std::vector<double> times(static_cast<size_t>(samples)), traces(3 * neurons.size() * times.size());
    PopulationTable populations = f.populations;
    populations.stimulus.kind = StimulusKind::waveforms;
    populations.stimulus.waveforms.sineAmp = amp.data();
    populations.stimulus.waveforms.sineFreq = freq.data();
    populations.stimulus.waveforms.sinePhase = phase.data();
    SimWorkspace work = f.work;
    work.muStep = muStep.data();
    SimResult result = f.result;
    const size_t block = neurons.size() * times.size();
    result.traces = TraceRecord{neurons.data(), 100, every, samples, times.data(), traces.data(),
                                traces.data() + block, traces.data() + 2 * block};
    GaussianSource<LibcUniform> source;
    for (auto _ : state) {
        const SimStatus status = simulateNetwork(f.config, populations, f.synapses, source, work, result);
        if (status != SimStatus::ok || result.capacityReached) {
            state.SkipWithError("run failed or the spike record filled up");
            return;
        }
        benchmark::DoNotOptimize(traces.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, f);
}

// The floor: per neuron-step one exp() of the EIF term and one deviate, the
// deviates drawn in blocks of a few hundred on rand()'s words drawn inline,
// as the batched step draws them. No decay, no update, no spike pass.
// FloorExp::none: the deviate alone; library: exp one value at a time from
// the C library; lanes: exp as the batched step takes it.
enum class FloorExp { none, library, lanes };
void runFloor(benchmark::State& state, const NetworkCase* c, FloorExp withExp)
{
    const int32_t Ntot = c->Ntot;
    const int32_t Nt = c->Nt;
    const int32_t block = 256;
    std::vector<double> V(static_cast<size_t>(Ntot), kEL);
    std::vector<double> g(static_cast<size_t>(block));
    std::vector<double> e(static_cast<size_t>(block));
    DeviateScratch scratch;
    GaussianSource<LibcUniform> source;
    for (auto _ : state) {
        beginUniformSession(source.uniform);
        for (int32_t i = 0; i < Nt; ++i) {
            for (int32_t l0 = 0; l0 < Ntot; l0 += block) {
                const int32_t n = Ntot - l0 < block ? Ntot - l0 : block;
                drawStandardDeviates(source, g.data(), n, scratch);
                double* v = V.data() + l0;
                if (withExp == FloorExp::library) {
                    for (int32_t j = 0; j < n; ++j)
                        v[j] = kEL + (std::exp((v[j] - kVT) / kDeltaT) + g[j]);
                } else if (withExp == FloorExp::lanes) {
                    for (int32_t j = 0; j < n; ++j)
                        e[j] = (v[j] - kVT) / kDeltaT;
                    exponentials(e.data(), n, e.data());
                    for (int32_t j = 0; j < n; ++j)
                        v[j] = kEL + (e[j] + g[j]);
                } else {
                    for (int32_t j = 0; j < n; ++j)
                        v[j] = kEL + g[j];
                }
            }
        }
        endUniformSession(source.uniform);
        benchmark::DoNotOptimize(V.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_neuron_step"] =
        benchmark::Counter(static_cast<double>(Ntot) * Nt,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The bare word: rand() itself, and a word drawn inline in blocks.
void BM_Word_rand(benchmark::State& state)
{
    const int64_t draws = 10000000;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int64_t k = 0; k < draws; ++k)
            sum ^= static_cast<int32_t>(rand());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sec_per_draw"] = benchmark::Counter(
        static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Word_rand)->Unit(benchmark::kMillisecond);

void BM_Word_inline(benchmark::State& state)
{
    const int64_t draws = 10000000;
    const int32_t block = 512;
    std::vector<int32_t> words(static_cast<size_t>(block));
    LibcUniform uniform;
    for (auto _ : state) {
        beginUniformSession(uniform);
        int32_t sum = 0;
        for (int64_t k = 0; k < draws; k += block) {
            drawUniformBlock(uniform, words.data(), block);
            for (int32_t w : words)
                sum ^= w;
        }
        endUniformSession(uniform);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sec_per_draw"] = benchmark::Counter(
        static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Word_inline)->Unit(benchmark::kMillisecond);

const char* const kBuildNames[] = {"baseline", "avx2", "avx512"};

int registerAll()
{
    for (const NetworkCase& c : kNetworks) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark((name + "/per_neuron").c_str(), runPerNeuron, &c)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/batched").c_str(), runBatched<LibcUniform>, &c, -1, 1, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/batched_input_record").c_str(), runBatchedWithStimulus, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/batched_libm_calls").c_str(), runBatched<LibcUniform>, &c, -1, 1, true)
            ->Unit(benchmark::kMillisecond);
        for (int b = 0; b < 3; ++b) {
            benchmark::RegisterBenchmark((name + "/batched_" + kBuildNames[b]).c_str(), runBatched<LibcUniform>, &c, b, 1, false)
                ->Unit(benchmark::kMillisecond);
        }
        // Wall time: the counter then shows the cost per neuron-step of the
        // whole call, whatever the threads add up to.
        for (int threads : {2, 4}) {
            benchmark::RegisterBenchmark((name + "/batched_threads" + std::to_string(threads)).c_str(), runBatched<LibcUniform>, &c,
                                         -1, threads, false)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
        // With 'Seed': one thread, and four side by side with /batched_threads4.
        benchmark::RegisterBenchmark((name + "/batched_seeded").c_str(), runBatched<SeededUniform>, &c, -1, 1, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/batched_seeded_threads4").c_str(), runBatched<SeededUniform>, &c, -1,
                                     4, false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Every core of the machine (or of the set it is pinned to).
        benchmark::RegisterBenchmark((name + "/batched_threads_all").c_str(), runBatched<LibcUniform>, &c, -1, coresToUse(), false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (!c.coupled) {
            benchmark::RegisterBenchmark((name + "/floor").c_str(), runFloor, &c, FloorExp::lanes)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/floor_libm_calls").c_str(), runFloor, &c, FloorExp::library)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/floor_deviate_only").c_str(), runFloor, &c, FloorExp::none)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return 0;
}
const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
