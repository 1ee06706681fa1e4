// Writes golden_threshold.inc: r0, r1(f) and S(f) of a few cells, as hex
// floats, worked out from the model's formulas alone.
//
// This program is a transcription of its own: it includes nothing of the
// toolkit and calls none of its functions, so a regrouping in the core
// cannot move both sides at once. Every operation below is one double
// operation in the order the threshold method defines (drift factor, density
// step, flux updates, reinjection, final formulas), built with
// -ffp-contract=off like everything else.
//
// Regenerate (only when the defined results themselves change, never to make
// a failing test pass):
//   cmake --build build --target generate_threshold_golden
//   build/tests/golden/generate_threshold_golden > tests/golden/golden_threshold.inc
// The test golden_threshold_table_is_current checks that the stored file is
// what this program prints.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const double kPi = 3.141592653589793;

struct Cell {
    const char* name;
    double E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV;
    double E1;  // modulation amplitude of the response
};

// Chosen so that a changed last bit shows: tauref, tau_m, DeltaT, dV and E1
// are not powers of two, and the reset lies a few tens of grid points below
// the threshold, where the rate-modulation flux is still small enough that a
// one-ulp change of cos(x) or sin(x) reaches the result. Each sigma has
// 1/(sigma*sigma) != (1/sigma)/sigma, and the last cell's (vth - vlb)/dV is
// 1489.9999999999998, where vth/dV - vlb/dV would give 1490.
const Cell kCells[] = {
    // noise-driven, reset 40 points below vth
    {"noiseDriven", -57.7, 3.7, 1.7, -47.0, -50.5, -45.0, 1.4, 13.7, -90.0, 0.05, 0.37},
    // fluctuation-driven, slow membrane, reset 78 points below vth
    {"slowMembrane", -60.3, 6.7, 3.1, -56.3, -53.9, -48.5, 0.9, 19.3, -100.0, 0.1, 1.3},
    // mean-driven, fast membrane, reset 50 points below vth
    {"meanDriven", -51.0, 2.9, 2.7, -42.0, -52.1, -40.0, 3.3, 7.3, -99.6, 0.04, 0.23},
};

const int kFrequencies = 120;

struct Grid {
    int top;
    double invSigma2;
    double window;
};

int truncated(double x)
{
    if (!(x > -2147483649.0 && x < 2147483648.0)) {
        std::fprintf(stderr, "no grid\n");
        std::exit(1);
    }
    return static_cast<int>(x);
}

Grid gridOf(const Cell& c)
{
    Grid g;
    g.top = truncated((c.vth - c.vlb) / c.dV);
    g.invSigma2 = 1.0 / (c.sigma * c.sigma);
    g.window = c.dV / 100.0;
    return g;
}

// Values at one grid point, visited from vth down by repeated subtraction.
struct Point {
    double G, E;
    bool reset;
};

std::vector<Point> pointsOf(const Cell& c, const Grid& g)
{
    std::vector<Point> pts(static_cast<size_t>(g.top) + 1);
    double V = c.vth;
    int resets = 0;
    for (int k = g.top; k >= 1; --k) {
        const double x = (V - c.VT) / c.DeltaT;
        const double D = std::exp(x) * c.DeltaT;
        const double G = ((V - c.E0) - D) * g.invSigma2;
        if (G == 0.0) {
            std::fprintf(stderr, "%s: G is 0 at point %d; choose another cell\n", c.name, k);
            std::exit(1);
        }
        pts[k].G = G;
        pts[k].E = std::exp(c.dV * G);
        pts[k].reset = std::fabs(V - c.vre) < g.window;
        resets += pts[k].reset ? 1 : 0;
        V = V - c.dV;
    }
    if (resets != 1) {
        std::fprintf(stderr, "%s: the reset must lie on the grid\n", c.name);
        std::exit(1);
    }
    return pts;
}

// p[k-1] from p[k]: (S*(E-1))/G + p*E.
double step(double p, double S, const Point& q)
{
    return (S * (q.E - 1.0)) / q.G + p * q.E;
}

double stationary(const Cell& c, const Grid& g, const std::vector<Point>& pts)
{
    std::vector<double> p(static_cast<size_t>(g.top) + 1);
    double j = 1.0;
    p[g.top] = 0.0;
    for (int k = g.top; k >= 1; --k) {
        const double S = (j * c.tau_m) * g.invSigma2;
        p[k - 1] = step(p[k], S, pts[k]);
        if (pts[k].reset)
            j = j - 1.0;
    }
    double sum = p[0];
    for (int k = 1; k <= g.top; ++k)
        sum = sum + p[k];
    return 1.0 / (c.tauref + c.dV * sum);
}

