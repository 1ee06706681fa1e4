// The number of cores this process may run on: the set it is pinned to
// (taskset) where the system tells, else every core of the machine. The
// benchmarks' "threads_all" variants run one thread per core of it.
#pragma once

#ifdef __linux__
#include <sched.h>
#endif

#include <thread>

inline int coresToUse()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}
