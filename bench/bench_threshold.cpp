// Cost of the threshold-integration core: eif_rate per grid point,
// eif_spectrum and eif_response per frequency x grid point.
//
// BM_Spectrum and BM_Response run on one thread (on k with
// EIF_THRESHOLD_THREADS=k, as bench/compare_revisions.sh uses them);
// BM_Spectrum_threads2, _threads4 and _threads_all run the same sweeps on 2,
// 4 and one thread per core the process may use, so that scripts/bench.sh
// puts them side by side with one thread. The rest is single-threaded.
// Counters (shown in s; scripts/bench.sh prints them in ns):
//   sec_per_point             stationaryRate: one sweep of n points
//   sec_per_freq_point        the sweeps of count frequencies over n points,
//                             in wall time (threads included)
//                             (1, 16, 100 and 1000 frequencies: the sweeps run
//                             up to 8 at once in vector lanes)
//                             (...HighFrequency: 10 to 1000 kHz, where the
//                             sweeps hold their problems by powers of two)
//   threads_asked             the threads a frequency analysis may use (the
//                             groups of 8 frequencies are shared out, so 1
//                             frequency runs on one thread, 16 on two)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cores_to_use.h"
#include "threshold.h"
#if __has_include("frequency_lanes.h")
#include "frequency_lanes.h"
#endif

