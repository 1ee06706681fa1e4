// eif_response: complex linear response of the rate of one EIF neuron to a
// modulation of its input, by threshold integration.
//   r1 = eif_response(freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1)
#include "args.h"
#include "mex.h"
#include "threshold.h"
#include "threshold_inputs.h"

namespace {

const char* const kPlugin = "eif_response";

enum { OUT_R1 = 0 };

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    (void)nlhs;
    TakenInput taken[IN_FREQUENCY_GATEWAY_COUNT];
    takeInputs(kPlugin, kResponseInputs.specs, IN_FREQUENCY_GATEWAY_COUNT, nrhs, prhs, taken);
    const double* freqs = taken[IN_FREQS].doubles;
    const EifCell cell = cellOf(taken, IN_CELL);
    const double E1 = taken[IN_LAST].scalar;

    const int32_t count = frequencyCount(prhs[IN_FREQS]);
    requireGrid(kPlugin, cell);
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

    failOnCoreFault(kPlugin, guardCoreCall([&] {
        linearResponse(cell, E1, freqs, count, tables, columns, resultRe, resultIm);
    }));
}
