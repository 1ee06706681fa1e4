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

enum { OUT_R1 = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    FrequencyCall in = takeFrequencyCall(kPlugin, kResponseInputs, nrhs, prhs);
    const int32_t threads = frequencyThreads(kPlugin, nrhs, prhs);
    refuseBeyondMemory(kPlugin, analysisCallMemory(in.grid, responseScratchSize(in.grid), in.count, true), hostMemoryLimit());
    in.cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, in.cell, IN_CELL, in.freqs, in.count);
    plhs[OUT_R1] = mxCreateDoubleMatrix(static_cast<mwSize>(in.count), 1, mxCOMPLEX);
    if (in.count == 0)
        return;  // an empty frequency vector has an empty answer
    double* resultRe = mxGetPr(plhs[OUT_R1]);
    double* resultIm = mxGetPi(plhs[OUT_R1]);
    double* scratch = newScratch(responseScratchSize(in.grid));

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        linearResponse(in.cell, in.grid, in.last, in.freqs, in.count, scratch, resultRe, resultIm, threads);
    }));
    passOnInterruptIfRaised(kPlugin);
}
