// A whole run of a small noisy network against a step-by-step calculation
// written out here: the Euler-Maruyama update, the threshold, a list of
// pending deliveries instead of a ring, the record and the rates. Compared
// bit for bit, after every step as well as at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "every_vector_build.h"
#include "net_fixture.h"
#include "rng/seeded_uniform.h"
#include "step_shared.h"
#include "vector_passes.h"
#include "stop_request.h"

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
        const double c = ((g.at(next++) * cfg.sigma_common) * sqrtDt) / net.tau_m[0];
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
            const double noise = ((net.sigma[p] * g.at(next++)) * sqrtDt) / net.tau_m[p];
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

// Who each neuron excites or inhibits (networkTargets).
enum class Wiring {
    neighbours,     // its next and its seventh neighbour
    byTarget,       // also both sides of every place a group of threads can begin, sorted by target
    multapses,      // the same, each target reached three times, with three weights
    anyOrder,       // the same as multapses, each list rotated: some sorted, most not
};

struct NetworkCase {
    const char* what;
    int32_t maxns;
    double sigmaCommon;
    double sigma;
    bool unitScale;  // potentials of order 1 after the first reset, where the
                     // grouping of every sum shows in the result
    int32_t nE = 2;  // population sizes; large enough, whole vectors of
    int32_t nI = 1;  // neurons go through the update at once
    int32_t Nt = 600;
    double DeltaT = 0.0;  // 0: that of the scale (2 or 0.5)
    bool oddValues = false;  // DeltaT, tau_m and taurise that are not powers of two,
                             // so that a reciprocal in place of a division shows
    int32_t delayE = 0;      // delay of the excitatory spikes (steps); the inhibitory's is 2
    const std::vector<int32_t>* script = nullptr;  // nullptr: that of the size (scriptFor)
    Wiring wiring = Wiring::neighbours;
};

const std::vector<int32_t>& smallNetworkScript()
{
    static const std::vector<int32_t> script = {1395864371, 1932735283, 536870912, 1181116006,
                                                2000000000, 1000000000, 300000000, 1500000000,
                                                1234567890, 987654321};
    return script;
}

// A longer script for the larger networks, so their deviates do not repeat
// within a step: a plain congruential sequence.
const std::vector<int32_t>& longScript()
{
    static const std::vector<int32_t> script = [] {
        std::vector<int32_t> values;
        uint32_t x = 2463534242u;
        for (int k = 0; k < 4099; ++k) {
            x = x * 1103515245u + 12345u;
            values.push_back(static_cast<int32_t>(x & 0x7fffffffu));
        }
        return values;
    }();
    return script;
}

// An attempt whose sum of squares rounds to exactly 1 (U1 = 1, U2 = -4.7e-10),
// which the polar method rejects, as the first attempt of the first block
// of the free neurons' deviates (after the common deviate's pair); the long
// script follows.
const std::vector<int32_t>& unitCircleScript()
{
    static const std::vector<int32_t> script = [] {
        std::vector<int32_t> values = {1395864371, 1932735283, 2147483647, 1073741823};
        values.insert(values.end(), longScript().begin(), longScript().end());
        return values;
    }();
    return script;
}

// Integers of the script that the first n deviates of a fresh source use.
int64_t wordsForDeviates(const std::vector<int32_t>& script, size_t n)
{
    int64_t words = 0;
    size_t deviates = 0;
    auto uniform = [&]() {
        const double r = static_cast<double>(script[static_cast<size_t>(words) % script.size()]);
        ++words;
        return (r / 2147483647.0) * 2 - 1.0;
    };
    while (deviates < n) {
        const double u1 = uniform();
        const double u2 = uniform();
        const double w = u1 * u1 + u2 * u2;
        if (!(w >= 1.0 || w == 0.0))
            deviates += 2;
    }
    return words;
}

using Targets = std::vector<std::vector<std::pair<int32_t, double>>>;

// Both sides of every first neuron of a run (of one population, at most
// kChunk long), where alone a group of threads can begin.
std::vector<int32_t> runEdges(int32_t nE, int32_t nI)
{
    std::vector<int32_t> edges;
    for (int32_t b = kChunk; b < nE; b += kChunk)
        edges.insert(edges.end(), {b - 1, b});
    for (int32_t b = nE; b < nE + nI; b += kChunk)
        if (b > 0)
            edges.insert(edges.end(), {b - 1, b});
    return edges;
}

