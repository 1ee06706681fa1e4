// Threshold integration of one EIF neuron driven by white noise: the density
// and flux of the membrane potential swept from the threshold vth down to vlb.
//
// Plain functions over an EifCell and its ThresholdGrid; no allocation, no
// host. Voltages share one unit, times another; rates come out in the
// reciprocal of the time unit.
//
// The caller builds the grid once (gridExists must hold for the cell) and
// gives each analysis one block of scratch doubles of the size the analysis
// asks for; the analysis lays out its own columns in it and writes every
// entry before it reads it, so the block's contents do not matter.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "stop_request.h"

// The ten parameters of the neuron and its grid, in the order the plug-ins read them.
struct EifCell {
    double E0 = 0.0;      // leak target, mean input included (voltage)
    double sigma = 0.0;   // noise amplitude (voltage)
    double tauref = 0.0;  // refractory period (time)
    double vre = 0.0;     // reset potential (voltage)
    double VT = 0.0;      // soft threshold (voltage)
    double vth = 0.0;     // threshold, the top of the grid (voltage)
    double DeltaT = 0.0;  // slope factor (voltage)
    double tau_m = 0.0;   // membrane time constant (time)
    double vlb = 0.0;     // lower bound of the grid (voltage)
    double dV = 0.0;      // grid step (voltage)
    // A flag the host raises (makes positive) asynchronously when the user
    // interrupts (Ctrl-C); the analyses read it once per frequency and once
    // per kStopPollPoints grid points or so, and stop early when it is up,
    // their results then meaning nothing. None: every call runs to its end.
    const volatile std::sig_atomic_t* stopRequest = nullptr;
};

// Grid points swept between two readings of the stop request (a power of 2).
constexpr int32_t kStopPollPoints = 1 << 16;

inline bool stopRequested(const EifCell& cell)
{
    return stopRaised(cell.stopRequest);
}

// Whether a sweep at grid point k reads the stop request and finds it up.
inline bool stopPollDue(const EifCell& cell, int32_t k)
{
    return (k & (kStopPollPoints - 1)) == 0 && stopRequested(cell);
}

// Derived once per call. Grid points are k = 0 .. top, point top at vth.
struct ThresholdGrid {
    int32_t top = 0;           // index of the threshold point, (vth - vlb)/dV truncated
    int32_t n = 1;             // grid points, top + 1
    double invSigma2 = 0.0;    // 1/(sigma*sigma) (1/voltage^2)
    double resetWindow = 0.0;  // dV/100 (voltage)
};

// False when (vth - vlb)/dV gives no valid threshold point: at or below -1,
// NaN, infinite, or n beyond the 32-bit range. Every function below that
// takes a ThresholdGrid requires it to come from a cell for which this holds.
bool gridExists(const EifCell& cell);

ThresholdGrid buildGrid(const EifCell& cell);
double driftFactor(const EifCell& cell, const ThresholdGrid& grid, double V);
bool isResetPoint(const EifCell& cell, const ThresholdGrid& grid, double V);

// Exponential-integrator step of -dp/dV = G*p + S from a point down to the
// next, with G and S frozen at the upper point and E = exp(dV*G).
double densityStep(double p, double S, double G, double E);

// densityStep, except where G is exactly 0: there the step above is 0/0, and
// its limit for G -> 0, p + S*dV, is taken instead so no NaN enters the sweep.
double densityStepOrLimit(double p, double S, double G, double E, double dV);

// Scratch doubles each analysis needs for its grid.
size_t stationaryScratchSize(const ThresholdGrid& grid);
size_t responseScratchSize(const ThresholdGrid& grid);
size_t spectrumScratchSize(const ThresholdGrid& grid);

// Stationary rate r0. Leaves the density and the flux per unit rate in the
// scratch, where stationaryProfile finds them.
double stationaryRate(const EifCell& cell, const ThresholdGrid& grid, double* scratch);

// Where stationaryRate leaves its columns of n doubles, point k at index k.
struct StationaryProfile {
    const double* density;  // per unit rate (time/voltage)
    const double* flux;     // per unit rate: 1 down to the reset point, 0 below it
};
StationaryProfile stationaryProfile(const ThresholdGrid& grid, const double* scratch);

// Where a complex result per frequency goes: entry i of both for frequency i.
struct ComplexColumns {
    double* re;
    double* im;
};

// Complex rate response r1 (per unit stationary rate) to a modulation E1 of
// E0 at each of the count frequencies; result i into result.re[i], result.im[i].
// The frequencies go in groups of 8 to up to `threads` threads, the calling
// one among them; every thread is joined before the call returns, and the
// results are the same bits for every thread count.
void linearResponse(const EifCell& cell, const ThresholdGrid& grid, double E1, const double* freqs,
                    int32_t count, double* scratch, ComplexColumns result, int32_t threads = 1);

// Power spectrum of the spike train, scaled by r0, at each of the count
// frequencies; result i into result[i]. Threads as for linearResponse.
void spikeTrainSpectrum(const EifCell& cell, const ThresholdGrid& grid, const double* freqs, int32_t count,
                        double r0, double* scratch, double* result, int32_t threads = 1);
