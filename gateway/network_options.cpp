// The option table of eif_network and the run its options ask for.
#include "network_options.h"

#include <chrono>
#include <cstdio>

#include "eif_network_inputs.h"
#include "host_port.h"
#include "int32_arith.h"
#include "options.h"
#include "rng/seeded_uniform.h"
#include "thread_count.h"

namespace {

const char* const kPlugin = "eif_network";

using namespace eif_network_inputs;

// Progress: nothing for the first seconds, then a line every few.
constexpr double kFirstLine = 2.0;    // s of wall time before the first line
// Counted from the moment of the last printed line, not from a fixed grid.
constexpr double kLineEvery = 5.0;    // s between lines
constexpr double kPieceTarget = 0.25; // s of wall time per piece of steps

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Steps in the next piece: about kPieceTarget of wall time at the pace of
// the last piece, but at most twice as many as it had, so that the first
// pieces (from one step on) cost no more than they show.
int32_t nextPieceSteps(int32_t lastSteps, double lastSeconds)
{
    // After 1 step in 0.001 s the pace would allow 250 steps, but doubling limits the next piece
    // to 2. After 1024 steps in 0.5 s the pace gives 512, and the piece shrinks.
    double steps = 2.0 * lastSteps;
    // A very short piece can measure as 0 s; the doubling then stands alone and nothing is divided
    // by zero.
    if (lastSeconds > 0.0) {
        const double paced = kPieceTarget * lastSteps / lastSeconds;
        if (paced < steps)
            steps = paced;
    }
    // At least one step, so that a slow network still moves forward with each piece.
    if (steps < 1.0)
        return 1;
    // Twice a large int32 count can exceed the int32 range, so the size is capped before the
    // conversion.
    return steps < 1e9 ? truncateToInt32(steps) : 1000000000;
}

void printProgress(const SimConfig& config, const SimRun& run, const SimResult& result, double elapsed)
{
    // With no steps to do, the share counts as complete, which avoids dividing by zero. The time
    // left assumes a steady pace: 25% done after 10 s gives 10 * 0.75 / 0.25 = 30 s.
    const double share = config.Nt > 0 ? static_cast<double>(run.stepsDone) / config.Nt : 1.0;
    const double t = run.stepsDone * config.dt;
    char line[192];
    if (run.over)
        std::snprintf(line, sizeof line, "eif_network: done, %d of %d steps, t = %.1f ms, %.1f s, %d spikes\n",
                      run.stepsDone, config.Nt, t, elapsed, result.record.ns);
    else
        std::snprintf(line, sizeof line,
                      "eif_network: %5.1f%% of %d steps, t = %.1f ms, %.1f s elapsed, about %.1f s left, %d spikes\n",
                      100.0 * share, config.Nt, t, elapsed, elapsed * (1.0 - share) / share, result.record.ns);
    hostPrint(line);
}

// Cuts the run into pieces, so that control comes back here between them to read the clock and
// print. begin, continue and end share one SimRun and must be called in that order; a status other
// than ok returns at once, without endNetworkRun.
template <class Uniform>
SimStatus runWithProgress(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, GaussianSource<Uniform>& source, SimWorkspace& work,
                          SimResult& result)
{
    SimRun run;
    SimStatus status = beginNetworkRun(config, populations, synapses, work, result, run);
    if (status != SimStatus::ok)
        return status;
    const Clock::time_point start = Clock::now();
    Clock::time_point pieceStart = start;
    double nextLine = kFirstLine;
    bool shown = false;
    // The pace is unknown at the start, so the first piece is a single step.
    int32_t piece = 1;
    while (!run.over) {
        const int32_t before = run.stepsDone;
        // Comparing the steps left with piece avoids an overflow in before + piece. With Nt = 100,
        // before = 90 and piece = 16, the piece ends at 100.
        const int32_t last = config.Nt - before > piece ? before + piece : config.Nt;
        status = continueNetworkRun(config, populations, synapses, source, work, result, run, last);
        if (status != SimStatus::ok)
            return status;
        const Clock::time_point now = Clock::now();
        piece = nextPieceSteps(run.stepsDone - before, secondsBetween(pieceStart, now));
        // Set before the printing below, so the time a line takes to print counts towards the next
        // piece.
        pieceStart = now;
        const double elapsed = secondsBetween(start, now);
        // The closing line appears if an earlier one did, or if the run ends when a line is due; a
        // run shorter than kFirstLine prints nothing.
        if (elapsed >= nextLine || (shown && run.over)) {
            printProgress(config, run, result, elapsed);
            shown = true;
            nextLine = elapsed + kLineEvery;
        }
    }
    endNetworkRun(config, work, result);
    return SimStatus::ok;
}

template <class Uniform>
SimStatus runOn(GaussianSource<Uniform>& source, bool progress, const SimConfig& config,
                const PopulationTable& populations, const SynapseTable& synapses, SimWorkspace& work,
                SimResult& result)
{
    if (progress)
        return runWithProgress(config, populations, synapses, source, work, result);
    return simulateNetwork(config, populations, synapses, source, work, result);
}

// position is the index of the option's value in the call's argument list, found by pointer
// difference, so values must point into this same args. An option not given has a null value and
// position 0.
OptionArgument optionArgument(const OptionValues& values, int index, const Argument* args)
{
    OptionArgument o;
    o.value = values.argument[index];
    o.position = o.value != nullptr ? static_cast<int>(o.value - args) : 0;
    return o;
}

}  // namespace

// Looks at every second argument from first on, where the names of name and value pairs stand:
// with first = 20 and given = 24, at 20 and 22. It refuses nothing; malformed options are left to
// readNetworkOptions.
bool namesRecordOption(int given, const Argument* args, int first)
{
    for (int position = first; position < given; position += 2) {
        const Argument& a = args[position];
        if (a.kind == ArgumentClass::text && a.rows <= 1 && spellsOption(a.text, kOptions[OPT_RECORD].name))
            return true;
    }
    return false;
}

NetworkOptions readNetworkOptions(int given, const Argument* args, int first)
{
    const OptionValues values = readOptions(kPlugin, given, args, first, kOptions, kOptionCount);
    NetworkOptions options;
    // Kept apart from the value, so that a seed of 0 differs from no seed.
    options.seeded = values.given[OPT_SEED];
    options.seed = static_cast<uint32_t>(values.value[OPT_SEED]);
    options.progress = values.value[OPT_PROGRESS] != 0.0;
    // 0: not asked, as many as pay (threadsForRun).
    options.threads = values.given[OPT_THREADS] ? readThreads(values, OPT_THREADS) : 0;
    // These two are passed on unread, because reading them takes the checked config;
    // checkNetworkCall does that next.
    options.input = optionArgument(values, OPT_INPUT, args);
    options.record = optionArgument(values, OPT_RECORD, args);
    return options;
}

SimStatus runNetworkWithOptions(const NetworkOptions& options, const SimConfig& callConfig,
                                const PopulationTable& populations, const SynapseTable& synapses,
                                GaussianSource<LibcUniform>& shared, SimWorkspace& work, SimResult& result)
{
    // A copy, because the caller's config is const and the thread count is settled here for this
    // run.
    SimConfig config = callConfig;
    config.threads = threadsForRun(options.threads, config.Ntot);
    if (options.seeded) {
        // A generator of its own, started from the seed, so equal seeds start from the same state
        // and the shared generator does not advance.
        GaussianSource<SeededUniform> own = seededSource(options.seed);
        return runOn(own, options.progress, config, populations, synapses, work, result);
    }
    return runOn(shared, options.progress, config, populations, synapses, work, result);
}
