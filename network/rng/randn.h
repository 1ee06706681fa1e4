// The definition of randn, for the files that instantiate it for a stream
// (gaussian_source.cpp, seeded_uniform.cpp, and tests for their own).
#pragma once

#include <cmath>

#include "gaussian_source.h"

// One attempt's uniform in [-1, 1]: to double, divided, doubled, shifted.
template <class Uniform>
inline double polarUniform(Uniform& uniform)
{
    return (static_cast<double>(nextUniform(uniform)) / 2147483647.0) * 2 - 1.0;
}

template <class Uniform>
double randn(GaussianSource<Uniform>& source, double mu, double sigma)
{
    if (source.call == 1) {
        source.call = 0;
        return source.X2 * sigma + mu;
    }
    double U1;
    double U2;
    double W;
    do {
        U1 = polarUniform(source.uniform);
        U2 = polarUniform(source.uniform);
        W = U1 * U1 + U2 * U2;
    } while (W >= 1.0 || W == 0.0);
    const double mult = std::sqrt((std::log(W) * -2.0) / W);
    source.X2 = U2 * mult;
    source.call = 1;
    return (U1 * mult) * sigma + mu;
}
