// The simulator core, on the C library's rand() from its default state,
// against the golden run of golden_network.inc: every rate, every recorded
// spike time and index and the final potentials and currents bit for bit,
// and the generator's position after the run.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "golden_network_fixture.h"
#include "network.h"

namespace {

#include "golden_network.inc"

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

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
