// eif_response: complex linear response of the rate of one EIF neuron to a
// modulation of its input, by threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
#include <exception>

#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_response";

enum {
    IN_FREQS = 0, IN_E0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV,
    IN_E1, IN_COUNT
};
enum { OUT_R1 = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireInputs(kPlugin, nrhs, IN_COUNT);
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    const double* freqs = realDoubleData(kPlugin, prhs[IN_FREQS], "freqs (input 0)");
    EifCell cell = readEifCell(kPlugin, prhs, IN_E0);
    const double E1 = scalarInput(kPlugin, prhs[IN_E1], "E1 (input 11)");

    const int32_t count = frequencyCount(kPlugin, prhs[IN_FREQS]);
    requireGrid(kPlugin, cell);
    refuseBeyondMemory(kPlugin, analysisCallMemory(cell, responseScratch(), count, true), hostMemoryLimit());
    cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, cell, IN_E0, freqs, count);
    plhs[OUT_R1] = mxCreateDoubleMatrix(static_cast<mwSize>(count), 1, mxCOMPLEX);
    if (count == 0)
        return;  // an empty frequency vector has an empty answer
    double* resultRe = mxGetPr(plhs[OUT_R1]);
    double* resultIm = mxGetPi(plhs[OUT_R1]);

    const mwSize n = static_cast<mwSize>(buildGrid(cell).n);
    ResponseColumns columns;
    columns.rateDensity = newComplexScratchColumn(n);
    columns.rateFlux = newComplexScratchColumn(n);
    columns.stationaryDensity = newComplexScratchColumn(n);
    columns.stationaryFlux = newComplexScratchColumn(n);
    columns.currentDensity = newComplexScratchColumn(n);
    columns.currentFlux = newComplexScratchColumn(n);
    const PointTables tables = newPointTables(n);

    CoreFault fault;
    try {
        linearResponse(cell, E1, freqs, count, tables, columns, resultRe, resultIm);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
    passOnInterruptIfRaised(kPlugin);
}
