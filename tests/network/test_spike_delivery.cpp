// Threshold crossings, the delay ring, deliveries, the record and the rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "net_fixture.h"
#include "ranged_fan_out.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(ComputeRates, DividesByTheTruncatedWindow)
{
    struct Case {
        double T;
        double Tburn;
        int32_t count;
        double expected;
    };
    const std::vector<Case> cases = {
        {950.9, 50.2, 45, 50.0},    // 1000 * 45 / 900
        {950.9, 50.2, 0, 0.0},
        {10.5, 10.9, 0, kNaN},      // 0 / 0
        {10.5, 10.9, 3, kInf},
        {5.0, 10.0, 0, -0.0},
        {5.0, 10.0, 1, -200.0},
        {100.0, -0.5, 2, 20.0},     // -0.5 truncates to 0
        // The product first: 7 * (1000.0 / 900) would end one bit higher.
        {950.9, 50.2, 7, (7 * 1000.0) / 900},
        // NaN T truncates to INT32_MIN; minus 50 wraps to 2147483598.
        {kNaN, 50.0, 1, 1000.0 / 2147483598.0},
        {1.0, 3e9, 1, 1000.0 / -2147483647.0},  // 1 - INT32_MIN wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T " << c.T << " Tburn " << c.Tburn);
        SimConfig config;
        config.T = c.T;
        config.Tburn = c.Tburn;
        config.Ntot = 1;
        int32_t count = c.count;
        NetworkState state;
        state.count = &count;
        double rate = 7.0;
        computeRates(state, config, &rate);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(rate));
        } else {
            EXPECT_EQ(rate, c.expected);
            EXPECT_EQ(std::signbit(rate), std::signbit(c.expected));
        }
    }
}

