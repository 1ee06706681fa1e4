// eif_rate: stationary firing rate of one EIF neuron by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_rate";

enum { OUT_R0 = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    TakenInput taken[eif_rate_inputs::kInputCount];
    takeInputs(kPlugin, eif_rate_inputs::kInputs, eif_rate_inputs::kInputCount, nrhs, prhs, taken);
    EifCell cell = cellOf(taken, 0);
    const ThresholdGrid grid = gridOfCall(kPlugin, cell);
    refuseBeyondMemory(kPlugin, analysisCallMemory(grid, stationaryScratchSize(grid), 1, false), hostMemoryLimit());
    cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, cell, 0, nullptr, 0);

    plhs[OUT_R0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    double* r0 = mxGetPr(plhs[OUT_R0]);
    double* scratch = newScratch(stationaryScratchSize(grid));

    failOnCoreFault(kPlugin, guardCoreCall([&] { *r0 = stationaryRate(cell, grid, scratch); }));
    passOnInterruptIfRaised(kPlugin);
}
