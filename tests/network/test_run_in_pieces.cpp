// A run taken in pieces (beginNetworkRun, continueNetworkRun, endNetworkRun)
// gives every bit of the run in one go, however the steps are split: state,
// ring, record, rates and what is left in the generator.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "net_fixture.h"
#include "rng/seeded_uniform.h"

namespace {

// The run with continueNetworkRun called up to each step in `stops` in turn,
// then up to Nt.
template <class Uniform>
SimStatus runInPieces(NetFixture& net, GaussianSource<Uniform>& source, const std::vector<int32_t>& stops)
{
    net.prepareMemory();
    const PopulationTable populations = net.table();
    const SynapseTable synapses = net.synapses();
    // Whatever one piece leaves for the next travels in run, net.work, net.result and source, so
    // the same four objects go to each call below.
    SimRun run;
    SimStatus status = beginNetworkRun(net.config, populations, synapses, net.work, net.result, run);
    for (int32_t stop : stops) {
        // A piece that fails or is interrupted returns here, without endNetworkRun.
        if (status != SimStatus::ok)
            return status;
        // Kept because a stop may lie behind the run: with stops 7, 7, 3 the second and third
        // calls must leave stepsDone at 7. A run that is over may stand short of its stop, as when
        // the record fills or the stop exceeds Nt.
        const int32_t before = run.stepsDone;
        status = continueNetworkRun(net.config, populations, synapses, source, net.work, net.result, run, stop);
        EXPECT_TRUE(run.over || run.stepsDone == (stop > before ? stop : before)) << "stop " << stop;
    }
    // Also reached when the run is already over, for example after a stop of 5000 with Nt = 700;
    // the extra call must still return ok.
    if (status == SimStatus::ok)
        status = continueNetworkRun(net.config, populations, synapses, source, net.work, net.result, run,
                                    net.config.Nt);
    EXPECT_TRUE(run.over);
    if (status == SimStatus::ok)
        endNetworkRun(net.config, net.work, net.result);
    return status;
}

// Two calls with the same arguments build equal networks, so one can run whole and the other in
// pieces.
NetFixture noisyNetwork(int32_t Nt, int32_t maxns)
{
    NetFixture net;
    PopulationParams e;
    e.taurise = 3.0;
    e.tau_m = 10.0;
    e.VT = -50.0;
    e.DeltaT = 2.0;
    e.vth = -30.0;
    e.vre = -70.0;
    e.tauref = 1.5;
    e.mu = 30.0;
    e.sigma = 6.0;
    PopulationParams i = e;
    i.taurise = 5.0;
    i.mu = 25.0;
    // In steps: a crossing in step 9 is delivered in step 11, so a piece that stops at 10 leaves a
    // delivery pending for the next one.
    i.tauDelay = 2;
    net.addPopulation(e, 3);
    net.addPopulation(i, 2);
    // The outer index is the neuron that spikes, each pair a target and a weight: neurons 0 to 2
    // excite, 3 and 4 inhibit.
    net.setSynapses({{{3, 2.0}, {1, 1.5}}, {{4, 2.5}}, {{0, 1.0}}, {{0, -3.0}, {1, -2.0}}, {{2, -1.0}}});
    net.config.dt = 0.1;
    net.config.Nt = Nt;
    net.config.T = Nt * 0.1;
    // 5.5 ms is 55 steps, so the burn-in ends inside a piece such as the one from step 13 to 100.
    net.config.Tburn = 5.5;
    net.config.maxDelay = 3;
    net.config.sigma_common = 1.5;
    net.config.maxns = maxns;
    return net;
}

struct PiecesCase {
    const char* what;
    int32_t Nt;
    int32_t maxns;
    // Need not ascend or stay within Nt; the helper adds the last call up to Nt itself.
    std::vector<int32_t> stops;
};

TEST(RunInPieces, GivesTheBitsOfTheWholeRun)
{
    const std::vector<PiecesCase> cases = {
        {"one step at a time at first, then larger pieces", 700, 100000, {1, 2, 3, 5, 8, 13, 100, 400}},
        {"odd pieces, stops repeated and behind", 700, 100000, {7, 7, 3, 250, 699}},
        {"the record fills inside a piece", 700, 40, {1, 10, 500}},
        {"a stop beyond the last step", 700, 100000, {350, 5000}},
        {"no step at all", 0, 100, {1, 2}},
        {"no room in the record", 700, 0, {1, 10}},
    };
    for (const PiecesCase& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture whole = noisyNetwork(c.Nt, c.maxns);
        NetFixture pieces = noisyNetwork(c.Nt, c.maxns);
        // One source per run, from the same seed, since a run advances the source it draws from.
        GaussianSource<SeededUniform> wholeSource = seededSource(2024);
        GaussianSource<SeededUniform> piecesSource = seededSource(2024);
        ASSERT_EQ(whole.run(wholeSource), SimStatus::ok);
        ASSERT_EQ(runInPieces(pieces, piecesSource, c.stops), SimStatus::ok);

        // Without spikes the comparisons of times and ids would prove little. The cases with no
        // steps or no room cannot spike into the record and are left out.
        if (c.Nt > 0 && c.maxns > 20) {
            ASSERT_GE(whole.result.record.ns, 20) << "the network should spike";
        }
        EXPECT_EQ(pieces.result.record.ns, whole.result.record.ns);
        EXPECT_EQ(pieces.result.capacityReached, whole.result.capacityReached);
        EXPECT_EQ(pieces.times, whole.times);
        EXPECT_EQ(pieces.ids, whole.ids);
        EXPECT_EQ(pieces.rates, whole.rates);
        EXPECT_EQ(pieces.V, whole.V);
        EXPECT_EQ(pieces.Ie, whole.Ie);
        EXPECT_EQ(pieces.Ii, whole.Ii);
        EXPECT_EQ(pieces.lastSpike, whole.lastSpike);
        EXPECT_EQ(pieces.count, whole.count);
        EXPECT_EQ(pieces.flags, whole.flags);
        // The generator is left where the whole run leaves it.
        EXPECT_EQ(piecesSource.call, wholeSource.call);
        EXPECT_EQ(piecesSource.X2, wholeSource.X2);
        // Drawing advances both streams, so this comes last; equal words show that both stand at
        // the same place.
        EXPECT_EQ(nextUniform(piecesSource.uniform), nextUniform(wholeSource.uniform));
    }
}

// An interrupted piece ends the run there; the steps before it have run.
TEST(RunInPieces, StopRequestEndsThePieceItIsSeenIn)
{
    NetFixture net = noisyNetwork(700, 100000);
    volatile std::sig_atomic_t stop = 0;
    net.config.stopRequest = &stop;
    net.prepareMemory();
    const PopulationTable populations = net.table();
    const SynapseTable synapses = net.synapses();
    GaussianSource<SeededUniform> source = seededSource(5);
    SimRun run;
    ASSERT_EQ(beginNetworkRun(net.config, populations, synapses, net.work, net.result, run), SimStatus::ok);
    ASSERT_EQ(continueNetworkRun(net.config, populations, synapses, source, net.work, net.result, run, 100),
              SimStatus::ok);
    // Raised between two pieces, so the next call must see it before its first step: stepsDone
    // stays at 100 instead of reaching 200.
    stop = 1;
    EXPECT_EQ(continueNetworkRun(net.config, populations, synapses, source, net.work, net.result, run, 200),
              SimStatus::interrupted);
    EXPECT_EQ(run.stepsDone, 100);
    // Interrupted is not over: run.over stays false, unlike after the last step or a full record.
    EXPECT_FALSE(run.over);
}

}  // namespace
