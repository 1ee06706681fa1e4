// The eif_network gateway on the project's host layer: size checks and their
// order, refusals of calls the simulator cannot run, outputs against a direct
// run of the core, the capacity warning, the core's failure, and the
// generator that lives as long as the plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "int32_arith.h"
#include "network.h"
#include "thread_count.h"
#include "input_refusals.h"
#include "eif_network_inputs.h"
#include "gnu_rand.h"

namespace {

using host::Array;
using host::CallResult;

// Used as Npop, where no array dimension can equal it, and as maxns, where it lies in no range.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Compared as a whole string, so any rewording of the plug-in's warning has to be made here too.
const char* const kMaxSpikes = "Maximum number of spikes reached, simulation terminated.";

// The values of one call; population parameters as rows, tables as doubles
// (the gateway has the host convert them to int32).
struct NetworkValues {
    // Nt steps of dt cover T exactly: 1000 * 0.1 = 100. A test that changes Npop or Ntot must also
    // resize the tables below, because the gateway checks their sizes against these counts.
    double T = 100, Nt = 1000, Tburn = 10, Npop = 2, Ntot = 4, dt = 0.1;
    // One entry per population, so two each for Npop = 2. The two populations differ in most
    // parameters, which lets a mix-up of their indices show in the outputs.
    std::vector<double> taurise{5, 8}, tau_m{10, 12}, EL{-65, -65}, vth{-50, -50}, vre{-60, -62},
        tauref{2, 1}, mu_vec{20, 18}, sigma_vec{5, 4}, DeltaT{2, 2.5}, VT{-55, -54};
    // Neuron m delivers entries 4m .. 4m+2 to the three other neurons; entry
    // 4m+3 is never delivered, so its target (99) is never read.
    std::vector<double> wind{0, 4, 8, 12, 16};
    // Targets count from 0 and come in groups of four, one group per source neuron. Neuron 1, for
    // example, owns entries 4 to 7 and reaches neurons 0, 2 and 3. A target of 99 would be refused
    // if it stood in a delivered entry, since Ntot is 4.
    std::vector<double> wpost{1, 2, 3, 99, 0, 2, 3, 99, 0, 1, 3, 99, 0, 1, 2, 99};
    // Runs parallel to wpost: neurons 0 and 1 send 0.5, neurons 2 and 3 send -1. The 7 sits only
    // in the entries that are not delivered.
    std::vector<double> wval{0.5, 0.5, 0.5, 7, 0.5, 0.5, 0.5, 7, -1, -1, -1, 7, -1, -1, -1, 7};
    // pinds holds Npop+1 bounds, so population 0 is neurons 0 and 1 and population 1 is neurons 2
    // and 3. The last bound has to reach Ntot, or a neuron is left without a population. The
    // delays must not be negative after conversion.
    std::vector<double> pinds{0, 2, 4}, tauDelay{1, 2};
    // The delay ring takes (maxDelay+1)*Ntot = 4*4 = 16 entries. maxns is the room for spikes and
    // also the length of the second and third outputs, whether or not that many spikes occur.
    double maxDelay = 3, sigma_common = 2, maxns = 200;
};

// One population and no neuron: every step draws exactly one deviate.
NetworkValues quietValues(double Nt)
{
    // Starts from the two-population defaults and replaces everything whose length follows Npop or
    // Ntot; T, Tburn, dt and sigma_common keep their defaults. Tests that want a neuron here must
    // reset Ntot, pinds and wind together.
    NetworkValues v;
    v.Nt = Nt;
    v.Npop = 1;
    v.Ntot = 0;
    v.taurise = {5};
    v.tau_m = {10};
    v.EL = {-65};
    v.vth = {-50};
    v.vre = {-60};
    v.tauref = {2};
    v.mu_vec = {0};
    v.sigma_vec = {1};
    v.DeltaT = {2};
    v.VT = {-55};
    // Ntot+1 entries are needed even when Ntot is 0, so the table still holds one.
    v.wind = {0};
    v.wpost = {};
    v.wval = {};
    // Npop+1 = 2 equal bounds describe a population that holds no neuron.
    v.pinds = {0, 0};
    v.tauDelay = {0};
    v.maxDelay = 0;
    v.maxns = 10;
    return v;
}

Array row(const std::vector<double>& values)
{
    return host::doubleRow(values);
}

// The order of the pushes is the gateway's input order, and the tests replace inputs by that
// index: 3 is Npop, 10 taurise, 16 wind, 25 tauDelay, 28 maxns. Inserting or moving a push shifts
// each of those indices and the positions quoted in the expected messages.
std::vector<Array> inputsOf(const NetworkValues& v)
{
    // A negative count cannot be converted to size_t with a defined result, so it becomes 0 here.
    // Ntot gets no such guard further down and must not be negative in v; tests of negative counts
    // swap the scalars in after the arrays are built.
    const size_t npop = v.Npop > 0 ? static_cast<size_t>(v.Npop) : 0;
    std::vector<Array> in;
    in.push_back(host::doubleScalar(v.T));
    in.push_back(host::doubleScalar(v.Nt));
    in.push_back(host::doubleScalar(v.Tburn));
    in.push_back(host::doubleScalar(v.Npop));
    in.push_back(host::doubleScalar(v.Ntot));
    // Ncells, rates, p0 and J need the right size but their values do not matter, so they are
    // passed without contents. AcceptedShapesAndIgnoredValues checks that filling them changes no
    // output.
    in.push_back(host::doubleMatrix(1, npop));                               // Ncells
    in.push_back(host::doubleScalar(v.dt));
    in.push_back(host::doubleMatrix(1, static_cast<size_t>(v.Ntot)));         // rates
    in.push_back(host::doubleMatrix(npop, npop));                            // p0
    in.push_back(host::doubleMatrix(npop, npop));                            // J
    in.push_back(row(v.taurise));
    in.push_back(row(v.tau_m));
    in.push_back(row(v.EL));
    in.push_back(row(v.vth));
    in.push_back(row(v.vre));
    in.push_back(row(v.tauref));
    in.push_back(row(v.wind));
    in.push_back(row(v.wpost));
    in.push_back(row(v.wval));
    in.push_back(row(v.pinds));
    in.push_back(host::emptyDouble());                                      // spare
    in.push_back(row(v.mu_vec));
    in.push_back(row(v.sigma_vec));
    in.push_back(row(v.DeltaT));
    in.push_back(row(v.VT));
    in.push_back(row(v.tauDelay));
    in.push_back(host::doubleScalar(v.maxDelay));
    in.push_back(host::doubleScalar(v.sigma_common));
    in.push_back(host::doubleScalar(v.maxns));
    return in;
}

// The plug-in sees borrowed pointers while the vector keeps the arrays, so one set of inputs can
// serve several calls. Failure is reported in the result, not thrown to the test, so callers look
// at failed, errorId and message.
CallResult call(const std::vector<Array>& inputs, int nlhs = 3)
{
    std::vector<const mxArray*> raw;
    for (const Array& a : inputs)
        raw.push_back(a.get());
    return host::callMex(mexFunction, nlhs, raw);
}

// Values rand() handed out since srand(seed) was called (-1: more than 10000).
int randConsumedSince(unsigned seed)
{
    // Takes the first number not yet handed out, restarts the sequence and counts how many precede
    // it. If the call used two numbers, next is the third, and the loop meets it at k = 2. The
    // seed must be that of the latest srand, and a value that occurs twice early in the sequence
    // would give too small a count.
    const int next = rand();
    // The search leaves rand() just past the number it found, so a caller that needs a known state
    // must call srand again afterwards.
    srand(seed);
    for (int k = 0; k < 10000; ++k)
        if (rand() == next)
            return k;
    return -1;
}

// Leaves the plug-in's generator without a cached deviate: a one-step call
// without neurons draws one deviate, which takes no integer when one was
// cached and generates (and caches) a pair otherwise.
void clearCachedDeviate()
{
    // One step is enough to tell the two states apart, because it draws a single deviate.
    std::vector<Array> quiet = inputsOf(quietValues(1));
    // Gives randConsumedSince a known starting point. It also overwrites the caller's seed, so
    // seeding has to come after this helper.
    srand(3);
    // An ASSERT in a helper returns from the helper only; the test that called it goes on with the
    // failure recorded.
    ASSERT_FALSE(call(quiet).failed);
    // Numbers were consumed, so a new pair was made and its second half is now cached; one more
    // call uses it up. With a count of 0 the first call had already emptied the cache.
    if (randConsumedSince(3) > 0) {
        ASSERT_FALSE(call(quiet).failed);
    }
}

// A call from a known generator state: no cached deviate, rand() seeded.
CallResult freshCall(const std::vector<Array>& inputs, unsigned seed, int nlhs = 3)
{
    // The cache is emptied before srand because emptying it draws from rand() and reseeds it. In
    // the other order the call would not start at the beginning of the seed's sequence.
    clearCachedDeviate();
    srand(seed);
    return call(inputs, nlhs);
}

std::vector<double> values(const CallResult& r, size_t k)
{
    // at() throws for an output that was not handed back, so an index beyond nlhs ends the test
    // instead of reading past the vector.
    return host::realValues(r.outputs.at(k).get());
}

// Compares with exact equality and no tolerance, so a change in the order of floating-point
// operations or of random draws counts as a difference. Both calls must have asked for all three
// outputs.
void expectSameOutputs(const CallResult& a, const CallResult& b)
{
    // A failed call has no outputs to compare, so this stops the helper, though not the calling
    // test. Tests that read the outputs afterwards assert success again themselves.
    ASSERT_FALSE(a.failed) << a.message;
    ASSERT_FALSE(b.failed) << b.message;
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(values(a, k), values(b, k)) << "output " << k;
}

// Rows and columns are compared separately, so a column is not accepted where a row is due, even
// with the same number of elements.
void expectShape(const mxArray* a, size_t rows, size_t cols)
{
    EXPECT_EQ(mxGetM(a), rows);
    EXPECT_EQ(mxGetN(a), cols);
    EXPECT_EQ(mxGetClassID(a), mxDOUBLE_CLASS);
    EXPECT_FALSE(mxIsComplex(a));
}

// Truncates, whereas the host's int32 conversion rounds: 1.4 gives 1 either way, but -0.6 gives 0
// here and -1 there. Tables passed through this must hold whole numbers to match what the gateway
// hands the core.
std::vector<int32_t> asInt32(const std::vector<double>& v)
{
    std::vector<int32_t> out;
    for (double x : v)
        out.push_back(truncateToInt32(x));
    return out;
}

// Every test ends with nothing of the host layer left alive.
class EifNetwork : public ::testing::Test {
protected:
    // The counts are taken per test, so something left alive by one test does not fail the ones
    // after it.
    void SetUp() override
    {
        arraysBefore = host::liveArrays();
        blocksBefore = host::liveBlocks();
    }
    // Runs after the test body has returned, when its local arrays and call results are gone. What
    // still exceeds the first count was therefore kept by the plug-in or the host layer.
    void TearDown() override
    {
        EXPECT_EQ(host::liveArrays(), arraysBefore);
        EXPECT_EQ(host::liveBlocks(), blocksBefore);
    }
    int arraysBefore = 0;
    int blocksBefore = 0;
};

TEST_F(EifNetwork, OutputsMatchADirectRunOfTheCore)
{
    const NetworkValues v;
    const unsigned seed = 12345;
    // Starts with an empty cache and a known seed, the state that the direct run below recreates
    // with a new source and the same srand.
    CallResult r = freshCall(inputsOf(v), seed);
    ASSERT_FALSE(r.failed) << r.errorId << ": " << r.message;
    ASSERT_EQ(r.outputs.size(), 3u);
    expectShape(r.outputs[0].get(), 1, 4);
    expectShape(r.outputs[1].get(), 1, 200);
    expectShape(r.outputs[2].get(), 1, 200);
    EXPECT_EQ(r.reclaimedBlocks, 0);  // the working memory went back through mxFree
    EXPECT_EQ(r.reclaimedArrays, 4);  // the int32 copies of wind, wpost, pinds, tauDelay

    // From here the same values are handed to the core by hand, without the gateway's checks and
    // conversions. The whole-number counts are written out and must follow NetworkValues if its
    // defaults change.
    SimConfig config;
    config.T = v.T;
    config.Nt = truncateToInt32(v.Nt);
    config.Tburn = v.Tburn;
    config.dt = v.dt;
    config.Npop = 2;
    config.Ntot = 4;
    config.maxDelay = 3;
    config.sigma_common = v.sigma_common;
    config.maxns = 200;
    // These vectors, like those of the workspace and the result, are only pointed to by the
    // structs below, so they have to live until simulateNetwork returns.
    std::vector<int32_t> wind = asInt32(v.wind), wpost = asInt32(v.wpost), pinds = asInt32(v.pinds),
                         tauDelay = asInt32(v.tauDelay);
    PopulationTable populations;
    populations.taurise = v.taurise.data();
    // taurise is the one parameter passed together with its length; the other tables are bare
    // pointers whose lengths follow from Npop, Ntot and wind.
    populations.tauriseCount = 2;
    populations.tau_m = v.tau_m.data();
    populations.EL = v.EL.data();
    populations.vth = v.vth.data();
    populations.vre = v.vre.data();
    populations.tauref = v.tauref.data();
    populations.mu_vec = v.mu_vec.data();
    populations.sigma_vec = v.sigma_vec.data();
    populations.DeltaT = v.DeltaT.data();
    populations.VT = v.VT.data();
    populations.tauDelay = tauDelay.data();
    populations.pinds = pinds.data();
    SynapseTable synapses;
    synapses.wind = wind.data();
    synapses.wpost = wpost.data();
    synapses.wval = v.wval.data();
    // Value-initialised to zero. This matters for times and ids, whose unused tail is later
    // compared with the zeros in the gateway's outputs.
    std::vector<double> V(4), lastSpike(4), Ie(4), Ii(4), rates(4), times(200), ids(200);
    // flags is the delay ring, (maxDelay+1)*Ntot = (3+1)*4 = 16 entries; a longer maxDelay or more
    // neurons needs a longer vector here.
    std::vector<int32_t> pop(4), count(4), flags(16);
    SimWorkspace work;
    work.state = {V.data(), lastSpike.data(), pop.data(), Ie.data(), Ii.data(), count.data()};
    work.flags = flags.data();
    SimResult result;
    result.rates = rates.data();
    result.record.times = times.data();
    result.record.ids = ids.data();
    // A source of its own, not the one the plug-in keeps between calls, so no deviate cached by
    // the gateway can enter this run.
    GaussianSource<LibcUniform> source;
    // The gateway call has moved rand() on, so the sequence is restarted right before the core
    // draws from it.
    srand(seed);
    ASSERT_EQ(simulateNetwork(config, populations, synapses, source, work, result), SimStatus::ok);

    // The full length is compared, including the entries after the last spike, so leftovers in the
    // unused tail would show up too.
    EXPECT_EQ(values(r, 0), rates);
    EXPECT_EQ(values(r, 1), times);
    EXPECT_EQ(values(r, 2), ids);
    EXPECT_GT(result.record.ns, 10);  // the network does fire
    EXPECT_FALSE(result.capacityReached);
    EXPECT_TRUE(r.warnings.empty());
}

// Every size check with its message, and every class refusal, from the
// plug-in's description of its inputs.
TEST_F(EifNetwork, EachSizeCheckHasItsMessage)
{
    input_refusals::expectRefusalsAsDescribed("eif_network", mexFunction, eif_network_inputs::kInputs,
                                              eif_network_inputs::IN_COUNT, 3, inputsOf(NetworkValues{}));
}

TEST_F(EifNetwork, TheLowestBadInputIsReported)
{
    // Two inputs are spoilt in each case, and id and message are those of the one at the lower
    // position. The kind of fault does not count: a wrong size at 10 comes before a wrong class at
    // 21, and a wrong class at 11 before a wrong size at 21.
    struct Case {
        const char* what;
        int first, second;
        Array badFirst, badSecond;
        const char* id;
        const char* message;
    };
    Case cases[] = {
        {"sizes of 10 and 21", 10, 21, row({1}), row({1}), "eif_network:badSize",
         "taurise should be 1xNpop or Npopx1"},
        {"size of 10, class of 21", 10, 21, row({1}), host::int32Matrix(1, 2, {1, 2}), "eif_network:badSize",
         "taurise should be 1xNpop or Npopx1"},
        {"class of 11, size of 21", 11, 21, host::singleMatrix(1, 2, {1, 2}), row({1}), "eif_network:notDouble",
         "tau_m (input 11) must be a full double array; it is single"},
        {"size of 9, range of 28", 9, 28, row({1}), host::doubleScalar(-1), "eif_network:badSize",
         "J should be NpopxNpop"},
        // dt is taken after the size check of Ncells and before that of rates.
        {"size of 5, empty 6", 5, 6, host::doubleMatrix(3, 3), host::emptyDouble(), "eif_network:badSize",
         "Ncells should be Npopx1 or 1xNpop"},
        {"cell 6, size of 7", 6, 7, host::cellArray(1, 1), row({1, 2, 3}), "eif_network:notScalar",
         "dt (input 6) must be a numeric scalar; it is a cell array"},
        {"empty 4, size of 5", 4, 5, host::emptyDouble(), host::doubleMatrix(3, 3), "eif_network:notScalar",
         "Ntot (input 4) must be a numeric scalar; it is empty"},
        {"size of 25, struct 26", 25, 26, row({1, 2, 3}), host::structArray(1, 1), "eif_network:badSize",
         "tauDelay should be Npopx1 or 1xNpop"},
        {"function handle 27, range of 28", 27, 28, host::functionHandle(), host::doubleScalar(-1),
         "eif_network:notScalar", "sigma_common (input 27) must be a numeric scalar; it is a function handle"},
    };
    // The reference is not const because the arrays are moved out of the table; each case can
    // therefore run once.
    for (Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        in[c.first] = std::move(c.badFirst);
        in[c.second] = std::move(c.badSecond);
        // A bad option comes after every input in the order of the checks.
        in.push_back(host::charRow("Threads"));
        // Threads = 0 is refused on its own as eif_network:badThreads, so checking the options
        // before the inputs would change the reported id in each case.
        in.push_back(host::doubleScalar(0));
        CallResult r = call(in);
        EXPECT_EQ(r.errorId, c.id) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

TEST_F(EifNetwork, CountsFailTheirFirstCheckWhenNoArrayCanMatch)
{
    struct Case {
        const char* what;
        double Npop, Ntot;
        const char* message;
    };
    // Ncells at position 5 is checked against Npop before rates at position 7 is checked against
    // Ntot. So with both counts negative the message is about Ncells, and a bad Ntot shows only
    // when Npop is right.
    Case cases[] = {
        {"negative Npop", -1, 4, "Ncells should be Npopx1 or 1xNpop"},
        {"negative Npop and Ntot", -2, -3, "Ncells should be Npopx1 or 1xNpop"},
        {"NaN Npop", kNaN, 4, "Ncells should be Npopx1 or 1xNpop"},
        {"negative Ntot", 2, -3, "rates should be 1xNtot or Ntotx1"},
    };
    for (const Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        // Set after inputsOf, so the arrays keep the sizes for Npop = 2 and Ntot = 4 and the bad
        // counts never take part in sizing them.
        in[3] = host::doubleScalar(c.Npop);
        in[4] = host::doubleScalar(c.Ntot);
        CallResult r = call(in);
        EXPECT_EQ(r.errorId, "eif_network:badSize") << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

TEST_F(EifNetwork, ScalarsAreReadAsTheHostConvertsThem)
{
    struct Case {
        const char* what;
        int position;
        Array converted;
        double value;  // what the host's mxGetScalar gives for it
    };
    // The expected value is what remains after the conversion: 99.7f widened to double differs
    // slightly from 99.7, a complex scalar keeps its real part, a char gives its code, and an
    // int32 row its first element.
    Case cases[] = {
        {"T as single", 0, host::singleMatrix(1, 1, {99.7f}), static_cast<double>(99.7f)},
        {"Nt as int32", 1, host::int32Matrix(1, 1, {600}), 600},
        {"Npop as complex", 3, host::complexMatrix(1, 1, {2}, {5}), 2},
        {"dt as complex", 6, host::complexMatrix(1, 1, {0.05}, {-1}), 0.05},
        {"maxDelay as char", 26, host::charRow("\x05"), 5},
        {"sigma_common as logical", 27, host::logicalMatrix(1, 1, {true}), 1},
        {"maxns as the first of an int32 row", 28, host::int32Matrix(1, 2, {150, 7}), 150},
    };
    for (Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        // The plain double goes in first and provides the reference; the same slot then takes the
        // other class. Both runs start from the same generator state, so a difference can only
        // come from how the scalar was read.
        in[c.position] = host::doubleScalar(c.value);
        CallResult asDouble = freshCall(in, 99);
        in[c.position] = std::move(c.converted);
        CallResult converted = freshCall(in, 99);
        SCOPED_TRACE(c.what);
        expectSameOutputs(asDouble, converted);
    }
}

TEST_F(EifNetwork, RefusesScalarsThatHoldNoNumber)
{
    struct Case {
        int position;
        Array bad;
        const char* message;
    };
    // Both causes are covered, no element and a class without numbers. When both apply the class
    // is named: the 0x0 cell array is reported as a cell array, not as empty.
    Case cases[] = {
        {0, host::emptyDouble(), "T (input 0) must be a numeric scalar; it is empty"},
        {1, host::cellArray(1, 1), "Nt (input 1) must be a numeric scalar; it is a cell array"},
        {3, host::structArray(1, 1), "Npop (input 3) must be a numeric scalar; it is a struct"},
        {6, host::int32Matrix(0, 1, {}), "dt (input 6) must be a numeric scalar; it is empty"},
        {26, host::functionHandle(), "maxDelay (input 26) must be a numeric scalar; it is a function handle"},
        {28, host::cellArray(0, 0), "maxns (input 28) must be a numeric scalar; it is a cell array"},
    };
    for (Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        in[c.position] = std::move(c.bad);
        CallResult r = call(in);
        EXPECT_TRUE(r.failed) << "input " << c.position;
        EXPECT_EQ(r.errorId, "eif_network:notScalar") << "input " << c.position;
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.outputs.empty());
        // The host counts here the blocks it had to take back once the call was over, so 0 means
        // that the refusal left none allocated.
        EXPECT_EQ(r.reclaimedBlocks, 0) << "working memory taken before input " << c.position;
    }
}

TEST_F(EifNetwork, CountsAreTruncatedTowardZero)
{
    std::vector<Array> in = inputsOf(NetworkValues{});
    CallResult two = freshCall(in, 77);
    // Rounding would make this 3, and the 1x2 Ncells would then be refused, so the call succeeds
    // only if 2.7 becomes 2.
    in[3] = host::doubleScalar(2.7);  // Npop
    // Rounding would add a 1001st step, with further random draws and possibly further spikes.
    in[1] = host::doubleScalar(1000.9);  // Nt
    CallResult twoPointSeven = freshCall(in, 77);
    expectSameOutputs(two, twoPointSeven);
}

TEST_F(EifNetwork, NegativeFractionalCapacityIsZero)
{
    std::vector<Array> in = inputsOf(NetworkValues{});
    // -0.5 truncates to 0 and is accepted, while -1 is refused as negative in
    // CallsTheSimulatorCannotRunAreRefused. A capacity of 0 is full before the first step, which
    // is why the warning appears although nothing was simulated.
    in[28] = host::doubleScalar(-0.5);
    // With a deviate still cached a step could run without touching rand(), and the count of 0
    // below would prove nothing.
    clearCachedDeviate();
    srand(5);
    CallResult r = call(in);
    EXPECT_EQ(randConsumedSince(5), 0);  // no step ran
    ASSERT_FALSE(r.failed) << r.message;
    expectShape(r.outputs[1].get(), 1, 0);
    expectShape(r.outputs[2].get(), 1, 0);
    EXPECT_EQ(values(r, 0), std::vector<double>(4, 0.0));  // zero counts over (int)T - (int)Tburn
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "eif_network:maxSpikes");
    EXPECT_EQ(r.warnings[0].text, kMaxSpikes);
}

TEST_F(EifNetwork, AFullRecordWarnsAndStillHandsBackEverything)
{
    NetworkValues v;
    // Far below what this network fires in 1000 steps, so the record fills up and the run stops
    // early.
    v.maxns = 3;
    CallResult r = freshCall(inputsOf(v), 9);
    ASSERT_FALSE(r.failed) << r.message;
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "eif_network:maxSpikes");
    EXPECT_EQ(r.warnings[0].text, kMaxSpikes);
    std::vector<double> times = values(r, 1);
    ASSERT_EQ(times.size(), 3u);
    // A time above 0 shows that the first slot was written, because unused slots stay 0. The
    // comparisons that follow allow equal times, as several neurons can fire in one step.
    EXPECT_GT(times[0], 0.0);
    EXPECT_LE(times[0], times[1]);
    EXPECT_LE(times[1], times[2]);
    // Ids count neurons from 0, so with Ntot = 4 they lie in 0 .. 3.
    for (double id : values(r, 2))
        EXPECT_TRUE(id == 0 || id == 1 || id == 2 || id == 3);
}

TEST_F(EifNetwork, NoStepsAndRoomLeftMeansNoWarning)
{
    NetworkValues v;
    v.Nt = 0;
    srand(8);
    CallResult r = call(inputsOf(v));
    EXPECT_EQ(randConsumedSince(8), 0);
    ASSERT_FALSE(r.failed) << r.message;
    // Only the warning that Nt = 0 makes no step, not the capacity warning.
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].id, "eif_network:suspectInput");
    // The outputs keep their full length of maxns = 200 even when no step runs, and are filled
    // with zeros.
    EXPECT_EQ(values(r, 1), std::vector<double>(200, 0.0));
}

