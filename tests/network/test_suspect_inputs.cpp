// What the simulator core calls suspect: inputs it runs with but that cannot
// describe a neuron or a run. Each case bends one or more inputs of a sound
// two-population network and lists what must be found, in order.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <vector>

#include "net_fixture.h"
#include "suspect_inputs.h"

namespace {

// Bends inputs of a small sound network and compares what findSuspectNetworkInputs reports,
// finding by finding and in order. soundNetwork supplies the baseline, each case changes its own
// fresh copy, and findings runs the check and returns the list. Nt travels twice, as the double
// that was given and as the int32 in the config, because a NaN or 3e9 has no int32 value. The last
// test leaves the findings aside and checks that setting up the state obeys a stop request.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// What a case compares: entry is the index of the first bad element, or -1 for a scalar, and more
// counts the further bad elements of the same input. Values and details have tests of their own.
struct Expected {
    int field;
    int64_t entry;
    SuspectReason reason;
    int64_t more;
};

NetFixture soundNetwork()
{
    NetFixture net;
    net.addPopulation(PopulationParams{}, 2);
    net.addPopulation(PopulationParams{}, 1);
    // Not every slot of wval belongs to a synapse: wval[1] and wval[3] are delivered, wval[2] is
    // not, and the cases below rely on that difference.
    net.setSynapses({{{1, 0.5}, {2, 0.25}}, {{0, 0.5}}, {}});
    net.config.T = 100.0;
    net.config.Tburn = 10.0;
    net.config.dt = 0.1;
    return net;
}

std::vector<Suspect> findings(const NetFixture& net, double NtGiven)
{
    SuspectList found;
    const PopulationTable populations = net.table();
    const SynapseTable synapses = net.synapses();
    findSuspectNetworkInputs(net.config, NtGiven, populations, synapses, found);
    // Copied out because the SuspectList ends with this function.
    return std::vector<Suspect>(found.items, found.items + found.count);
}

}  // namespace

TEST(SuspectNetworkInputs, EachConditionIsFoundWithItsEntry)
{
    struct Case {
        const char* what;
        std::function<void(NetFixture&, double&)> bend;
        std::vector<Expected> expected;
    };
    using R = SuspectReason;
    // An input gives at most one finding here, and not being finite comes before the sign: dt =
    // -Inf is notFinite, not notPositive. The window is the difference of the truncated times, so
    // T = 100 with Tburn = 100.7 leaves 100 - 100 = 0. For 2e9 and -2e9 the difference of 4e9
    // doesn't fit 32 bits and wraps to -294967296, which counts as empty too.
    const Case cases[] = {
        {"sound", [](NetFixture&, double&) {}, {}},
        {"tauref 0 and sigma_common 0 are sound",
         [](NetFixture& n, double&) { n.tauref = {0.0, 0.0}; n.config.sigma_common = 0.0; }, {}},
        {"an undelivered weight is never read", [](NetFixture& n, double&) { n.wval[2] = kNaN; }, {}},
        {"dt 0", [](NetFixture& n, double&) { n.config.dt = 0.0; }, {{NET_DT, -1, R::notPositive, 0}}},
        {"dt -Inf", [](NetFixture& n, double&) { n.config.dt = -kInf; }, {{NET_DT, -1, R::notFinite, 0}}},
        {"Nt 0.9", [](NetFixture& n, double& Nt) { Nt = 0.9; n.config.Nt = 0; }, {{NET_NT, -1, R::noSteps, 0}}},
        {"Nt NaN", [](NetFixture& n, double& Nt) { Nt = kNaN; n.config.Nt = INT32_MIN; },
         {{NET_NT, -1, R::notFinite, 0}}},
        {"Nt 3e9", [](NetFixture& n, double& Nt) { Nt = 3e9; n.config.Nt = INT32_MIN; },
         {{NET_NT, -1, R::noSteps, 0}}},
        {"T NaN", [](NetFixture& n, double&) { n.config.T = kNaN; }, {{NET_T, -1, R::notFinite, 0}}},
        {"Tburn 2^31", [](NetFixture& n, double&) { n.config.Tburn = 2147483648.0; },
         {{NET_TBURN, -1, R::beyond32Bits, 0}}},
        {"window 0", [](NetFixture& n, double&) { n.config.Tburn = 100.7; }, {{NET_T, -1, R::emptyWindow, 0}}},
        {"window wraps", [](NetFixture& n, double&) { n.config.T = 2e9; n.config.Tburn = -2e9; },
         {{NET_T, -1, R::emptyWindow, 0}}},
        {"tau_m 0 and -1", [](NetFixture& n, double&) { n.tau_m = {0.0, -1.0}; },
         {{NET_TAU_M, 0, R::notPositive, 1}}},
        {"second taurise NaN", [](NetFixture& n, double&) { n.taurise[1] = kNaN; },
         {{NET_TAURISE, 1, R::notFinite, 0}}},
        {"DeltaT -2, tauref -1", [](NetFixture& n, double&) { n.DeltaT[1] = -2.0; n.tauref[0] = -1.0; },
         {{NET_TAUREF, 0, R::negative, 0}, {NET_DELTAT, 1, R::notPositive, 0}}},
        {"EL vth vre VT mu sigma not finite",
         [](NetFixture& n, double&) {
             // VT is bent before mu and sigma but expected after them: the order of the findings
             // is the checker's own, whatever the order of the changes.
             n.EL[0] = kInf; n.vth[1] = kNaN; n.vre[0] = -kInf; n.VT[1] = kNaN; n.mu[0] = kNaN; n.sigma[1] = kInf;
         },
         {{NET_EL, 0, R::notFinite, 0}, {NET_VTH, 1, R::notFinite, 0}, {NET_VRE, 0, R::notFinite, 0},
          {NET_MU_VEC, 0, R::notFinite, 0}, {NET_SIGMA_VEC, 1, R::notFinite, 0}, {NET_VT, 1, R::notFinite, 0}}},
        {"delivered weights", [](NetFixture& n, double&) { n.wval[1] = kInf; n.wval[3] = kNaN; },
         {{NET_WVAL, 1, R::notFinite, 1}}},
        {"sigma_common", [](NetFixture& n, double&) { n.config.sigma_common = kNaN; },
         {{NET_SIGMA_COMMON, -1, R::notFinite, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new network for each case, so that no change carries over to the next.
        NetFixture net = soundNetwork();
        double NtGiven = net.config.Nt;
        c.bend(net, NtGiven);
        const std::vector<Suspect> found = findings(net, NtGiven);
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // k.
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].field, c.expected[k].field) << k;
            EXPECT_EQ(found[k].entry, c.expected[k].entry) << k;
            EXPECT_EQ(found[k].reason, c.expected[k].reason) << k;
            EXPECT_EQ(found[k].more, c.expected[k].more) << k;
        }
    }
}

