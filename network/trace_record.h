// Recorded traces: the membrane potential (and on request both currents) of
// chosen neurons at every so many steps.
//
// Sample j (from 0) is taken in step i = (j + 1) * every, at its time
// t = (double)i * dt: V as the step leaves it (after its spike pass, so a
// neuron that crossed shows its reset), Ie and Ii as the step's update used
// them (after their decay; the spikes delivered in the step reach them in the
// next step, as the currents' own definition has it). Samples of steps a
// run does not reach (the spike record filled first) stay NaN; their times
// are filled all the same.
#pragma once

#include <cstdint>

struct NetworkState;

struct TraceRecord {
    const int32_t* neurons = nullptr;  // count 0-based ids, each in 0 .. Ntot-1; repeats allowed
    int32_t count = 0;
    int32_t every = 0;                 // steps between samples; 0: no record
    int32_t samples = 0;               // traceSamples(Nt, every)
    double* times = nullptr;           // samples entries (ms)
    double* V = nullptr;               // count x samples, column-major (mV)
    double* Ie = nullptr;              // the same, or null: no currents recorded
    double* Ii = nullptr;
};

// Samples of a run of Nt steps: Nt / every, none for every <= 0 or Nt <= 0.
int32_t traceSamples(int32_t Nt, int32_t every);

inline bool recordsTraces(const TraceRecord& r)
{
    return r.every > 0 && r.samples > 0 && r.count > 0;
}

// Times of every sample; NaN in every value.
void clearTraces(const TraceRecord& record, double dt);

// The currents of step i, when it is a sample's.
void noteTraceCurrentsOfStep(const TraceRecord& record, const NetworkState& state, int32_t i);
inline void noteTraceCurrents(const TraceRecord& record, const NetworkState& state, int32_t i)
{
    if (record.every > 0)
        noteTraceCurrentsOfStep(record, state, i);
}

// The potentials as step i leaves them, when it is a sample's.
void noteTraceVoltagesOfStep(const TraceRecord& record, const NetworkState& state, int32_t i);
inline void noteTraceVoltages(const TraceRecord& record, const NetworkState& state, int32_t i)
{
    if (record.every > 0)
        noteTraceVoltagesOfStep(record, state, i);
}
