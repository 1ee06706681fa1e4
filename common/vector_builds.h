// Per-CPU builds of a core's vector loops and the run-time choice between
// them, shared by both cores.
//
// A core compiles its loops several times in one source file, once per
// vector unit of x86-64 processors (AVX-512, AVX2, and the baseline every
// x86-64 has), each build in its own namespace under `#pragma GCC target`,
// and calls the one the processor runs. So a plug-in built on one machine
// runs on any x86-64; other compilers and processors get the baseline build
// alone. Every lane does the same IEEE operations as the scalar code (add,
// subtract, multiply, divide and square root are correctly rounded in vector
// lanes too, and nothing is contracted), so every build gives the same bits.
//
// Everything here has internal linkage and the builds live in their file's
// anonymous namespace: a plug-in exports none of it, so two plug-ins loaded
// into one host never bind each other's copies, whatever the linker flags.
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
        return __builtin_cpu_supports("avx2");
    case VectorBuild::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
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

// `return build::call` for the build `active` names, where the builds are the
// namespaces avx512, avx2 and baseline (baseline alone without x86 builds).
#ifdef EIF_X86_BUILDS
#define EIF_VECTOR_DISPATCH(active, call) \
    switch (active) {                     \
    case VectorBuild::avx512:             \
        return avx512::call;              \
    case VectorBuild::avx2:               \
        return avx2::call;                \
    case VectorBuild::baseline:           \
        break;                            \
    }                                     \
    return baseline::call
#else
#define EIF_VECTOR_DISPATCH(active, call) return baseline::call
#endif