// The table has the Npop+1 = 3 entries the size check wants, so the call gets as far as the core,
// which fails while it sets up the neurons. No random number has been drawn by then, but the
// gateway already holds its working memory.
TEST_F(EifNetwork, ANeuronOutsideEveryPopulationEndsTheCallWithoutLeaks)
{
    NetworkValues v;
    v.pinds = {0, 2, 3};  // neuron 3 belongs nowhere
    srand(4);
    CallResult r = call(inputsOf(v));
    EXPECT_EQ(randConsumedSince(4), 0);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.errorId, "eif_network:vtInit");
    EXPECT_EQ(r.message, "vT initialization failed");
    EXPECT_TRUE(r.outputs.empty());
    EXPECT_EQ(r.reclaimedBlocks, 0);  // the gateway gave its working memory back first
}

// One default input is spoilt per case. The ring limit is met from just above: (536870911+1)*4 =
// 2147483648, one more than an int32 holds. maxDelay itself stops at 2147483646, so that
// maxDelay+1 still fits.
TEST_F(EifNetwork, CallsTheSimulatorCannotRunAreRefused)
{
    struct Case {
        const char* what;
        int position;
        Array bad;
        const char* id;
        const char* message;
    };
    // Three ids split the refusals: inputs that are read as they stand and are not full double
    // arrays, inputs the host cannot convert to int32, and values or element counts the simulator
    // cannot run with.
    const char* notDouble = "eif_network:notDouble";
    const char* notNumeric = "eif_network:notNumeric";
    const char* badInput = "eif_network:badInput";
    // Neuron m delivers through entries wind[m] .. wind[m+1]-2. With wind ending in 12, 20 neuron
    // 3 would use 12 .. 18, beyond the last of 16 entries, 15. With wval cut to 14 entries its
    // usual 12 .. 14 is one too far, although wpost is long enough. Messages about tauDelay show
    // the converted value, so -0.6 is reported as -1.
    Case cases[] = {
        {"int32 taurise", 10, host::int32Matrix(1, 2, {5, 8}), notDouble,
         "taurise (input 10) must be a full double array; it is int32"},
        {"sparse wval", 18, host::sparseMatrix(1, 16, std::vector<double>(16, 1.0)), notDouble,
         "wval (input 18) must be a full double array; it is sparse"},
        {"cell VT", 24, host::cellArray(1, 2), notDouble, "VT (input 24) must be a full double array; it is a cell array"},
        {"logical EL", 12, host::logicalMatrix(1, 2, {true, true}), notDouble,
         "EL (input 12) must be a full double array; it is logical"},
        {"cell wind", 16, host::cellArray(1, 5), notNumeric,
         "wind (input 16) must be a real numeric array to convert to int32; it is a cell array"},
        {"function handle pinds", 19, host::functionHandle(), notNumeric,
         "pinds (input 19) must be a real numeric array to convert to int32; it is a function handle"},
        {"complex tauDelay", 25, host::complexMatrix(1, 2, {1, 1}, {0, 1}), notNumeric,
         "tauDelay (input 25) must be a real numeric array to convert to int32; it is complex"},
        {"empty 2x0 taurise", 10, host::emptyDouble(2, 0), badInput,
         "taurise (input 10) holds 0 elements, fewer than Npop = 2"},
        {"empty 0x2 VT", 24, host::emptyDouble(0, 2), badInput, "VT (input 24) holds 0 elements, fewer than Npop = 2"},
        {"empty 2x0 tauDelay", 25, host::emptyDouble(2, 0), badInput,
         "tauDelay (input 25) holds 0 elements, fewer than Npop = 2"},
        {"empty 5x0 wind", 16, host::emptyDouble(5, 0), badInput,
         "wind (input 16) holds 0 elements, fewer than Ntot+1 = 5"},
        {"empty 3x0 pinds", 19, host::emptyDouble(3, 0), badInput,
         "pinds (input 19) holds 0 elements, fewer than Npop+1 = 3"},
        {"negative maxns", 28, host::doubleScalar(-1), badInput, "maxns (input 28) must not be negative; it is -1"},
        {"NaN maxns", 28, host::doubleScalar(kNaN), badInput, "maxns (input 28) must lie in 0 .. 2147483647; it is NaN"},
        {"negative maxDelay", 26, host::doubleScalar(-1), badInput,
         "maxDelay (input 26) must lie in 0 .. 2147483646; it is -1"},
        {"largest maxDelay", 26, host::doubleScalar(2147483647), badInput,
         "maxDelay (input 26) must lie in 0 .. 2147483646; it is 2147483647"},
        {"ring beyond 32 bits", 26, host::doubleScalar(1e9), badInput,
         "(maxDelay+1)*Ntot = 4000000004 exceeds 2147483647, the delay ring's limit"},
        {"ring one past 32 bits", 26, host::doubleScalar(536870911), badInput,
         "(maxDelay+1)*Ntot = 2147483648 exceeds 2147483647, the delay ring's limit"},
        {"negative delay", 25, row({0, -1}), badInput, "tauDelay (input 25) must not be negative; entry 1 is -1"},
        {"delay rounding to -1", 25, row({-0.6, 0}), badInput,
         "tauDelay (input 25) must not be negative; entry 0 is -1"},
        {"wind past the entries", 16, row({0, 4, 8, 12, 20}), badInput,
         "wind (input 16): neuron 3 delivers through entries 12 .. 18, outside the 16 entries of wpost (input 17) "
         "and wval (input 18)"},
        {"wind before the entries", 16, row({-2, 4, 8, 12, 16}), badInput,
         "wind (input 16): neuron 0 delivers through entries -2 .. 2, outside the 16 entries of wpost (input 17) "
         "and wval (input 18)"},
        {"wval shorter than wpost", 18, row(std::vector<double>(14, 1.0)), badInput,
         "wind (input 16): neuron 3 delivers through entries 12 .. 14, outside the 14 entries of wpost (input 17) "
         "and wval (input 18)"},
        {"target Ntot", 17, row({1, 4, 3, 99, 0, 2, 3, 99, 0, 1, 3, 99, 0, 1, 2, 99}), badInput,
         "wpost (input 17): entry 1, a synapse of neuron 0, targets 4, outside 0 .. Ntot-1"},
        {"negative target", 17, row({1, 2, 3, 99, 0, 2, 3, 99, 0, 1, 3, 99, 0, 1, -1, 99}), badInput,
         "wpost (input 17): entry 14, a synapse of neuron 3, targets -1, outside 0 .. Ntot-1"},
    };
    for (Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        in[c.position] = std::move(c.bad);
        CallResult r = call(in);
        EXPECT_TRUE(r.failed) << c.what;
        EXPECT_EQ(r.errorId, c.id) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_EQ(r.reclaimedBlocks, 0) << c.what;
    }
}

