// rand()'s sequence in blocks: the take-over of the C library's state, the words drawn, skipped and handed back.
#include "rand_stream.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "vector_passes.h"

// The loop vectoriser for the hand-out of words (the bits do not depend on it).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace {

constexpr int32_t kHistoryWords = static_cast<int32_t>(sizeof(RandBlockStream::history) / sizeof(uint32_t));
static_assert(kHistoryWords >= kRandLongLag + kRandMaxHandBack + 2 * kRandBlockWords,
              "room for the state, the hand-back window and two blocks");

#if defined(__GLIBC__) && RAND_MAX == 2147483647
#define EIF_RAND_HANDOVER 1

// The library's state kinds are numbered 0 .. 4 and the header word holds
// kind + 5 * (rear pointer's index); the default kind, 3, is the 31-word
// generator with the short lag 3. An array of 128 bytes is of that kind.
constexpr int32_t kStateKinds = 5;
constexpr int32_t kDefaultKind = 3;
constexpr size_t kStateBytes = 128;

// Where the library draws while its own array is held. Initialised by the
// first take-over; afterwards only switched in and out.
alignas(8) char parking[kStateBytes];
bool parkingReady = false;

int32_t header(char* state)
{
    int32_t h;
    std::memcpy(&h, state, sizeof h);
    return h;
}

void setHeader(char* state, int32_t h)
{
    std::memcpy(state, &h, sizeof h);
}

int32_t headerFor(int32_t rear)
{
    return kStateKinds * rear + kDefaultKind;
}

// Index of the rear pointer when the front pointer is at `front`.
int32_t rearOf(int32_t front)
{
    return (front + kRandLongLag - kRandShortLag) % kRandLongLag;
}

char* parkLibrary()
{
    if (parkingReady)
        return setstate(parking);
    char* previous = initstate(1, parking, kStateBytes);
    parkingReady = previous != nullptr;
    return previous;
}
#endif

// Makes at least `need` (<= kRandBlockWords) words available from `next` on.
void ensureWords(RandBlockStream& s, int32_t need)
{
    if (s.end - s.next >= need)
        return;
    if (s.end + kRandBlockWords > kHistoryWords) {
        // Keep the state and the hand-back window; drop older words.
        int32_t from = s.next - kRandLongLag - kRandMaxHandBack;
        if (from < 0)
            from = 0;
        std::memmove(s.history, s.history + from, static_cast<size_t>(s.end - from) * sizeof(uint32_t));
        s.next -= from;
        s.end -= from;
    }
    makeFeedbackWords(s.history, s.end, s.end + kRandBlockWords);
    s.end += kRandBlockWords;
}

}  // namespace

void makeFeedbackWords(uint32_t* h, int32_t from, int32_t to)
{
    static_assert(kRandShortLag == 3 && kRandLongLag == 31, "the lags the vector passes make words with");
    assert(from >= kRandLongLag);
    // Right after a take-over or a jump only the 31 words of the state are there.
    int32_t k = from;
    for (; k < kFeedbackHistory && k < to; ++k)
        h[k] = h[k - kRandLongLag] + h[k - kRandShortLag];
    extendAdditiveFeedback(h, k, to);
}

void skipRandWords(RandBlockStream& s, int64_t count, const uint32_t* stateAfter)
{
    assert(s.held && count >= 0);
    for (int32_t j = 0; j < kRandLongLag; ++j)
        s.history[j] = stateAfter[j];
    s.next = kRandLongLag;
    s.end = kRandLongLag;
    s.advanced += count;
}

void drawRandWords(RandBlockStream& s, int32_t* out, int32_t n)
{
    assert(s.held);
    while (n > 0) {
        const int32_t piece = n < kRandBlockWords ? n : kRandBlockWords;
        ensureWords(s, piece);
        const uint32_t* h = s.history + s.next;
        for (int32_t k = 0; k < piece; ++k)
            out[k] = static_cast<int32_t>(h[k] >> 1);
        s.next += piece;
        s.advanced += piece;
        out += piece;
        n -= piece;
    }
}

