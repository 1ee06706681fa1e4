// Plain-vector stand-ins for the columns the plug-ins take from the host, and
// one-line calls of the core for the tests.
#pragma once

#include <complex>
#include <cstring>
#include <vector>

#include "threshold.h"

// A realistic cell, in mV and ms: rate about 12 spikes/s.
inline EifCell typicalCell()
{
    EifCell c;
    c.E0 = -55.0;
    c.sigma = 5.0;
    c.tauref = 2.0;
    c.vre = -65.0;
    c.VT = -50.0;
    c.vth = -10.0;
    c.DeltaT = 2.0;
    c.tau_m = 10.0;
    c.vlb = -100.0;
    c.dV = 0.1;
    return c;
}

// A cell whose drift factor G is exactly 0 on grid point 15: the grid
// voltages -(20 - k)*0.78125 are exact, the exponential underflows to 0
// below VT, and E0 sits on point 15.
inline EifCell zeroDriftCell()
{
    EifCell c = typicalCell();
    c.vth = 0.0;
    c.vlb = -15.625;
    c.dV = 0.78125;
    c.VT = 0.0;
    c.DeltaT = 1e-3;
    c.E0 = -5 * 0.78125;
    c.vre = -14 * 0.78125;
    c.sigma = 2.0;
    return c;
}

// Zero-filled, as the host makes them.
struct Scratch {
    std::vector<double> store;
    PointTables tables;
    ResponseColumns response;
    SpectrumColumns spectrum;

    explicit Scratch(const EifCell& cell) : store(15 * static_cast<size_t>(buildGrid(cell).n), 0.0)
    {
        const size_t n = store.size() / 15;
        double* next = store.data();
        auto take = [&]() { double* p = next; next += n; return p; };
        tables.drift = take();
        tables.stepFactor = take();
        tables.resetMark = take();
        ComplexColumn* r[] = {&response.rateDensity, &response.rateFlux, &response.stationaryDensity,
                              &response.stationaryFlux, &response.currentDensity, &response.currentFlux};
        for (ComplexColumn* c : r) {
            c->re = take();
            c->im = take();
        }
        // The spectrum's four columns share the first eight of the response's.
        spectrum.thresholdDensity = response.rateDensity;
        spectrum.thresholdFlux = response.rateFlux;
        spectrum.resetDensity = response.stationaryDensity;
        spectrum.resetFlux = response.stationaryFlux;
    }
};

inline double rateOf(const EifCell& cell)
{
    const size_t n = static_cast<size_t>(buildGrid(cell).n);
    std::vector<double> density(n), flux(n);
    return stationaryRate(cell, density.data(), flux.data());
}

inline std::vector<std::complex<double>> responseOf(const EifCell& cell, double E1,
                                                    const std::vector<double>& freqs)
{
    Scratch s(cell);
    std::vector<double> re(freqs.size()), im(freqs.size());
    linearResponse(cell, E1, freqs.data(), static_cast<int32_t>(freqs.size()), s.tables, s.response,
                   re.data(), im.data());
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < freqs.size(); ++i)
        out.emplace_back(re[i], im[i]);
    return out;
}

inline std::vector<double> spectrumOf(const EifCell& cell, const std::vector<double>& freqs, double r0)
{
    Scratch s(cell);
    std::vector<double> out(freqs.size());
    spikeTrainSpectrum(cell, freqs.data(), static_cast<int32_t>(freqs.size()), r0, s.tables, s.spectrum,
                       out.data());
    return out;
}

// Same bits, NaN included (EXPECT_EQ would call NaN unequal).
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
