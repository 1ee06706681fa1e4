// Time-varying input per population: the mV added to each population's mu
// in each step, from a table of samples or from waveforms.
//
// The input of population p in step i (at its time t = (double)i * dt, the
// step's own t) is a value u; the step's drift then adds muStep instead of
// mu_vec[p], where
//   muStep = mu_vec[p]            when u is zero (of either sign),
//   muStep = mu_vec[p] + u        otherwise (one rounding).
// A zero sample thus leaves every bit of the step as it is without the input,
// whatever the sign of mu_vec[p] (-0.0 + +0.0 would be +0.0).
//
// From samples: u = samples[p + Npop * (i - 1)], the Npop x Nt table's
// column i - 1, read in place.
//
// From waveforms, each kind given for every population or not at all, in
// this order of operations:
//   sine  = amp * sin(((2 pi * freq) * t) + phase), with 2 pi the double
//           6.283185307179586 and <cmath> sin;
//   step  = amp when on <= t and t < off, else 0.0;
//   pulse = amp when on <= t and t < off and fmod(t - on, period) < width,
//           else 0.0 (fmod is exact, so the train is defined to the bit);
//   u     = (sine + step) + pulse, an absent kind giving 0.0.
#pragma once

#include <cstdint>

// Waveforms, each array Npop entries. An amplitude left null: that kind is
// absent, and its other arrays are not read.
struct WaveformTable {
    const double* sineAmp = nullptr;      // mV
    const double* sineFreq = nullptr;     // kHz: cycles per ms
    const double* sinePhase = nullptr;    // rad, at t = 0
    const double* stepAmp = nullptr;      // mV
    const double* stepOn = nullptr;       // ms: the step is on from here
    const double* stepOff = nullptr;      // ms: ... to before here (inf: never off)
    const double* pulseAmp = nullptr;     // mV
    const double* pulseOn = nullptr;      // ms: the first pulse begins here
    const double* pulseOff = nullptr;     // ms: nothing from here on (inf: never)
    const double* pulseWidth = nullptr;   // ms: each pulse lasts this long
    const double* pulsePeriod = nullptr;  // ms, > 0: from one pulse's start to the next (inf: one pulse)
};

enum class StimulusKind { none, samples, waveforms };

struct StimulusTable {
    StimulusKind kind = StimulusKind::none;
    const double* samples = nullptr;  // kind samples: Npop x Nt, column-major
    WaveformTable waveforms;          // kind waveforms
};

// What the steps of a run need to feed a stimulus: the step's populations
// read muStep as their mu_vec, and each step fills it first.
struct StepInputs {
    const StimulusTable* stimulus = nullptr;  // null: none, mu_vec stays as given
    const double* mu = nullptr;               // the populations' own mu_vec
    double* muStep = nullptr;                 // Npop entries
    int32_t Npop = 0;
};

// The waveforms' u of population p at time t.
double waveformInput(const WaveformTable& waveforms, int32_t p, double t);

// muStep of every population in step i at time t into muStep (Npop entries),
// for a stimulus of kind samples or waveforms.
void stepInputs(const StimulusTable& stimulus, const double* mu, int32_t Npop, int32_t i, double t,
                double* muStep);

// muStep for step i at time t, when the run has a stimulus.
inline void feedStepInputs(const StepInputs& in, int32_t i, double t)
{
    if (in.stimulus != nullptr)
        stepInputs(*in.stimulus, in.mu, in.Npop, i, t, in.muStep);
}
