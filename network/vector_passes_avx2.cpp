// The vector passes of the AVX2 build (with FMA): the generic loops
// compiled for AVX2, and its own compaction by permutations, its own
// spike masks and the C library's exp and log in four lanes.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vector_pass_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#include <immintrin.h>

#pragma GCC optimize("O3")
#pragma GCC target("avx2,fma")

#include "exp_log_lanes.h"
#include "vector_passes_generic.h"

namespace {

struct Avx2 {};

// Without a compress instruction: the kept lanes of four moved to the front
// by a permutation looked up by the mask of the four.
struct PackTables {
    int32_t doubles[16][8];  // 32-bit halves of the kept doubles first
    int32_t words[16][4];    // the kept 32-bit words first
};
constexpr PackTables packTables()
{
    PackTables t{};
    for (int mask = 0; mask < 16; ++mask) {
        int kept = 0;
        for (int lane = 0; lane < 4; ++lane) {
            if (mask & (1 << lane)) {
                t.doubles[mask][2 * kept] = 2 * lane;
                t.doubles[mask][2 * kept + 1] = 2 * lane + 1;
                t.words[mask][kept] = lane;
                ++kept;
            }
        }
    }
    return t;
}
constexpr PackTables kPack = packTables();

inline __m256d packDoubles(__m256d x, int mask)
{
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kPack.doubles[mask]));
    return _mm256_castsi256_pd(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(x), order));
}
inline __m128i packWords(__m128i x, int mask)
{
    const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPack.words[mask]));
    return _mm_castps_si128(_mm_permutevar_ps(_mm_castsi128_ps(x), order));
}

// The accepted attempts of four at a time; the stores past the count land
// in entries that later ones overwrite or that are scratch.
inline int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                            double* keptU2, double* keptW, int32_t* index)
{
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
    int32_t count = 0;
    int32_t a = 0;
    for (; a + 4 <= attempts; a += 4) {
        const __m256d w = _mm256_loadu_pd(W + a);
        // Not (W >= 1.0 or W == 0.0): both predicates negated exactly.
        const __m256d keep = _mm256_and_pd(_mm256_cmp_pd(w, one, _CMP_NGE_UQ), _mm256_cmp_pd(w, zero, _CMP_NEQ_UQ));
        const int mask = _mm256_movemask_pd(keep);
        _mm256_storeu_pd(keptW + count, packDoubles(w, mask));
        _mm256_storeu_pd(keptU1 + count, packDoubles(_mm256_loadu_pd(U1 + a), mask));
        _mm256_storeu_pd(keptU2 + count, packDoubles(_mm256_loadu_pd(U2 + a), mask));
        const __m128i places = _mm_add_epi32(_mm_set1_epi32(a), step);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index + count), packWords(places, mask));
        count += __builtin_popcount(static_cast<unsigned>(mask));
    }
    return generic_passes::keepAcceptedFrom<Avx2>({U1, U2, W}, a, attempts, {keptU1, keptU2, keptW, index}, count);
}

// The free neurons of four at a time, listed the same way.
inline int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                               unsigned char* isFree)
{
    const __m256d now = _mm256_set1_pd(t);
    const __m256d refractory = _mm256_set1_pd(tauref);
    const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
    int32_t count = 0;
    int32_t j = 0;
    for (; j + 4 <= n; j += 4) {
        // t > lastSpike + tauref, false for a NaN on either side.
        const __m256d until = _mm256_add_pd(_mm256_loadu_pd(lastSpike + j), refractory);
        const int mask = _mm256_movemask_pd(_mm256_cmp_pd(now, until, _CMP_GT_OQ));
        for (int lane = 0; lane < 4; ++lane)
            isFree[j + lane] = static_cast<unsigned char>((mask >> lane) & 1);
        const __m128i places = _mm_add_epi32(_mm_set1_epi32(j), step);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(freeList + count), packWords(places, mask));
        count += __builtin_popcount(static_cast<unsigned>(mask));
    }
    return generic_passes::listFreeFrom<Avx2>(lastSpike, j, n, tauref, t, freeList, isFree, count);
}

inline bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    const __m256d threshold = _mm256_set1_pd(vth);
    return generic_passes::spikeCandidatesBy<4>(V, vth, flagsNow, n, mask, [&](int32_t j) {
        // V > vth is false for a NaN, as in the pass itself.
        const int above = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(V + j), threshold, _CMP_GT_OQ));
        const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flagsNow + j));
        const int none = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(flags, _mm_setzero_si128())));
        return static_cast<unsigned>(above | (~none & 0xF));
    });
}

constexpr VectorPassTable avx2Passes()
{
    VectorPassTable t = generic_passes::genericPassTable<Avx2>();
    t.listFreeNeurons = &listFreeNeurons;
    t.keepAccepted = &keepAccepted;
    t.spikeCandidates = &spikeCandidates;
    t.expPlain = &exp_log_lanes::exponentials<Avx2, false>;
    t.expFused = &exp_log_lanes::exponentials<Avx2, true>;
    t.logPlain = &exp_log_lanes::logarithms<Avx2, false>;
    t.logFused = &exp_log_lanes::logarithms<Avx2, true>;
    return t;
}

}  // namespace

constexpr VectorPassTable kAvx2Passes = avx2Passes();
#endif
