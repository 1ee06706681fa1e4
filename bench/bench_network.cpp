// Cost of the simulator core per neuron-step, against the floor of what one
// neuron-step cannot avoid: one exp() and one Gaussian deviate.
//
// Every figure is single-threaded (one core). Counters:
//   sec_per_neuron_step  wall time of a run divided by Ntot*Nt (shown in s;
//                        scripts/bench.sh prints it in ns)
//   rate_Hz              mean firing rate of the run, to show the regime
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "gaussian_source_impl.h"
#include "network.h"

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

void runNetwork(benchmark::State& state, NetworkFixture& f)
{
    GaussianSource<LibcUniform> source;
    for (auto _ : state) {
        const SimStatus status = simulateNetwork(f.config, f.populations, f.synapses, source, f.work, f.result);
        if (status != SimStatus::ok || f.result.capacityReached) {
            state.SkipWithError("run failed or the spike record filled up");
            return;
        }
        benchmark::DoNotOptimize(f.rates.data());
        benchmark::ClobberMemory();
    }
    const double neuronSteps = static_cast<double>(f.config.Ntot) * f.config.Nt;
    state.counters["sec_per_neuron_step"] = benchmark::Counter(
        neuronSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rate_Hz"] = meanRate(f);
    state.counters["synapses"] = static_cast<double>(f.wpost.size() - static_cast<size_t>(f.config.Ntot));
}

// Uncoupled population: state.range(0) neurons, state.range(1) steps.
void BM_Uncoupled(benchmark::State& state)
{
    NetworkFixture f;
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    setPopulations(f, {{Ntot, kMu, 0}});
    setNoSynapses(f);
    finishFixture(f, Nt, 0, 1 << 20);
    runNetwork(state, f);
}
BENCHMARK(BM_Uncoupled)->Args({1000, 10000})->Args({10000, 1000})->Unit(benchmark::kMillisecond);

// Sparse E/I network: 80% excitatory, 20% inhibitory, 5% connectivity (about
// 160 E and 40 I inputs per neuron), delays of 10 (E) and 5 (I) steps.
void BM_CoupledEI(benchmark::State& state)
{
    NetworkFixture f;
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    const int32_t nE = Ntot * 4 / 5;
    setPopulations(f, {{nE, kMu, 10}, {Ntot - nE, kMu, 5}});
    const double J[2][2] = {{12.0, -45.0}, {25.0, -45.0}};  // mV ms, [post][pre]
    setRandomSynapses(f, 0.05, J);
    finishFixture(f, Nt, 20, 1 << 22);
    runNetwork(state, f);
}
BENCHMARK(BM_CoupledEI)->Args({4000, 5000})->Unit(benchmark::kMillisecond);

// The spike pass alone over the coupled network at rest (no neuron crosses,
// nothing is due): what the second pass over the neurons costs per neuron-step.
void BM_SpikePassOnly(benchmark::State& state)
{
    NetworkFixture f;
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    const int32_t nE = Ntot * 4 / 5;
    setPopulations(f, {{nE, kMu, 10}, {Ntot - nE, kMu, 5}});
    setNoSynapses(f);
    finishFixture(f, Nt, 20, 16);
    initNetworkState(f.config, f.populations, f.work.state);
    DelayRing ring{f.config.maxDelay + 1, f.flags.data(), 0};
    for (auto _ : state) {
        for (int32_t i = 1; i <= Nt; ++i) {
            spikePass(f.work.state, ring, f.result.record, f.synapses, f.populations, f.config, i * kDt, 0.0);
            advanceSlot(ring);
        }
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_neuron_step"] =
        benchmark::Counter(static_cast<double>(Ntot) * Nt,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpikePassOnly)->Args({4000, 5000})->Unit(benchmark::kMillisecond);

// ---- the floor -----------------------------------------------------------------

// What one free neuron's step cannot do without, over arrays of the same
// shape: the exponential of the EIF term and one deviate from the same polar
// generator on the same rand(). The potential stays near rest so exp() sees
// the arguments it sees in the simulation.
void BM_FloorExpAndDeviate(benchmark::State& state)
{
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    std::vector<double> V(static_cast<size_t>(Ntot), kEL);
    GaussianSource<LibcUniform> source;
    for (auto _ : state) {
        for (int32_t i = 0; i < Nt; ++i) {
            for (int32_t l = 0; l < Ntot; ++l) {
                const double e = std::exp((V[l] - kVT) / kDeltaT);
                const double g = randn(source, 0.0, 1.0);
                V[l] = kEL + (e + g);
            }
        }
        benchmark::DoNotOptimize(V.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_neuron_step"] =
        benchmark::Counter(static_cast<double>(Ntot) * Nt,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorExpAndDeviate)->Args({1000, 10000})->Unit(benchmark::kMillisecond);

// The parts of the floor on their own: the deviate, exp(), and the bare
// uniform integer from rand() (about 1.27 of them per deviate).
void BM_FloorDeviateOnly(benchmark::State& state)
{
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    std::vector<double> V(static_cast<size_t>(Ntot), kEL);
    GaussianSource<LibcUniform> source;
    for (auto _ : state) {
        for (int32_t i = 0; i < Nt; ++i)
            for (int32_t l = 0; l < Ntot; ++l)
                V[l] = kEL + randn(source, 0.0, 1.0);
        benchmark::DoNotOptimize(V.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_neuron_step"] =
        benchmark::Counter(static_cast<double>(Ntot) * Nt,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorDeviateOnly)->Args({1000, 10000})->Unit(benchmark::kMillisecond);

void BM_FloorExpOnly(benchmark::State& state)
{
    const int32_t Ntot = static_cast<int32_t>(state.range(0));
    const int32_t Nt = static_cast<int32_t>(state.range(1));
    std::vector<double> V(static_cast<size_t>(Ntot), kEL);
    for (auto _ : state) {
        for (int32_t i = 0; i < Nt; ++i)
            for (int32_t l = 0; l < Ntot; ++l)
                V[l] = kEL + std::exp((V[l] - kVT) / kDeltaT);
        benchmark::DoNotOptimize(V.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_neuron_step"] =
        benchmark::Counter(static_cast<double>(Ntot) * Nt,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorExpOnly)->Args({1000, 10000})->Unit(benchmark::kMillisecond);

void BM_FloorRandOnly(benchmark::State& state)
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
BENCHMARK(BM_FloorRandOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