// One neuron's table: only the entries a spike goes out through,
// wind[0] .. wind[1]-2, must lie in wpost and wval; its last entry (the
// padding that is never delivered) and entries of no neuron may lie anywhere.
// Each boundary from both sides.
TEST_F(EifNetwork, OnlyTheDeliveredEntriesMustLieInTheTable)
{
    struct Case {
        std::vector<double> wind, wpost, wval;
        const char* refusal;  // nullptr: the call runs
    };
    // {5, 6} gives the range 5 .. 4 and {-1, 0} gives -1 .. -2, both empty, so their positions do
    // not matter. {5, 7} gives 5 .. 5 and {-1, 1} gives -1 .. -1, one entry outside the table.
    // With a table of one entry, {0, 2} uses just entry 0, and {0, 3} also asks for entry 1.
    const Case cases[] = {
        {{5, 6}, {}, {}, nullptr},
        {{5, 7}, {}, {},
         "wind (input 16): neuron 0 delivers through entries 5 .. 5, outside the 0 entries of wpost (input 17) "
         "and wval (input 18)"},
        {{0, 1}, {}, {}, nullptr},
        {{-1, 0}, {}, {}, nullptr},
        {{-1, 1}, {0}, {0.5},
         "wind (input 16): neuron 0 delivers through entries -1 .. -1, outside the 1 entries of wpost (input 17) "
         "and wval (input 18)"},
        {{0, 2}, {0}, {0.5}, nullptr},
        {{0, 3}, {0}, {0.5},
         "wind (input 16): neuron 0 delivers through entries 0 .. 1, outside the 1 entries of wpost (input 17) "
         "and wval (input 18)"},
    };
    for (const Case& c : cases) {
        // The quiet network has no neuron, so Ntot, pinds and wind are changed together to put one
        // into its single population. A target of 0 is then the neuron itself, the only valid one.
        NetworkValues v = quietValues(50);
        v.Ntot = 1;
        v.pinds = {0, 1};
        v.mu_vec = {30};
        v.wind = c.wind;
        v.wpost = c.wpost;
        v.wval = c.wval;
        SCOPED_TRACE(testing::Message() << "wind " << c.wind[0] << " " << c.wind[1] << ", " << c.wpost.size()
                                        << " entries");
        CallResult r = call(inputsOf(v));
        if (c.refusal == nullptr) {
            EXPECT_FALSE(r.failed) << r.errorId << ": " << r.message;
        } else {
            EXPECT_EQ(r.errorId, "eif_network:badInput");
            EXPECT_EQ(r.message, c.refusal);
        }
    }
}