TEST(SuspectNetworkInputs, FindingsCarryTheValuesGiven)
{
    NetFixture net = soundNetwork();
    net.config.T = 50.9;
    net.config.Tburn = 60.2;
    net.tau_m[1] = -3.5;
    // The 0.5 given for Nt brings no finding, as config.Nt keeps the fixture's own step count;
    // just the window and tau_m are reported.
    const std::vector<Suspect> found = findings(net, 0.5);
    ASSERT_EQ(found.size(), 2u);
    // The value is the input as given, not truncated; the truncated difference goes into detail.
    // For tau_m below, it is the bad element's value, not the first element's.
    EXPECT_EQ(found[0].value, 50.9);
    EXPECT_EQ(found[0].detail, -10.0);  // fix(50.9) - fix(60.2)
    EXPECT_EQ(found[1].value, -3.5);
}

// Where the steps end against T (at Nt*dt), and delays the ring of
// maxDelay+1 slots takes modulo its size.
TEST(SuspectNetworkInputs, StepsAgainstTAndDelaysBeyondTheRing)
{
    using R = SuspectReason;
    struct Case {
        const char* what;
        int32_t Nt;
        int32_t maxDelay;
        std::vector<int32_t> tauDelay;
        std::vector<Suspect> expected;  // field, entry, value, reason, detail
    };
    // With T = 100 and dt = 0.1, 1000 steps end at T. One step more, 100.1, is tolerated and two,
    // 100.2, are not. Ending early is reported only when Nt equals T, as 100 steps do by reaching
    // just 10. With maxDelay 3 the ring has four slots, so delay 4 would land in slot 0 and 7 in
    // slot 3; the finding carries maxDelay as its detail.
    const Case cases[] = {
        {"the steps make T", 1000, 3, {0, 3}, {}},
        {"short of T, Nt not T: not looked at", 10, 3, {0, 0}, {}},
        {"Nt = T = 100: /dt forgotten", 100, 3, {0, 0}, {{NET_NT, -1, 100.0, R::stepsMissT, 100 * 0.1}}},
        {"two steps past T", 1002, 3, {0, 0}, {{NET_NT, -1, 1002.0, R::stepsMissT, 1002 * 0.1}}},
        {"a step past T", 1001, 3, {0, 0}, {}},
        {"delays 4 and 7 with maxDelay 3", 1000, 3, {4, 7},
         {{NET_TAUDELAY, 0, 4.0, R::delayBeyondRing, 3.0, 1}}},
        {"delay 1 with maxDelay 0", 1000, 0, {1, 0}, {{NET_TAUDELAY, 0, 1.0, R::delayBeyondRing, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetFixture net = soundNetwork();
        net.config.Nt = c.Nt;
        net.config.maxDelay = c.maxDelay;
        net.tauDelay = c.tauDelay;
        const std::vector<Suspect> found = findings(net, c.Nt);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].field, c.expected[k].field) << k;
            EXPECT_EQ(found[k].entry, c.expected[k].entry) << k;
            EXPECT_EQ(found[k].value, c.expected[k].value) << k;
            EXPECT_EQ(found[k].reason, c.expected[k].reason) << k;
            // Compared exactly, which is why the cases write 1002 * 0.1 as a product: its rounding
            // need not match the literal 100.2.
            EXPECT_EQ(found[k].detail, c.expected[k].detail) << k;
            EXPECT_EQ(found[k].more, c.expected[k].more) << k;
        }
    }
}

// The stop request is read during the set-up too: with many neurons the
// population lookup alone takes long.
TEST(SimulateNetwork, StopRequestEndsTheSetUp)
{
    // The type a signal handler may write. Being set before the call, it must end the set-up even
    // with just three neurons.
    volatile std::sig_atomic_t flag = 1;
    NetFixture net = soundNetwork();
    net.prepareMemory();
    net.config.stopRequest = &flag;
    EXPECT_EQ(initNetworkState(net.config, net.table(), net.work.state), SimStatus::interrupted);
    // The same memory is used again after the interrupted attempt, so a second set-up must
    // complete from whatever the first left.
    flag = 0;
    EXPECT_EQ(initNetworkState(net.config, net.table(), net.work.state), SimStatus::ok);
    // Populations of 2 and 1 neurons: neurons 0 and 1 map to population 0, neuron 2 to population
    // 1.
    EXPECT_EQ(net.pop, (std::vector<int32_t>{0, 0, 1}));
}
