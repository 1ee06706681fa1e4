// eif_spectrum: power spectrum of the spike train of one EIF neuron, by
// threshold integration, scaled by its stationary rate r0.
//   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0)
#include "mex.h"
#include "mex_arguments.h"
#include "threshold_gateway.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const FrequencyCall call = checkFrequencyCall(FrequencyAnalysis::spectrum, nlhs, arguments.count, arguments.args);
    releaseArguments(arguments);
    plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(call.count), 1, mxREAL);
    if (call.count == 0)
        return;
    runFrequencyCall(FrequencyAnalysis::spectrum, call, mxGetPr(plhs[0]), nullptr);
}
