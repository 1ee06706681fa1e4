// The MEX binding's side of an argument: each mxArray of a call described as
// the gateway layer's Argument record, before the layer looks at any of it.
#pragma once

#include "argument.h"
#include "mex.h"

// Arguments of a call described in place. Room for the inputs of any call
// that a plug-in takes (positional inputs and a few options); a longer call
// gets its records from the host, which reclaims them when the call ends.
// Each record is made only as it is described: making all of them up front
// would clear some 25 kB on every call.
struct CallArguments {
    static constexpr int kInPlace = 48;
    alignas(Argument) unsigned char argumentRoom[kInPlace * sizeof(Argument)];
    Argument* args = nullptr;
    int count = 0;
    // The fields of the struct arguments, one struct after the other; when
    // they do not fit here, all of them come from the host.
    static constexpr int kFieldsInPlace = 32;
    alignas(Argument) unsigned char fieldRoom[kFieldsInPlace * sizeof(Argument)];
    const char* fieldNamesInPlace[kFieldsInPlace];
    Argument* fields = nullptr;
    const char** fieldNames = nullptr;
    int fieldsUsed = 0;
};

// Fills `out` for prhs[0 .. nrhs-1].
void describeArguments(int nrhs, const mxArray* const prhs[], CallArguments& out);
// Gives back records taken from the host for a long call.
void releaseArguments(CallArguments& arguments);

// One array as an argument record.
Argument describeArgument(const mxArray* a);
