#include "vector_passes.h"

#include <cmath>

#ifdef EIF_X86_BUILDS
#include <immintrin.h>
#endif

// Each build lives in this file's anonymous namespace: nothing of it is
// exported, so two plug-ins loaded into one host can never bind each other's
// copies.
namespace {

#ifdef EIF_X86_BUILDS
// Two lanes at a time with the SSE2 instruction every x86-64 has: the
// library's sqrt would keep the loop scalar for the sake of errno, which
// these arguments (never negative) do not need.
inline void squareRoots(double* x, int32_t n)
{
    int32_t q = 0;
    for (; q + 2 <= n; q += 2)
        _mm_storeu_pd(x + q, _mm_sqrt_pd(_mm_loadu_pd(x + q)));
    for (; q < n; ++q)
        x[q] = std::sqrt(x[q]);
}
#else
inline void squareRoots(double* x, int32_t n)
{
    for (int32_t q = 0; q < n; ++q)
        x[q] = std::sqrt(x[q]);
}
#endif

// -O3 for the loop vectoriser in every build; the bits do not depend on it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("O3")
#endif
namespace baseline {
#include "vector_passes.inc"
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

#ifdef EIF_X86_BUILDS
#pragma GCC push_options
#pragma GCC optimize("O3")
#pragma GCC target("avx2")
namespace avx2 {
#define EIF_OWN_COMPACTION
#define EIF_OWN_SPIKE_MASKS
#include "vector_passes.inc"
#undef EIF_OWN_COMPACTION
#undef EIF_OWN_SPIKE_MASKS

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
    return keepAcceptedFrom(U1, U2, W, a, attempts, keptU1, keptU2, keptW, index, count);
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
    return listFreeFrom(lastSpike, j, n, tauref, t, freeList, isFree, count);
}

inline bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    const __m256d threshold = _mm256_set1_pd(vth);
    uint64_t any = 0;
    for (int32_t w = 0; w * 64 < n; ++w) {
        const int32_t j0 = w * 64;
        const int32_t width = n - j0 < 64 ? n - j0 : 64;
        uint64_t bits = 0;
        int32_t b = 0;
        for (; b + 4 <= width; b += 4) {
            // V > vth is false for a NaN, as in the pass itself.
            const int above = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(V + j0 + b), threshold, _CMP_GT_OQ));
            const __m128i flags = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flagsNow + j0 + b));
            const int none = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(flags, _mm_setzero_si128())));
            bits |= static_cast<uint64_t>(static_cast<unsigned>(above | (~none & 0xF))) << b;
        }
        for (; b < width; ++b)
            bits |= static_cast<uint64_t>((V[j0 + b] > vth) | (flagsNow[j0 + b] != 0)) << b;
        mask[w] = bits;
        any |= bits;
    }
    return any != 0;
}
}
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC optimize("O3")
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,prefer-vector-width=512")
namespace avx512 {
#define EIF_OWN_COMPACTION
#define EIF_OWN_SPIKE_MASKS
#define EIF_OWN_FEEDBACK
#include "vector_passes.inc"
#undef EIF_OWN_COMPACTION
#undef EIF_OWN_SPIKE_MASKS
#undef EIF_OWN_FEEDBACK

// The accepted attempts of eight at a time, packed with the compress
// instruction in registers and stored whole (the memory form of compress is
// slow on some processors); the stores past the count land in entries that
// later ones overwrite or that are scratch.
inline int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                            double* keptU2, double* keptW, int32_t* index)
{
    const __m512d one = _mm512_set1_pd(1.0);
    const __m512d zero = _mm512_setzero_pd();
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    int32_t count = 0;
    int32_t a = 0;
    for (; a + 8 <= attempts; a += 8) {
        const __m512d w = _mm512_loadu_pd(W + a);
        // Not (W >= 1.0 or W == 0.0): both predicates negated exactly.
        const __mmask8 keep = _mm512_cmp_pd_mask(w, one, _CMP_NGE_UQ) & _mm512_cmp_pd_mask(w, zero, _CMP_NEQ_UQ);
        _mm512_storeu_pd(keptW + count, _mm512_maskz_compress_pd(keep, w));
        _mm512_storeu_pd(keptU1 + count, _mm512_maskz_compress_pd(keep, _mm512_loadu_pd(U1 + a)));
        _mm512_storeu_pd(keptU2 + count, _mm512_maskz_compress_pd(keep, _mm512_loadu_pd(U2 + a)));
        const __m256i places = _mm256_add_epi32(_mm256_set1_epi32(a), step);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(index + count), _mm256_maskz_compress_epi32(keep, places));
        count += __builtin_popcount(static_cast<unsigned>(keep));
    }
    return keepAcceptedFrom(U1, U2, W, a, attempts, keptU1, keptU2, keptW, index, count);
}

