// rand()'s own sequence drawn in blocks, without a library call per word.
//
// The GNU C library's default rand() is an additive feedback generator: word
// r[i] = r[i-3] + r[i-31] (mod 2^32), handed out as r[i] >> 1, over a state
// of 31 words. The POSIX calls initstate()/setstate() switch the library to
// another state array and give back the one it was using, with the position
// of its rear pointer recorded in the array's header word. So for the length
// of one simulator call the library is parked on a spare array, its own
// array is read and advanced here, and at the end it is written back with
// the new position and switched in again: the host's next rand() continues
// exactly where the last word drawn here left off.
//
// Nothing is relied on unchecked. Before a take-over one word is drawn
// through the real rand(): it must equal what the recurrence predicts from
// the array, and the recorded position must have moved by one. After the
// hand-back the next word is predicted, drawn through rand(), compared and
// undrawn again. A library whose state does not behave this way is never
// taken over: the caller then draws through rand() one word at a time.
//
// While the library is parked, a rand() from another thread draws from the
// spare array instead of the host's sequence; calls of the simulator must
// not overlap anyway.
#pragma once

#include <cassert>
#include <cstdint>

#include "feedback_buffer.h"

struct RandBlockStream {
    FeedbackBuffer words;  // the library's sequence while held; `advanced` counts from the take-over

    bool held = false;                // the library's array is read and written here
    int32_t* libraryWords = nullptr;  // its 31 state words while held
    char* libraryState = nullptr;     // what setstate() returns to switch it back in
    int32_t front = 0;                // array index the library would write next, at the take-over

    // A word rand() handed out to a probe that could not be taken over: the
    // caller's next word.
    bool hasPending = false;
    int32_t pending = 0;
    // Set for good once a hand-back check has failed.
    bool disabled = false;
};

// Takes the library's state for inline draws; false when the run-time check
// fails (or the library is not one whose state can be taken), after which
// the caller draws through rand() (first takePendingWord).
bool takeLibraryRand(RandBlockStream& s);

// The next n words of the sequence (each in 0 .. 2147483647). Only while held.
inline void drawRandWords(RandBlockStream& s, int32_t* out, int32_t n)
{
    assert(s.held);
    drawFeedbackWords(s.words, out, n);
}

// Moves on by `count` words without handing them out, given the state at
// that point (made by jumping ahead). Only while held; words before it can
// no longer be handed back.
inline void skipRandWords(RandBlockStream& s, int64_t count, const uint32_t* stateAfter)
{
    assert(s.held);
    skipFeedbackWords(s.words, count, stateAfter);
}

// Returns the last n words drawn, unused: the next draw hands them out
// again. n <= kRandMaxHandBack and no more than were drawn since the take-over.
inline void handBackRandWords(RandBlockStream& s, int32_t n)
{
    assert(s.held);
    handBackFeedbackWords(s.words, n);
}

// Writes the state back at the position after the last word used and
// switches the library to it. False when the check after the hand-back
// fails; inline draws are then not tried again in this process.
bool giveBackLibraryRand(RandBlockStream& s);

// One word through the real rand(), the probe's word first if it left one.
int32_t randWordThroughLibrary(RandBlockStream& s);
