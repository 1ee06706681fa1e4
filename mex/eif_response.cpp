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
    const FrequencyCall in = takeFrequencyCall(kPlugin, kResponseInputs, nrhs, prhs);
    const double* freqs = in.freqs;
    const int32_t count = in.count;
    const EifCell cell = in.cell;
    const double E1 = in.last;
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
