/*
 * Reads a run's settings and tables and appends a finding for each value that breaks its field's
 * rule. Small helpers test scalars and arrays, and the one exported function applies them field by
 * field. A finding holds the field, the index (-1 for a scalar), the value and the reason, plus
 * the derived number where a step count or window is at fault. Finiteness is tested before sign or
 * range, so a NaN or infinity gets that reason alone.
 */
#include "suspect_inputs.h"

#include <cmath>

#include "int32_arith.h"

namespace {

// The bounds are open because truncation drops the fraction: -2147483648.9 becomes -2147483648 and
// fits, while 2147483648.0 is one too large. A NaN fails both comparisons, so it does not fit.
bool fitsInt32(double x)
{
    return x > -2147483649.0 && x < 2147483648.0;
}

void checkFiniteScalar(SuspectList& found, int field, double x)
{
    if (!std::isfinite(x))
        noteSuspect(found, field, -1, x, SuspectReason::notFinite);
}

// A time (ms) that only its truncation to 32 bits enters.
void checkTruncatedTime(SuspectList& found, int field, double x)
{
    if (!std::isfinite(x))
        noteSuspect(found, field, -1, x, SuspectReason::notFinite);
    else if (!fitsInt32(x))
        noteSuspect(found, field, -1, x, SuspectReason::beyond32Bits);
}

void checkFinite(SuspectList& found, int field, const double* values, int32_t count)
{
    for (int32_t p = 0; p < count; ++p)
        if (!std::isfinite(values[p]))
            noteSuspect(found, field, p, values[p], SuspectReason::notFinite);
}

void checkPositive(SuspectList& found, int field, const double* values, int32_t count)
{
    for (int32_t p = 0; p < count; ++p) {
        const double x = values[p];
        if (!std::isfinite(x))
            noteSuspect(found, field, p, x, SuspectReason::notFinite);
        else if (!(x > 0.0))
            noteSuspect(found, field, p, x, SuspectReason::notPositive);
    }
}

// Zero passes here, unlike in checkPositive.
void checkNotNegative(SuspectList& found, int field, const double* values, int32_t count)
{
    for (int32_t p = 0; p < count; ++p) {
        const double x = values[p];
        if (!std::isfinite(x))
            noteSuspect(found, field, p, x, SuspectReason::notFinite);
        else if (x < 0.0)
            noteSuspect(found, field, p, x, SuspectReason::negative);
    }
}

// The entries of taurise a run reads: one per population (each divides the
// weights of its population's synapses), and the first two, which decay Ie
// and Ii, whatever Npop is.
int32_t tauriseEntriesRead(const SimConfig& config, const PopulationTable& populations)
{
    // With three entries and Npop 1, two are read; with one entry and Npop 1, just that one. The
    // cap at tauriseCount keeps the check inside the table.
    const int32_t decays = populations.tauriseCount < 2 ? populations.tauriseCount : 2;
    const int32_t read = config.Npop > decays ? config.Npop : decays;
    return read < populations.tauriseCount ? read : populations.tauriseCount;
}

void checkDeliveredWeights(SuspectList& found, const SimConfig& config, const SynapseTable& synapses)
{
    for (int32_t m = 0; m < config.Ntot; ++m) {
        // The last entry of each range is left out: wind[m] = 0 and wind[m + 1] = 5 check entries
        // 0 to 3. A range of one entry or none checks nothing.
        const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;
        for (int64_t k = synapses.wind[m]; k < end; ++k)
            if (!std::isfinite(synapses.wval[k]))
                noteSuspect(found, NET_WVAL, k, synapses.wval[k], SuspectReason::notFinite);
    }
}

}  // namespace

// No finding stops the later checks, so one call can append several.
void findSuspectNetworkInputs(const SimConfig& config, double NtGiven, const PopulationTable& populations,
                              const SynapseTable& synapses, SuspectList& found)
{
    checkTruncatedTime(found, NET_T, config.T);
    // Finiteness can only be seen in the value as given, since config.Nt is an integer; the step
    // count is judged on config.Nt.
    if (!std::isfinite(NtGiven))
        noteSuspect(found, NET_NT, -1, NtGiven, SuspectReason::notFinite);
    else if (config.Nt <= 0)
        noteSuspect(found, NET_NT, -1, NtGiven, SuspectReason::noSteps, config.Nt);
    checkTruncatedTime(found, NET_TBURN, config.Tburn);
    // False for a NaN or an infinity too, so only values that truncation can represent go on; the
    // others were reported above. T = 1000.9 and Tburn = 1000.2 both truncate to 1000: the window
    // is 0 and is reported although T is larger.
    if (fitsInt32(config.T) && fitsInt32(config.Tburn)) {
        // The window the rates divide by, formed as the rates form it.
        const int32_t window = wrapSub32(truncateToInt32(config.T), truncateToInt32(config.Tburn));
        if (window <= 0)
            noteSuspect(found, NET_T, -1, config.T, SuspectReason::emptyWindow, window);
    }
    if (!std::isfinite(config.dt))
        noteSuspect(found, NET_DT, -1, config.dt, SuspectReason::notFinite);
    else if (!(config.dt > 0.0))
        noteSuspect(found, NET_DT, -1, config.dt, SuspectReason::notPositive);

    const int32_t Npop = config.Npop;
    checkPositive(found, NET_TAURISE, populations.taurise, tauriseEntriesRead(config, populations));
    checkPositive(found, NET_TAU_M, populations.tau_m, Npop);
    checkFinite(found, NET_EL, populations.EL, Npop);
    checkFinite(found, NET_VTH, populations.vth, Npop);
    checkFinite(found, NET_VRE, populations.vre, Npop);
    checkNotNegative(found, NET_TAUREF, populations.tauref, Npop);
    checkDeliveredWeights(found, config, synapses);
    checkFinite(found, NET_MU_VEC, populations.mu_vec, Npop);
    checkFinite(found, NET_SIGMA_VEC, populations.sigma_vec, Npop);
    checkPositive(found, NET_DELTAT, populations.DeltaT, Npop);
    checkFinite(found, NET_VT, populations.VT, Npop);
    checkFiniteScalar(found, NET_SIGMA_COMMON, config.sigma_common);
}
