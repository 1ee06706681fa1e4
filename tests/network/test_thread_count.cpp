// The thread count of a run: capped by the work and by the cores the
// process may run on, and exactly as asked with EIF_THREADS_EXACT=1.
#include <sched.h>

#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "thread_count.h"

namespace {

TEST(ThreadCount, AllowedCoresFollowTheAffinity)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(allowedCores(), CPU_COUNT(&set));
    EXPECT_GE(allowedCores(), 1);
}

// Pinned to one core, a run takes one thread whatever it asks for.
TEST(ThreadCount, OneAllowedCoreGivesOneThread)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &before)) {
            CPU_SET(c, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int32_t cores = allowedCores();
    const int32_t asked16 = threadsForRun(16, 1000000);
    const int32_t automatic = threadsForRun(0, 1000000);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(cores, 1);
    EXPECT_EQ(asked16, 1);
    EXPECT_EQ(automatic, 1);
}

TEST(ThreadCount, CappedByTheWorkAndTheCores)
{
    const int32_t cores = allowedCores();
    auto least = [](int32_t a, int32_t b) { return a < b ? a : b; };
    const struct {
        int32_t asked, Ntot, want;
    } cases[] = {
        {1, 1000000, 1},
        {4, 1000, 1},                            // 0.4 threads' worth of work
        {4, 0, 1},
        {4, 2 * kNeuronsPerThread - 1, least(1, cores)},
        {4, 2 * kNeuronsPerThread, least(2, cores)},
        {4, 10000, least(4, cores)},
        {16, 10000, least(4, cores)},
        {16, 100000, least(16, cores)},
        {0, 10000, least(4, cores)},             // not asked: as many as pay
        {0, 100000, least(40, cores)},
        {0, 1000, 1},
        {1024, 1 << 30, cores},
    };
    for (const auto& c : cases)
        EXPECT_EQ(threadsForRun(c.asked, c.Ntot), c.want) << c.asked << " asked, " << c.Ntot << " neurons";
}

TEST(ThreadCount, TheVariableGivesTheThreadsAsked)
{
    setenv(kExactThreadsVariable, "1", 1);
    const int32_t asked = threadsForRun(7, 1000);
    const int32_t automatic = threadsForRun(0, 1000);
    unsetenv(kExactThreadsVariable);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(automatic, 1);  // nothing asked: as many as pay
}

}  // namespace
