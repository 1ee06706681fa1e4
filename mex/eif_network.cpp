// eif_network: the plug-in that simulates a network of EIF neurons.
//
// Describes the call's arguments to the gateway layer, which checks them and
// builds the run (network_gateway.h); makes the outputs (the fourth, the
// traces, with 'Record' only), has the layer run the simulator into them,
// and hands back those asked for.
#include "eif_network_inputs.h"
#include "mex.h"
#include "mex_arguments.h"
#include "network_gateway.h"

using namespace eif_network_inputs;

namespace {

// The traces' struct: neurons (1 x n ids), t (1 x K, ms), V (n x K, mV)
// and, with currents, Ie and Ii (n x K); the record the core fills points
// into it.
mxArray* makeTraces(const TraceRequest& request, TraceRecord& record)
{
    const char* names[] = {"neurons", "t", "V", "Ie", "Ii"};
    const int fields = request.currents ? 5 : 3;
    mxArray* traces = mxCreateStructMatrix(1, 1, fields, names);
    const mwSize n = static_cast<mwSize>(request.count);
    const mwSize K = static_cast<mwSize>(request.samples);
    mxArray* ids = mxCreateDoubleMatrix(1, n, mxREAL);
    double* id = mxGetPr(ids);
    for (mwSize k = 0; k < n; ++k)
        id[k] = request.neurons[k];
    mxSetFieldByNumber(traces, 0, 0, ids);
    double* data[5] = {};
    for (int f = 1; f < fields; ++f) {
        mxArray* a = mxCreateDoubleMatrix(f == 1 ? 1 : n, K, mxREAL);
        data[f] = mxGetPr(a);
        mxSetFieldByNumber(traces, 0, f, a);
    }
    record = traceRecordOf(request, data[1], data[2], data[3], data[4]);
    return traces;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    CallArguments arguments;
    describeArguments(nrhs, prhs, arguments);
    const NetworkCall call = checkNetworkCall(nlhs, arguments.count, arguments.args);
    releaseArguments(arguments);
    const SimConfig& config = call.config;

    SimWorkspace work;
    takeNetworkWorkspace(config, work);

    mxArray* outputs[OUT_COUNT] = {};
    outputs[OUT_RATES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.Ntot), mxREAL);
    outputs[OUT_TIMES] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);
    outputs[OUT_IDS] = mxCreateDoubleMatrix(1, static_cast<mwSize>(config.maxns), mxREAL);

    SimResult result;
    result.rates = mxGetPr(outputs[OUT_RATES]);
    result.record.times = mxGetPr(outputs[OUT_TIMES]);
    result.record.ids = mxGetPr(outputs[OUT_IDS]);
    const int made = call.traces.every > 0 ? OUT_COUNT : OUT_TRACES;
    if (made == OUT_COUNT)
        outputs[OUT_TRACES] = makeTraces(call.traces, result.traces);
    runNetworkCall(call, work, result);

    // Only the slots the caller asked for (slot 0 always exists); the rest are
    // given back here rather than left to the host.
    const int outputsHandedBack = nlhs < 1 ? 1 : (nlhs < made ? nlhs : made);
    for (int k = 0; k < made; ++k) {
        if (k < outputsHandedBack)
            plhs[k] = outputs[k];
        else
            mxDestroyArray(outputs[k]);
    }
    warnIfRecordFull(result);
}
