// Inputs and scratch shared by the three analysis gateways (eif_rate,
// eif_response, eif_spectrum): the description of their inputs (the ten
// EifCell scalars, the frequency vector), the grid, built once per call, and
// the one block of scratch each core call takes from the host and leaves to
// it (it reclaims it when the call returns).
#pragma once

#include <cstddef>
#include <cstdint>

#include "args.h"
#include "mex.h"
#include "options.h"
#include "threshold.h"

// The ten EifCell scalars, in the order the gateways take them.
constexpr int kCellInputCount = 10;
inline constexpr InputSpec kCellInputs[kCellInputCount] = {
    {"E0", Taking::scalar},     {"sigma", Taking::scalar}, {"tauref", Taking::scalar}, {"vre", Taking::scalar},
    {"VT", Taking::scalar},     {"vth", Taking::scalar},   {"DeltaT", Taking::scalar}, {"tau_m", Taking::scalar},
    {"vlb", Taking::scalar},    {"dV", Taking::scalar}};
// Where each goes.
inline constexpr double EifCell::*kCellFields[kCellInputCount] = {
    &EifCell::E0,     &EifCell::sigma, &EifCell::tauref, &EifCell::vre, &EifCell::VT,
    &EifCell::vth,    &EifCell::DeltaT, &EifCell::tau_m, &EifCell::vlb, &EifCell::dV};

// The inputs of eif_response and eif_spectrum: the frequency vector, the
// cell, and one more scalar (E1 or r0). The frequency vector's shape is
// checked after the last input has been taken.
enum { IN_FREQS = 0, IN_CELL, IN_LAST = IN_CELL + kCellInputCount, IN_FREQUENCY_GATEWAY_COUNT };
struct FrequencyGatewayInputs {
    InputSpec specs[IN_FREQUENCY_GATEWAY_COUNT];
};
constexpr FrequencyGatewayInputs frequencyGatewayInputs(const char* lastName)
{
    FrequencyGatewayInputs inputs{};
    inputs.specs[IN_FREQS] = {"freqs", Taking::doubles, SizeRule::either, kNoCountInput, 1,
                              "Frequency vector should be a Nx1 vector.", true};
    for (int i = 0; i < kCellInputCount; ++i)
        inputs.specs[IN_CELL + i] = kCellInputs[i];
    inputs.specs[IN_LAST] = {lastName, Taking::scalar};
    return inputs;
}
inline constexpr FrequencyGatewayInputs kResponseInputs = frequencyGatewayInputs("E1");
inline constexpr FrequencyGatewayInputs kSpectrumInputs = frequencyGatewayInputs("r0");

// Each analysis plug-in's table, where the build and the tests look for it.
namespace eif_rate_inputs {
inline constexpr const InputSpec* kInputs = kCellInputs;
constexpr int kInputCount = kCellInputCount;
}  // namespace eif_rate_inputs
namespace eif_response_inputs {
inline constexpr const InputSpec* kInputs = kResponseInputs.specs;
constexpr int kInputCount = IN_FREQUENCY_GATEWAY_COUNT;
}  // namespace eif_response_inputs
namespace eif_spectrum_inputs {
inline constexpr const InputSpec* kInputs = kSpectrumInputs.specs;
constexpr int kInputCount = IN_FREQUENCY_GATEWAY_COUNT;
}  // namespace eif_spectrum_inputs

// The cell from the ten inputs taken from position first on.
inline EifCell cellOf(const TakenInput* taken, int first)
{
    EifCell cell;
    for (int i = 0; i < kCellInputCount; ++i)
        cell.*kCellFields[i] = taken[first + i].scalar;
    return cell;
}

// The grid of the call, built once and handed to the core; a cell that has
// none ends the call.
inline ThresholdGrid gridOfCall(const char* plugin, const EifCell& cell)
{
    if (!gridExists(cell))
        failCall(plugin, Reason::badGrid,
                 "no valid threshold point: (vth - vlb)/dV must be above -1 and below 2147483647 "
                 "(vth = %.15g, vlb = %.15g, dV = %.15g)",
                 cell.vth, cell.vlb, cell.dV);
    return buildGrid(cell);
}

// Number of frequencies of a vector that passed its checks: the larger
// dimension, 0 for an empty row or column.
inline int32_t frequencyCount(const mxArray* freqs)
{
    if (mxIsEmpty(freqs))
        return 0;
    const int32_t cols = cols32(freqs);
    const int32_t rows = rows32(freqs);
    return cols > rows ? cols : rows;
}

// What the frequency gateways take: the walk of their table, then the grid.
// count: the number of frequencies.
struct FrequencyCall {
    const double* freqs = nullptr;
    int32_t count = 0;
    EifCell cell;
    double last = 0.0;  // E1 or r0
    ThresholdGrid grid;
    int32_t threads = 1;        // the 'Threads' option
    size_t scratchDoubles = 0;  // the core's scratch for the grid
};
inline FrequencyCall takeFrequencyCall(const char* plugin, const FrequencyGatewayInputs& inputs, int nrhs,
                                       const mxArray* const prhs[])
{
    TakenInput taken[IN_FREQUENCY_GATEWAY_COUNT];
    takeInputs(plugin, inputs.specs, IN_FREQUENCY_GATEWAY_COUNT, nrhs, prhs, taken);
    FrequencyCall call;
    call.freqs = taken[IN_FREQS].doubles;
    call.cell = cellOf(taken, IN_CELL);
    call.last = taken[IN_LAST].scalar;
    call.count = frequencyCount(prhs[IN_FREQS]);
    call.grid = gridOfCall(plugin, call.cell);
    return call;
}

// The name-value options of eif_response and eif_spectrum after their 12
// positional inputs: 'Threads', k (1 .. 256, default 1), the number of
// threads the call may use; the results are the same bits for every k.
inline int32_t frequencyThreads(const char* plugin, int nrhs, const mxArray* const prhs[])
{
    enum { OPT_THREADS = 0, OPT_COUNT };
    static const OptionSpec kOptions[OPT_COUNT] = {{"Threads", OptionKind::wholeNumber, 1.0, 256.0}};
    const OptionValues values = readOptions(plugin, nrhs, prhs, IN_FREQUENCY_GATEWAY_COUNT, kOptions, OPT_COUNT);
    return values.given[OPT_THREADS] ? static_cast<int32_t>(values.value[OPT_THREADS]) : 1;
}

// One block of the given number of doubles for the core to lay out its
// columns in; left to the host, which reclaims it when the call returns.
inline double* newScratch(size_t doubles)
{
    return mxGetPr(mxCreateDoubleMatrix(static_cast<mwSize>(doubles), 1, mxREAL));
}
