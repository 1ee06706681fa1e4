// eif_response: complex linear response of the rate of one EIF neuron to a
// modulation of its input, by threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
#include <exception>

#include "args.h"
#include "mex.h"
#include "threshold.h"

namespace {

const char* const kPlugin = "eif_response";

enum {
    IN_FREQS = 0, IN_E0, IN_SIGMA, IN_TAUREF, IN_VRE, IN_VT, IN_VTH, IN_DELTAT, IN_TAU_M, IN_VLB, IN_DV,
    IN_E1, IN_COUNT
};
enum { OUT_R1 = 0 };
const int kCellFields = 10;

const char* const kCellNames[kCellFields] = {
    "E0 (input 1)",  "sigma (input 2)",  "tauref (input 3)", "vre (input 4)", "VT (input 5)",
    "vth (input 6)", "DeltaT (input 7)", "tau_m (input 8)",  "vlb (input 9)", "dV (input 10)",
};

EifCell readCell(const mxArray* prhs[])
{
    EifCell cell;
    double* fields[kCellFields] = {&cell.E0,  &cell.sigma,  &cell.tauref, &cell.vre, &cell.VT,
                                   &cell.vth, &cell.DeltaT, &cell.tau_m,  &cell.vlb, &cell.dV};
    for (int i = 0; i < kCellFields; ++i)
        *fields[i] = scalarInput(kPlugin, prhs[IN_E0 + i], kCellNames[i]);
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

double* newRealColumn(mwSize n)
{
    return mxGetPr(mxCreateDoubleMatrix(n, 1, mxREAL));
}

ComplexColumn newComplexColumn(mwSize n)
{
    mxArray* a = mxCreateDoubleMatrix(n, 1, mxCOMPLEX);
    ComplexColumn c;
    c.re = mxGetPr(a);
    c.im = mxGetPi(a);
    return c;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    requireInputs(kPlugin, nrhs, IN_COUNT);
    const double* freqs = realDoubleData(kPlugin, prhs[IN_FREQS], "freqs (input 0)");
    const EifCell cell = readCell(prhs);
    const double E1 = scalarInput(kPlugin, prhs[IN_E1], "E1 (input 11)");

    const int32_t cols = cols32(prhs[IN_FREQS]);
    const int32_t rows = rows32(prhs[IN_FREQS]);
    if (cols != 1 && rows != 1)
        failCall(kPlugin, "badSize", "Frequency vector should be a Nx1 vector.");
    requireGrid(cell);
    if (mxIsEmpty(prhs[IN_FREQS])) {
        plhs[OUT_R1] = mxCreateDoubleMatrix(0, 1, mxCOMPLEX);
        return;
    }
    const int32_t count = cols > rows ? cols : rows;

    plhs[OUT_R1] = mxCreateDoubleMatrix(static_cast<mwSize>(count), 1, mxCOMPLEX);
    double* resultRe = mxGetPr(plhs[OUT_R1]);
    double* resultIm = mxGetPi(plhs[OUT_R1]);

    // Scratch columns are left to the host, which reclaims them after the call.
    const mwSize n = static_cast<mwSize>(buildGrid(cell).n);
    ResponseColumns columns;
    columns.rateDensity = newComplexColumn(n);
    columns.rateFlux = newComplexColumn(n);
    columns.stationaryDensity = newComplexColumn(n);
    columns.stationaryFlux = newComplexColumn(n);
    columns.currentDensity = newComplexColumn(n);
    columns.currentFlux = newComplexColumn(n);
    PointTables tables;
    tables.drift = newRealColumn(n);
    tables.stepFactor = newRealColumn(n);
    tables.resetMark = newRealColumn(n);

    CoreFault fault;
    try {
        linearResponse(cell, E1, freqs, count, tables, columns, resultRe, resultIm);
    } catch (const std::exception& e) {
        noteCoreFault(fault, e);
    }
    failOnCoreFault(kPlugin, fault);
}