// The free neurons of eight at a time, listed the same way.
inline int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                               unsigned char* isFree)
{
    const __m512d now = _mm512_set1_pd(t);
    const __m512d refractory = _mm512_set1_pd(tauref);
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m128i ones = _mm_set1_epi8(1);
    int32_t count = 0;
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        // t > lastSpike + tauref, false for a NaN on either side.
        const __m512d until = _mm512_add_pd(_mm512_loadu_pd(lastSpike + j), refractory);
        const __mmask8 free = _mm512_cmp_pd_mask(now, until, _CMP_GT_OQ);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(isFree + j), _mm_maskz_mov_epi8(free, ones));
        const __m256i places = _mm256_add_epi32(_mm256_set1_epi32(j), step);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(freeList + count), _mm256_maskz_compress_epi32(free, places));
        count += __builtin_popcount(static_cast<unsigned>(free));
    }
    return listFreeFrom(lastSpike, j, n, tauref, t, freeList, isFree, count);
}

// Sixteen words at a time, with six steps of the recurrence folded into
// one: h[k] = h[k-18] + h[k-31] + h[k-34] + ... + h[k-46], every term at
// least 18 words back. The last 48 words stay in three registers and the
// terms are cut out of them, so nothing just stored is read back.
// Integer sums mod 2^32: the same words as one step at a time.
// The 16 words from lane `start` on of hi:lo (lo the older words). The
// all-lanes mask spares the compiler a warning about the unmasked form.
template <int start>
inline __m512i wordsFrom(__m512i hi, __m512i lo)
{
    return _mm512_maskz_alignr_epi32(0xFFFF, hi, lo, start);
}

inline void extendAdditiveFeedback(uint32_t* h, int32_t from, int32_t to)
{
    int32_t k = from;
    if (to - k >= 16) {
        __m512i older = _mm512_loadu_si512(h + k - 48);  // h[k-48 .. k-33]
        __m512i old = _mm512_loadu_si512(h + k - 32);    // h[k-32 .. k-17]
        __m512i recent = _mm512_loadu_si512(h + k - 16);  // h[k-16 .. k-1]
        for (; k + 16 <= to; k += 16) {
            // The 16 words from k-d on: from recent:old when d <= 32, else
            // from old:older.
            __m512i sum = wordsFrom<32 - 18>(recent, old);
            sum = _mm512_add_epi32(sum, wordsFrom<32 - 31>(recent, old));
            sum = _mm512_add_epi32(sum, wordsFrom<48 - 34>(old, older));
            sum = _mm512_add_epi32(sum, wordsFrom<48 - 37>(old, older));
            sum = _mm512_add_epi32(sum, wordsFrom<48 - 40>(old, older));
            sum = _mm512_add_epi32(sum, wordsFrom<48 - 43>(old, older));
            sum = _mm512_add_epi32(sum, wordsFrom<48 - 46>(old, older));
            _mm512_storeu_si512(h + k, sum);
            older = old;
            old = recent;
            recent = sum;
        }
    }
    for (; k < to; ++k)
        h[k] = h[k - 31] + h[k - 3];
}