void handBackRandWords(RandBlockStream& s, int32_t n)
{
    assert(s.held && n >= 0 && n <= kRandMaxHandBack && n <= s.advanced);
    assert(s.next - n >= kRandLongLag);
    s.next -= n;
    s.advanced -= n;
}

int32_t randWordThroughLibrary(RandBlockStream& s)
{
    if (s.hasPending) {
        s.hasPending = false;
        return s.pending;
    }
    return static_cast<int32_t>(rand());
}

#ifdef EIF_RAND_HANDOVER

bool takeLibraryRand(RandBlockStream& s)
{
    assert(!s.held);
    if (s.disabled || s.hasPending)
        return false;
    char* library = parkLibrary();
    if (library == nullptr)
        return false;
    const int32_t h = header(library);
    if (library == parking || h < 0 || h % kStateKinds != kDefaultKind || h / kStateKinds >= kRandLongLag) {
        setstate(library);
        return false;
    }
    int32_t* words = reinterpret_cast<int32_t*>(library) + 1;
    const int32_t rear = h / kStateKinds;
    const int32_t front = (rear + kRandShortLag) % kRandLongLag;
    for (int32_t j = 0; j < kRandLongLag; ++j)
        s.history[j] = static_cast<uint32_t>(words[(front + j) % kRandLongLag]);
    const uint32_t predicted = s.history[0] + s.history[kRandLongLag - kRandShortLag];

    // The probe: the real rand() on the library's array.
    setstate(library);
    const int32_t drawn = static_cast<int32_t>(rand());
    char* again = parkLibrary();
    const bool behaves = again == library && drawn == static_cast<int32_t>(predicted >> 1) &&
                         header(library) == headerFor((rear + 1) % kRandLongLag) &&
                         static_cast<uint32_t>(words[front]) == predicted;
    if (!behaves) {
        if (again != nullptr)
            setstate(again);
        s.pending = drawn;
        s.hasPending = true;
        return false;
    }
    // The probe's word is the first word of the stream, generated again from
    // the array as it was before the probe.
    s.next = kRandLongLag;
    s.end = kRandLongLag;
    s.advanced = 0;
    s.libraryWords = words;
    s.libraryState = library;
    s.front = front;
    s.held = true;
    return true;
}

bool giveBackLibraryRand(RandBlockStream& s)
{
    assert(s.held);
    s.held = false;
    int32_t* words = s.libraryWords;
    const int32_t front = static_cast<int32_t>((s.front + s.advanced % kRandLongLag) % kRandLongLag);
    const uint32_t* state = s.history + (s.next - kRandLongLag);
    for (int32_t j = 0; j < kRandLongLag; ++j)
        words[(front + j) % kRandLongLag] = static_cast<int32_t>(state[j]);
    const int32_t rear = rearOf(front);
    setHeader(s.libraryState, headerFor(rear));
    char* spare = setstate(s.libraryState);

    // The check: the library's next word is the one the recurrence gives.
    const uint32_t predicted = state[0] + state[kRandLongLag - kRandShortLag];
    const int32_t drawn = static_cast<int32_t>(rand());
    char* again = setstate(parking);
    bool behaves = spare == parking && again == s.libraryState && drawn == static_cast<int32_t>(predicted >> 1) &&
                   header(s.libraryState) == headerFor((rear + 1) % kRandLongLag);
    // Undraw the check's word.
    words[front] = static_cast<int32_t>(state[0]);
    setHeader(s.libraryState, headerFor(rear));
    setstate(again != nullptr ? again : s.libraryState);
    if (!behaves)
        s.disabled = true;
    s.libraryWords = nullptr;
    s.libraryState = nullptr;
    return behaves;
}

#else

bool takeLibraryRand(RandBlockStream&)
{
    return false;
}

bool giveBackLibraryRand(RandBlockStream& s)
{
    s.held = false;
    return true;
}

#endif
