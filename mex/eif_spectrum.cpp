// eif_spectrum: power spectrum of the spike train of one EIF neuron, by
// threshold integration, scaled by its stationary rate r0.
//   S = eif_spectrum(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0)
#include <exception>

#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_spectrum";

enum {
    IN_FREQS = 0, IN_E0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV,
    IN_R0, IN_COUNT
};
enum { OUT_S = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireInputs(kPlugin, nrhs, IN_COUNT);
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    const double* freqs = realDoubleData(kPlugin, prhs[IN_FREQS], "freqs (input 0)");
    EifCell cell = readEifCell(kPlugin, prhs, IN_E0);
    const double r0 = scalarInput(kPlugin, prhs[IN_R0], "r0 (input 11)");

    const int32_t count = frequencyCount(kPlugin, prhs[IN_FREQS]);
    requireGrid(kPlugin, cell);
    refuseBeyondMemory(kPlugin, analysisCallMemory(cell, spectrumScratch(), count, false), hostMemoryLimit());
    cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, cell, IN_E0, freqs, count);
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

    CoreFault fault;
    try {
        spikeTrainSpectrum(cell, freqs, count, r0, tables, columns, result);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
    passOnInterruptIfRaised(kPlugin);
}
