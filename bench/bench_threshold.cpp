// Cost of the threshold-integration core: eif_rate per grid point,
// eif_spectrum and eif_response per frequency x grid point.
//
// Every figure is single-threaded (one core). Counters (shown in s;
// scripts/bench.sh prints them in ns):
//   sec_per_point             stationaryRate: one sweep of n points
//   sec_per_freq_point        the sweeps of count frequencies over n points
//                             (...HighFrequency: 10 to 1000 kHz, where the
//                             sweeps hold their problems by powers of two)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "threshold.h"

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
void spectrumBenchmark(benchmark::State& state, const std::vector<double>& freqs)
{
    const EifCell cell = typicalCell(static_cast<int32_t>(state.range(0)));
    const int32_t count = static_cast<int32_t>(freqs.size());
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch(spectrumScratchSize(grid));
    std::vector<double> result(static_cast<size_t>(count));
    std::vector<double> rateScratch(stationaryScratchSize(grid));
    const double r0 = stationaryRate(cell, grid, rateScratch.data());
    for (auto _ : state) {
        spikeTrainSpectrum(cell, grid, freqs.data(), count, r0, scratch.data(), result.data());
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_freq_point"] = perItem(static_cast<double>(count) * grid.n);
}

void BM_Spectrum(benchmark::State& state)
{
    spectrumBenchmark(state, frequencies(static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_Spectrum)->Args({10000, 100})->Unit(benchmark::kMillisecond);

void BM_SpectrumHighFrequency(benchmark::State& state)
{
    spectrumBenchmark(state, highFrequencies(static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_SpectrumHighFrequency)->Args({10000, 100})->Unit(benchmark::kMillisecond);

void responseBenchmark(benchmark::State& state, const std::vector<double>& freqs)
{
    const EifCell cell = typicalCell(static_cast<int32_t>(state.range(0)));
    const int32_t count = static_cast<int32_t>(freqs.size());
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch(responseScratchSize(grid));
    std::vector<double> resultRe(static_cast<size_t>(count)), resultIm(static_cast<size_t>(count));
    for (auto _ : state) {
        linearResponse(cell, grid, 1.0, freqs.data(), count, scratch.data(), resultRe.data(), resultIm.data());
        benchmark::DoNotOptimize(resultRe.data());
        benchmark::DoNotOptimize(resultIm.data());
        benchmark::ClobberMemory();
    }
    state.counters["sec_per_freq_point"] = perItem(static_cast<double>(count) * grid.n);
}

void BM_Response(benchmark::State& state)
{
    responseBenchmark(state, frequencies(static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_Response)->Args({10000, 100})->Unit(benchmark::kMillisecond);

void BM_ResponseHighFrequency(benchmark::State& state)
{
    responseBenchmark(state, highFrequencies(static_cast<int32_t>(state.range(1))));
}
BENCHMARK(BM_ResponseHighFrequency)->Args({10000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
