// Writes golden_network.inc: the rates, the spike record and the final
// potentials and currents of one small noisy network run, as hex floats,
// worked out from the model's definition alone: the polar method over the C library's rand() from its default
// state, the Euler-Maruyama step, the threshold, delayed delivery, the
// record and the rates.
//
// This program includes nothing of the toolkit and calls none of its
// functions, so a regrouping in the core cannot move both sides at once.
// Pending deliveries are kept as a list of due steps, not as the core's ring.
//
// Regenerate (only when the defined results themselves change):
//   cmake --build build --target generate_network_golden
//   build/tests/golden/generate_network_golden > tests/golden/golden_network.inc
// It must run in a fresh process: rand() is never seeded.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Population {
    int size;
    double taurise, tau_m, EL, vth, vre, tauref, mu, sigma, DeltaT, VT;
    int tauDelay;
};

// Values that are not powers of two wherever a regrouping could hide.
const Population kPops[] = {
    {5, 3.3, 10.7, -65.3, -47.1, -63.7, 1.3, 17.9, 4.3, 1.7, -51.9, 3},
    {3, 5.9, 7.9, -66.1, -45.3, -61.1, 0.9, 15.3, 3.1, 1.3, -52.7, 1},
};
const int kNpop = 2;
const int kNtot = 8;
const double kT = 150.7, kTburn = 20.6, kDt = 0.07, kSigmaCommon = 1.9;
const int kNt = 2150, kMaxDelay = 4, kMaxns = 600;

// (target, weight) per presynaptic neuron.
struct Synapse {
    int post;
    double weight;
};
const std::vector<std::vector<Synapse>> kTargets = {
    {{5, 2.3}, {1, 1.1}, {6, 0.7}}, {{2, 1.9}}, {{3, 2.9}, {7, 1.3}}, {{0, 0.9}}, {{4, 3.1}, {5, 1.7}},
    {{0, -2.1}, {2, -3.7}}, {{1, -1.9}, {3, -2.3}, {7, -0.3}}, {{4, -2.7}},
};

double gX2 = 0.0;
int gCall = 0;

double standardDeviate()
{
    if (gCall == 1) {
        gCall = 0;
        return gX2 * 1.0 + 0.0;
    }
    double u1, u2, w;
    do {
        u1 = (static_cast<double>(rand()) / 2147483647.0) * 2 - 1.0;
        u2 = (static_cast<double>(rand()) / 2147483647.0) * 2 - 1.0;
        w = u1 * u1 + u2 * u2;
    } while (w >= 1.0 || w == 0.0);
    const double mult = std::sqrt((std::log(w) * (-2.0)) / w);
    gX2 = u2 * mult;
    gCall = 1;
    return (u1 * mult) * 1.0 + 0.0;
}

}  // namespace

int main()
{
    std::vector<int> popOf;
    for (int p = 0; p < kNpop; ++p)
        for (int i = 0; i < kPops[p].size; ++i)
            popOf.push_back(p);
    std::vector<double> V(kNtot, -65.0), Ie(kNtot, 0.0), Ii(kNtot, 0.0), last(kNtot, -100.0);
    std::vector<int> count(kNtot, 0);
    std::vector<std::vector<int>> due(kNtot);  // steps at which a delivery is pending
    std::vector<double> times, ids;
    int ns = 0;
    const double sqrtDt = std::sqrt(kDt);
    const double burn = static_cast<double>(static_cast<int>(kTburn));
    const int L = kMaxDelay + 1;

    for (int i = 1; i <= kNt; ++i) {
        const double gc = standardDeviate();
        const double t = static_cast<double>(i) * kDt;
        const double c = ((gc * kSigmaCommon) * sqrtDt) / kPops[0].tau_m;
        for (int l = 0; l < kNtot; ++l) {
            const Population& P = kPops[popOf[l]];
            Ie[l] = Ie[l] - (Ie[l] / kPops[0].taurise) * kDt;
            Ii[l] = Ii[l] - (Ii[l] / kPops[1].taurise) * kDt;
            if (!(t > last[l] + P.tauref))
                continue;
            const double a = V[l] - P.EL;
            const double b = (V[l] - P.VT) / P.DeltaT;
            double s = std::exp(b) * P.DeltaT;
            s = s - a;
            s = s + Ie[l];
            s = s + Ii[l];
            s = s + P.mu;
            s = s * kDt;
            const double drift = s / P.tau_m;
            const double g = standardDeviate();
            const double noise = ((P.sigma * g) * sqrtDt) / P.tau_m;
            const double v = ((drift + noise) + c) + V[l];
            V[l] = v > -100.0 ? v : -100.0;
        }
        for (int m = 0; m < kNtot; ++m) {
            const Population& P = kPops[popOf[m]];
            if (ns < kMaxns && V[m] > P.vth) {
                V[m] = P.vre;
                const int at = i + P.tauDelay % L;
                bool already = false;
                for (int d : due[m])
                    already = already || d == at;
                if (!already)
                    due[m].push_back(at);
            }
            bool delivered = false;
            for (size_t k = 0; k < due[m].size(); ++k)
                if (due[m][k] == i) {
                    due[m].erase(due[m].begin() + static_cast<long>(k));
                    delivered = true;
                    break;
                }
            if (!delivered)
                continue;
            last[m] = t;
            if (ns < kMaxns) {
                times.push_back(t);
                ids.push_back(static_cast<double>(m));
            }
            ++ns;
            if (t > burn)
                ++count[m];
            std::vector<double>& target = popOf[m] == 0 ? Ie : Ii;
            for (const Synapse& syn : kTargets[m])
                target[syn.post] = target[syn.post] + syn.weight / P.taurise;
        }
        if (ns >= kMaxns)
            break;
    }
    const double window = static_cast<double>(static_cast<int>(kT) - static_cast<int>(kTburn));

    std::printf("// Generated by tests/golden/generate_network_golden.cpp; do not edit.\n");
    std::printf("// Regenerate: build/tests/golden/generate_network_golden > tests/golden/golden_network.inc\n");
    std::printf("const double kGoldenNetworkRates[%d] = {\n", kNtot);
    for (int m = 0; m < kNtot; ++m)
        std::printf("    %a,\n", (static_cast<double>(count[m]) * 1000.0) / window);
    std::printf("};\n");
    // The state at the end: a one-rounding change in some step that moves no
    // spike may still show in the last potentials and currents.
    const char* names[] = {"V", "Ie", "Ii"};
    const std::vector<double>* state[] = {&V, &Ie, &Ii};
    for (int a = 0; a < 3; ++a) {
        std::printf("const double kGoldenNetworkFinal%s[%d] = {\n", names[a], kNtot);
        for (double v : *state[a])
            std::printf("    %a,\n", v);
        std::printf("};\n");
    }
    std::printf("const int kGoldenNetworkSpikes = %d;\n", ns);
    std::printf("// {time, id} of each recorded spike\n");
    std::printf("const double kGoldenNetworkRecord[][2] = {\n");
    for (size_t k = 0; k < times.size(); ++k)
        std::printf("    {%a, %a},\n", times[k], ids[k]);
    std::printf("};\n");
    std::printf("// The next value of rand() after the run.\n");
    std::printf("const int kGoldenNetworkNextRand = %d;\n", rand());
    return 0;
}
