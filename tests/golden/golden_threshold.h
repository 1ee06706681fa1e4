// The golden table of the threshold analyses (golden_threshold.inc) as data:
// cells, the frequencies they are evaluated at, and the results to the bit.
#pragma once

#include <cstring>

#include "threshold.h"

struct GoldenPoint {
    double responseRe, responseIm;  // r1(f) with the cell's E1
    double spectrum;                // S(f), scaled by the cell's r0
};

struct GoldenCell {
    const char* name;
    double E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV;
    double E1;
    double r0;
    GoldenPoint points[120];
};

#include "golden_threshold.inc"

const int kGoldenFrequencyCount = sizeof kGoldenFrequencies / sizeof kGoldenFrequencies[0];

inline EifCell eifCellOf(const GoldenCell& g)
{
    EifCell c;
    c.E0 = g.E0;
    c.sigma = g.sigma;
    c.tauref = g.tauref;
    c.vre = g.vre;
    c.VT = g.VT;
    c.vth = g.vth;
    c.DeltaT = g.DeltaT;
    c.tau_m = g.tau_m;
    c.vlb = g.vlb;
    c.dV = g.dV;
    return c;
}

// Same bits, NaN included.
inline bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
