// eif_spectrum: power spectrum of the spike train of one EIF neuron, by
// threshold integration, scaled by its stationary rate r0.
//   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0)
#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_spectrum";

enum { OUT_S = 0 };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    const FrequencyCall in = checkFrequencyCall(kPlugin, FrequencyAnalysis::spectrum, nlhs, nrhs, prhs);
    plhs[OUT_S] = mxCreateDoubleMatrix(static_cast<mwSize>(in.count), 1, mxREAL);
    if (in.count == 0)
        return;  // an empty frequency vector has an empty answer
    double* result = mxGetPr(plhs[OUT_S]);
    double* scratch = newScratch(in.scratchDoubles);

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        spikeTrainSpectrum(in.cell, in.grid, in.freqs, in.count, in.last, scratch, result, in.threads);
    }));
    passOnInterruptIfRaised(kPlugin);
}
