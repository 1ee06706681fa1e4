// eif_rate: stationary firing rate of one EIF neuron by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
#include "mex.h"
#include "mex_arguments.h"
#include "threshold_gateway.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const RateCall call = checkRateCall(nlhs, arguments.count, arguments.args);
    releaseArguments(arguments);
    plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    runRateCall(call, mxGetPr(plhs[0]));
}