// The neighbours' lists with the run edges added, each target the given
// number of times (weights not powers of two, so that the order of a
// target's additions shows in its sum), sorted by target or rotated.
Targets edgeTargets(const NetworkCase& c, int32_t copies, bool rotated)
{
    const int32_t n = c.nE + c.nI;
    const std::vector<int32_t> edges = runEdges(c.nE, c.nI);
    const double copyScale[] = {1.0, 0.37, -0.61};
    Targets targets(static_cast<size_t>(n));
    for (int32_t m = 0; m < n; ++m) {
        std::vector<int32_t> posts = {(m + 1) % n, (m + 7) % n};
        posts.insert(posts.end(), edges.begin(), edges.end());
        std::sort(posts.begin(), posts.end());
        auto& list = targets[static_cast<size_t>(m)];
        for (int32_t post : posts) {
            const double w = (m < c.nE ? 0.3 : -0.7) * (1.0 + 0.1 * (post % 3)) * (1.0 + 0.01 * (m % 5));
            for (int32_t k = 0; k < copies; ++k)
                list.push_back({post, w * copyScale[k]});
        }
        if (rotated)
            std::rotate(list.begin(), list.begin() + (m % static_cast<int32_t>(list.size())), list.end());
    }
    return targets;
}

// Three neurons by hand, or in larger networks as the case's wiring says.
Targets networkTargets(const NetworkCase& c)
{
    if (c.nE == 2 && c.nI == 1)
        return {{{2, 4.0}, {1, 1.5}}, {{2, 2.5}}, {{0, -3.0}, {1, -2.0}}};
    switch (c.wiring) {
    case Wiring::byTarget:
        return edgeTargets(c, 1, false);
    case Wiring::multapses:
        return edgeTargets(c, 3, false);
    case Wiring::anyOrder:
        return edgeTargets(c, 3, true);
    case Wiring::neighbours:
        break;
    }
    const int32_t n = c.nE + c.nI;
    Targets targets(static_cast<size_t>(n));
    for (int32_t m = 0; m < n; ++m) {
        const double w = m < c.nE ? 2.5 : -3.0;
        targets[m] = {{(m + 1) % n, w}, {(m + 7) % n, 0.5 * w}};
    }
    return targets;
}

const std::vector<int32_t>& scriptFor(const NetworkCase& c)
{
    if (c.script != nullptr)
        return *c.script;
    return c.nE + c.nI > 3 ? longScript() : smallNetworkScript();
}

// Excitatory and inhibitory neurons, coupled, 600 steps of 0.1 ms.
void buildSmallNetwork(const NetworkCase& c, NetFixture& net)
{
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
    excitatory.tauDelay = c.delayE;
    if (c.unitScale) {
        excitatory.tau_m = 2.0;
        excitatory.EL = 0.0;
        excitatory.VT = 1.0;
        excitatory.DeltaT = 0.5;
        excitatory.vth = 3.0;
        excitatory.vre = 0.25;
        excitatory.mu = 1.5;
    }
    if (c.DeltaT != 0.0)
        excitatory.DeltaT = c.DeltaT;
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
    net.addPopulation(excitatory, c.nE);
    net.addPopulation(inhibitory, c.nI);
    net.setSynapses(networkTargets(c));
    net.config.dt = 0.1;
    net.config.Nt = c.Nt;
    net.config.T = 60.0;
    net.config.Tburn = 10.5;
    net.config.maxDelay = 3;
    net.config.sigma_common = c.sigmaCommon;
    net.config.maxns = c.maxns;
}

