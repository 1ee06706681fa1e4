// The per-point formulas of threshold integration written out once more for
// the direct sweeps of the tests, without the core's functions, so that a
// regrouping inside the core shows as a difference instead of moving both
// sides at once.
#pragma once

#include <cmath>
#include <vector>

#include "threshold.h"  // EifCell only

struct DirectPoint {
    double G = 0.0, E = 0.0;
    bool reset = false;
};

struct DirectGrid {
    int top = 0;
    double invSigma2 = 0.0;
    std::vector<DirectPoint> points;  // entries 1 .. top; entry 0 unused
};

// Points from vth down, each voltage one subtraction of dV below the last.
inline DirectGrid directGrid(const EifCell& c)
{
    DirectGrid g;
    g.top = static_cast<int>((c.vth - c.vlb) / c.dV);  // the tests' cells have valid grids
    g.invSigma2 = 1.0 / (c.sigma * c.sigma);
    const double window = c.dV / 100.0;
    g.points.resize(static_cast<size_t>(g.top) + 1);
    double V = c.vth;
    for (int k = g.top; k >= 1; --k) {
        DirectPoint& q = g.points[k];
        const double D = std::exp((V - c.VT) / c.DeltaT) * c.DeltaT;
        q.G = ((V - c.E0) - D) * g.invSigma2;
        q.E = std::exp(c.dV * q.G);
        q.reset = std::fabs(V - c.vre) < window;
        V = V - c.dV;
    }
    return g;
}

// Density one point down: (S*(E-1))/G + p*E.
inline double directStep(double p, double S, const DirectPoint& q)
{
    return (S * (q.E - 1.0)) / q.G + p * q.E;
}

// Log-spaced positive frequencies from lo to hi, followed by their negatives.
inline std::vector<double> manyFrequencies(double lo, double hi, int count)
{
    std::vector<double> f;
    for (int i = 0; i < count; ++i)
        f.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / (count - 1)));
    for (int i = 0; i < count; i += 7)
        f.push_back(-f[i]);
    return f;
}
