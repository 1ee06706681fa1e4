// Threshold integration of one EIF neuron driven by white noise: the density
// and flux of the membrane potential swept from the threshold vth down to vlb.
//
// Plain functions over an EifCell, a ThresholdGrid and caller-owned columns;
// no allocation, no host. Voltages share one unit, times another; rates come
// out in the reciprocal of the time unit.
#pragma once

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
};

// Derived once per call.
struct ThresholdGrid {
    int32_t top = 0;           // index of the threshold point, (vth - vlb)/dV truncated
    int32_t n = 1;             // grid points, top + 1
    double invSigma2 = 0.0;    // 1/(sigma*sigma)
    double resetWindow = 0.0;  // dV/100
};

// False when (vth - vlb)/dV gives no valid threshold point: at or below -1,
// NaN, infinite, or n beyond the 32-bit range.
bool gridExists(const EifCell& cell);

ThresholdGrid buildGrid(const EifCell& cell);
double driftFactor(const EifCell& cell, const ThresholdGrid& grid, double V);
bool isResetPoint(const EifCell& cell, const ThresholdGrid& grid, double V);
double densityStep(double p, double S, double G, double E);

// Stationary rate r0; density and flux are n-entry columns filled by the call.
double stationaryRate(const EifCell& cell, double* density, double* flux);
