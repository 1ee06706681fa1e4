// Whether rand() is the GNU C library's, for the tests that hold the
// toolkit's own replica of its sequence (the seeded stream, the take-over of
// its state) to rand() itself: elsewhere they have nothing to compare with
// and report themselves skipped.
#pragma once

#include <cstdlib>

#if defined(__GLIBC__) && RAND_MAX == 2147483647
constexpr bool kRandIsGnu = true;
#else
constexpr bool kRandIsGnu = false;
#endif

// In a GoogleTest test: skipped, with the reason, where rand() is not GNU's.
#define EIF_SKIP_UNLESS_GNU_RAND()                                                  \
    if (!kRandIsGnu)                                                                \
    GTEST_SKIP() << "rand() is not the GNU C library's, whose sequence is compared"
