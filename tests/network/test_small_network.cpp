// A whole run of a small noisy network against a step-by-step calculation
// written out here: the Euler-Maruyama update, the threshold, a list of
// pending deliveries instead of a ring, the record and the rates. Compared
// bit for bit, after every step as well as at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "net_fixture.h"

namespace {

struct Expected {
    std::vector<double> V, Ie, Ii, lastSpike, rates, times, ids;
    std::vector<int32_t> count;
    int32_t ns = 0;
    size_t deviates = 0;
    // Potentials and currents after each step that ran.
    std::vector<std::vector<double>> stepV, stepIe, stepIi;
};

// Everything here is derived from the model's definition, without the core.
Expected simulateByHand(const NetFixture& net, const std::vector<int32_t>& script,
                        const std::vector<std::vector<std::pair<int32_t, double>>>& targets)
{
    const SimConfig& cfg = net.config;
    const int n = cfg.Ntot;
    const std::vector<double> g = referenceDeviates(script, 100000);
    size_t next = 0;

    std::vector<int> popOf(n);
    for (int l = 0; l < n; ++l)
        for (int p = 0; p < cfg.Npop; ++p)
            if (l >= net.pinds[p] && l < net.pinds[p + 1])
                popOf[l] = p;

    Expected e;
    e.V.assign(n, -65.0);
    e.Ie.assign(n, 0.0);
    e.Ii.assign(n, 0.0);
    e.lastSpike.assign(n, -100.0);
    e.count.assign(n, 0);
    e.times.assign(cfg.maxns, 0.0);
    e.ids.assign(cfg.maxns, 0.0);
    const int ringLength = cfg.maxDelay + 1;
    std::set<std::pair<int, int>> pending;  // (step due, neuron)
    const double sqrtDt = std::sqrt(cfg.dt);
    const double burnIn = std::trunc(cfg.Tburn);

    for (int i = 1; i <= cfg.Nt; ++i) {
        const double t = i * cfg.dt;
        const double c = ((g[next++] * cfg.sigma_common) * sqrtDt) / net.tau_m[0];
        for (int l = 0; l < n; ++l) {
            const int p = popOf[l];
            e.Ie[l] = e.Ie[l] - (e.Ie[l] / net.taurise[0]) * cfg.dt;
            e.Ii[l] = e.Ii[l] - (e.Ii[l] / net.taurise[1]) * cfg.dt;
            if (!(t > e.lastSpike[l] + net.tauref[p]))
                continue;
            double rhs = std::exp((e.V[l] - net.VT[p]) / net.DeltaT[p]) * net.DeltaT[p];
            rhs = rhs - (e.V[l] - net.EL[p]);
            rhs = rhs + e.Ie[l];
            rhs = rhs + e.Ii[l];
            rhs = rhs + net.mu[p];
            const double drift = (rhs * cfg.dt) / net.tau_m[p];
            const double noise = ((net.sigma[p] * g[next++]) * sqrtDt) / net.tau_m[p];
            const double v = ((drift + noise) + c) + e.V[l];
            e.V[l] = (v > -100.0) ? v : -100.0;  // NaN too
        }
        for (int m = 0; m < n; ++m) {
            const int p = popOf[m];
            if (e.ns < cfg.maxns && e.V[m] > net.vth[p]) {
                e.V[m] = net.vre[p];
                pending.insert({i + net.tauDelay[p] % ringLength, m});
            }
            if (pending.erase({i, m}) == 1) {
                e.lastSpike[m] = t;
                if (e.ns < cfg.maxns) {
                    e.times[e.ns] = t;
                    e.ids[e.ns] = m;
                }
                ++e.ns;
                if (t > burnIn)
                    ++e.count[m];
                std::vector<double>& current = (p == 0) ? e.Ie : e.Ii;
                for (const auto& [post, weight] : targets[m])
                    current[post] = current[post] + weight / net.taurise[p];
            }
        }
        e.stepV.push_back(e.V);
        e.stepIe.push_back(e.Ie);
        e.stepIi.push_back(e.Ii);
        if (e.ns >= cfg.maxns)
            break;
    }
    e.deviates = next;
    const double window = std::trunc(cfg.T) - std::trunc(cfg.Tburn);
    for (int m = 0; m < n; ++m)
        e.rates.push_back((e.count[m] * 1000.0) / window);
    return e;
}

struct NetworkCase {
    const char* what;
    int32_t maxns;
    double sigmaCommon;
    double sigma;
    bool unitScale;  // potentials of order 1 after the first reset, where the
                     // grouping of every sum shows in the result
    bool oddValues = false;  // DeltaT, tau_m and taurise that are not powers of two,
                             // so that a reciprocal in place of a division shows
};

TEST(SmallNetwork, WholeRunMatchesAStepByStepCalculation)
{
    const std::vector<NetworkCase> cases = {
        {"noisy, room to spare", 1000, 2.0, 3.0, false},
        {"noise off", 1000, 0.0, 0.0, false},
        {"stops on a full record", 4, 2.0, 3.0, false},
        {"noisy, potentials of order 1", 1000, 0.3, 0.7, true},
        {"noisy, values that are not powers of two", 1000, 2.0, 3.0, false, true},
    };
    const std::vector<int32_t> script = {1395864371, 1932735283, 536870912, 1181116006,
                                         2000000000, 1000000000, 300000000, 1500000000,
                                         1234567890, 987654321};
    const std::vector<std::vector<std::pair<int32_t, double>>> targets = {
        {{2, 4.0}, {1, 1.5}}, {{2, 2.5}}, {{0, -3.0}, {1, -2.0}}};
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net;
        PopulationParams excitatory;
        excitatory.taurise = 3.0;
        excitatory.tau_m = 10.0;
        excitatory.EL = -65.0;
        excitatory.VT = -50.0;
        excitatory.DeltaT = 2.0;
        excitatory.vth = -30.0;
        excitatory.vre = -70.0;
        excitatory.tauref = 1.5;
        excitatory.mu = 30.0;
        excitatory.sigma = c.sigma;
        excitatory.tauDelay = 0;
        if (c.unitScale) {
            excitatory.tau_m = 2.0;
            excitatory.EL = 0.0;
            excitatory.VT = 1.0;
            excitatory.DeltaT = 0.5;
            excitatory.vth = 3.0;
            excitatory.vre = 0.25;
            excitatory.mu = 1.5;
        }
        if (c.oddValues) {
            excitatory.DeltaT = 1.7;
            excitatory.tau_m = 10.7;
            excitatory.taurise = 3.3;
        }
        PopulationParams inhibitory = excitatory;
        inhibitory.taurise = c.oddValues ? 5.9 : 5.0;
        inhibitory.tau_m = c.oddValues ? 7.9 : 8.0;
        inhibitory.DeltaT = c.oddValues ? 1.3 : excitatory.DeltaT;
        inhibitory.mu = c.unitScale ? 1.25 : 25.0;
        inhibitory.tauDelay = 2;
        net.addPopulation(excitatory, 2);
        net.addPopulation(inhibitory, 1);
        net.setSynapses(targets);
        net.config.dt = 0.1;
        net.config.Nt = 600;
        net.config.T = 60.0;
        net.config.Tburn = 10.5;
        net.config.maxDelay = 3;
        net.config.sigma_common = c.sigmaCommon;
        net.config.maxns = c.maxns;

        const Expected e = simulateByHand(net, script, targets);
        auto source = scriptedSource(script);
        ASSERT_EQ(net.run(source), SimStatus::ok);

        ASSERT_GE(e.ns, 4) << "the network should spike";
        EXPECT_EQ(net.result.record.ns, e.ns);
        EXPECT_EQ(net.result.capacityReached, e.ns >= c.maxns);
        EXPECT_EQ(net.times, e.times);
        EXPECT_EQ(net.ids, e.ids);
        EXPECT_EQ(net.V, e.V);
        EXPECT_EQ(net.Ie, e.Ie);
        EXPECT_EQ(net.Ii, e.Ii);
        EXPECT_EQ(net.lastSpike, e.lastSpike);
        EXPECT_EQ(net.count, e.count);
        EXPECT_EQ(net.rates, e.rates);
        EXPECT_EQ(static_cast<size_t>(deviatesDrawn(source)), e.deviates);

        // A difference of one rounding in a step is damped by the leak and
        // may be gone by the end, so shorter runs are compared step by step.
        for (size_t k = 1; k <= e.stepV.size(); ++k) {
            net.config.Nt = static_cast<int32_t>(k);
            auto shortSource = scriptedSource(script);
            ASSERT_EQ(net.run(shortSource), SimStatus::ok);
            ASSERT_EQ(net.V, e.stepV[k - 1]) << "after step " << k;
            ASSERT_EQ(net.Ie, e.stepIe[k - 1]) << "after step " << k;
            ASSERT_EQ(net.Ii, e.stepIi[k - 1]) << "after step " << k;
        }
    }
}

}  // namespace
