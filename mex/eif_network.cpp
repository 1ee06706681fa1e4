// eif_network: the plug-in that simulates a network of EIF neurons.
//
// Describes the call's arguments to the gateway layer, which checks them and
// builds the run (network_gateway.h); makes the three outputs, has the layer
// run the simulator into them, and hands back those asked for.
#include "eif_network_inputs.h"
#include "mex.h"
#include "mex_arguments.h"
#include "network_gateway.h"

using namespace eif_network_inputs;

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const NetworkCall call = checkNetworkCall(nlhs, arguments.count, arguments.args);
    releaseArguments(arguments);
    const SimConfig& config = call.config;

    SimWorkspace work;
    takeNetworkWorkspace(config, work);

    mxArray* outputs[OUT_COUNT];
    outputs[OUT_RATES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.Ntot), mxREAL);
    outputs[OUT_TIMES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);
    outputs[OUT_IDS] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);

    SimResult result;
    result.rates = mxGetPr(outputs[OUT_RATES]);
    result.record.times = mxGetPr(outputs[OUT_TIMES]);
    result.record.ids = mxGetPr(outputs[OUT_IDS]);
    runNetworkCall(call, work, result);

    // Only the slots the caller asked for (slot 0 always exists); the rest are
    // given back here rather than left to the host.
    const int outputsHandedBack = nlhs < 1 ? 1 : (nlhs < OUT_COUNT ? nlhs : OUT_COUNT);
    for (int k = 0; k < OUT_COUNT; ++k) {
        if (k < outputsHandedBack)
            plhs[k] = outputs[k];
        else
            mxDestroyArray(outputs[k]);
    }
    warnIfRecordFull(result);
}
