// Every build's exp and log replica against the C library's exp and log on
// a billion arguments each (or the count given), spread over the arguments
// the step meets and over the whole main path of each, on every core the
// process may run on.
//   exp_log_sweep [COUNT]
// Each build is held to the variant of the library that this process runs
// (the FMA variant, or the plain one that GLIBC_TUNABLES can force); exit
// status 77 (skipped) where the library is another than the replicas'.
#include <gnu/libc-version.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "exp_log_choice.h"
#include "exp_log_tables.h"
#include "thread_count.h"
#include "vector_pass_table.h"

namespace {

const int kSkipped = 77;
const int64_t kChunk = 1 << 16;

uint64_t mix(uint64_t z)
{
    z += 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

double unit(uint64_t w)
{
    return static_cast<double>(w >> 11) * 0x1p-53;
}

// Argument i of the exp sweep: 5/8 the step's exponents (V - VT) / DeltaT,
// 1/8 from the underflow to the overflow threshold, 1/4 any mantissa and
// exponent of the main path, 2^-54 <= |x| < 512.
double expArgument(uint64_t i)
{
    const uint64_t w = mix(i);
    const uint64_t kind = w & 7;
    if (kind < 5)
        return -150.0 + 180.0 * unit(w);
    if (kind == 5)
        return -745.2 + 1455.0 * unit(w);
    return doubleOfBits((w & 0x800fffffffffffffu) | ((0x3c9u + (w >> 52) % 0x3fu) << 52));
}

// Argument i of the log sweep: 5/8 the polar method's W in (0, 1), 1/8
// near 1 (where the library takes its polynomial), 1/4 any positive normal.
double logArgument(uint64_t i)
{
    const uint64_t w = mix(i ^ 0x5555555555555555u);
    const uint64_t kind = w & 7;
    if (kind < 5)
        return unit(w) + 0x1p-60;
    if (kind == 5)
        return 0.9375 + 0.1275 * unit(w);
    return doubleOfBits((w & 0x000fffffffffffffu) | ((1 + (w >> 52) % 0x7feu) << 52));
}

// Whether the library runs its FMA variant here: on processors with AVX2
// and FMA unless the tunables take them away.
bool libraryFused()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const bool takenAway = tunables && (std::strstr(tunables, "-FMA") || std::strstr(tunables, "-AVX2"));
    return vectorBuildRuns(VectorBuild::avx2) && !takenAway;
}

struct Replica {
    const char* name;
    LaneFunction f;
};

// Each build's replica as the plug-in chooses it; false when a build does
// not choose the replica of the variant the library runs here (none for the
// baseline build, which has no FMA, under the FMA variant).
bool replicas(bool exp, std::vector<Replica>* out)
{
    const struct {
        const char* name;
        const VectorPassTable* table;
        VectorBuild build;
    } builds[] = {{"baseline", &kBaselinePasses, VectorBuild::baseline},
#ifdef EIF_X86_BUILDS
                  {"AVX2", &kAvx2Passes, VectorBuild::avx2},
                  {"AVX-512", &kAvx512Passes, VectorBuild::avx512}
#endif
    };
    const bool fused = libraryFused();
    bool expected = true;
    for (const auto& b : builds) {
        if (!vectorBuildRuns(b.build))
            continue;
        const ExpLogChoice choice = chooseExpLog(*b.table);
        const LaneFunction chosen = exp ? choice.exp : choice.log;
        const LaneFunction want = fused ? (exp ? b.table->expFused : b.table->logFused)
                                        : (exp ? b.table->expPlain : b.table->logPlain);
        std::printf("%s build: %s\n", b.name, choice.name);
        if (chosen != want) {
            std::printf("the %s build should have chosen the library's %s variant\n", b.name, fused ? "FMA" : "plain");
            expected = false;
        }
        if (chosen)
            out->push_back(Replica{b.name, chosen});
    }
    return expected;
}

std::atomic<int64_t> gDiffer{0};

void sweepChunks(bool exp, const std::vector<Replica>& rs, int64_t count, std::atomic<int64_t>& next)
{
    std::vector<double> x(kChunk), want(kChunk), got(kChunk);
    for (int64_t c; (c = next.fetch_add(1)) * kChunk < count;) {
        const int64_t first = c * kChunk;
        const int32_t n = static_cast<int32_t>(count - first < kChunk ? count - first : kChunk);
        for (int32_t j = 0; j < n; ++j) {
            const uint64_t i = static_cast<uint64_t>(first + j);
            x[j] = exp ? expArgument(i) : logArgument(i);
            want[j] = exp ? std::exp(x[j]) : std::log(x[j]);
        }
        for (const Replica& r : rs) {
            r.f(x.data(), n, got.data());
            for (int32_t j = 0; j < n; ++j) {
                if (bitsOfDouble(got[j]) != bitsOfDouble(want[j]) && gDiffer.fetch_add(1) < 10)
                    std::printf("%s %s(%a): %a, the library %a\n", r.name, exp ? "exp" : "log", x[j], got[j], want[j]);
            }
        }
    }
}

bool sweep(bool exp, int64_t count)
{
    std::vector<Replica> rs;
    if (!replicas(exp, &rs))
        return false;
    std::atomic<int64_t> next{0};
    std::vector<std::thread> threads;
    for (int32_t t = 1; t < allowedCores(); ++t)
        threads.emplace_back(sweepChunks, exp, std::cref(rs), count, std::ref(next));
    sweepChunks(exp, rs, count, next);
    for (std::thread& t : threads)
        t.join();
    std::printf("%s: %lld arguments, %zu builds\n", exp ? "exp" : "log", static_cast<long long>(count), rs.size());
    return gDiffer.load() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::strcmp(gnu_get_libc_version(), "2.36") != 0) {
        std::printf("skipped: the C library is %s, the replicas follow 2.36\n", gnu_get_libc_version());
        return kSkipped;
    }
    const int64_t count = argc > 1 ? std::atoll(argv[1]) : 1000000000;
    const bool expSame = sweep(true, count);
    const bool logSame = sweep(false, count);
    if (!expSame || !logSame) {
        std::printf("%lld results differ from the library's\n", static_cast<long long>(gDiffer.load()));
        return 1;
    }
    return 0;
}
