// eif_response: complex linear response of the rate of one EIF neuron to a
// modulation of its input, by threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_response";

enum { OUT_R1 = 0 };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    const FrequencyCall in = checkFrequencyCall(kPlugin, FrequencyAnalysis::response, nlhs, nrhs, prhs);
    plhs[OUT_R1] = mxCreateDoubleMatrix(static_cast<mwSize>(in.count), 1, mxCOMPLEX);
    if (in.count == 0)
        return;  // an empty frequency vector has an empty answer
    double* resultRe = mxGetPr(plhs[OUT_R1]);
    double* resultIm = mxGetPi(plhs[OUT_R1]);
    double* scratch = newScratch(in.scratchDoubles);

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        linearResponse(in.cell, in.grid, in.last, in.freqs, in.count, scratch, resultRe, resultIm, in.threads);
    }));
    passOnInterruptIfRaised(kPlugin);
}
