// The vector passes of the AVX-512 build: the generic loops compiled for
// AVX-512, and its own compaction by compress instructions, spike masks,
// sixteen words of the feedback sequence at a time and the C library's exp
// and log in eight lanes.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vector_pass_table.h"
#include "vector_builds.h"

#ifdef EIF_X86_BUILDS
#include <immintrin.h>

#pragma GCC optimize("O3")
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw,fma,prefer-vector-width=512")

#include "exp_log_lanes.h"
#include "vector_passes_generic.h"

namespace {

struct Avx512 {};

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
    return generic_passes::keepAcceptedFrom<Avx512>({U1, U2, W}, a, attempts, {keptU1, keptU2, keptW, index}, count);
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
    return generic_passes::listFreeFrom<Avx512>(lastSpike, j, n, tauref, t, freeList, isFree, count);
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
    return generic_passes::spikeCandidatesBy<8>(V, vth, flagsNow, n, mask, [&](int32_t j) {
        // V > vth is false for a NaN, as in the pass itself.
        const __mmask8 above = _mm512_cmp_pd_mask(_mm512_loadu_pd(V + j), threshold, _CMP_GT_OQ);
        const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(flagsNow + j));
        const __mmask8 due = _mm256_cmpneq_epi32_mask(flags, _mm256_setzero_si256());
        return static_cast<unsigned>(above | due);
    });
}

constexpr VectorPassTable avx512Passes()
{
    VectorPassTable t = generic_passes::genericPassTable<Avx512>();
    t.listFreeNeurons = &listFreeNeurons;
    t.keepAccepted = &keepAccepted;
    t.extendAdditiveFeedback = &extendAdditiveFeedback;
    t.spikeCandidates = &spikeCandidates;
    t.expPlain = &exp_log_lanes::exponentials<Avx512, false>;
    t.expFused = &exp_log_lanes::exponentials<Avx512, true>;
    t.logPlain = &exp_log_lanes::logarithms<Avx512, false>;
    t.logFused = &exp_log_lanes::logarithms<Avx512, true>;
    return t;
}

}  // namespace

constexpr VectorPassTable kAvx512Passes = avx512Passes();
#endif
