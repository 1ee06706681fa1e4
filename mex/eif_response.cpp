// eif_response: complex linear response of the rate of one EIF neuron (or of
// each cell its inputs broadcast to) to a modulation of its input, by
// threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1, 'Threads', k)
#include "threshold_binding.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    analysisMexFunction(Analysis::response, nlhs, plhs, nrhs, prhs);
}
