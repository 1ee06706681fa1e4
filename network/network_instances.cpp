// The run's templates for the plug-in's two streams: the shared C library
// stream and a call's private stream from a seed.
#include "network_run.h"
#include "rng/seeded_uniform.h"

// Since network.h only declares these templates, a caller that includes just that header links
// against the bodies emitted here. A further stream type needs lines of its own, or its calls fail
// to link.
template void updateMembranes<LibcUniform>(NetworkState&, const SimConfig&, const PopulationTable&, double,
                                           double, double, GaussianSource<LibcUniform>&);
template SimStatus simulateNetwork<LibcUniform>(const SimConfig&, const PopulationTable&, const SynapseTable&,
                                                GaussianSource<LibcUniform>&, SimWorkspace&, SimResult&);
// simulateNetwork already uses this template, but that implicit use need not leave a symbol other
// files can link to, so it is instantiated by name.
template SimStatus continueNetworkRun<LibcUniform>(const SimConfig&, const PopulationTable&, const SynapseTable&,
                                                   GaussianSource<LibcUniform>&, SimWorkspace&, SimResult&,
                                                   SimRun&, int32_t);
// A parameter changed in network.h must change here for both streams, or the instantiation matches
// no template.
template SimStatus simulateNetwork<SeededUniform>(const SimConfig&, const PopulationTable&, const SynapseTable&,
                                                  GaussianSource<SeededUniform>&, SimWorkspace&, SimResult&);
template SimStatus continueNetworkRun<SeededUniform>(const SimConfig&, const PopulationTable&,
                                                     const SynapseTable&, GaussianSource<SeededUniform>&,
                                                     SimWorkspace&, SimResult&, SimRun&, int32_t);
