// eif_rate: stationary firing rate of one EIF neuron by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
#include <exception>

#include "args.h"
#include "call_checks.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_checks.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_rate";

enum { IN_E0 = 0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV, IN_COUNT };
enum { OUT_R0 = 0, OUT_COUNT };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    requireInputs(kPlugin, nrhs, IN_COUNT);
    requireOutputs(kPlugin, nlhs, OUT_COUNT);
    EifCell cell = readEifCell(kPlugin, prhs, IN_E0);
    requireGrid(kPlugin, cell);
    AnalysisScratch scratch;
    scratch.realColumns = 2;  // density and flux
    refuseBeyondMemory(kPlugin, analysisCallMemory(cell, scratch, 1, false), hostMemoryLimit());
    cell.stopRequest = hostInterruptFlag();
    warnSuspectCellInputs(kPlugin, cell, IN_E0, nullptr, 0);

    plhs[OUT_R0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    double* r0 = mxGetPr(plhs[OUT_R0]);

    // Scratch columns are left to the host, which reclaims them after the call.
    const mwSize n = static_cast<mwSize>(buildGrid(cell).n);
    double* density = newScratchColumn(n);
    double* flux = newScratchColumn(n);

    CoreFault fault;
    try {
        *r0 = stationaryRate(cell, density, flux);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
    passOnInterruptIfRaised(kPlugin);
}
