// Calls of an analysis plug-in on the host layer with a golden cell's inputs.
#pragma once

#include <vector>

#include "golden_threshold.h"
#include "host.h"
#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// eif_rate's ten scalars, preceded by the frequencies and followed by the
// twelfth scalar for the frequency plug-ins.
inline host::CallResult callWithCell(const GoldenCell& g, bool withFrequencies, double last)
{
    std::vector<host::Array> in;
    if (withFrequencies)
        in.push_back(host::doubleColumn(
            std::vector<double>(kGoldenFrequencies, kGoldenFrequencies + kGoldenFrequencyCount)));
    for (double v : {g.E0, g.sigma, g.tauref, g.vre, g.VT, g.vth, g.DeltaT, g.tau_m, g.vlb, g.dV})
        in.push_back(host::doubleScalar(v));
    if (withFrequencies)
        in.push_back(host::doubleScalar(last));
    std::vector<const mxArray*> args;
    for (const auto& a : in)
        args.push_back(a.get());
    return host::callMex(mexFunction, 1, args);
}
