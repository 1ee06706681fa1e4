// The per-CPU builds of the cores' vector loops and the one choice between them.
//
// A core writes its loops once, as templates in a header, and builds them
// in one source file per vector unit of x86-64 processors (AVX-512, AVX2
// with FMA, and the baseline every x86-64 has): each such file names its
// unit in a `#pragma GCC target` before it includes the templates, writes
// whatever it does better with that unit's own instructions as ordinary
// functions, and exports one table of function pointers. The core chooses
// the table of the best build the processor runs once, and calls through
// it. So a plug-in built on one machine runs on any x86-64; other
// compilers and processors get the baseline build alone. Every lane does
// the same IEEE operations as the scalar code (add, subtract, multiply,
// divide and square root are correctly rounded in vector lanes too, and
// nothing is contracted), so every build gives the same bits.
//
// The templates are instantiated for a tag type of the build file's
// anonymous namespace, so each instantiation has internal linkage: code
// compiled for one unit can never stand in for another's, neither inside a
// plug-in nor between two plug-ins loaded into one host.
#pragma once

#include <cstdint>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define EIF_X86_BUILDS 1
#endif

enum class VectorBuild : int32_t { baseline = 0, avx2 = 1, avx512 = 2 };

namespace {

// Whether this processor (and this compiler's output) runs the build.
inline bool vectorBuildRuns(VectorBuild build)
{
#ifdef EIF_X86_BUILDS
    __builtin_cpu_init();
    switch (build) {
    case VectorBuild::baseline:
        return true;
    case VectorBuild::avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case VectorBuild::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("fma");
    }
    return false;
#else
    return build == VectorBuild::baseline;
#endif
}

// The fastest build this processor runs.
inline VectorBuild bestVectorBuild()
{
    if (vectorBuildRuns(VectorBuild::avx512))
        return VectorBuild::avx512;
    if (vectorBuildRuns(VectorBuild::avx2))
        return VectorBuild::avx2;
    return VectorBuild::baseline;
}

inline const char* vectorBuildName(VectorBuild build)
{
    switch (build) {
    case VectorBuild::baseline:
        return "x86-64 baseline";
    case VectorBuild::avx2:
        return "AVX2";
    case VectorBuild::avx512:
        return "AVX-512";
    }
    return "?";
}

}  // namespace

// A core's tables, one per build; a build the compiler cannot make has none
// (nullptr), and the processor never runs it then.
template <class Table>
struct BuildTables {
    const Table* baseline;
    const Table* avx2;
    const Table* avx512;
};

template <class Table>
const Table* tableOf(const BuildTables<Table>& tables, VectorBuild build)
{
    switch (build) {
    case VectorBuild::avx512:
        return tables.avx512;
    case VectorBuild::avx2:
        return tables.avx2;
    case VectorBuild::baseline:
        break;
    }
    return tables.baseline;
}
