// randn for the plug-in's stream over the C library's rand().
#include "gaussian_source.h"

#include "randn.h"

template double randn<LibcUniform>(GaussianSource<LibcUniform>&, double, double);
