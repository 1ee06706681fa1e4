// eif_rate: stationary firing rate of one EIF neuron by threshold integration.
//   r0 = eif_rate(E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV)
#include <exception>

#include "args.h"
#include "mex.h"
#include "threshold.h"

namespace {

const char* const kPlugin = "eif_rate";

enum { IN_E0 = 0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV, IN_COUNT };
enum { OUT_R0 = 0 };

const char* const kInputNames[IN_COUNT] = {
    "E0 (input 0)",  "sigma (input 1)",  "tauref (input 2)", "vre (input 3)", "VT (input 4)",
    "vth (input 5)", "DeltaT (input 6)", "tau_m (input 7)",  "vlb (input 8)", "dV (input 9)",
};

EifCell readCell(const mxArray* prhs[])
{
    EifCell cell;
    double* fields[IN_COUNT] = {&cell.E0,  &cell.sigma,  &cell.tauref, &cell.vre, &cell.VT,
                                &cell.vth, &cell.DeltaT, &cell.tau_m,  &cell.vlb, &cell.dV};
    for (int i = 0; i < IN_COUNT; ++i)
        *fields[i] = scalarInput(kPlugin, prhs[IN_E0 + i], kInputNames[i]);
    return cell;
}

void requireGrid(const EifCell& cell)
{
    if (!gridExists(cell))
        failCall(kPlugin, "badGrid",
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    requireInputs(kPlugin, nrhs, IN_COUNT);
    const EifCell cell = readCell(prhs);
    requireGrid(cell);

    plhs[OUT_R0] = mxCreateDoubleMatrix(1, 1, mxREAL);
    double* r0 = mxGetPr(plhs[OUT_R0]);

    // Scratch columns are left to the host, which reclaims them after the call.
    const mwSize n = static_cast<mwSize>(buildGrid(cell).n);
    double* density = mxGetPr(mxCreateDoubleMatrix(n, 1, mxREAL));
    double* flux = mxGetPr(mxCreateDoubleMatrix(n, 1, mxREAL));

    CoreFault fault;
    try {
        *r0 = stationaryRate(cell, density, flux);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
}
