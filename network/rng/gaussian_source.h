// Standard normal deviates for the network simulator: the Marsaglia polar
// method over a stream of uniform integers in 0 .. 2147483647.
//
// The uniform stream is a template parameter so that the plug-in's inner loop
// calls the C library's rand() directly (no indirect call per draw) while tests
// feed a scripted stream of their own through the same code. randn is
// defined in randn.h and instantiated for LibcUniform in gaussian_source.cpp
// and for SeededUniform (a call's private stream from a seed) in
// seeded_uniform.cpp.
#pragma once

#include <cstdint>

#include "libc_uniform.h"

template <class Uniform>
struct GaussianSource {
    double X2 = 0.0;   // second deviate of the last pair, unscaled
    int32_t call = 0;  // 1 while X2 has not been handed out, else 0
    Uniform uniform;
};

// A normal deviate of mean mu and standard deviation sigma. Every other
// request hands out the cached second deviate of the previous pair, scaled by
// this request's own mu and sigma.
template <class Uniform>
double randn(GaussianSource<Uniform>& source, double mu, double sigma);
