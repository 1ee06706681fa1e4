// The options 'Input' and 'Record' of eif_network: their values read and
// checked into the run's stimulus (stimulus.h) and the traces to take
// (trace_record.h), with what they add to the call's memory.
//
// 'Input', U: a real double matrix of Npop rows and Nt columns, the mV
// added to each population's mu_vec in each step; or a struct whose fields
// each hold one value (for every population) or Npop values:
//   sine_amp (mV), sine_freq (kHz), sine_phase (rad, default 0);
//   step_amp (mV), step_on (ms, default 0), step_off (ms, default Inf);
//   pulse_amp (mV), pulse_width (ms), pulse_period (ms, > 0, Inf: one
//   pulse), pulse_on (ms, default 0), pulse_off (ms, default Inf).
// A kind is there when its amplitude is; sine_freq, pulse_width and
// pulse_period must then be given too, and no other field of an absent kind.
//
// 'Record', R: a struct with fields neurons (0-based ids, each in
// 0 .. Ntot-1), every (steps between samples, a whole number >= 1,
// default 1) and currents (true: Ie and Ii too; default false); or the
// vector of ids alone.
//
// Refusals (identifier after "eif_network:"):
//   badInputOption   'Input' of the wrong kind: neither a real full double
//                    matrix nor a struct of one element, an unknown field,
//                    a field that is no real full double array, or a kind
//                    given in part;
//   badInputSize     U not Npop x Nt, or a field of neither 1 nor Npop values;
//   badInputValue    NaN or Inf in U, or a waveform value out of its range;
//   badRecord        'Record' of the wrong kind;
//   badRecordNeuron  an id that is not a whole number in 0 .. Ntot-1;
//   badRecordEvery   every not a whole number in 1 .. 2^31-1.
#pragma once

#include <cstdint>

#include "argument.h"
#include "call_checks.h"
#include "network.h"

// An option's value as the call passed it, and its position among the inputs.
struct OptionArgument {
    const Argument* value = nullptr;  // null: not given
    int position = 0;
};

// The traces the call asks for; none when every is 0.
struct TraceRequest {
    const int32_t* neurons = nullptr;  // count ids, in a block of StimulusMemory
    int32_t count = 0;
    int32_t every = 0;
    bool currents = false;
    int32_t samples = 0;               // traceSamples(Nt, every)
};

// The blocks the options' tables take from the host (hostAllocate), given
// back once the run is over.
struct StimulusMemory {
    static constexpr int capacity = 12;  // a table per waveform field, and the ids
    void* blocks[capacity] = {};
    int count = 0;
};
void giveBackStimulusMemory(const StimulusMemory& memory);

// The stimulus of 'Input'; kind none when it is not given. Scalars spread
// to every population and defaults go into blocks noted in `memory`.
StimulusTable readInputOption(const OptionArgument& input, const SimConfig& config, StimulusMemory& memory);

TraceRequest readRecordOption(const OptionArgument& record, const SimConfig& config, StimulusMemory& memory);

// The traces' outputs (times, V and the currents, as often as the host holds
// them), the ids' copy, and the stimulus's per-population tables.
void addStimulusMemory(MemoryPlan& plan, const StimulusTable& stimulus, const TraceRequest& traces,
                       const SimConfig& config);

// The record the core fills for the request, into the outputs the host made:
// times (samples), V and, with currents, Ie and Ii (count x samples each).
TraceRecord traceRecordOf(const TraceRequest& request, double* times, double* V, double* Ie, double* Ii);
