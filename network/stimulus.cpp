// The input of each population in a step, from samples or waveforms.
#include "stimulus.h"

#include <cmath>

namespace {

// Each step, stepInputs fills muStep for every population from one of two sources, a column of the
// sample table or waveformInput evaluated at t, and withInput joins that value to mu.
constexpr double kTwoPi = 6.283185307179586;

inline double withInput(double mu, double u)
{
    return u == 0.0 ? mu : mu + u;
}

}  // namespace

double waveformInput(const WaveformTable& w, int32_t p, double t)
{
    double sine = 0.0, step = 0.0, pulse = 0.0;
    if (w.sineAmp != nullptr)
        sine = w.sineAmp[p] * std::sin(((kTwoPi * w.sineFreq[p]) * t) + w.sinePhase[p]);
    if (w.stepAmp != nullptr && w.stepOn[p] <= t && t < w.stepOff[p])
        step = w.stepAmp[p];
    // Testing pulseOn first keeps fmod's argument from going negative. With on 10, period 5 and
    // width 2, t = 16 leaves 1 and is on, while t = 18 leaves 3 and is off.
    if (w.pulseAmp != nullptr && w.pulseOn[p] <= t && t < w.pulseOff[p] &&
        std::fmod(t - w.pulseOn[p], w.pulsePeriod[p]) < w.pulseWidth[p])
        pulse = w.pulseAmp[p];
    return (sine + step) + pulse;
}

void stepInputs(const StimulusTable& stimulus, const double* mu, int32_t Npop, int32_t i, double t,
                double* muStep)
{
    if (stimulus.kind == StimulusKind::samples) {
        // Steps count from 1, so with Npop 3 step 2 starts at samples[3].
        const double* column = stimulus.samples + static_cast<int64_t>(Npop) * (static_cast<int64_t>(i) - 1);
        for (int32_t p = 0; p < Npop; ++p)
            muStep[p] = withInput(mu[p], column[p]);
        return;
    }
    for (int32_t p = 0; p < Npop; ++p)
        muStep[p] = withInput(mu[p], waveformInput(stimulus.waveforms, p, t));
}