const std::vector<NetworkCase>& smallNetworkCases()
{
    static const std::vector<NetworkCase> cases = {
        {"noisy, room to spare", 1000, 2.0, 3.0, false},
        {"noise off", 1000, 0.0, 0.0, false},
        {"stops on a full record", 4, 2.0, 3.0, false},
        {"noisy, potentials of order 1", 1000, 0.3, 0.7, true},
        {"noisy, values that are not powers of two", 1000, 2.0, 3.0, false, 2, 1, 600, 0.0, true},
        {"61 and 19 neurons, potentials of order 1", 100000, 0.3, 0.7, true, 61, 19, 200, 0.37},
        // Spikes delivered steps after the crossing, by neurons then below
        // their threshold, in runs wide enough for whole vectors.
        {"61 and 19 neurons, every spike delayed", 100000, 2.0, 3.0, false, 61, 19, 300, 0.0, false, 3},
        // The rejected attempt in the plain loop (one free neuron: its block
        // is the common deviate's), in the vectors of four (8 free neurons,
        // 7 attempts) and in those of eight too (16, 12 attempts).
        {"W = 1 first in a block, 1 free neuron", 1000, 2.0, 3.0, false, 1, 0, 600, 0.0, false, 0, &unitCircleScript()},
        {"W = 1 first in a block, 8 free neurons", 100000, 2.0, 3.0, false, 8, 0, 200, 0.0, false, 0,
         &unitCircleScript()},
        {"W = 1 first in a block, 16 free neurons", 100000, 2.0, 3.0, false, 16, 0, 200, 0.0, false, 0,
         &unitCircleScript()},
    };
    return cases;
}