TEST_F(EifNetwork, EveryPopulationInputWithFewerThanNpopElementsIsRefused)
{
    // An Npop x 0 or 0 x Npop array passes its either-dimension check yet
    // holds nothing the core could read. The population inputs are those the
    // description reads with a check against Npop, so an input added there is
    // covered here too.
    for (int position = 0; position < eif_network_inputs::IN_COUNT; ++position) {
        // Selects by the description's own fields. The test on taking leaves out inputs that are
        // only measured, such as Ncells, and plus == 0 leaves out pinds, which needs Npop+1
        // entries and has a message of its own.
        const InputSpec& inputSpec = eif_network_inputs::kInputs[position];
        const bool read = inputSpec.taking == Taking::doubles || inputSpec.taking == Taking::int32;
        if (!(read && inputSpec.rule == SizeRule::either && inputSpec.countInput == eif_network_inputs::IN_NPOP && inputSpec.plus == 0))
            continue;
        // Each shape has one dimension equal to Npop = 2, which satisfies the size rule, yet holds
        // 2*0 = 0 elements. The refusal must therefore come from the count of elements.
        for (const auto& [rows, cols] : {std::pair<size_t, size_t>{2, 0}, {0, 2}}) {
            SCOPED_TRACE(testing::Message() << inputSpec.name << " " << rows << "x" << cols);
            std::vector<Array> in = inputsOf(NetworkValues{});
            in[position] = host::emptyDouble(rows, cols);
            const CallResult r = call(in);
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(r.errorId, "eif_network:badInput");
            EXPECT_EQ(r.message, std::string(inputSpec.name) + " (input " + std::to_string(position) +
                                     ") holds 0 elements, fewer than Npop = 2");
            EXPECT_EQ(r.reclaimedBlocks, 0);
        }
    }
}

