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

enum { OUT_S = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    FrequencyCall in = takeFrequencyCall(kPlugin, kSpectrumInputs, nrhs, prhs);
    const int32_t threads = frequencyThreads(kPlugin, nrhs, prhs);
    refuseBeyondMemory(kPlugin, analysisCallMemory(in.grid, spectrumScratchSize(in.grid), in.count, false), hostMemoryLimit());
    in.cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, in.cell, IN_CELL, in.freqs, in.count);
    plhs[OUT_S] = mxCreateDoubleMatrix(static_cast<mwSize>(in.count), 1, mxREAL);
    if (in.count == 0)
        return;  // an empty frequency vector has an empty answer
    double* result = mxGetPr(plhs[OUT_S]);
    double* scratch = newScratch(spectrumScratchSize(in.grid));

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        spikeTrainSpectrum(in.cell, in.grid, in.freqs, in.count, in.last, scratch, result, threads);
    }));
    passOnInterruptIfRaised(kPlugin);
}
