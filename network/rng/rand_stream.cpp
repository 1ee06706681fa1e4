// The take-over of the C library's state for rand()'s words drawn in blocks, and its hand-back.
#include "rand_stream.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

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

}  // namespace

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
    uint32_t state[kRandLongLag];
    for (int32_t j = 0; j < kRandLongLag; ++j)
        state[j] = static_cast<uint32_t>(words[(front + j) % kRandLongLag]);
    const uint32_t predicted = state[0] + state[kRandLongLag - kRandShortLag];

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
    startFeedbackBuffer(s.words, state);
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
    const int32_t front = static_cast<int32_t>((s.front + s.words.advanced % kRandLongLag) % kRandLongLag);
    const uint32_t* state = feedbackState(s.words);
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