inline bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    const __m512d threshold = _mm512_set1_pd(vth);
    uint64_t any = 0;
    for (int32_t w = 0; w * 64 < n; ++w) {
        const int32_t j0 = w * 64;
        const int32_t width = n - j0 < 64 ? n - j0 : 64;
        uint64_t bits = 0;
        int32_t b = 0;
        for (; b + 8 <= width; b += 8) {
            // V > vth is false for a NaN, as in the pass itself.
            const __mmask8 above = _mm512_cmp_pd_mask(_mm512_loadu_pd(V + j0 + b), threshold, _CMP_GT_OQ);
            const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flagsNow + j0 + b));
            const __mmask8 due = _mm256_cmpneq_epi32_mask(flags, _mm256_setzero_si256());
            bits |= static_cast<uint64_t>(static_cast<unsigned>(above | due)) << b;
        }
        for (; b < width; ++b)
            bits |= static_cast<uint64_t>((V[j0 + b] > vth) | (flagsNow[j0 + b] != 0)) << b;
        mask[w] = bits;
        any |= bits;
    }
    return any != 0;
}
}
#pragma GCC pop_options
#endif

VectorBuild& active()
{
    static VectorBuild build = bestVectorBuild();
    return build;
}

}  // namespace

VectorBuild activeVectorBuild()
{
    return active();
}

bool selectVectorBuild(VectorBuild build)
{
    if (!vectorBuildRuns(build))
        return false;
    active() = build;
    return true;
}

#define EIF_DISPATCH(call) EIF_VECTOR_DISPATCH(active(), call)

void decayCurrents(double* I, int32_t n, double tau, double dt)
{
    EIF_DISPATCH(decayCurrents(I, n, tau, dt));
}

int32_t listFreeNeurons(const double* lastSpike, int32_t n, double tauref, double t, int32_t* freeList,
                        unsigned char* isFree)
{
    EIF_DISPATCH(listFreeNeurons(lastSpike, n, tauref, t, freeList, isFree));
}

int32_t runLength(const int32_t* pop, int32_t n)
{
    EIF_DISPATCH(runLength(pop, n));
}

void keepWhereHeld(double* V, const double* updated, const unsigned char* isFree, int32_t n)
{
    EIF_DISPATCH(keepWhereHeld(V, updated, isFree, n));
}

void polarCandidates(const int32_t* words, int32_t attempts, double* U1, double* U2, double* W)
{
    EIF_DISPATCH(polarCandidates(words, attempts, U1, U2, W));
}

int32_t keepAccepted(const double* U1, const double* U2, const double* W, int32_t attempts, double* keptU1,
                     double* keptU2, double* keptW, int32_t* index)
{
    EIF_DISPATCH(keepAccepted(U1, U2, W, attempts, keptU1, keptU2, keptW, index));
}

void polarMultipliers(const double* W, const double* logW, int32_t n, double* mult)
{
    EIF_DISPATCH(polarMultipliers(W, logW, n, mult));
}

void polarPairs(const double* U1, const double* U2, const double* mult, int32_t n, double* out)
{
    EIF_DISPATCH(polarPairs(U1, U2, mult, n, out));
}

bool spikeCandidates(const double* V, double vth, const int32_t* flagsNow, int32_t n, uint64_t* mask)
{
    EIF_DISPATCH(spikeCandidates(V, vth, flagsNow, n, mask));
}

void extendAdditiveFeedback(uint32_t* h, int32_t from, int32_t to)
{
    EIF_DISPATCH(extendAdditiveFeedback(h, from, to));
}

void eifExponents(const double* V, int32_t n, double VT, double DeltaT, double* b)
{
    EIF_DISPATCH(eifExponents(V, n, VT, DeltaT, b));
}

void membraneStep(const double* V, const double* Ie, const double* Ii, const double* e, const double* g,
                  int32_t n, const MembraneConstants& k, double* Vout)
{
    EIF_DISPATCH(membraneStep(V, Ie, Ii, e, g, n, k, Vout));
}
