// How many threads a run of the simulator takes: as many as pay, never
// more than the cores the process may run on.
#pragma once

#include <cstdint>

// Neurons per thread below which another thread costs more in waiting at
// the phases of a step than it saves.
constexpr int32_t kNeuronsPerThread = 2500;

// The environment variable that, set to 1, makes a run take exactly the
// threads asked for (to see that every count gives the same bits).
constexpr const char* kExactThreadsVariable = "EIF_THREADS_EXACT";

// The cores this process may run on (its CPU affinity, as taskset or a
// batch system sets it), at least 1.
int32_t allowedCores();

// The threads for a run of Ntot neurons when `asked` were asked for (0: not
// asked, as many as pay): at most allowedCores(), at most one per
// kNeuronsPerThread neurons, at least 1; `asked` itself when the variable
// above is 1.
int32_t threadsForRun(int32_t asked, int32_t Ntot);