TEST_F(EifNetwork, DelaysGoThroughTheHostsRounding)
{
    std::vector<Array> in = inputsOf(NetworkValues{});
    in[25] = row({-0.4, 2});  // int32() gives 0; -0.6 would give -1 and be refused
    CallResult r = call(in);
    EXPECT_FALSE(r.failed) << r.message;
}

TEST_F(EifNetwork, TooFewInputs)
{
    std::vector<Array> in = inputsOf(NetworkValues{});
    // Drops maxns, the last input, which leaves 28.
    in.pop_back();
    CallResult r = call(in);
    EXPECT_EQ(r.errorId, "eif_network:notEnoughInputs");
    EXPECT_EQ(r.message, "29 inputs are needed, 28 were given");
}

TEST_F(EifNetwork, TauriseNeedsAnEntryWhenThereAreNeurons)
{
    NetworkValues v = quietValues(5);
    // With no population the checks against Npop accept empty arrays, so the parameter inputs
    // pass. One neuron still makes the core need a first taurise, and that requirement is checked
    // separately.
    v.Npop = 0;
    v.Ntot = 1;
    v.taurise = v.tau_m = v.EL = v.vth = v.vre = v.tauref = v.mu_vec = v.sigma_vec = v.DeltaT = v.VT =
        v.tauDelay = {};
    // Npop+1 = 1 bound, and wind below has Ntot+1 = 2. Both must have the right length, or the
    // call would be refused before it reaches the taurise check.
    v.pinds = {0};
    v.wind = {0, 0};
    CallResult r = call(inputsOf(v));
    EXPECT_EQ(r.errorId, "eif_network:badInput");
    EXPECT_EQ(r.message, "taurise (input 10) needs at least one entry when Ntot > 0");
}

