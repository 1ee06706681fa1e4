// Initialisation, the time loop and the update pass.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <limits>
#include <vector>

#include "net_fixture.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// When fails is set, expected stops at the first neuron that no boundary covers, so its size
// doubles as that neuron's index. For the boundaries 0, 3, 5 with six neurons it holds five
// entries and neuron 5 is the one that must fail.
struct LookupCase {
    const char* what;
    std::vector<int32_t> pinds;
    int32_t Ntot;
    std::vector<int32_t> expected;  // population per neuron, up to a failure
    bool fails;
};

TEST(PopulationLookup, FirstBoundaryAboveTheNeuronWins)
{
    // With boundaries 10, 5, 20 the scan gives neurons 0 to 9 population 0, since 10 is already
    // above them. Neurons 10 to 19 pass over 10 and 5 and stop at 20, population 2. Population 1
    // is never chosen.
    std::vector<int32_t> unsortedExpected(20, 2);
    for (int l = 0; l < 10; ++l)
        unsortedExpected[l] = 0;
    const std::vector<LookupCase> cases = {
        {"unsorted: 7 < 10 is found first", {0, 10, 5, 20}, 20, unsortedExpected, false},
        {"neuron 5 beyond every boundary", {0, 3, 5}, 6, {0, 0, 0, 1, 1}, true},
        {"pinds[0] is never read", {4, 10}, 10, std::vector<int32_t>(10, 0), false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        SimConfig config;
        // The boundary list has one entry more than there are populations, the leading one
        // included.
        config.Npop = static_cast<int32_t>(c.pinds.size()) - 1;
        config.Ntot = c.Ntot;
        PopulationTable populations;
        populations.pinds = c.pinds.data();
        for (size_t l = 0; l < c.expected.size(); ++l)
            EXPECT_EQ(lookupPopulation(static_cast<int32_t>(l), config, populations),
                      c.expected[l])
                << "neuron " << l;
        if (c.fails) {
            EXPECT_EQ(lookupPopulation(static_cast<int32_t>(c.expected.size()), config,
                                       populations),
                      -1);
        }

        // Every array starts with values that differ from the expected initial ones, so a field
        // the initialisation fails to write shows up below.
        std::vector<double> V(c.Ntot, 1.0), lastSpike(c.Ntot, 1.0), Ie(c.Ntot, 1.0),
            Ii(c.Ntot, 1.0);
        std::vector<int32_t> pop(c.Ntot, 9), count(c.Ntot, 9);
        NetworkState state{V.data(), lastSpike.data(), pop.data(), Ie.data(), Ii.data(),
                           count.data()};
        const SimStatus status = initNetworkState(config, populations, state);
        EXPECT_EQ(status, c.fails ? SimStatus::vtInitFailed : SimStatus::ok);
        for (size_t l = 0; l < c.expected.size(); ++l) {
            EXPECT_EQ(pop[l], c.expected[l]);
            EXPECT_EQ(V[l], -65.0);
            EXPECT_EQ(lastSpike[l], -100.0);
            EXPECT_EQ(Ie[l], 0.0);
            EXPECT_EQ(Ii[l], 0.0);
            // Neurons ahead of the failing one must already have their population, potential, last
            // spike and currents set. The counts are only checked after a complete initialisation;
            // after a failure the test demands nothing of them.
            if (!c.fails) {
                EXPECT_EQ(count[l], 0);
            }
        }
    }
}

TEST(SimulateNetwork, UncoveredNeuronFailsBeforeAnyDeviate)
{
    NetFixture net;
    net.addPopulation(PopulationParams{}, 3);
    net.addPopulation(PopulationParams{}, 2);
    net.pinds = {0, 3, 5};
    // Set after the populations are added, because addPopulation recomputes Ntot from the
    // boundaries (5 here). The sixth neuron then lies beyond the last boundary, and wind needs
    // Ntot + 1 = 7 entries to match.
    net.config.Ntot = 6;
    net.wind.assign(7, 0);
    auto source = scriptedSource(acceptingScript());
    EXPECT_EQ(net.run(source), SimStatus::vtInitFailed);
    // Both values are checked because deviatesDrawn is their difference: no integer was taken and
    // no half of a pair is waiting in the cache.
    EXPECT_EQ(source.uniform.draws, 0);
    EXPECT_EQ(source.call, 0);
    EXPECT_STREQ(simStatusMessage(SimStatus::vtInitFailed), "vT initialization failed");
}

// The deviates field counts deviates handed out, not integers consumed. A step uses one common
// deviate plus one for each neuron that is not refractory, so two quiet neurons over 7 steps give
// 7 * 3 = 21.
struct LoopCase {
    const char* what;
    int32_t Ntot;
    int32_t Nt;
    int32_t maxns;
    int64_t deviates;
    bool capacityReached;
};

TEST(SimulateNetwork, StepCountAndCapacityAtTheEdges)
{
    const std::vector<LoopCase> cases = {
        {"no neurons: one deviate per step", 0, 5, 10, 5, false},
        {"no record: no step", 2, 100, 0, 0, true},
        {"negative record: no step", 2, 100, -3, 0, true},
        {"no steps", 2, 0, 5, 0, false},
        {"negative steps", 2, -4, 5, 0, false},
        {"quiet neurons", 2, 7, 5, 7 * 3, false},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net;
        if (c.Ntot > 0)
            net.addPopulation(PopulationParams{}, c.Ntot);
        net.config.Nt = c.Nt;
        net.config.maxns = c.maxns;
        net.config.T = 100.0;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        // An odd total leaves half a pair cached: five deviates need three pairs, so 6 integers
        // drawn minus 1 cached gives 5. Integers the core drew ahead must have been handed back by
        // now, or the difference would be too large.
        EXPECT_EQ(deviatesDrawn(source), c.deviates);
        EXPECT_EQ(net.result.capacityReached, c.capacityReached);
        // prepareMemory fills ns and the counts with 77 and the rates with 123, so these zeros
        // show that the run writes its results even when it makes no step.
        EXPECT_EQ(net.result.record.ns, 0);
        for (int32_t l = 0; l < c.Ntot; ++l) {
            EXPECT_EQ(net.count[l], 0);
            EXPECT_EQ(net.rates[l], 0.0);
        }
    }
}

// The host's stop request (Ctrl-C) ends the run before the next step draws
// anything; a request that stays down changes nothing.
TEST(SimulateNetwork, StopRequestEndsTheRunBeforeAStep)
{
    // A volatile sig_atomic_t is the type a signal handler may write while other code reads it.
    // Here the test sets it between runs.
    volatile std::sig_atomic_t flag = 0;
    // The network is local to each call, so its final potentials are returned as a copy. The
    // source comes in by reference so that the caller can count its deviates afterwards.
    auto runWith = [&](const volatile std::sig_atomic_t* request, GaussianSource<ScriptedUniform>& source) {
        NetFixture net;
        net.addPopulation(PopulationParams{}, 3);
        net.config.Nt = 7;
        net.config.maxns = 5;
        net.config.T = 100.0;
        net.config.stopRequest = request;
        const SimStatus status = net.run(source);
        return std::make_pair(status, net.V);
    };

    auto plain = scriptedSource(acceptingScript());
    const auto [plainStatus, plainV] = runWith(nullptr, plain);
    auto lowered = scriptedSource(acceptingScript());
    const auto [loweredStatus, loweredV] = runWith(&flag, lowered);
    EXPECT_EQ(plainStatus, SimStatus::ok);
    EXPECT_EQ(loweredStatus, SimStatus::ok);
    EXPECT_EQ(plainV, loweredV);
    EXPECT_EQ(deviatesDrawn(lowered), deviatesDrawn(plain));

    // Negative: the host is already handling an interrupt; only a positive
    // flag asks this run to stop.
    flag = -1;
    auto handling = scriptedSource(acceptingScript());
    EXPECT_EQ(runWith(&flag, handling).first, SimStatus::ok);
    EXPECT_EQ(deviatesDrawn(handling), deviatesDrawn(plain));

    flag = 1;
    auto raised = scriptedSource(acceptingScript());
    EXPECT_EQ(runWith(&flag, raised).first, SimStatus::interrupted);
    EXPECT_EQ(deviatesDrawn(raised), 0);
}

// updateMembranes on neurons set up by hand, after the initialisation.
struct Stepper {
    NetFixture net;
    PopulationTable populations;

    void init()
    {
        net.prepareMemory();
        populations = net.table();
        // A failed ASSERT returns from init only; the calling test would carry on.
        ASSERT_EQ(initNetworkState(net.config, populations, net.work.state), SimStatus::ok);
    }
    template <class Uniform>
    void step(double t, double c, GaussianSource<Uniform>& source)
    {
        // This is the update pass alone: the common noise term c comes from the caller, and no
        // common deviate is drawn. The deviates counted after a step are therefore those of the
        // free neurons.
        updateMembranes(net.work.state, net.config, populations, t, c,
                        std::sqrt(net.config.dt), source);
    }
};

TEST(UpdateMembranes, CurrentsDecayWithEntriesZeroAndOneWhateverThePopulation)
{
    // 2.0 - (2.0 / 4.0) * 1.0 = 1.5 and 2.0 - (2.0 / 8.0) * 1.0 = 1.75, for
    // free and refractory neurons of every population alike.
    Stepper s;
    PopulationParams p0, p1, p2;
    p0.taurise = 4.0;
    p1.taurise = 8.0;
    // Using a population's own constant would show here: 2.0 - (2.0 / 100.0) * 1.0 = 1.98 instead
    // of 1.5 or 1.75.
    p2.taurise = 100.0;
    s.net.addPopulation(p0, 2);
    s.net.addPopulation(p1, 2);
    s.net.addPopulation(p2, 2);
    s.init();
    // The currents are set after init, which zeroes them. Odd neurons get a last spike at 1, and
    // with tauref 2 they are still refractory at t = 1; the even ones keep -100 and are free.
    for (int32_t l = 0; l < 6; ++l) {
        s.net.Ie[l] = 2.0;
        s.net.Ii[l] = 2.0;
        if (l % 2 == 1)
            s.net.lastSpike[l] = 1.0;  // refractory at t = 1
    }
    auto source = scriptedSource(acceptingScript());
    s.step(1.0, 0.0, source);
    for (int32_t l = 0; l < 6; ++l) {
        EXPECT_EQ(s.net.Ie[l], 1.5) << "neuron " << l;
        EXPECT_EQ(s.net.Ii[l], 1.75) << "neuron " << l;
    }
    // Only neurons 0, 2 and 4 are free, one deviate each.
    EXPECT_EQ(deviatesDrawn(source), 3);
}

TEST(UpdateMembranes, SingleTimeConstantLeavesIiAtZero)
{
    // Only population 0 exists, so nothing feeds Ii; taurise has one entry
    // and entry 1 must not be read.
    NetFixture net;
    net.addPopulation(everyStepSpiker(), 2);
    // The synapses must follow the populations, since addPopulation resets wind. Each neuron feeds
    // the other, and both spike in all 4 steps, which gives the 8 recorded spikes.
    net.setSynapses({{{1, 3.0}}, {{0, 5.0}}});
    net.config.Nt = 4;
    auto source = scriptedSource(acceptingScript());
    ASSERT_EQ(net.taurise.size(), 1u);
    ASSERT_EQ(net.run(source), SimStatus::ok);
    EXPECT_EQ(net.result.record.ns, 8);
    for (int32_t l = 0; l < 2; ++l) {
        EXPECT_EQ(net.Ii[l], 0.0);
        EXPECT_GT(net.Ie[l], 0.0);
    }
}

TEST(UpdateMembranes, HeldAtRestUntilTheInitialRefractoryPeriodEnds)
{
    // Last spike at -100 and tauref 150: refractory while t <= 50.
    for (int32_t Nt : {50, 51}) {
        SCOPED_TRACE(Nt);
        NetFixture net;
        PopulationParams p;
        p.tauref = 150.0;
        p.mu = 5.0;
        net.addPopulation(p, 1);
        net.config.Nt = Nt;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        // Step 50 is at t = 50, still refractory, so 50 steps use only their common deviates. Step
        // 51 frees the neuron and adds one private deviate: 51 + 1 = 52, and mu lifts the
        // potential off rest.
        if (Nt == 50) {
            EXPECT_EQ(net.V[0], -65.0);
            EXPECT_EQ(deviatesDrawn(source), 50);
        } else {
            EXPECT_GT(net.V[0], -65.0);
            EXPECT_EQ(deviatesDrawn(source), 52);
        }
    }
}

TEST(UpdateMembranes, UpdatedPotentialIsBoundedBelowAtMinus100)
{
    // dt = tau_m = 1, V = EL and exp((V - VT)/DeltaT) = 0: the update is
    // exactly mu - 65.
    struct Case {
        double mu;
        double expected;
    };
    // The first case lands exactly on the bound and the second stays just above it. NaN compares
    // false with every number, so the bound has to be applied in a form that yields -100 when the
    // comparison fails.
    const std::vector<Case> cases = {
        {-35.0, -100.0}, {-34.5, -99.5}, {-1e6, -100.0}, {kNaN, -100.0}, {10.0, -55.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mu);
        Stepper s;
        PopulationParams p;
        p.tau_m = 1.0;
        p.VT = 1000.0;
        p.vth = 1000.0;
        p.mu = c.mu;
        p.sigma = 0.0;
        s.net.addPopulation(p, 1);
        s.init();
        auto source = scriptedSource(acceptingScript());
        s.step(1.0, 0.0, source);
        EXPECT_EQ(s.net.V[0], c.expected);
    }
}

TEST(UpdateMembranes, ResetBelowTheBoundIsKeptWhileRefractory)
{
    NetFixture net;
    PopulationParams p = everyStepSpiker();
    // The potential of -65 is above vth = -70, so the neuron spikes in step 1 and is reset to
    // -150. It then stays refractory for the other steps, where neither the bound of -100 nor a
    // second spike may apply.
    p.vre = -150.0;
    p.tauref = 1000.0;
    net.addPopulation(p, 1);
    net.config.Nt = 5;
    auto source = scriptedSource(acceptingScript());
    ASSERT_EQ(net.run(source), SimStatus::ok);
    EXPECT_EQ(net.V[0], -150.0);
    EXPECT_EQ(net.result.record.ns, 1);
}

TEST(UpdateMembranes, DeviatesGoCommonFirstThenFreeNeuronsInIndexOrder)
{
    // One neuron per population, dt = 1, no drift (V = EL, exponential 0):
    // V = ((0 + sigma*g/tau_m[p]) + c) - 65 with c = sigma_common*gc/tau_m[0].
    struct Case {
        const char* what;
        bool refractory0;
        bool refractory1;
        double sigma;
        double sigmaCommon;
        int deviates;
    };
    const std::vector<Case> cases = {
        {"both free", false, false, 1.5, 0.75, 3},
        {"neuron 0 refractory", true, false, 1.5, 0.75, 2},
        {"neuron 1 refractory", false, true, 1.5, 0.75, 2},
        {"both refractory", true, true, 1.5, 0.75, 1},
        {"no noise, same draws", false, false, 0.0, 0.0, 3},
    };
    const std::vector<double> g = referenceDeviates(acceptingScript(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net;
        PopulationParams p0, p1;
        p0.tau_m = 2.0;
        p1.tau_m = 4.0;
        // The high VT makes the exponential underflow to 0, and the high vth prevents a spike
        // whose reset would overwrite the potential under test.
        for (PopulationParams* p : {&p0, &p1}) {
            p->VT = 1000.0;
            p->vth = 1000.0;
            p->sigma = c.sigma;
        }
        // With the last spike at -100, a tauref of 500 keeps a neuron refractory until t = 400,
        // while 0 leaves it free in the single step at t = 1.
        p0.tauref = c.refractory0 ? 500.0 : 0.0;
        p1.tauref = c.refractory1 ? 500.0 : 0.0;
        net.addPopulation(p0, 1);
        net.addPopulation(p1, 1);
        net.config.Nt = 1;
        net.config.sigma_common = c.sigmaCommon;
        auto source = scriptedSource(acceptingScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        EXPECT_EQ(deviatesDrawn(source), c.deviates);

        // The comparison below is exact, so the products and sums are grouped as in the formula
        // above; another grouping could round differently. The factor 1.0 is sqrt(dt).
        const double common = ((g[0] * c.sigmaCommon) * 1.0) / 2.0;
        // g[0] went to the common term. A refractory neuron is skipped before next advances, so
        // with neuron 0 refractory, neuron 1 receives g[1] rather than g[2].
        int next = 1;
        const double tau[] = {2.0, 4.0};
        const bool refractory[] = {c.refractory0, c.refractory1};
        for (int l = 0; l < 2; ++l) {
            if (refractory[l]) {
                EXPECT_EQ(net.V[l], -65.0) << "neuron " << l;
                continue;
            }
            const double noise = ((c.sigma * g[next++]) * 1.0) / tau[l];
            EXPECT_EQ(net.V[l], ((0.0 + noise) + common) + -65.0) << "neuron " << l;
        }
    }
}

TEST(SimulateNetwork, TwoRunsContinueOneStreamOfDeviates)
{
    // The script holds two pairs and then repeats, so the third pair, g[4] and g[5], comes from
    // the same integers as the first.
    const std::vector<double> g = referenceDeviates(acceptingScript(), 6);
    auto source = scriptedSource(acceptingScript());

    // Three deviates: the second pair's other half stays cached.
    NetFixture first;
    // No population is added, so each step draws just the common deviate: g[0], g[1] and g[2],
    // with g[3] left in the cache.
    first.config.Nt = 3;
    ASSERT_EQ(first.run(source), SimStatus::ok);
    EXPECT_EQ(source.uniform.draws, 4);
    EXPECT_EQ(source.call, 1);

    // The next run's common deviate is that cached half, the private one the
    // first of a new pair.
    NetFixture second;
    PopulationParams p;
    // With tau_m and dt both 1 and both sigmas 1, the two deviates enter the potential unscaled.
    p.tau_m = 1.0;
    p.tauref = 0.0;
    p.VT = 1000.0;
    p.vth = 1000.0;
    p.sigma = 1.0;
    second.addPopulation(p, 1);
    second.config.Nt = 1;
    second.config.sigma_common = 1.0;
    ASSERT_EQ(second.run(source), SimStatus::ok);
    EXPECT_EQ(source.uniform.draws, 6);
    EXPECT_EQ(second.V[0], ((0.0 + g[4]) + g[3]) + -65.0);
}

}  // namespace
