// Jumps in the C library's additive feedback sequence, r[i] = r[i-3] +
// r[i-31] (mod 2^32): from the 31 words before one position, the 31 words
// before a position some blocks of words later, without making the words
// in between. The threads of a run make their own stretches of rand()'s
// words this way instead of waiting for one thread to make them all.
//
// The sequence is unchanged by the shift x when x^31 = x^28 + 1, so with
// x^K = c[0] + c[1] x + ... + c[30] x^30 modulo x^31 - x^28 - 1
// (coefficients mod 2^32), r[i+K] = c[0] r[i] + ... + c[30] r[i+30] for
// every i: integer arithmetic, the same words as making them one by one.
#pragma once

#include <cstdint>

constexpr int32_t kFeedbackWords = 31;

// Jumps come in multiples of this many words.
constexpr int64_t kJumpUnit = 512;

struct FeedbackJump {
    // x^(kJumpUnit * 2^k) reduced, k = 0 .. 39.
    uint32_t power[40][kFeedbackWords];
};

// The table, made once on first use.
const FeedbackJump& feedbackJump();

// The jump by K = units * kJumpUnit words, 0 <= units < 2^40: the 31
// coefficients of x^K reduced.
void jumpPolynomial(const FeedbackJump& jump, int64_t units, uint32_t* c);

// after[j] = r[n-31+K+j] from before[j] = r[n-31+j], K = units * kJumpUnit:
// jumpPolynomial, then applyFeedbackJump (vector_passes.h) in the build's
// lanes.
void jumpFeedback(const FeedbackJump& jump, const uint32_t* before, int64_t units, uint32_t* after);
