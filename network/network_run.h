// The run's templates over the uniform stream, continueNetworkRun and
// simulateNetwork (declared in network.h), for the files that instantiate
// them for a stream: network_instances.cpp for the plug-in's streams, the
// tests for their own.
#pragma once

#include <cmath>
#include <exception>

#include "int32_arith.h"
#include "network.h"
#include "serial_step.h"
#include "step_shared.h"
#include "threaded_step.h"

template <class Uniform>
SimStatus continueNetworkRun(const SimConfig& config, const PopulationTable& populations,
                             const SynapseTable& synapses, GaussianSource<Uniform>& source,
                             SimWorkspace& work, SimResult& result, SimRun& run, int32_t lastStep)
{
    // With stepsDone and lastStep both 100 this returns ok without opening a deviate session or
    // looking at the stop request.
    if (run.over || lastStep <= run.stepsDone)
        return SimStatus::ok;
    const PopulationTable stepPopulations = populationsOfSteps(populations, work);
    // The burn-in is cut to whole milliseconds as in computeRates, so spikes and window agree:
    // Tburn 100.7 gives 100.0, and a spike at 100.5 counts.
    const StepContext step{work.state,
                           run.ring,
                           result.record,
                           config,
                           stepPopulations,
                           synapses,
                           std::sqrt(config.dt),
                           static_cast<double>(truncateToInt32(config.Tburn)),
                           stepInputsOf(config, populations, work),
                           result.traces};
    beginDeviateSession(source);
    bool completed = false;
    bool inParallel = config.threads > 1 && config.Ntot > 0;
    if (inParallel) {
        try {
            completed = runStepsInParallel(step, source, run, lastStep);
        } catch (const std::exception&) {
            // The serial path restarts from the same run and source, so runStepsInParallel may
            // throw only before it has advanced either.
            inParallel = false;  // no memory or no threads: the same steps on this thread
        }
    }
    // Tested afresh instead of with an else, because the handler above clears inParallel.
    if (!inParallel)
        completed = runSteps(step, source, run, lastStep);
    // An interrupted run passes here too, closing its session before the status is returned.
    endDeviateSession(source);
    return completed ? SimStatus::ok : SimStatus::interrupted;
}

template <class Uniform>
SimStatus simulateNetwork(const SimConfig& config, const PopulationTable& populations,
                          const SynapseTable& synapses, GaussianSource<Uniform>& source,
                          SimWorkspace& work, SimResult& result)
{
    SimRun run;
    SimStatus status = beginNetworkRun(config, populations, synapses, work, result, run);
    // Passing Nt covers the whole run in one call. If the set-up marked it over, as with maxns 0,
    // this returns ok and the rates are still computed.
    if (status == SimStatus::ok)
        status = continueNetworkRun(config, populations, synapses, source, work, result, run, config.Nt);
    // After a failed or interrupted run, rates and capacityReached stay as the caller left them.
    if (status == SimStatus::ok)
        endNetworkRun(config, work, result);
    return status;
}
