// The thread count of a run, from the work and the process's CPU affinity.
#include "thread_count.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

// The core count found here stands in for a missing request in threadsForRun and also caps it,
// before the neuron count caps it further; only the exact-threads variable bypasses both limits.
int32_t allowedCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return cores > 0 ? static_cast<int32_t>(cores) : 1;
}

int32_t threadsForRun(int32_t asked, int32_t Ntot)
{
    const char* exact = std::getenv(kExactThreadsVariable);
    if (asked > 0 && exact && std::strcmp(exact, "1") == 0)
        return asked;
    // Rounds down: 6000 neurons give 2, and 2000 give 0, which the return raises to 1.
    const int32_t byWork = Ntot / kNeuronsPerThread;
    int32_t threads = asked > 0 ? asked : allowedCores();
    const int32_t cores = allowedCores();
    threads = threads < cores ? threads : cores;
    threads = threads < byWork ? threads : byWork;
    return threads > 1 ? threads : 1;
}