TEST_F(EifNetwork, OnePopulationRunsWithASingleTimeConstant)
{
    NetworkValues v = quietValues(200);
    v.Ntot = 2;
    v.mu_vec = {20};
    v.pinds = {0, 2};
    // Neuron 0 delivers entry 0 .. 0, which targets neuron 1, and neuron 1 delivers entry 2 .. 2,
    // which targets neuron 0. Entries 1 and 3 are the padding at the end of each neuron's part.
    v.wind = {0, 2, 4};
    v.wpost = {1, 0, 0, 0};
    v.wval = {1, 0, 1, 0};
    v.maxns = 50;
    CallResult r = call(inputsOf(v));
    ASSERT_FALSE(r.failed) << r.message;
    expectShape(r.outputs[0].get(), 1, 2);
}

TEST_F(EifNetwork, AcceptedShapesAndIgnoredValues)
{
    const std::vector<Array> base = inputsOf(NetworkValues{});
    // Each case changes one input and runs from this same seed, so equal outputs mean that the new
    // shape, class or values did not reach the simulation.
    CallResult reference = freshCall(base, 31);

    struct Case {
        const char* what;
        int position;
        Array replacement;
    };
    // Matrices are stored by column, so the first two values of the 2x3 taurise are 5 and 8, the
    // defaults; reading along a row would pick up 99. The 1.4 equals the default delay of 1 only
    // after the host's rounding.
    Case cases[] = {
        // Only the first Npop elements are read: the first column of an Npop x 3 matrix.
        {"taurise as a 2x3 matrix", 10, host::doubleMatrix(2, 3, {5, 8, 99, 99, -1, -1})},
        {"tau_m as a column", 11, host::doubleColumn({10, 12})},
        {"wind as a column", 16, host::doubleColumn({0, 4, 8, 12, 16})},
        {"complex vth, read for its real part", 13, host::complexMatrix(1, 2, {-50, -50}, {3, 4})},
        {"int32 pinds", 19, host::int32Matrix(1, 3, {0, 2, 4})},
        {"delay 1.4 rounds to 1", 25, row({1.4, 2})},
        {"values of Ncells", 5, row({7, 8})},
        {"values of rates", 7, host::doubleColumn({1, 2, 3, 4})},
        {"values of p0", 8, host::doubleMatrix(2, 2, {1, 2, 3, 4})},
        {"values of J", 9, host::doubleMatrix(2, 2, {-1, 2, 3, 9})},
        {"spare as a cell", 20, host::cellArray(3, 3)},
        {"Ncells as a cell", 5, host::cellArray(2, 1)},
    };
    for (Case& c : cases) {
        std::vector<Array> in = inputsOf(NetworkValues{});
        in[c.position] = std::move(c.replacement);
        SCOPED_TRACE(c.what);
        expectSameOutputs(reference, freshCall(in, 31));
    }
}

