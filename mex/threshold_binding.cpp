// The MEX binding of eif_rate, eif_response and eif_spectrum.
#include "threshold_binding.h"

#include "mex_arguments.h"

namespace {

// The shape is taken as given: dims holds at most kMaxArgumentDims + 1 entries, so out.ndims must
// not exceed that, and nothing here checks it.
mxArray* makeOutput(const AnalysisOutput& out)
{
    const mxComplexity complexity = out.complex ? mxCOMPLEX : mxREAL;
    if (out.ndims == 2)
        return mxCreateDoubleMatrix(static_cast<mwSize>(out.dims[0]), static_cast<mwSize>(out.dims[1]), complexity);
    mwSize dims[kMaxArgumentDims + 1];
    for (int d = 0; d < out.ndims; ++d)
        dims[d] = static_cast<mwSize>(out.dims[d]);
    return mxCreateNumericArray(static_cast<mwSize>(out.ndims), dims, mxDOUBLE_CLASS, complexity);
}

}  // namespace

void analysisMexFunction(Analysis analysis, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const AnalysisCall call = checkAnalysisCall(analysis, nlhs, arguments.count, arguments.args);
    // The records go back before the output is made, so from here on nothing may read arguments,
    // nor anything in call that points into its records.
    releaseArguments(arguments);
    plhs[0] = makeOutput(call.output);
    if (call.output.values == 0)
        return;  // nothing to compute, and no data to write into
    // Real and imaginary parts are written to two separate blocks; a real output has no second
    // one, hence the null.
    runAnalysisCall(call, mxGetPr(plhs[0]), call.output.complex ? mxGetPi(plhs[0]) : nullptr);
}
