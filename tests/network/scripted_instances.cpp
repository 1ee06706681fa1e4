// The core's templates for the tests' scripted streams, from the same
// definitions the core instantiates for the plug-in's streams.
#include "rng/randn.h"
#include "network_run.h"
#include "scripted_uniform.h"

// An explicit instantiation emits the function's code here, so a test that sees only the
// template's declaration still links; a program may hold just one for each specialization.
template double randn<ScriptedUniform>(GaussianSource<ScriptedUniform>&, double, double);
template void updateMembranes<ScriptedUniform>(NetworkState&, const SimConfig&, const PopulationTable&, double,
                                               double, double, GaussianSource<ScriptedUniform>&);

// This stream takes words back, so a run may draw ahead; its draws count falls by the words
// returned and ends as the net number consumed.
template SimStatus simulateNetwork<ScriptedUniform>(const SimConfig&, const PopulationTable&,
                                                    const SynapseTable&, GaussianSource<ScriptedUniform>&,
                                                    SimWorkspace&, SimResult&);
template SimStatus continueNetworkRun<ScriptedUniform>(const SimConfig&, const PopulationTable&,
                                                       const SynapseTable&, GaussianSource<ScriptedUniform>&,
                                                       SimWorkspace&, SimResult&, SimRun&, int32_t);
// This stream can't take words back, so these runs cover the step that draws no further than it
// needs.
template SimStatus simulateNetwork<CountingUniform>(const SimConfig&, const PopulationTable&,
                                                    const SynapseTable&, GaussianSource<CountingUniform>&,
                                                    SimWorkspace&, SimResult&);
// The source goes by reference because the stream's atomic count makes it uncopyable.
template SimStatus continueNetworkRun<CountingUniform>(const SimConfig&, const PopulationTable&,
                                                       const SynapseTable&, GaussianSource<CountingUniform>&,
                                                       SimWorkspace&, SimResult&, SimRun&, int32_t);
