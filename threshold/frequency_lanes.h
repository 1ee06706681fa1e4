// The modulated sweeps of up to kLaneFrequencies frequencies at once, one
// frequency per vector lane: 8 lanes with AVX-512, 4 with AVX2, 2 with the
// x86-64 baseline, 1 elsewhere. Each lane does the operations of the scalar
// sweep in its order, holds its own powers of two and runs an overflowing
// block again on its own, so every frequency gets the bits it gets alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "sweep.h"
#include "vector_builds.h"

// Frequencies handed to one call of the sweeps.
const int kLaneFrequencies = 8;

// What one group of frequencies needs per lane, worked out by the analysis.
struct LaneFrequencies {
    int count = 0;                      // 1 .. kLaneFrequencies
    double w[kLaneFrequencies];         // omega*dV
    double cosx[kLaneFrequencies];      // of the reset phase
    double sinx[kLaneFrequencies];
};

// What the sweeps leave per frequency: the two fluxes at the lowest point,
// as held, and the exponents they are held with (true = held * 2^exponent).
struct SweptFluxes {
    Flux a[kLaneFrequencies], b[kLaneFrequencies];
    int64_t aExponent[kLaneFrequencies], bExponent[kLaneFrequencies];
};

// The frequency-independent inputs of the response's sweeps.
struct ResponseSweep {
    PointTables tables;
    const double* stationaryTerm;  // pS*E1 at points 1 .. top
    int32_t top;
    double dV, tau_m, invSigma2;
    double fluxCoefficient;      // tau_m*invSigma2
    double stationaryImagTerm;   // 0*E1
    const EifCell* cell;         // read for its stop request only
};

// The rate-modulation problem (unit flux at vth, reinjection) gives b, the
// current-modulation problem (source from pS*E1) gives a; each has its own
// exponent.
void sweepResponseLanes(const ResponseSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);

// The frequency-independent inputs of the spectrum's sweeps.
struct SpectrumSweep {
    PointTables tables;
    int32_t top;
    double dV, tau_m, invSigma2;
    const EifCell* cell;  // read for its stop request only
};

// The threshold problem gives b, the reset problem a; both under one exponent.
void sweepSpectrumLanes(const SpectrumSweep& sweep, const LaneFrequencies& lanes, SweptFluxes* out);

// The build the threshold sweeps use: the best this processor runs unless
// forced. Forcing (for tests and benchmarks) returns false, and changes
// nothing, when the processor cannot run the build.
VectorBuild activeThresholdBuild();
bool selectThresholdBuild(VectorBuild build);

// Runs work(first) for first = 0, kLaneFrequencies, 2*kLaneFrequencies, ...
// below count on up to `threads` threads, the calling one among them; each
// group is swept as on one thread, so the bits do not depend on who sweeps
// it. The threads take the next group not yet taken, so one that starts
// late (or cannot be started) leaves its share to the others, and a thread
// is started only for two groups or more: a start costs about as much as a
// small group. Every thread is joined before it returns.
template <typename Work>
void forEachGroup(int32_t count, int32_t threads, const Work& work)
{
    const int64_t groups = (static_cast<int64_t>(count) + kLaneFrequencies - 1) / kLaneFrequencies;
    const int64_t most = groups / 2 > 1 ? groups / 2 : 1;
    const int64_t workers = threads < most ? (threads > 1 ? threads : 1) : most;
    std::atomic<int64_t> next{0};
    const auto share = [&] {
        for (int64_t g; (g = next.fetch_add(1, std::memory_order_relaxed)) < groups;)
            work(static_cast<int32_t>(g * kLaneFrequencies));
    };
    if (workers <= 1) {
        share();
        return;
    }
    std::vector<std::thread> pool;
    try {
        pool.reserve(static_cast<size_t>(workers - 1));
        for (int64_t t = 1; t < workers; ++t)
            pool.emplace_back(share);
    } catch (...) {
        // Fewer threads than asked: those there are take every group.
    }
    share();
    for (std::thread& th : pool)
        th.join();
}
