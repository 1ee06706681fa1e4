// Threshold integration of one EIF neuron driven by white noise: the density
// and flux of the membrane potential swept from the threshold vth down to vlb.
//
// Plain functions over an EifCell, a ThresholdGrid and caller-owned columns;
// no allocation, no host. Voltages share one unit, times another; rates come
// out in the reciprocal of the time unit.
//
// Every column is indexed from the lowest grid point 0 up to the threshold
// point `top` and holds n = top + 1 doubles. The caller makes them (the
// plug-ins take them from the host, zero-filled); the functions here fill them.
// Every entry function requires gridExists(cell) and columns of n entries.
#pragma once

#include <csignal>
#include <cstdint>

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
    // per kStopPollPoints grid points, and stop early when it is up, their
    // results then meaning nothing. None: every call runs to its end.
    const volatile std::sig_atomic_t* stopRequest = nullptr;
};

// Grid points swept between two readings of the stop request (a power of 2).
constexpr int32_t kStopPollPoints = 1 << 16;

inline bool stopRequested(const EifCell& cell)
{
    return cell.stopRequest != nullptr && *cell.stopRequest > 0;
}

// Whether a sweep at grid point k reads the stop request.
inline bool stopPollDue(const EifCell& cell, int32_t k)
{
    return (k & (kStopPollPoints - 1)) == 0 && stopRequested(cell);
}

// Derived once per call.
struct ThresholdGrid {
    int32_t top = 0;           // index of the threshold point, (vth - vlb)/dV truncated
    int32_t n = 1;             // grid points, top + 1
    double invSigma2 = 0.0;    // 1/(sigma*sigma) (1/voltage^2)
    double resetWindow = 0.0;  // dV/100 (voltage)
};

// A complex grid column held as two real columns of n doubles.
struct ComplexColumn {
    double* re = nullptr;
    double* im = nullptr;
};

// What the drift and the reset test give at each grid point k = 1 .. top (the
// upper point of the step down to k - 1). None of it depends on the frequency,
// so it is worked out once per call and shared by every sweep. Entry 0 is unused.
struct PointTables {
    double* drift = nullptr;       // G at point k (1/voltage)
    double* stepFactor = nullptr;  // E = exp(dV*G) at point k
    double* resetMark = nullptr;   // 1.0 where point k is the reset point, else 0.0
};

// Scratch of linearResponse: six complex columns.
struct ResponseColumns {
    ComplexColumn rateDensity;        // pR, rate-modulation problem (per unit rate)
    ComplexColumn rateFlux;           // jR
    ComplexColumn stationaryDensity;  // pS, stationary problem (per unit rate), same for every frequency
    ComplexColumn stationaryFlux;     // jS
    ComplexColumn currentDensity;     // pE, current-modulation problem
    ComplexColumn currentFlux;        // jE
};

// Scratch of spikeTrainSpectrum: four complex columns.
struct SpectrumColumns {
    ComplexColumn thresholdDensity;  // flux 1 leaves at vth, nothing comes back
    ComplexColumn thresholdFlux;
    ComplexColumn resetDensity;      // nothing leaves at vth, the delayed unit flux re-enters at vre
    ComplexColumn resetFlux;
};

// False when (vth - vlb)/dV gives no valid threshold point: at or below -1,
// NaN, infinite, or n beyond the 32-bit range.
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

// G, E and the reset test at points top .. 1, visited by repeated
// subtraction of dV from vth exactly as a sweep visits them.
void fillPointTables(const EifCell& cell, const ThresholdGrid& grid, const PointTables& tables);

// Stationary rate r0; density and flux are n-entry columns filled by the call
// (per unit rate). NaN if the grid does not exist.
double stationaryRate(const EifCell& cell, double* density, double* flux);

// Complex rate response r1 (per unit stationary rate) to a modulation E1 of
// E0 at each of the count frequencies; result i into resultRe[i], resultIm[i].
void linearResponse(const EifCell& cell, double E1, const double* freqs, int32_t count,
                    const PointTables& tables, const ResponseColumns& columns,
                    double* resultRe, double* resultIm);

// Power spectrum of the spike train, scaled by r0, at each of the count
// frequencies; result i into result[i].
void spikeTrainSpectrum(const EifCell& cell, const double* freqs, int32_t count, double r0,
                        const PointTables& tables, const SpectrumColumns& columns,
                        double* result);