void expectStepByStepAgreement(const NetworkCase& c)
{
    SCOPED_TRACE(c.what);
    const std::vector<int32_t>& script = scriptFor(c);
    NetFixture net;
    buildSmallNetwork(c, net);

    const Expected e = simulateByHand(net, script, networkTargets(c));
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
    // Integers drawn: those of the pairs that gave the deviates, rejected
    // attempts included; an odd count leaves a deviate cached.
    EXPECT_EQ(source.uniform.draws, wordsForDeviates(script, e.deviates));
    EXPECT_EQ(source.call, static_cast<int32_t>(e.deviates % 2));
    // X2 holds the second half of the last pair generated, used or not.
    const size_t pairs = (e.deviates + 1) / 2;
    ASSERT_GT(pairs, 0u);
    EXPECT_EQ(source.X2, referenceDeviates(script, 2 * pairs)[2 * pairs - 1]);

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

TEST(SmallNetwork, WholeRunMatchesAStepByStepCalculation)
{
    for (const NetworkCase& c : smallNetworkCases())
        expectStepByStepAgreement(c);
}

TEST(SmallNetwork, EveryVectorBuildMatchesTheStepByStepCalculation)
{
    inEveryVectorBuild([] {
        for (const NetworkCase& c : smallNetworkCases())
            expectStepByStepAgreement(c);
    });
}

// Neurons on a knife edge: without noise every neuron of a population runs
// away the same way once past its soft threshold, and the thresholds sit at
// the potential the calculation by hand gives at a step K of the climb (two
// slope factors above VT, where the exponential weighs most), or one ulp
// below it. So the neurons of the second kind spike first in step K and
// those of the first in step K+1; a potential one ulp off in any step up to
// K moves one kind's first spike. Parameters are not powers of two, so that
// a regrouped operation shows.
TEST(SmallNetwork, ThresholdsOneUlpApartOnTheClimb)
{
    // Potentials of order 1 at the edge and dt a good part of tau_m, so that
    // a change of one rounding in the drift is not lost in the sum with V.
    struct Cell {
        double DeltaT, tau_m, mu, VT;
    };
    const Cell cells[] = {{0.37, 0.23, 1.9, 1.3}, {0.61, 0.31, 2.6, 1.7}, {0.29, 0.19, 1.6, 1.1}};
    const size_t populations = 2 * std::size(cells);
    const int32_t perPopulation = 37;  // whole vectors and a tail
    const double dt = 0.07;

    auto build = [&](NetFixture& net, const std::vector<double>& thresholds, int32_t steps) {
        for (size_t q = 0; q < populations; ++q) {
            const Cell& cell = cells[q / 2];
            PopulationParams p;
            p.taurise = 3.3;
            p.tau_m = cell.tau_m;
            p.EL = 0.0;
            p.VT = cell.VT;
            p.DeltaT = cell.DeltaT;
            p.mu = cell.mu;
            p.sigma = 0.0;
            p.tauref = 1.3;
            p.vre = -0.7;
            p.vth = thresholds.empty() ? 1e300 : thresholds[q];
            net.addPopulation(p, perPopulation);
        }
        net.setSynapses(Targets(static_cast<size_t>(net.config.Ntot)));
        net.config.dt = dt;
        net.config.Nt = steps;
        net.config.T = 100.0;
        net.config.maxns = 100000;
    };

    // The climb by hand, with no threshold in the way (the calculation by
    // hand has 10^5 deviates, enough for 300 steps of these neurons).
    const int32_t climbSteps = 300;
    NetFixture free;
    build(free, {}, climbSteps);
    const Expected climb = simulateByHand(free, smallNetworkScript(), Targets(static_cast<size_t>(free.config.Ntot)));
    std::vector<double> thresholds;
    std::vector<int32_t> edgeStep;
    for (size_t q = 0; q < populations; ++q) {
        const size_t l = q * perPopulation;
        const Cell& cell = cells[q / 2];
        int32_t K = 1;
        while (K < climbSteps && !(climb.stepV[K - 1][l] > cell.VT + 2 * cell.DeltaT))
            ++K;
        ASSERT_LT(K, climbSteps) << "population " << q << " should run away";
        ASSERT_GT(climb.stepV[K][l], climb.stepV[K - 1][l]);
        const double top = climb.stepV[K - 1][l];
        thresholds.push_back(q % 2 == 0 ? top : std::nextafter(top, -1e300));
        edgeStep.push_back(q % 2 == 0 ? K + 1 : K);
    }
    const int32_t steps = *std::max_element(edgeStep.begin(), edgeStep.end());

    inEveryVectorBuild([&] {
        NetFixture net;
        build(net, thresholds, steps);
        auto source = scriptedSource(smallNetworkScript());
        ASSERT_EQ(net.run(source), SimStatus::ok);
        std::vector<double> firstSpike(static_cast<size_t>(net.config.Ntot), 0.0);
        for (int32_t j = 0; j < net.result.record.ns; ++j) {
            const size_t id = static_cast<size_t>(net.ids[static_cast<size_t>(j)]);
            if (firstSpike[id] == 0.0)
                firstSpike[id] = net.times[static_cast<size_t>(j)];
        }
        for (size_t l = 0; l < firstSpike.size(); ++l)
            ASSERT_EQ(firstSpike[l], edgeStep[l / perPopulation] * dt) << "neuron " << l;
    });
}

// Runs on several threads: the same bits as on one, for every count, with
// a stream that takes words back and one that does not, in runs of many
// populations and of one; short runs too, where the threads outnumber the
// runs of neurons, and long ones, in which some steps need more polar
// attempts than were made ahead for them; with room in the record for every
// spike of a step, for none, and for some steps only; with synapse lists
// sorted by target, with multapses and in any order.
// Every output and the state at the end, bit for bit.
void expectSameRun(const NetFixture& many, const NetFixture& one)
{
    EXPECT_EQ(many.V, one.V);
    EXPECT_EQ(many.Ie, one.Ie);
    EXPECT_EQ(many.Ii, one.Ii);
    EXPECT_EQ(many.lastSpike, one.lastSpike);
    EXPECT_EQ(many.times, one.times);
    EXPECT_EQ(many.ids, one.ids);
    EXPECT_EQ(many.rates, one.rates);
}

std::vector<NetworkCase> threadCases()
{
    NetworkCase wide = smallNetworkCases().back();
    wide.what = "2000 and 700 neurons, 30 steps";
    wide.nE = 2000;
    wide.nI = 700;
    wide.Nt = 30;
    // Room in the record for every spike of a step: the groups make their
    // own spike passes; and room that runs out during the run: the passes
    // go back to the calling thread for the last steps.
    NetworkCase roomy = wide;
    roomy.what = "2000 and 700 neurons, 30 steps, room for every spike";
    roomy.maxns = 1000000;
    NetworkCase filling = wide;
    filling.what = "2000 and 700 neurons, 30 steps, room for a few steps";
    filling.maxns = 2700 + 150;
    // Without noise the neurons of a population cross together: the record
    // fills in the middle of a step's spike pass, after which a crossing no
    // longer resets.
    NetworkCase burst{"noise off, 2000 and 700 neurons crossing together, room for 100 spikes", 100, 0.0, 0.0, false,
                      2000, 700, 600};
    NetworkCase wider = wide;
    wider.what = "20000 and 5000 neurons, 3 steps";
    wider.nE = 20000;
    wider.nI = 5000;
    wider.Nt = 3;
    std::vector<NetworkCase> cases = smallNetworkCases();
    cases.push_back(wide);
    cases.push_back(roomy);
    cases.push_back(filling);
    cases.push_back(burst);
    cases.push_back(wider);
    // Networks that spike (500-700 spikes in 100 steps), so that each
    // thread's fan-out into its own neurons shows: lists that reach both
    // sides of every place a group can begin, sorted by target (each thread
    // reads only its part), with multapses, and in any order; with room for
    // every spike, and with room for 300 only before the spike passes go
    // back to the calling thread.
    struct Wired {
        const char* what;
        int32_t maxns;
        Wiring wiring;
    };
    const Wired wirings[] = {
        {"2000 and 700 neurons, potentials of order 1", 100000, Wiring::neighbours},
        {"2000 and 700 neurons, lists by target across every run edge", 100000, Wiring::byTarget},
        {"2000 and 700 neurons, multapses across every run edge", 100000, Wiring::multapses},
        {"2000 and 700 neurons, multapses in lists in any order", 100000, Wiring::anyOrder},
        {"2000 and 700 neurons, lists in any order, passes back on the calling thread", 2700 + 300, Wiring::anyOrder},
    };
    for (const Wired& w : wirings) {
        NetworkCase wired{w.what, w.maxns, 0.3, 0.7, true, 2000, 700, 100, 0.37};
        wired.wiring = w.wiring;
        cases.push_back(wired);
    }
    return cases;
}

TEST(SmallNetwork, EveryThreadCountGivesTheBitsOfOne)
{
    for (const NetworkCase& c : threadCases()) {
        SCOPED_TRACE(c.what);
        NetFixture one;
        buildSmallNetwork(c, one);
        auto oneSource = scriptedSource(longScript());
        ASSERT_EQ(one.run(oneSource), SimStatus::ok);
        GaussianSource<CountingUniform> oneCounting;
        NetFixture oneAgain;
        buildSmallNetwork(c, oneAgain);
        ASSERT_EQ(oneAgain.run(oneCounting), SimStatus::ok);
        for (int32_t threads : {2, 3, 4, 7}) {
            SCOPED_TRACE(threads);
            NetFixture many;
            buildSmallNetwork(c, many);
            many.config.threads = threads;
            auto source = scriptedSource(longScript());
            ASSERT_EQ(many.run(source), SimStatus::ok);
            expectSameRun(many, one);
            EXPECT_EQ(source.uniform.draws, oneSource.uniform.draws);
            EXPECT_EQ(source.call, oneSource.call);
            EXPECT_EQ(source.X2, oneSource.X2);

            NetFixture counted;
            buildSmallNetwork(c, counted);
            counted.config.threads = threads;
            GaussianSource<CountingUniform> counting;
            ASSERT_EQ(counted.run(counting), SimStatus::ok);
            EXPECT_EQ(counted.V, oneAgain.V);
            EXPECT_EQ(counted.times, oneAgain.times);
            EXPECT_EQ(counting.uniform.draws, oneCounting.uniform.draws);
            EXPECT_EQ(counting.X2, oneCounting.X2);
        }
    }
}

// A stream that jumps: the threads make the words of their share of the
// attempts themselves, jumping ahead in the stream, and the run must still
// use exactly the words one thread uses, leaving the stream where one thread
// leaves it. fresh() gives the stream at its start; nextWords(source) the
// five words after a run.
template <class Fresh, class NextWords>
void expectThreadsUseTheWordsOfOne(Fresh fresh, NextWords nextWords)
{
    for (const NetworkCase& c : threadCases()) {
        SCOPED_TRACE(c.what);
        NetFixture one;
        buildSmallNetwork(c, one);
        auto oneSource = fresh();
        ASSERT_EQ(one.run(oneSource), SimStatus::ok);
        const std::vector<int32_t> after = nextWords(oneSource);
        for (int32_t threads : {2, 3, 4, 7}) {
            SCOPED_TRACE(threads);
            NetFixture many;
            buildSmallNetwork(c, many);
            many.config.threads = threads;
            auto source = fresh();
            ASSERT_EQ(many.run(source), SimStatus::ok);
            EXPECT_EQ(nextWords(source), after);
            expectSameRun(many, one);
            EXPECT_EQ(source.call, oneSource.call);
            EXPECT_EQ(source.X2, oneSource.X2);
        }
    }
}

// The plug-in's own source, rand()'s words drawn inline.
TEST(SmallNetwork, EveryThreadCountGivesTheBitsOfOneOnRandsOwnWords)
{
    inEveryVectorBuild([] {
        expectThreadsUseTheWordsOfOne(
            [] {
                srand(2147483648u);
                return GaussianSource<LibcUniform>{};
            },
            [](const GaussianSource<LibcUniform>& source) {
                EXPECT_FALSE(source.uniform.stream.disabled);
                std::vector<int32_t> next(5);
                for (int32_t& w : next)
                    w = static_cast<int32_t>(rand());
                return next;
            });
    });
}

// A run's private stream from a seed.
TEST(SmallNetwork, EveryThreadCountGivesTheBitsOfOneOnASeededStream)
{
    inEveryVectorBuild([] {
        expectThreadsUseTheWordsOfOne([] { return seededSource(2147483648u); },
                                      [](GaussianSource<SeededUniform>& source) {
                                          EXPECT_TRUE(uniformJumps(source.uniform));
                                          std::vector<int32_t> next(5);
                                          for (int32_t& w : next)
                                              w = nextUniform(source.uniform);
                                          return next;
                                      });
    });
}

// Ctrl-C during a run on several threads: the run ends before its next step
// and every thread is joined (else this test would not end). The flag is
// raised from another thread while the run goes on: only once the run has
// drawn its first words, however slowly a loaded machine sets it up.
TEST(SmallNetwork, StopRequestEndsARunOnSeveralThreads)
{
    NetFixture net;
    net.addPopulation(PopulationParams{}, 3000);  // quiet: no spike fills the record
    net.config.Nt = 100000000;
    net.config.maxns = 10;
    net.config.threads = 4;
    volatile std::sig_atomic_t flag = 0;
    net.config.stopRequest = &flag;
    GaussianSource<CountingUniform> source;
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (source.uniform.draws.load(std::memory_order_relaxed) == 0 &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        raiseStop(&flag);
    });
    const SimStatus status = net.run(source);
    raiser.join();
    EXPECT_EQ(status, SimStatus::interrupted);
    EXPECT_GT(source.uniform.draws, 0);
}

