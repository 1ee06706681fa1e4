// eif_rate: stationary firing rate of one EIF neuron by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
#include <exception>

#include "args.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_rate";

enum { IN_E0 = 0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV, IN_COUNT };
enum { OUT_R0 = 0 };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    requireInputs(kPlugin, nrhs, IN_COUNT);
    const EifCell cell = readEifCell(kPlugin, prhs, IN_E0);
    const ThresholdGrid grid = gridOfCall(kPlugin, cell);

    plhs[OUT_R0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    double* r0 = mxGetPr(plhs[OUT_R0]);
    double* scratch = newScratch(stationaryScratchSize(grid));

    CoreFault fault;
    try {
        *r0 = stationaryRate(cell, grid, scratch);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
}
