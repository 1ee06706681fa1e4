// The MEX side of the three analysis plug-ins, which differ only in what
// they compute: describe the arguments, have the gateway layer check them,
// make the output of the shape it gives, have the layer fill it.
#pragma once

#include "mex.h"
#include "threshold_gateway.h"

void analysisMexFunction(Analysis analysis, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
