// eif_spectrum: power spectrum of the spike train of one EIF neuron, by
// threshold integration, scaled by its stationary rate r0.
//   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0)
#include "args.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_spectrum";

enum { OUT_S = 0 };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    const FrequencyCall in = takeFrequencyCall(kPlugin, kSpectrumInputs, nrhs, prhs);
    const double* freqs = in.freqs;
    const int32_t count = in.count;
    const EifCell cell = in.cell;
    const double r0 = in.last;
    plhs[OUT_S] = mxCreateDoubleMatrix(static_cast<mwSize>(count), 1, mxREAL);
    if (count == 0)
        return;  // an empty frequency vector has an empty answer
    double* result = mxGetPr(plhs[OUT_S]);

    const mwSize n = static_cast<mwSize>(buildGrid(cell).n);
    SpectrumColumns columns;
    columns.thresholdDensity = newComplexScratchColumn(n);
    columns.thresholdFlux = newComplexScratchColumn(n);
    columns.resetDensity = newComplexScratchColumn(n);
    columns.resetFlux = newComplexScratchColumn(n);
    const PointTables tables = newPointTables(n);

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        spikeTrainSpectrum(cell, freqs, count, r0, tables, columns, result);
    }));
}
