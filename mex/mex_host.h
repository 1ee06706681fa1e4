// What the MEX binding exports besides mexFunction.
#pragma once

#include <cstdint>

// The export every plug-in has: the release and API version it was built for.
// A MATLAB build gets it from MATLAB's own version file instead.
#ifndef MATLAB_MEX_FILE
extern "C" void mexfilerequiredapiversion(uint32_t* buildRelease, uint32_t* targetApiVersion);
#endif