// The plug-in's source, drawing rand()'s words inline, against a script of
// the same words taken from rand() beforehand: the same run, the same
// cached deviate, and rand() continues after the last word the run used.
TEST(SmallNetwork, InlineRandDrawsMatchAScriptOfRandsWords)
{
    inEveryVectorBuild([] {
        for (const unsigned seed : {7u, 2147483648u}) {
            srand(seed);
            std::vector<int32_t> words(100000);
            for (int32_t& w : words)
                w = static_cast<int32_t>(rand());
            for (const NetworkCase& c : smallNetworkCases()) {
                SCOPED_TRACE(c.what);
                NetFixture scripted, inlined;
                buildSmallNetwork(c, scripted);
                buildSmallNetwork(c, inlined);
                auto fromScript = scriptedSource(words);
                ASSERT_EQ(scripted.run(fromScript), SimStatus::ok);
                ASSERT_LT(fromScript.uniform.draws, static_cast<int64_t>(words.size()));

                srand(seed);
                GaussianSource<LibcUniform> fromRand;
                ASSERT_EQ(inlined.run(fromRand), SimStatus::ok);
                EXPECT_EQ(rand(), words[static_cast<size_t>(fromScript.uniform.draws)]);
                EXPECT_FALSE(fromRand.uniform.stream.disabled);
                EXPECT_EQ(fromRand.call, fromScript.call);
                EXPECT_EQ(fromRand.X2, fromScript.X2);
                EXPECT_EQ(inlined.V, scripted.V);
                EXPECT_EQ(inlined.Ie, scripted.Ie);
                EXPECT_EQ(inlined.Ii, scripted.Ii);
                EXPECT_EQ(inlined.times, scripted.times);
                EXPECT_EQ(inlined.ids, scripted.ids);
            }
        }
    });
}

}  // namespace