TEST_F(EifNetwork, OnlyTheRequestedOutputsAreHandedBack)
{
    const std::vector<Array> in = inputsOf(NetworkValues{});
    CallResult all = freshCall(in, 55);
    for (int nlhs : {0, 1, 2}) {
        CallResult r = freshCall(in, 55, nlhs);
        ASSERT_FALSE(r.failed) << r.message;
        // A call that asks for no output still hands back one, as the host expects for a statement
        // without an assignment.
        const size_t expected = nlhs < 1 ? 1 : static_cast<size_t>(nlhs);
        ASSERT_EQ(r.outputs.size(), expected) << nlhs;
        for (size_t k = 0; k < expected; ++k)
            EXPECT_EQ(values(r, k), values(all, k)) << nlhs;
        // The same count as with all three outputs, so an output that was not asked for does not
        // end up among the arrays the host has to reclaim.
        EXPECT_EQ(r.reclaimedArrays, 4) << "only the int32 copies are left to the host";
    }
}

TEST_F(EifNetwork, TheGeneratorCarriesItsCachedDeviateIntoTheNextCall)
{
    const std::vector<Array> oneStep = inputsOf(quietValues(1));
    // Were a deviate already cached, the first call would use it up and the second would generate
    // the pair, reversing both counts below.
    clearCachedDeviate();
    srand(21);
    ASSERT_FALSE(call(oneStep).failed);
    // A pair takes at least two integers, and more when an attempt is rejected, so only the lower
    // bound is fixed.
    EXPECT_GE(randConsumedSince(21), 2);  // a pair was generated, its second deviate kept
    // Another seed for the second call; a count of 0 means that its first number is still waiting
    // to be drawn.
    srand(22);
    ASSERT_FALSE(call(oneStep).failed);
    EXPECT_EQ(randConsumedSince(22), 0);  // the kept deviate served the next call's step
}

// The inputs followed by the option name and value.
std::vector<Array> withOption(std::vector<Array> inputs, const char* name, Array value)
{
    // With the 29 regular inputs the name lands at position 29 and the value at 30, the numbers
    // quoted in the option messages. A second option added this way takes 31 and 32.
    inputs.push_back(host::charRow(name));
    inputs.push_back(std::move(value));
    return inputs;
}

// The seed is a double so that tests can pass values on both sides of the accepted range, such as
// -1 and 4294967296, which an unsigned parameter could not carry.
std::vector<Array> withSeed(const NetworkValues& v, double seed)
{
    return withOption(inputsOf(v), "Seed", host::doubleScalar(seed));
}

// A seeded call runs as a seedless one would from an empty cache right after
// srand(seed), for seeds that the library's seeding treats in each of its ways
// (0 as 1, and words of 2^31 and more as negative).
TEST_F(EifNetwork, ASeedGivesTheRunThatRandGivesAfterSrand)
{
    // What the library makes of particular seeds, such as 0 and 1 giving one sequence, is a
    // property of GNU rand() and does not hold for others.
    EIF_SKIP_UNLESS_GNU_RAND();
    const NetworkValues v;
    std::vector<std::vector<double>> timesBySeed;
    for (double seed : {0.0, 1.0, 2.0, 2147483647.0, 2147483648.0, 4294967295.0}) {
        SCOPED_TRACE(seed);
        // Runs without clearing the cache first: a seeded call must give the same result whatever
        // the shared generator holds, while the reference needs freshCall to get there.
        CallResult seeded = call(withSeed(v, seed));
        CallResult reference = freshCall(inputsOf(v), static_cast<unsigned>(seed));
        expectSameOutputs(seeded, reference);
        // A failure inside expectSameOutputs returns only from that helper, so success is asserted
        // again before the outputs are read.
        ASSERT_FALSE(seeded.failed);
        timesBySeed.push_back(values(seeded, 1));
    }
    EXPECT_EQ(timesBySeed[0], timesBySeed[1]);  // the library takes 0 as 1
    // Starts at 1 because entries 0 and 1 are equal by the check above. The pairs from there on
    // must all differ, or a seed would have been ignored or merged with another.
    for (size_t a = 1; a < timesBySeed.size(); ++a)
        for (size_t b = a + 1; b < timesBySeed.size(); ++b)
            EXPECT_NE(timesBySeed[a], timesBySeed[b]) << "seeds " << a << " and " << b;
}

// Between a call that leaves a cached deviate and a seedless call, a seeded
// call changes nothing: neither rand() nor the cached deviate moves.
TEST_F(EifNetwork, ASeededCallLeavesTheSharedGeneratorAndRandAlone)
{
    const NetworkValues v;
    const std::vector<Array> oneStep = inputsOf(quietValues(1));
    // Uses EXPECT inside because an ASSERT needs a function returning void, and this lambda
    // returns the result of the seedless call.
    auto seedlessAfterCachedDeviate = [&](bool seededCallBetween) {
        clearCachedDeviate();
        srand(21);
        EXPECT_FALSE(call(oneStep).failed);  // a pair generated, its second deviate kept
        srand(22);
        if (seededCallBetween) {
            CallResult seeded = call(withSeed(v, 22));
            EXPECT_FALSE(seeded.failed) << seeded.message;
            EXPECT_EQ(randConsumedSince(22), 0);
            // randConsumedSince has moved rand() on, so it is set back. Both variants then reach
            // the last call with the same sequence and the same cached deviate.
            srand(22);
        }
        return call(inputsOf(v));
    };
    CallResult without = seedlessAfterCachedDeviate(false);
    CallResult with = seedlessAfterCachedDeviate(true);
    expectSameOutputs(with, without);
    // The kept deviate does reach the seedless call: without it the run differs.
    CallResult noCache = freshCall(inputsOf(v), 22);
    ASSERT_FALSE(noCache.failed);
    // Same seed but an empty cache gives other spike times. Without this check the comparison
    // above would also hold if the cached deviate had no influence at all.
    EXPECT_NE(values(noCache, 1), values(without, 1));
}

