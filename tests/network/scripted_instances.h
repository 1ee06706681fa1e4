// The core's templates for the tests' scripted stream. The tests' build of
// the core compiles network.cpp with EIF_NETWORK_EXTRA_INSTANCES naming this
// file, so these instantiations see the same definitions as the plug-in's
// (and the same list of run templates, EIF_NETWORK_RUN_INSTANCES).
#pragma once

#include "scripted_uniform.h"

template double randn<ScriptedUniform>(GaussianSource<ScriptedUniform>&, double, double);
template void updateMembranes<ScriptedUniform>(NetworkState&, const SimConfig&,
                                               const PopulationTable&, double, double, double,
                                               GaussianSource<ScriptedUniform>&);
EIF_NETWORK_RUN_INSTANCES(ScriptedUniform)
EIF_NETWORK_RUN_INSTANCES(CountingUniform)