namespace {

// A typical neuron in ms and mV (about 15.4 spikes/s); dV chosen so that the
// grid from vlb to vth has the requested number of points.
EifCell typicalCell(int32_t points)
{
    EifCell c;
    c.E0 = -53.0;
    c.sigma = 4.0;
    c.tauref = 2.0;
    c.vre = -65.0;
    c.VT = -50.0;
    c.vth = -30.0;
    c.DeltaT = 2.0;
    c.tau_m = 10.0;
    c.vlb = -100.0;
    // The quotient lands just above points - 1, so top = points - 1.
    c.dV = (c.vth - c.vlb) / (points - 1 + 0.5);
    // The reset on the grid point nearest -65 mV, reached by the same
    // repeated subtraction as the sweep, so the reinjection takes place.
    double V = c.vth;
    while (V - 0.5 * c.dV > -65.0)
        V = V - c.dV;
    c.vre = V;
    return c;
}

std::vector<double> frequencies(int32_t count)
{
    std::vector<double> f(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        f[i] = 0.001 * (i + 1);  // 1 Hz .. count Hz in 1/ms
    return f;
}

// count frequencies log-spaced from 10 to 1000 kHz (in 1/ms), where the
// modulated problems of the cell grow past 2^600 and are rescaled.
std::vector<double> highFrequencies(int32_t count)
{
    std::vector<double> f(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        f[i] = 10.0 * std::pow(100.0, static_cast<double>(i) / (count - 1));
    return f;
}

// EIF_THRESHOLD_THREADS=k: BM_Spectrum and BM_Response on k threads (a core
// without threads ignores it).
int32_t threadsFromEnvironment()
{
    const char* k = std::getenv("EIF_THRESHOLD_THREADS");
    return k ? static_cast<int32_t>(std::atoi(k)) : 1;
}

// Grid points, frequency count: the cases of every BM_Spectrum and BM_Response.
const std::vector<std::vector<int64_t>> kFrequencyCases = {{10000}, {1, 16, 100, 1000}};

benchmark::Counter perItem(double items)
{
    return benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StationaryRate(benchmark::State& state)
{
    const EifCell cell = typicalCell(static_cast<int32_t>(state.range(0)));
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch(stationaryScratchSize(grid));
    double r0 = 0.0;
    for (auto _ : state) {
        r0 = stationaryRate(cell, grid, scratch.data());
        benchmark::DoNotOptimize(r0);
    }
    state.counters["sec_per_point"] = perItem(grid.n);
    state.counters["r0_Hz"] = 1000.0 * r0;
}
BENCHMARK(BM_StationaryRate)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Arguments of the frequency benchmarks: grid points, frequency count.
void spectrumBenchmark(benchmark::State& state, const std::vector<double>& freqs, int32_t threads)
{
    const EifCell cell = typicalCell(static_cast<int32_t>(state.range(0)));
    const int32_t count = static_cast<int32_t>(freqs.size());
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch(spectrumScratchSize(grid));
    std::vector<double> result(static_cast<size_t>(count));
    std::vector<double> rateScratch(stationaryScratchSize(grid));
    const double r0 = stationaryRate(cell, grid, rateScratch.data());
    for (auto _ : state) {
#if __has_include("frequency_lanes.h")
        spikeTrainSpectrum(cell, grid, freqs.data(), count, r0, scratch.data(), result.data(), threads);
#else
        (void)threads;
        spikeTrainSpectrum(cell, grid, freqs.data(), count, r0, scratch.data(), result.data());
#endif
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_freq_point"] = perItem(static_cast<double>(count) * grid.n);
    state.counters["threads_asked"] = threads;
}

void spectrumOnThreads(benchmark::State& state, int32_t threads)
{
    spectrumBenchmark(state, frequencies(static_cast<int32_t>(state.range(1))), threads);
}

void BM_Spectrum(benchmark::State& state)
{
    spectrumOnThreads(state, threadsFromEnvironment());
}
BENCHMARK(BM_Spectrum)->ArgsProduct(kFrequencyCases)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SpectrumHighFrequency(benchmark::State& state)
{
    spectrumBenchmark(state, highFrequencies(static_cast<int32_t>(state.range(1))), 1);
}
BENCHMARK(BM_SpectrumHighFrequency)->Args({10000, 100})->Unit(benchmark::kMillisecond);

void responseBenchmark(benchmark::State& state, const std::vector<double>& freqs, int32_t threads)
{
    const EifCell cell = typicalCell(static_cast<int32_t>(state.range(0)));
    const int32_t count = static_cast<int32_t>(freqs.size());
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch(responseScratchSize(grid));
    std::vector<double> resultRe(static_cast<size_t>(count)), resultIm(static_cast<size_t>(count));
    for (auto _ : state) {
#if __has_include("frequency_lanes.h")
        linearResponse(cell, grid, 1.0, freqs.data(), count, scratch.data(), {resultRe.data(), resultIm.data()},
                       threads);
#else
        (void)threads;
        linearResponse(cell, grid, 1.0, freqs.data(), count, scratch.data(), resultRe.data(), resultIm.data());
#endif
        benchmark::DoNotOptimize(resultRe.data());
        benchmark::DoNotOptimize(resultIm.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_freq_point"] = perItem(static_cast<double>(count) * grid.n);
    state.counters["threads_asked"] = threads;
}

void responseOnThreads(benchmark::State& state, int32_t threads)
{
    responseBenchmark(state, frequencies(static_cast<int32_t>(state.range(1))), threads);
}

void BM_Response(benchmark::State& state)
{
    responseOnThreads(state, threadsFromEnvironment());
}
BENCHMARK(BM_Response)->ArgsProduct(kFrequencyCases)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ResponseHighFrequency(benchmark::State& state)
{
    responseBenchmark(state, highFrequencies(static_cast<int32_t>(state.range(1))), 1);
}
BENCHMARK(BM_ResponseHighFrequency)->Args({10000, 100})->Unit(benchmark::kMillisecond);

// The frequency analyses on 2, 4 and every core, at the frequency counts of
// BM_Spectrum and BM_Response. Wall time: the counter then shows the cost per
// frequency x point of the whole call, whatever the threads add up to.
int registerThreaded()
{
    const std::pair<const char*, void (*)(benchmark::State&, int32_t)> analyses[] = {
        {"BM_Spectrum", spectrumOnThreads}, {"BM_Response", responseOnThreads}};
    const std::pair<std::string, int32_t> variants[] = {
        {"_threads2", 2}, {"_threads4", 4}, {"_threads_all", static_cast<int32_t>(coresToUse())}};
    for (const auto& analysis : analyses)
        for (const auto& variant : variants)
            benchmark::RegisterBenchmark((analysis.first + variant.first).c_str(), analysis.second, variant.second)
                ->ArgsProduct(kFrequencyCases)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    return 0;
}
const int registered = registerThreaded();

}  // namespace

// EIF_THRESHOLD_BUILD=baseline|avx2|avx512 forces a lane build of the
// sweeps (where the core has them and the processor runs the build).
int main(int argc, char** argv)
{
#if __has_include("frequency_lanes.h")
    if (const char* name = std::getenv("EIF_THRESHOLD_BUILD")) {
        const VectorBuild builds[] = {VectorBuild::baseline, VectorBuild::avx2, VectorBuild::avx512};
        const char* names[] = {"baseline", "avx2", "avx512"};
        for (int b = 0; b < 3; ++b)
            if (std::strcmp(name, names[b]) == 0 && !selectThresholdBuild(builds[b])) {
                std::fprintf(stderr, "this processor does not run the %s build\n", name);
                return 1;
            }
    }
    benchmark::AddCustomContext("threshold lane build", vectorBuildName(activeThresholdBuild()));
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