// 6000 uncoupled neurons in two populations, 200 steps: several runs of
// neurons for every thread below.
NetworkValues wideValues()
{
    NetworkValues v;
    v.T = 20;
    v.Nt = 200;
    v.Tburn = 0;
    v.Ntot = 6000;
    v.wind.clear();
    // Runs to 6000 inclusive for Ntot+1 bounds. With wind[m] = m the delivered range is m .. m-1,
    // which is empty, so neurons do not affect each other through the table.
    for (int m = 0; m <= 6000; ++m)
        v.wind.push_back(m);  // one entry per neuron, never delivered
    v.wpost.assign(6000, 0);
    v.wval.assign(6000, 0);
    // Two populations of 4800 and 1200 neurons, with the last bound equal to Ntot.
    v.pinds = {0, 4800, 6000};
    v.maxns = 1e6;
    return v;
}

// 'Seed' on several threads, each making the words of its own polar
// attempts by jumping ahead in the call's stream: the bits of one thread,
// and neither rand() nor the shared generator's cached deviate moves.
TEST_F(EifNetwork, ASeededCallOnSeveralThreadsGivesTheBitsOfOneAndLeavesRandAlone)
{
    // Exactly the threads asked for, to the end of the test however it ends.
    struct ExactThreads {
        // The variable is set in a constructor and removed in a destructor so that an ASSERT that
        // leaves the test early still removes it for the tests that follow.
        ExactThreads() { setenv(kExactThreadsVariable, "1", 1); }
        ~ExactThreads() { unsetenv(kExactThreadsVariable); }
    } exact;
    const NetworkValues v = wideValues();
    const std::vector<Array> oneStep = inputsOf(quietValues(1));
    CallResult one = call(withOption(withSeed(v, 5), "Threads", host::doubleScalar(1)));
    ASSERT_FALSE(one.failed) << one.message;
    // A silent network would leave only zeros in the record, and the comparison of spike times
    // would pass without testing anything.
    EXPECT_GT(values(one, 1)[0], 0.0) << "the network should fire";
    // 2 and 4 divide the 6000 neurons evenly, 7 does not (857 each, 1 left over), so unequal
    // shares are covered too.
    for (double threads : {2.0, 4.0, 7.0}) {
        SCOPED_TRACE(threads);
        // Brings the shared generator into the same state on each pass: emptied here, then filled
        // with one kept deviate by the one-step call. The last call of the pass has to find that
        // deviate again.
        clearCachedDeviate();
        srand(21);
        ASSERT_FALSE(call(oneStep).failed);  // a pair generated, its second deviate kept
        srand(22);
        CallResult many = call(withOption(withSeed(v, 5), "Threads", host::doubleScalar(threads)));
        EXPECT_EQ(randConsumedSince(22), 0);
        expectSameOutputs(many, one);
        // The count above has drawn from rand(), so it is seeded afresh before the next count.
        srand(22);
        ASSERT_FALSE(call(oneStep).failed);
        EXPECT_EQ(randConsumedSince(22), 0) << "the kept deviate should serve this step";
    }
}

// Progress runs the core in pieces; no bit changes, and a run this short
// prints nothing.
TEST_F(EifNetwork, ProgressChangesNoBit)
{
    const NetworkValues v;
    CallResult plain = freshCall(inputsOf(v), 5);
    CallResult shown = freshCall(withOption(inputsOf(v), "Progress", host::logicalMatrix(1, 1, {true})), 5);
    expectSameOutputs(shown, plain);
    EXPECT_EQ(shown.printed, "");
    // Seeded calls need no freshCall, since the seed alone fixes their random numbers.
    CallResult seeded = call(withSeed(v, 9));
    // The name is written in lower case and the value as the double 1, so this also covers another
    // spelling and another class than the logical true above.
    CallResult seededShown = call(withOption(withSeed(v, 9), "progress", host::doubleScalar(1)));
    expectSameOutputs(seededShown, seeded);
    // A full record ends the pieces as it ends the run in one go.
    NetworkValues small = v;
    // Small enough to fill up during the run, so the stop has to be noticed in the middle of the
    // pieces, with the same record and a warning that is given once.
    small.maxns = 7;
    CallResult full = call(withSeed(small, 9));
    CallResult fullShown = call(withOption(withSeed(small, 9), "Progress", host::doubleScalar(1)));
    expectSameOutputs(fullShown, full);
    ASSERT_EQ(fullShown.warnings.size(), 1u);
    EXPECT_EQ(fullShown.warnings[0].id, "eif_network:maxSpikes");
}

// Inputs after the 29th are options now; a refused one ends the call before
// any memory is taken.
TEST_F(EifNetwork, TrailingInputsAreReadAsOptions)
{
    const NetworkValues v;
    struct Case {
        std::vector<Array> inputs;
        const char* id;
        const char* message;
    };
    std::vector<Case> cases;
    // A lone 30th input sits where an option name is expected, so it is refused for not being a
    // name.
    std::vector<Array> extra = inputsOf(v);
    extra.push_back(host::doubleScalar(0));
    cases.push_back({std::move(extra), "eif_network:unknownOption",
                     "input 29 must be the name of an option (Seed, Progress, Threads); it is 0"});
    cases.push_back({withOption(inputsOf(v), "Thread", host::doubleScalar(2)), "eif_network:unknownOption",
                     "input 29: unknown option 'Thread'; the options are Seed, Progress, Threads"});
    cases.push_back({withOption(inputsOf(v), "Threads", host::doubleScalar(0)), "eif_network:badThreads",
                     "option Threads (input 30) must be a whole number in 1 .. 1024; it is 0"});
    cases.push_back({withOption(inputsOf(v), "Threads", host::doubleScalar(2.5)), "eif_network:badThreads",
                     "option Threads (input 30) must be a whole number in 1 .. 1024; it is 2.5"});
    cases.push_back({withSeed(v, -1), "eif_network:badSeed",
                     "option Seed (input 30) must be a whole number in 0 .. 4294967295; it is -1"});
    // 2^32, one more than the largest accepted seed, 4294967295.
    cases.push_back({withSeed(v, 4294967296.0), "eif_network:badSeed",
                     "option Seed (input 30) must be a whole number in 0 .. 4294967295; it is 4294967296"});
    cases.push_back({withOption(inputsOf(v), "Progress", host::charRow("yes")), "eif_network:badProgress",
                     "option Progress (input 30) must be true or false (logical, or 0 or 1); it is of class char"});
    // Seed takes positions 29 and 30 and is valid, so the refusal concerns Progress at 31, which
    // has nothing at 32.
    std::vector<Array> noValue = withSeed(v, 3);
    noValue.push_back(host::charRow("Progress"));
    cases.push_back({std::move(noValue), "eif_network:missingProgress",
                     "option Progress (input 31) has no value after it"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.message);
        CallResult r = call(c.inputs);
        // Stops the test here if a call was accepted, since there would be no error to compare.
        ASSERT_TRUE(r.failed);
        EXPECT_EQ(r.errorId, c.id);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.reclaimedBlocks, 0);
    }
}

}  // namespace
