// Plain-vector stand-ins for the columns the plug-ins take from the host, and
// one-line calls of the core for the tests.
#pragma once

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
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

// Quiet cells in mV and ms (dV 0.01) whose modulated problems grow past the
// range of a double within the grid. Unscaled sweeps broke from about the
// given frequency on (kHz): the squares of the response's final formula
// overflowed there, and r1 came out as exactly 0 + 0i.
struct QuietCell {
    double sigma, tau_m, depth;  // depth = vth - vlb
    double zeroResponseFrom;
};

const QuietCell kQuietCells[] = {
    {0.5, 40, 50, 0.73}, {1, 20, 50, 2.89}, {1, 20, 100, 2.21}, {2, 20, 50, 7.18}, {4, 10, 100, 12.5},
};

inline EifCell cellOf(const QuietCell& q)
{
    EifCell c;
    c.E0 = -55.0;
    c.sigma = q.sigma;
    c.tauref = 2.0;
    c.vre = -65.0;
    c.VT = -50.0;
    c.vth = -30.0;
    c.DeltaT = 2.0;
    c.tau_m = q.tau_m;
    c.vlb = c.vth - q.depth;
    c.dV = 0.01;
    return c;
}

// Scratch of the size the core asks for, filled with NaN: the host's block is
// zero-filled, and the core must not depend on that.
inline std::vector<double> scratchFor(size_t doubles)
{
    return std::vector<double>(doubles, std::numeric_limits<double>::quiet_NaN());
}

inline double rateOf(const EifCell& cell)
{
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch = scratchFor(stationaryScratchSize(grid));
    return stationaryRate(cell, grid, scratch.data());
}

inline std::vector<std::complex<double>> responseOf(const EifCell& cell, double E1,
                                                    const std::vector<double>& freqs)
{
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch = scratchFor(responseScratchSize(grid));
    std::vector<double> re(freqs.size()), im(freqs.size());
    linearResponse(cell, grid, E1, freqs.data(), static_cast<int32_t>(freqs.size()), scratch.data(),
                   {re.data(), im.data()});
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < freqs.size(); ++i)
        out.emplace_back(re[i], im[i]);
    return out;
}

inline std::vector<double> spectrumOf(const EifCell& cell, const std::vector<double>& freqs, double r0)
{
    const ThresholdGrid grid = buildGrid(cell);
    std::vector<double> scratch = scratchFor(spectrumScratchSize(grid));
    std::vector<double> out(freqs.size());
    spikeTrainSpectrum(cell, grid, freqs.data(), static_cast<int32_t>(freqs.size()), r0, scratch.data(),
                       out.data());
    return out;
}

// Same bits, NaN included (EXPECT_EQ would call NaN unequal).
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Same bits, or both NaN of whatever sign and payload: two sweeps that
// produce a NaN by different operations may differ there.
inline bool sameBitsOrBothNaN(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || sameBits(a, b);
}

// Cells whose exponentials overflow somewhere on a short grid: the
// exponential term at the top (G = -infinity, E = 0 there), the step factor
// above E0 (E = infinity), and the flux coefficient tau_m/sigma^2.
inline std::vector<EifCell> overflowingCells()
{
    EifCell base = typicalCell();
    base.dV = 0.5;
    EifCell steepTop = base, steepStep = base, hugeCoefficient = base;
    steepTop.DeltaT = 0.02;
    steepStep.sigma = 0.01;
    hugeCoefficient.tau_m = 1e300;
    hugeCoefficient.sigma = 1e-10;
    return {steepTop, steepStep, hugeCoefficient};
}

// Cells whose stationary source overflows while the modulated problems are
// held by powers of two. Unscaled sweeps gave NaN there: their problems had
// overflowed before they met the infinite source. E1 scales the response's
// source pS*E1 and is unused by the spectrum.
struct OverflowingSource {
    EifCell cell;
    double E1;
    const char* what;
};

inline std::vector<OverflowingSource> overflowingSourceCells()
{
    // pS*E1 passes the largest double only in the lowest points of the grid
    // (pS about 4.7e7 there), after the current-modulation problem has been
    // rescaled; held, that problem came out as +-inf.
    EifCell shallow = cellOf(QuietCell{1, 20, 24, 0});
    // The density itself overflows (E0 45 mV below VT, sigma 1): r0 is 0.
    EifCell lowE0 = typicalCell();
    lowE0.E0 = -95.0;
    lowE0.sigma = 1.0;
    lowE0.vth = -30.0;
    lowE0.dV = 0.5;
    return {{shallow, 0x1.7c74b418edaf3p+998, "source overflows at the bottom"},
            {lowE0, 0.8, "stationary density overflows"}};
}

// A grid whose step is lost in the rounding of V: at 1e17 a double moves in
// steps of 16, so V - dV with dV = 1 is V again and all 33 points lie at vth,
// each of them the reset point. The stationary flux runs 1, 0, -1, ... -31
// down the grid. E0 and VT sit where G = -2: the source outweighs the
// density carried down.
inline EifCell stuckVoltageCell()
{
    EifCell c = typicalCell();
    c.vth = 1e17;
    c.vlb = 1e17 - 32;
    c.dV = 1.0;
    c.vre = 1e17;
    c.VT = 1e17;
    c.E0 = 1e17 + 16;
    c.DeltaT = 2.0;
    c.sigma = 3.0;
    c.tau_m = 10.0;
    return c;
}