TEST(Delivery, DelayIsTakenModuloTheRingLength)
{
    // maxDelay 5 (L = 6), dt 0.5. The neuron crosses in every free step from
    // step 10; the first delivery, d = tauDelay mod 6 steps later, starts its
    // refractory period, so it crosses in steps 10 .. 10+d and those spikes
    // are delivered in steps 10+d .. 10+2d.
    struct Case {
        int32_t tauDelay;
        std::vector<double> times;
    };
    const std::vector<Case> cases = {
        {0, {5.0}},
        {3, {6.5, 7.0, 7.5, 8.0}},
        {5, {7.5, 8.0, 8.5, 9.0, 9.5, 10.0}},
        {6, {5.0}},
        {8, {6.0, 6.5, 7.0}},
        // slot + tauDelay beyond the int32 range: the due slot is formed in
        // 64 bits. 2147483647 mod 6 is 1, 2147483646 mod 6 is 0.
        {2147483647, {5.5, 6.0}},
        {2147483646, {5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tauDelay);
        NetFixture net;
        PopulationParams p = lateSpiker();
        p.tauDelay = c.tauDelay;
        net.addPopulation(p, 1);
        net.config.dt = 0.5;
        net.config.maxDelay = 5;
        net.config.Nt = 40;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        EXPECT_EQ(net.recordedTimes(), c.times);
        EXPECT_EQ(net.lastSpike[0], c.times.back());
        EXPECT_EQ(net.count[0], static_cast<int32_t>(c.times.size()));
        for (double id : std::vector<double>(net.ids.begin(), net.ids.begin() + c.times.size()))
            EXPECT_EQ(id, 0.0);
        // Steps 1 .. 9 held (common draw only), then one private draw per
        // free step, 10 .. 10+d, and none after the refractory period began.
        const int64_t d = static_cast<int64_t>(c.times.size()) - 1;
        EXPECT_EQ(deviatesDrawn(source), 40 + d + 1);
    }
}

TEST(Delivery, OnlySpikesAfterTheTruncatedBurnInCount)
{
    // Tburn 50.7 truncates to 50: the delivery at 50.0 is recorded but not
    // counted, the one at 50.5 counts.
    NetFixture net;
    net.addPopulation(everyStepSpiker(), 1);
    net.config.dt = 0.5;
    net.config.Nt = 101;
    net.config.Tburn = 50.7;
    net.config.T = 60.0;
    net.config.maxns = 200;
    auto source = scriptedSource(acceptingScript());
    ASSERT_EQ(net.run(source), SimStatus::ok);
    ASSERT_EQ(net.result.record.ns, 101);
    EXPECT_EQ(net.times[99], 50.0);
    EXPECT_EQ(net.times[100], 50.5);
    EXPECT_EQ(net.count[0], 1);
    EXPECT_EQ(net.rates[0], 100.0);  // 1 * 1000 / (60 - 50)
    EXPECT_FALSE(net.result.capacityReached);
    EXPECT_EQ(net.times[101], 0.0);
}

TEST(Delivery, BurnInThatTruncatesToInt32MinCountsEverySpike)
{
    // A NaN or out-of-range Tburn truncates to -2^31: every delivered spike
    // counts, and the window (int)T - (-2^31) wraps in 32 bits. The step on
    // several threads cuts the burn-in itself, so it is run too.
    struct Case {
        double Tburn;
        double window;
        int32_t threads;
    };
    const std::vector<Case> cases = {
        {kNaN, -2147483588.0, 1},  // 60 + 2^31, wrapped
        {3e9, -2147483588.0, 1},
        {-3e9, -2147483588.0, 1},
        {kInf, -2147483588.0, 1},
        {-kInf, -2147483588.0, 1},
        {kNaN, -2147483588.0, 2},
        {3e9, -2147483588.0, 2},
    };
    EXPECT_EQ(static_cast<double>(static_cast<int32_t>(60u + 2147483648u)), -2147483588.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Tburn " << c.Tburn << ", threads " << c.threads);
        NetFixture net;
        net.addPopulation(everyStepSpiker(), 1);
        net.config.threads = c.threads;
        net.config.dt = 0.5;
        net.config.Nt = 21;
        net.config.Tburn = c.Tburn;
        net.config.T = 60.0;
        net.config.maxns = 200;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        ASSERT_EQ(net.result.record.ns, 21);
        EXPECT_EQ(net.count[0], 21);
        EXPECT_EQ(net.rates[0], (21 * 1000.0) / c.window);
    }
}

TEST(Delivery, RecordFullInMidPassStillDeliversButTestsNoMoreCrossings)
{
    // Neurons 0 and 1 cross in step 1 and fall due in step 2 (delay 1).
    // Neuron 2 is held by its refractory period in step 1 and lifted above
    // threshold by the update of step 2. With room for one spike: neuron 0's
    // spike is recorded; neuron 1's is delivered unrecorded; neither neuron 1
    // nor neuron 2 is tested for threshold in step 2, and the run ends.
    NetFixture net;
    PopulationParams a = lateSpiker();
    a.tauref = 0.0;
    a.tauDelay = 1;
    PopulationParams b = lateSpiker();
    b.tauref = 101.0;  // refractory while t <= 1
    net.addPopulation(a, 2);
    net.addPopulation(b, 1);
    net.setSynapses({{}, {{2, 3.0}}, {}});
    net.config.maxDelay = 1;
    net.config.maxns = 1;
    net.config.Nt = 10;
    auto source = scriptedSource(acceptingScript());
    ASSERT_EQ(net.run(source), SimStatus::ok);

    EXPECT_TRUE(net.result.capacityReached);
    EXPECT_EQ(net.result.record.ns, 2);
    EXPECT_EQ(net.times[0], 2.0);
    EXPECT_EQ(net.ids[0], 0.0);
    EXPECT_EQ(net.V[0], -65.0);   // crossed again in step 2 and was reset
    EXPECT_GT(net.V[1], -60.0);   // above threshold, not reset
    EXPECT_GT(net.V[2], -60.0);
    EXPECT_EQ(net.lastSpike[1], 2.0);
    EXPECT_EQ(net.count[1], 1);
    EXPECT_EQ(net.Ie[2], 3.0 / 2.0);
    // Step 1: common, neurons 0 and 1; step 2: common and all three.
    EXPECT_EQ(deviatesDrawn(source), 7);
}

TEST(Delivery, CapacityAndTheSpikesThatFillTheRecord)
{
    // One neuron that delivers in every step.
    struct Case {
        const char* what;
        int32_t Nt;
        int32_t maxns;
        int32_t ns;
        bool capacityReached;
    };
    const std::vector<Case> cases = {
        {"fills in the last step", 5, 5, 5, true},
        {"fills early and stops", 10, 5, 5, true},
        {"room to spare", 5, 6, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net;
        net.addPopulation(everyStepSpiker(), 1);
        net.config.Nt = c.Nt;
        net.config.maxns = c.maxns;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        EXPECT_EQ(net.result.record.ns, c.ns);
        EXPECT_EQ(net.result.capacityReached, c.capacityReached);
        EXPECT_EQ(deviatesDrawn(source), 2 * c.ns);
        for (int32_t j = 0; j < c.maxns; ++j) {
            EXPECT_EQ(net.times[j], j < c.ns ? j + 1.0 : 0.0);
            EXPECT_EQ(net.ids[j], 0.0);
        }
    }
}

TEST(Delivery, SpikesDueTogetherAreRecordedInNeuronOrderAndTheRestStaysZero)
{
    NetFixture net;
    net.addPopulation(lateSpiker(), 2);
    net.config.dt = 0.5;
    net.config.Nt = 20;
    net.config.maxns = 3;
    auto source = scriptedSource(acceptingScript());
    ASSERT_EQ(net.run(source), SimStatus::ok);
    EXPECT_FALSE(net.result.capacityReached);
    EXPECT_EQ(net.times, (std::vector<double>{5.0, 5.0, 0.0}));
    EXPECT_EQ(net.ids, (std::vector<double>{0.0, 1.0, 0.0}));
}

TEST(SpikePass, FanOutThroughAllButTheLastEntryScaledByThePresynapticTaurise)
{
    // Neurons: 0 in population 0, 1 .. 3 in population 1, 4 in population 2.
    // Neuron 0 owns entries 4 .. 6 (6 is never delivered), neuron 1 only
    // entry 7 (wind[2] = wind[1] + 1: nothing), neurons 2 and 3 none, neuron 4
    // entries 8 .. 9. Neurons 0, 1 and 4 are due now.
    NetFixture net;
    PopulationParams p0, p1, p2;
    p0.taurise = 2.0;
    p1.taurise = 4.0;
    p2.taurise = 8.0;
    net.addPopulation(p0, 1);
    net.addPopulation(p1, 3);
    net.addPopulation(p2, 1);
    net.wind = {4, 7, 8, 8, 8, 10};
    net.wpost = {0, 0, 0, 0, 2, 3, 0, 0, 2, 0};
    net.wval = {1e300, 1e300, 1e300, 1e300, 3.0, 5.0, 1e300, 1e300, 7.0, 1e300};
    net.config.maxDelay = 2;
    net.config.maxns = 10;
    net.prepareMemory();
    const PopulationTable populations = net.table();
    const SynapseTable synapses = net.synapses();
    ASSERT_EQ(initNetworkState(net.config, populations, net.work.state), SimStatus::ok);
    for (int32_t& f : net.flags)
        f = 0;
    DelayRing ring{3, net.flags.data(), 1};
    for (int32_t m : {0, 1, 4})
        net.flags[flagIndex(1, m, net.config.Ntot)] = 1;
    SpikeRecord& record = net.result.record;
    record.ns = 0;

    spikePass(net.work.state, ring, record, synapses, populations, net.config, 1.0, 0.0);

    EXPECT_EQ(record.ns, 3);
    EXPECT_EQ(std::vector<double>(net.ids.begin(), net.ids.begin() + 3),
              (std::vector<double>{0.0, 1.0, 4.0}));
    for (int32_t m : {0, 1, 4}) {
        EXPECT_EQ(net.flags[flagIndex(1, m, net.config.Ntot)], 0);
        EXPECT_EQ(net.lastSpike[m], 1.0);
        EXPECT_EQ(net.count[m], 1);
    }
    EXPECT_EQ(net.Ie[0], 0.0);
    EXPECT_EQ(net.Ie[2], 3.0 / 2.0);
    EXPECT_EQ(net.Ie[3], 5.0 / 2.0);
    EXPECT_EQ(net.Ii[2], 7.0 / 8.0);
    EXPECT_EQ(net.Ii[3], 0.0);
    EXPECT_EQ(net.Ii[0], 0.0);

    // The next update decays Ii[2] with taurise[1], not with the sender's 8.
    net.lastSpike[2] = 100.0;  // refractory: no draw needed
    auto source = scriptedSource(acceptingScript());
    updateMembranes(net.work.state, net.config, populations, 2.0, 0.0, 1.0, source);
    EXPECT_EQ(net.Ii[2], 0.875 - (0.875 / 4.0) * 1.0);
    EXPECT_EQ(net.Ie[2], 1.5 - (1.5 / 2.0) * 1.0);
}

// The fan-out of noted deliveries range by range, as the threads of a step
// make it, each into its own neurons: over any cut of the neurons into
// ranges, every target ends with the sum a walk of the whole lists gives, in
// delivery order, then entry order, and a range writes no target beyond it.
// Six neurons, 0 .. 4 in population 0 (taurise 1, into Ie), 5 in population
// 1 (taurise 4, into Ii); 1e16 + 1 rounds back to 1e16, so a sum through
// 1e16, 1 and -1e16 is 0 in that order and 1 or -1e16 in others.
TEST(RangedFanOut, EveryCutIntoRangesGivesTheSumsOfOneWalk)
{
    struct Case {
        const char* what;
        std::vector<int32_t> wind, wpost;
        std::vector<double> wval;
        std::vector<int32_t> delivered;
        std::vector<unsigned char> orders;  // of the delivered neurons' lists
        std::vector<double> Ie, Ii;
    };
    const unsigned char S = kListByTarget, A = kListInAnyOrder;
    const double P = 1e300;  // padding entry, never delivered
    const std::vector<Case> cases = {
        {"sorted, distinct targets", {0, 5, 5, 5, 5, 5, 5}, {0, 2, 3, 5, 0}, {1, 2, 4, 8, P}, {0}, {S},
         {1, 0, 2, 4, 0, 8}, {0, 0, 0, 0, 0, 0}},
        {"sorted, multapses", {0, 6, 6, 6, 6, 6, 6}, {1, 2, 2, 2, 4, 0}, {3, 1e16, 1, -1e16, 5, P}, {0}, {S},
         {0, 3, 0, 0, 5, 0}, {0, 0, 0, 0, 0, 0}},
        {"a step down by one", {0, 5, 5, 5, 5, 5, 5}, {1, 3, 2, 4, 0}, {1, 2, 4, 8, P}, {0}, {A},
         {0, 1, 4, 2, 8, 0}, {0, 0, 0, 0, 0, 0}},
        {"multapses in any order", {0, 6, 6, 6, 6, 6, 6}, {4, 2, 4, 2, 2, 0}, {5, 1e16, 0.5, 1, -1e16, P}, {0}, {A},
         {0, 0, 0, 0, 5.5, 0}, {0, 0, 0, 0, 0, 0}},
        // Neuron 0: entries 0 .. 1, neuron 1: 2 .. 4, neuron 2: 5 .. 6,
        // neurons 3 and 4 only their padding, neuron 5: 9 .. 11.
        {"four spikes, one inhibitory", {0, 2, 5, 7, 8, 9, 12},
         {3, 0, 3, 0, 0, 3, 0, 0, 0, 3, 5, 0},
         {1e16, P, 1, 2, P, -1e16, P, P, P, 4, 8, P},
         {0, 1, 2, 5}, {S, A, S, S}, {2, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 2}},
        {"only padding, and a list that ends before it begins", {0, 1, 1, 0, 0, 0, 0}, {3}, {P}, {0, 1, 2}, {S, S, S},
         {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    const std::vector<std::vector<int32_t>> cuts = {
        {0, 6}, {0, 2, 6}, {0, 3, 4, 6}, {0, 1, 2, 3, 4, 5, 6}, {0, 2, 2, 6}, {0, 4, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net;
        PopulationParams excitatory, inhibitory;
        excitatory.taurise = 1.0;
        inhibitory.taurise = 4.0;
        net.addPopulation(excitatory, 5);
        net.addPopulation(inhibitory, 1);
        net.wind = c.wind;
        net.wpost = c.wpost;
        net.wval = c.wval;
        net.prepareMemory();
        ASSERT_EQ(initNetworkState(net.config, net.table(), net.work.state), SimStatus::ok);
        const SynapseTable synapses = net.synapses();
        std::vector<int32_t> delivered = c.delivered;
        const Deliveries d{delivered.data(), static_cast<int32_t>(delivered.size())};
        std::vector<unsigned char> order(6, kListOrderUnknown);
        noteListOrders(synapses, d, order.data());
        for (size_t q = 0; q < delivered.size(); ++q)
            EXPECT_EQ(order[static_cast<size_t>(delivered[q])], c.orders[q]) << "neuron " << delivered[q];
        for (const std::vector<int32_t>& cut : cuts) {
            SCOPED_TRACE(testing::PrintToString(cut));
            std::fill(net.Ie.begin(), net.Ie.end(), 0.0);
            std::fill(net.Ii.begin(), net.Ii.end(), 0.0);
            for (size_t r = 0; r + 1 < cut.size(); ++r) {
                fanOutDelivered(net.work.state, synapses, net.table(), d, order.data(), TargetRange{cut[r], cut[r + 1], 6});
                for (int32_t l = cut[r + 1]; l < 6; ++l) {
                    EXPECT_EQ(net.Ie[static_cast<size_t>(l)], 0.0) << "target " << l << " beyond " << cut[r + 1];
                    EXPECT_EQ(net.Ii[static_cast<size_t>(l)], 0.0) << "target " << l << " beyond " << cut[r + 1];
                }
            }
            EXPECT_EQ(net.Ie, c.Ie);
            EXPECT_EQ(net.Ii, c.Ii);
        }
    }
}

// Sorted lists of every shape the search for a range's first entry meets
// (targets spread evenly, bunched low or high, one target many times, every
// neuron once, spread unevenly either way, at random, one entry, none), cut
// at every neuron: both halves together give every target the additions of
// a walk of the whole list in entry order, and the first half writes none
// of the second's.
TEST(RangedFanOut, SortedListsOfEveryShapeCutAtEveryNeuron)
{
    const int32_t n = 64;
    std::vector<std::pair<const char*, std::vector<int32_t>>> lists = {
        {"every third neuron", {}}, {"bunched low, repeated", {}}, {"bunched high, repeated", {}},
        {"one target 40 times", std::vector<int32_t>(40, 31)}, {"every neuron once", {}},
        {"spread as k^2/64", {}}, {"spread as 63 - (63-k)^2/64", {}}, {"random, with repeats", {}},
        {"one entry, the last neuron", {63}}, {"one entry, the first neuron", {0}}, {"no entry", {}},
    };
    for (int32_t k = 0; k < n; k += 3)
        lists[0].second.push_back(k);
    for (int32_t k = 0; k < 30; ++k) {
        lists[1].second.push_back(k / 5);
        lists[2].second.push_back(n - 1 - (29 - k) / 5);
    }
    for (int32_t k = 0; k < n; ++k) {
        lists[4].second.push_back(k);
        lists[5].second.push_back((k * k) / n);
        lists[6].second.push_back(n - 1 - ((n - 1 - k) * (n - 1 - k)) / n);
    }
    uint32_t x = 12345;
    for (int32_t k = 0; k < 50; ++k) {
        x = x * 1103515245u + 12345u;
        lists[7].second.push_back(static_cast<int32_t>((x >> 16) % n));
    }
    std::sort(lists[7].second.begin(), lists[7].second.end());
    for (const auto& [what, posts] : lists) {
        SCOPED_TRACE(what);
        NetFixture net;
        PopulationParams p;
        p.taurise = 1.0;
        net.addPopulation(p, n);
        std::vector<std::vector<std::pair<int32_t, double>>> targets(static_cast<size_t>(n));
        for (size_t k = 0; k < posts.size(); ++k)
            targets[0].push_back({posts[k], 1.0 + 0.1 * static_cast<double>(k)});
        net.setSynapses(targets);
        net.prepareMemory();
        ASSERT_EQ(initNetworkState(net.config, net.table(), net.work.state), SimStatus::ok);
        // Each target's additions in entry order.
        std::vector<double> expected(static_cast<size_t>(n), 0.0);
        for (const auto& [post, w] : targets[0])
            expected[static_cast<size_t>(post)] = expected[static_cast<size_t>(post)] + w;
        const SynapseTable synapses = net.synapses();
        int32_t spiker = 0;
        const Deliveries d{&spiker, 1};
        std::vector<unsigned char> order(static_cast<size_t>(n), kListOrderUnknown);
        noteListOrders(synapses, d, order.data());
        EXPECT_EQ(order[0], kListByTarget);
        for (int32_t cut = 0; cut <= n; ++cut) {
            SCOPED_TRACE(cut);
            std::fill(net.Ie.begin(), net.Ie.end(), 0.0);
            fanOutDelivered(net.work.state, synapses, net.table(), d, order.data(), TargetRange{0, cut, n});
            for (int32_t l = cut; l < n; ++l)
                ASSERT_EQ(net.Ie[static_cast<size_t>(l)], 0.0) << "target " << l;
            fanOutDelivered(net.work.state, synapses, net.table(), d, order.data(), TargetRange{cut, n, n});
            ASSERT_EQ(net.Ie, expected);
        }
    }
}

TEST(SpikePass, CrossingIgnoresRefractorinessAndNaN)
{
    struct Case {
        double V;
        double lastSpike;
        bool dueNow;  // a delivery of its own falls due now, so the pass visits it
        bool crosses;
    };
    const std::vector<Case> cases = {
        {-40.0, 1.0, false, true},   // refractory, above threshold: crosses
        {-50.0, -100.0, false, false},  // equal to threshold: strict test
        {-50.0, -100.0, true, false},   // equal, and visited for its delivery
        {-40.0, -100.0, true, true},
        {kNaN, -100.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.V << (c.dueNow ? ", due now" : ""));
        NetFixture net;
        PopulationParams p;
        p.tauDelay = 2;
        net.addPopulation(p, 1);
        net.config.maxDelay = 2;
        net.prepareMemory();
        const PopulationTable populations = net.table();
        const SynapseTable synapses = net.synapses();
        ASSERT_EQ(initNetworkState(net.config, populations, net.work.state), SimStatus::ok);
        for (int32_t& f : net.flags)
            f = 0;
        net.flags[flagIndex(2, 0, net.config.Ntot)] = c.dueNow ? 1 : 0;
        net.V[0] = c.V;
        net.lastSpike[0] = c.lastSpike;
        DelayRing ring{3, net.flags.data(), 2};
        net.result.record.ns = 0;
        spikePass(net.work.state, ring, net.result.record, synapses, populations, net.config,
                  1.0, 0.0);
        // Scheduled at (2 + 2) mod 3 = 1; the delivery due at slot 2 is made.
        EXPECT_EQ(net.flags, (std::vector<int32_t>{0, c.crosses ? 1 : 0, 0}));
        EXPECT_EQ(net.V[0] == -65.0, c.crosses);
        EXPECT_EQ(net.result.record.ns, c.dueNow ? 1 : 0);
    }
}

TEST(AdvanceSlot, WrapsAtTheRingLength)
{
    DelayRing ring{3, nullptr, 0};
    const int32_t expected[] = {1, 2, 0, 1};
    for (int32_t s : expected) {
        advanceSlot(ring);
        EXPECT_EQ(ring.slot, s);
    }
    DelayRing single{1, nullptr, 0};
    advanceSlot(single);
    EXPECT_EQ(single.slot, 0);
}

}  // namespace
