// eif_spectrum: power spectrum of the spike train of one EIF neuron (or of
// each cell its inputs broadcast to), by threshold integration, scaled by
// its stationary rate r0.
//   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0, 'Threads', k)
#include "threshold_binding.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    analysisMexFunction(Analysis::spectrum, nlhs, plhs, nrhs, prhs);
}
