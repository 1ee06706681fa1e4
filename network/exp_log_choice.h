// Which exp and log the step's lanes use: the replica of the C library's
// variant that gives the library's bits on this machine, or the library's
// own calls.
#pragma once

#include "vector_pass_table.h"

struct ExpLogChoice {
    LaneFunction exp = nullptr;  // nullptr: the library's call per value
    LaneFunction log = nullptr;
    const char* name = "library calls";  // what was chosen, for the help and tests
};

// The environment variable that, set to 1, keeps the library's calls.
constexpr const char* kLibraryCallsVariable = "EIF_LIBM_CALLS";

// The first of the table's variants (fused, then plain) whose exp and log
// both give the library's bits on every argument of a fixed check set (a
// few thousand, among them every special case, and arguments on which the
// two variants differ); the library's calls when none does, when the
// variable above is 1, or when the table has no replica.
ExpLogChoice chooseExpLog(const VectorPassTable& table);

// Whether f gives std::exp's (or std::log's) bits on every argument of the
// check set; for tests.
bool expMatchesLibrary(LaneFunction f);
bool logMatchesLibrary(LaneFunction f);
