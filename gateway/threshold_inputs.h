// The inputs and options of the three analysis plug-ins (eif_rate,
// eif_response, eif_spectrum), described once: the ten EifCell scalars and
// the field each fills, the frequency vector, the one scalar after the cell,
// and each plug-in's option table. (Every plug-in <name> has its table as
// <name>_inputs::kInputs, of <name>_inputs::kInputCount entries.)
#pragma once

#include "input_table.h"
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

// The name-value options of the analyses after their positional inputs:
// 'Threads', k (1 .. 256, default 1), the number of threads the call may
// use; the results are the same bits for every k.
enum { OPT_ANALYSIS_THREADS = 0, OPT_ANALYSIS_COUNT };
inline constexpr OptionSpec kAnalysisOptions[OPT_ANALYSIS_COUNT] = {threadsOption(256.0)};

// Each analysis plug-in's tables, where the build and the tests look for them.
namespace eif_rate_inputs {
inline constexpr const InputSpec* kInputs = kCellInputs;
constexpr int kInputCount = kCellInputCount;
inline constexpr const OptionSpec* kOptions = kAnalysisOptions;
constexpr int kOptionCount = OPT_ANALYSIS_COUNT;
}  // namespace eif_rate_inputs
namespace eif_response_inputs {
inline constexpr const InputSpec* kInputs = kResponseInputs.specs;
constexpr int kInputCount = IN_FREQUENCY_GATEWAY_COUNT;
inline constexpr const OptionSpec* kOptions = kAnalysisOptions;
constexpr int kOptionCount = OPT_ANALYSIS_COUNT;
}  // namespace eif_response_inputs
namespace eif_spectrum_inputs {
inline constexpr const InputSpec* kInputs = kSpectrumInputs.specs;
constexpr int kInputCount = IN_FREQUENCY_GATEWAY_COUNT;
inline constexpr const OptionSpec* kOptions = kAnalysisOptions;
constexpr int kOptionCount = OPT_ANALYSIS_COUNT;
}  // namespace eif_spectrum_inputs
