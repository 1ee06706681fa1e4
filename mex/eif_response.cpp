// eif_response: complex linear response of the rate of one EIF neuron to a
// modulation of its input, by threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
#include "mex.h"
#include "mex_arguments.h"
#include "threshold_gateway.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const FrequencyCall call = checkFrequencyCall(FrequencyAnalysis::response, nlhs, arguments.count, arguments.args);
    releaseArguments(arguments);
    plhs[0] = mxCreateDoubleMatrix(static_cast<mwSize>(call.count), 1, mxCOMPLEX);
    if (call.count == 0)
        return;
    runFrequencyCall(FrequencyAnalysis::response, call, mxGetPr(plhs[0]), mxGetPi(plhs[0]));
}
