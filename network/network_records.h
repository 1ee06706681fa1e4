// The records of the network simulator core: a run's settings, the
// populations and synapses it reads, the state, delay ring and spike record
// it writes, and how far a run taken in pieces has come.
//
// Plain records over flat arrays. The caller owns every array (the plug-in
// takes them from the host's allocator, tests from std::vector); the core
// never touches the host. Units: times in ms, voltages in mV, rates in
// spikes/s.
#pragma once

#include <csignal>
#include <cstdint>

#include "stimulus.h"
#include "trace_record.h"

// Scalar settings of one run (read-only).
struct SimConfig {
    double T = 0.0;             // total time (ms); only (int)T is used, in the rates
    int32_t Nt = 0;             // number of time steps
    double Tburn = 0.0;         // burn-in (ms); spikes after (int)Tburn count
    double dt = 0.0;            // time step (ms)
    int32_t Npop = 0;           // number of populations
    int32_t Ntot = 0;           // number of neurons
    int32_t maxDelay = 0;       // largest delay (steps); the ring has maxDelay+1 slots
    double sigma_common = 0.0;  // amplitude of the common noise
    int32_t maxns = 0;          // capacity of the spike record
    // A flag the host raises (makes positive) asynchronously when the user
    // interrupts (Ctrl-C); read once per step. None: the run always goes to
    // its end.
    const volatile std::sig_atomic_t* stopRequest = nullptr;
    // Threads a run may use, the calling one included; the results are the
    // same bits for every count.
    int32_t threads = 1;
};

// Per-population parameters (read-only), each array of Npop entries unless said.
struct PopulationTable {
    const double* taurise = nullptr;  // synaptic time constants (ms); [0] decays Ie, [1] decays Ii
    int32_t tauriseCount = 0;         // entries in taurise; with 1 entry Ii has no source and stays 0
    const double* tau_m = nullptr;    // membrane time constant (ms); [0] also scales the common noise
    const double* EL = nullptr;       // leak reversal (mV)
    const double* vth = nullptr;      // spike threshold (mV)
    const double* vre = nullptr;      // reset (mV)
    const double* tauref = nullptr;   // refractory period (ms)
    const double* mu_vec = nullptr;   // constant input (mV)
    const double* sigma_vec = nullptr;  // private noise amplitude
    const double* DeltaT = nullptr;   // EIF slope factor (mV)
    const double* VT = nullptr;       // EIF soft threshold (mV)
    const int32_t* tauDelay = nullptr;  // transmission delay (steps)
    const int32_t* pinds = nullptr;   // Npop+1 boundaries; pinds[0] is never read
    StimulusTable stimulus;           // input added to mu_vec step by step (stimulus.h); none by default
};

// Synapses grouped by presynaptic neuron (read-only). A spike of neuron m is
// delivered through entries wind[m] .. wind[m+1]-2; entry wind[m+1]-1 never is.
struct SynapseTable {
    const int32_t* wind = nullptr;   // Ntot+1 entries
    const int32_t* wpost = nullptr;  // 0-based target of each entry
    const double* wval = nullptr;    // weight of each entry
};

// Per-neuron state, Ntot entries each, caller-owned memory.
struct NetworkState {
    double* V = nullptr;          // membrane potential (mV)
    double* lastSpike = nullptr;  // time of the last delivered spike (ms)
    int32_t* pop = nullptr;       // population of the neuron
    double* Ie = nullptr;         // current from population 0
    double* Ii = nullptr;         // current from all other populations
    int32_t* count = nullptr;     // spikes counted toward the rate
};

// Pending deliveries: flags[flagIndex(s, m, Ntot)] is 1 when a spike of m
// falls due at slot s.
struct DelayRing {
    int32_t L = 1;              // slots per neuron: maxDelay + 1
    int32_t* flags = nullptr;   // L*Ntot entries, caller-owned memory
    int32_t slot = 0;           // current slot
};

// The flags are slot-major: the flags of all neurons at one slot lie
// together, so the spike pass reads the current slot's in one sweep instead
// of one cache line per neuron. (Nothing outside the core sees the layout.)
inline int64_t flagIndex(int32_t slot, int32_t m, int32_t Ntot)
{
    return static_cast<int64_t>(slot) * Ntot + m;
}

// Delivered spikes in delivery order; at most maxns are written.
struct SpikeRecord {
    double* times = nullptr;  // maxns entries, delivery time (ms)
    double* ids = nullptr;    // maxns entries, 0-based neuron index as a double
    int32_t ns = 0;           // spikes delivered so far
};

// What a run hands back; the arrays are the caller's.
struct SimResult {
    double* rates = nullptr;  // Ntot entries (spikes/s)
    SpikeRecord record;
    bool capacityReached = false;
    TraceRecord traces;  // the neurons to trace and where (trace_record.h); none by default
};

// Memory a run works in, provided by the caller (see networkFlagCount).
struct SimWorkspace {
    NetworkState state;  // six arrays of Ntot entries
    int32_t* flags = nullptr;  // networkFlagCount(config) entries
    double* muStep = nullptr;  // Npop entries when the populations have a stimulus, else unused
};

// interrupted: the stop request was raised; the run ended in its set-up or
// before the step it was seen in, and its outputs mean nothing.
enum class SimStatus { ok, vtInitFailed, interrupted };

// How far a run taken in pieces has come (network.h).
struct SimRun {
    DelayRing ring;
    int32_t stepsDone = 0;  // steps 1 .. stepsDone have run
    bool over = false;      // no step left: Nt have run, the record is full, or none was due
};
