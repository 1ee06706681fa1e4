// eif_rate: stationary firing rate of one EIF neuron, or of each cell its
// inputs broadcast to, by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, 'Threads', k)
#include "threshold_binding.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    analysisMexFunction(Analysis::rate, nlhs, plhs, nrhs, prhs);
}
