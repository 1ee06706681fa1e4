// The jump polynomial of the additive feedback sequence and its application to a block of words.
#include "feedback_jump.h"

#include <cassert>

#include "vector_passes.h"  // applyFeedbackJump

namespace {

using Poly = uint32_t[kFeedbackWords];

// out = a * b modulo x^31 - x^28 - 1; out may be a or b.
void multiply(const uint32_t* a, const uint32_t* b, uint32_t* out)
{
    uint32_t p[2 * kFeedbackWords - 1] = {};
    for (int32_t i = 0; i < kFeedbackWords; ++i) {
        for (int32_t j = 0; j < kFeedbackWords; ++j)
            p[i + j] += a[i] * b[j];
    }
    // x^m = x^(m-31) x^31 = x^(m-3) + x^(m-31), from the top down.
    for (int32_t m = 2 * kFeedbackWords - 2; m >= kFeedbackWords; --m) {
        p[m - 3] += p[m];
        p[m - kFeedbackWords] += p[m];
    }
    for (int32_t i = 0; i < kFeedbackWords; ++i)
        out[i] = p[i];
}

FeedbackJump makeFeedbackJump()
{
    FeedbackJump jump{};
    // x^kJumpUnit by squaring x: kJumpUnit is a power of 2.
    static_assert((kJumpUnit & (kJumpUnit - 1)) == 0, "a power of two");
    Poly x = {};
    x[1] = 1;
    for (int64_t k = 1; k < kJumpUnit; k *= 2)
        multiply(x, x, x);
    for (int32_t i = 0; i < kFeedbackWords; ++i)
        jump.power[0][i] = x[i];
    for (int32_t k = 1; k < 40; ++k)
        multiply(jump.power[k - 1], jump.power[k - 1], jump.power[k]);
    return jump;
}

}  // namespace

const FeedbackJump& feedbackJump()
{
    static const FeedbackJump jump = makeFeedbackJump();
    return jump;
}

void jumpPolynomial(const FeedbackJump& jump, int64_t units, uint32_t* c)
{
    assert(units >= 0 && units < (int64_t{1} << 40));
    for (int32_t i = 0; i < kFeedbackWords; ++i)
        c[i] = 0;
    c[0] = 1;
    for (int32_t k = 0; units != 0; ++k, units >>= 1) {
        if (units & 1)
            multiply(c, jump.power[k], c);
    }
}

void jumpFeedback(const FeedbackJump& jump, const uint32_t* before, int64_t units, uint32_t* after)
{
    uint32_t c[kFeedbackWords];
    jumpPolynomial(jump, units, c);
    applyFeedbackJump(c, before, after);
}
