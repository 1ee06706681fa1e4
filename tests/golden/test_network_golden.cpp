// The simulator core, on the C library's rand() from its default state,
// against the golden run of golden_network.inc: every rate, every recorded
// spike time and index and the final potentials and currents bit for bit,
// and the generator's position after the run.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "network.h"

namespace {

#include "golden_network.inc"

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The network of generate_network_golden.cpp, as the core's tables.
struct GoldenNetwork {
    std::vector<double> taurise = {3.3, 5.9}, tau_m = {10.7, 7.9}, EL = {-65.3, -66.1},
                        vth = {-47.1, -45.3}, vre = {-63.7, -61.1}, tauref = {1.3, 0.9},
                        mu = {17.9, 15.3}, sigma = {4.3, 3.1}, DeltaT = {1.7, 1.3}, VT = {-51.9, -52.7};
    std::vector<int32_t> tauDelay = {3, 1}, pinds = {0, 5, 8};
    // Each neuron's entries end with one that is never delivered.
    std::vector<int32_t> wind, wpost;
    std::vector<double> wval;
    SimConfig config;

    GoldenNetwork()
    {
        const std::vector<std::vector<std::pair<int32_t, double>>> targets = {
            {{5, 2.3}, {1, 1.1}, {6, 0.7}}, {{2, 1.9}}, {{3, 2.9}, {7, 1.3}}, {{0, 0.9}}, {{4, 3.1}, {5, 1.7}},
            {{0, -2.1}, {2, -3.7}}, {{1, -1.9}, {3, -2.3}, {7, -0.3}}, {{4, -2.7}},
        };
        for (const auto& list : targets) {
            wind.push_back(static_cast<int32_t>(wpost.size()));
            for (const auto& [post, weight] : list) {
                wpost.push_back(post);
                wval.push_back(weight);
            }
            wpost.push_back(0);
            wval.push_back(1e300);
        }
        wind.push_back(static_cast<int32_t>(wpost.size()));
        config.T = 150.7;
        config.Nt = 2150;
        config.Tburn = 20.6;
        config.dt = 0.07;
        config.Npop = 2;
        config.Ntot = 8;
        config.maxDelay = 4;
        config.sigma_common = 1.9;
        config.maxns = 600;
    }

    PopulationTable table() const
    {
        PopulationTable t;
        t.taurise = taurise.data();
        t.tauriseCount = 2;
        t.tau_m = tau_m.data();
        t.EL = EL.data();
        t.vth = vth.data();
        t.vre = vre.data();
        t.tauref = tauref.data();
        t.mu_vec = mu.data();
        t.sigma_vec = sigma.data();
        t.DeltaT = DeltaT.data();
        t.VT = VT.data();
        t.tauDelay = tauDelay.data();
        t.pinds = pinds.data();
        return t;
    }
};

TEST(GoldenNetwork, RatesAndRecordOfASmallNoisyRun)
{
    GoldenNetwork net;
    const int32_t n = net.config.Ntot, cap = net.config.maxns;
    std::vector<double> V(n), lastSpike(n), Ie(n), Ii(n), rates(n), times(cap), ids(cap);
    std::vector<int32_t> pop(n), count(n), flags(static_cast<size_t>(networkFlagCount(net.config)));
    SimWorkspace work;
    work.state = NetworkState{V.data(), lastSpike.data(), pop.data(), Ie.data(), Ii.data(), count.data()};
    work.flags = flags.data();
    SimResult result;
    result.rates = rates.data();
    result.record.times = times.data();
    result.record.ids = ids.data();
    SynapseTable syn;
    syn.wind = net.wind.data();
    syn.wpost = net.wpost.data();
    syn.wval = net.wval.data();

    srand(1);  // the default state of a process that never seeded rand()
    GaussianSource<LibcUniform> source;
    ASSERT_EQ(simulateNetwork(net.config, net.table(), syn, source, work, result), SimStatus::ok);

    for (int32_t m = 0; m < n; ++m)
        EXPECT_TRUE(sameDouble(rates[m], kGoldenNetworkRates[m])) << "rate of neuron " << m;
    ASSERT_EQ(result.record.ns, kGoldenNetworkSpikes);
    EXPECT_FALSE(result.capacityReached);
    for (int32_t k = 0; k < kGoldenNetworkSpikes; ++k) {
        EXPECT_TRUE(sameDouble(times[k], kGoldenNetworkRecord[k][0])) << "time of spike " << k;
        EXPECT_TRUE(sameDouble(ids[k], kGoldenNetworkRecord[k][1])) << "index of spike " << k;
    }
    for (int32_t k = kGoldenNetworkSpikes; k < cap; ++k)
        EXPECT_TRUE(times[k] == 0.0 && ids[k] == 0.0);
    for (int32_t m = 0; m < n; ++m) {
        EXPECT_TRUE(sameDouble(V[m], kGoldenNetworkFinalV[m])) << "final V of neuron " << m;
        EXPECT_TRUE(sameDouble(Ie[m], kGoldenNetworkFinalIe[m])) << "final Ie of neuron " << m;
        EXPECT_TRUE(sameDouble(Ii[m], kGoldenNetworkFinalIi[m])) << "final Ii of neuron " << m;
    }
    EXPECT_EQ(rand(), kGoldenNetworkNextRand) << "the run drew another number of integers";
}

}  // namespace