void response(const Cell& c, const Grid& g, const std::vector<Point>& pts, double f, double& outRe,
              double& outIm)
{
    const double fc = c.tau_m * g.invSigma2;
    const double w = ((c.dV * f) * 2.0) * kPi;
    const double x = ((2.0 * f) * kPi) * c.tauref;
    // r: rate modulation, s: stationary, e: current modulation.
    double prRe = 0, prIm = 0, jrRe = 1, jrIm = 0;
    double psRe = 0, psIm = 0, jsRe = 1, jsIm = 0;
    double peRe = 0, peIm = 0, jeRe = 0, jeIm = 0;
    for (int k = g.top; k >= 1; --k) {
        const Point& q = pts[k];
        double njrRe = jrRe - w * prIm;
        double njrIm = jrIm + w * prRe;
        if (q.reset) {
            njrRe = njrRe - std::cos(x);
            njrIm = std::sin(x) + njrIm;
        }
        const double nprRe = step(prRe, jrRe * fc, q);
        const double nprIm = step(prIm, jrIm * fc, q);
        const double njsRe = q.reset ? jsRe - 1.0 : jsRe;
        const double npsRe = step(psRe, jsRe * fc, q);
        const double npsIm = step(psIm, jsIm * fc, q);
        const double njeRe = jeRe - w * peIm;
        const double njeIm = jeIm + w * peRe;
        const double npeRe = step(peRe, ((jeRe * c.tau_m) - (psRe * c.E1)) * g.invSigma2, q);
        const double npeIm = step(peIm, ((jeIm * c.tau_m) - (psIm * c.E1)) * g.invSigma2, q);
        prRe = nprRe, prIm = nprIm, jrRe = njrRe, jrIm = njrIm;
        psRe = npsRe, psIm = npsIm, jsRe = njsRe;
        peRe = npeRe, peIm = npeIm, jeRe = njeRe, jeIm = njeIm;
    }
    const double aRe = jeRe, aIm = jeIm, bRe = jrRe, bIm = jrIm;
    const double den = (bIm * bIm) + (bRe * bRe);
    outRe = -((aIm * bIm) + (aRe * bRe)) / den;
    outIm = ((aRe * bIm) - (aIm * bRe)) / den;
}

double spectrum(const Cell& c, const Grid& g, const std::vector<Point>& pts, double f, double r0)
{
    // t: threshold problem, q: reset problem.
    double ptRe = 0, ptIm = 0, jtRe = 1, jtIm = 0;
    double pqRe = 0, pqIm = 0, jqRe = 0, jqIm = 0;
    for (int k = g.top; k >= 1; --k) {
        const Point& q = pts[k];
        const double w = ((f * c.dV) * 2.0) * kPi;
        const double njtRe = jtRe - w * ptIm;
        const double njtIm = w * ptRe + jtIm;
        const double nptRe = step(ptRe, (jtRe * c.tau_m) * g.invSigma2, q);
        const double nptIm = step(ptIm, (jtIm * c.tau_m) * g.invSigma2, q);
        double njqRe = jqRe - w * pqIm;
        double njqIm = w * pqRe + jqIm;
        if (q.reset) {
            njqRe = njqRe - std::cos(((f * (-2.0)) * kPi) * c.tauref);
            njqIm = std::sin(((f + f) * kPi) * c.tauref) + njqIm;
        }
        const double npqRe = step(pqRe, (jqRe * c.tau_m) * g.invSigma2, q);
        const double npqIm = step(pqIm, (jqIm * c.tau_m) * g.invSigma2, q);
        ptRe = nptRe, ptIm = nptIm, jtRe = njtRe, jtIm = njtIm;
        pqRe = npqRe, pqIm = npqIm, jqRe = njqRe, jqIm = njqIm;
    }
    const double aRe = jqRe, aIm = jqIm, bRe = jtRe, bIm = jtIm;
    const double num = ((-(aRe * aRe + aIm * aIm)) - aRe * bRe) - aIm * bIm;
    const double den = (aRe + bRe) * (aRe + bRe) + (aIm + bIm) * (aIm + bIm);
    return ((num / den) * 2.0 + 1.0) * r0;
}

}  // namespace

int main()
{
    // Log-spaced from 1e-4 to 3 cycles per ms (0.1 Hz to 3 kHz); the values
    // themselves are stored, so the table does not depend on pow.
    std::vector<double> freqs;
    for (int i = 0; i < kFrequencies; ++i)
        freqs.push_back(1e-4 * std::pow(3e4, static_cast<double>(i) / (kFrequencies - 1)));

    std::printf("// Generated by tests/golden/generate_threshold_golden.cpp; do not edit.\n");
    std::printf("// Regenerate: build/tests/golden/generate_threshold_golden > tests/golden/golden_threshold.inc\n");
    std::printf("// Rows: {name, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1, r0,\n");
    std::printf("//        {r1.re, r1.im, S} per frequency of kGoldenFrequencies}\n");
    std::printf("const double kGoldenFrequencies[%d] = {\n", kFrequencies);
    for (double f : freqs)
        std::printf("    %a,\n", f);
    std::printf("};\n");
    std::printf("const GoldenCell kGoldenCells[] = {\n");
    for (const Cell& c : kCells) {
        const Grid g = gridOf(c);
        const std::vector<Point> pts = pointsOf(c, g);
        const double r0 = stationary(c, g, pts);
        std::printf("    {\"%s\", %a, %a, %a, %a, %a, %a, %a, %a, %a, %a, %a, %a,\n     {\n", c.name, c.E0,
                    c.sigma, c.tauref, c.vre, c.VT, c.vth, c.DeltaT, c.tau_m, c.vlb, c.dV, c.E1, r0);
        for (double f : freqs) {
            double re = 0, im = 0;
            response(c, g, pts, f, re, im);
            std::printf("         {%a, %a, %a},\n", re, im, spectrum(c, g, pts, f, r0));
        }
        std::printf("     }},\n");
    }
    std::printf("};\n");
    return 0;
}
