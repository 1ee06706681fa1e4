// The check of a run's inputs against what the simulator needs to stay inside its arrays.
#include "contract.h"

namespace {

int64_t extentOf(const NetworkExtents& extents, NetworkArray array)
{
    return extents.elements[static_cast<int>(array)];
}

ContractBreach breachOf(Breach breach, int64_t value)
{
    ContractBreach b;
    b.breach = breach;
    b.value = value;
    return b;
}

ContractBreach tooFew(NetworkArray array, int64_t held, int64_t limit)
{
    ContractBreach b = breachOf(Breach::tooFewElements, held);
    b.array = array;
    b.limit = limit;
    return b;
}

}  // namespace

NetworkExtents unknownExtents()
{
    NetworkExtents extents;
    // The largest int64 passes each "fewer than" test below, so an array of unknown length is
    // never reported as too short.
    for (int64_t& e : extents.elements)
        e = kUnknownExtent;
    return extents;
}

// An entry counts only if both arrays hold it, so the shorter one decides: 10 targets with 8
// weights give 8. With both unknown the result is kUnknownExtent, which no range can exceed.
int64_t synapseEntries(const NetworkExtents& extents)
{
    const int64_t wpost = extentOf(extents, NetworkArray::wpost);
    const int64_t wval = extentOf(extents, NetworkArray::wval);
    return wpost < wval ? wpost : wval;
}

// Returns at the first breach, and the order matters: the counts and element totals are settled
// before the loops below read tauDelay, wind and wpost by index.
ContractBreach findContractBreach(const SimConfig& config, const PopulationTable& populations,
                                  const SynapseTable& synapses, const NetworkExtents& extents)
{
    // Widened to 64 bits so that Npop + 1 and Ntot + 1 cannot overflow at INT32_MAX.
    const int64_t Npop = config.Npop;
    const int64_t Ntot = config.Ntot;
    if (Npop < 0)
        return breachOf(Breach::negativeNpop, Npop);
    if (Ntot < 0)
        return breachOf(Breach::negativeNtot, Ntot);

    // Every population array up to tauDelay holds Npop entries.
    for (int a = 0; a <= static_cast<int>(NetworkArray::tauDelay); ++a) {
        // Relies on the enum's order: the per-population arrays come first, from taurise to
        // tauDelay, without gaps.
        const NetworkArray array = static_cast<NetworkArray>(a);
        if (extentOf(extents, array) < Npop)
            return tooFew(array, extentOf(extents, array), Npop);
    }
    if (extentOf(extents, NetworkArray::wind) < Ntot + 1)
        return tooFew(NetworkArray::wind, extentOf(extents, NetworkArray::wind), Ntot + 1);
    if (extentOf(extents, NetworkArray::pinds) < Npop + 1)
        return tooFew(NetworkArray::pinds, extentOf(extents, NetworkArray::pinds), Npop + 1);
    // Matters when Npop is 0, since the loop above then accepts an empty taurise.
    if (Ntot > 0 && extentOf(extents, NetworkArray::taurise) < 1)
        return breachOf(Breach::noTauriseEntry, 0);

    if (config.maxDelay < 0 || config.maxDelay == INT32_MAX)
        return breachOf(Breach::maxDelayOutOfRange, config.maxDelay);
    // Computed in 64 bits: maxDelay = 99999 with Ntot = 30000 gives 3000000000, which is above
    // INT32_MAX and is refused rather than wrapping.
    const int64_t ring = (static_cast<int64_t>(config.maxDelay) + 1) * Ntot;
    if (ring > INT32_MAX)
        return breachOf(Breach::ringTooLarge, ring);
    if (config.maxns < 0)
        return breachOf(Breach::negativeMaxns, config.maxns);

    for (int32_t p = 0; p < config.Npop; ++p)
        if (populations.tauDelay[p] < 0) {
            ContractBreach b = breachOf(Breach::negativeDelay, populations.tauDelay[p]);
            b.array = NetworkArray::tauDelay;
            b.index = p;
            return b;
        }

    // A spike of neuron m goes out through entries wind[m] .. wind[m+1]-2.
    const int64_t entries = synapseEntries(extents);
    for (int32_t m = 0; m < config.Ntot; ++m) {
        const int64_t first = synapses.wind[m];
        // With wind[m] = 4 and wind[m+1] = 8, end is 7 and entries 4, 5 and 6 are delivered.
        const int64_t end = static_cast<int64_t>(synapses.wind[m + 1]) - 1;  // one past the last delivered
        // A neuron that delivers nothing passes whatever its offsets are, even negative ones.
        if (first >= end)
            continue;
        if (first < 0 || end > entries) {
            ContractBreach b = breachOf(Breach::synapsesOutsideTable, 0);
            b.array = NetworkArray::wind;
            b.index = m;
            b.first = first;
            b.last = end - 1;
            b.limit = entries;
            return b;
        }
        // The range now lies within the known extents, so wpost[k] can be read; entries in no
        // neuron's range go unchecked.
        for (int64_t k = first; k < end; ++k)
            if (synapses.wpost[k] < 0 || synapses.wpost[k] >= config.Ntot) {
                ContractBreach b = breachOf(Breach::targetOutsideNeurons, synapses.wpost[k]);
                b.array = NetworkArray::wpost;
                b.index = k;
                b.neuron = m;
                return b;
            }
    }
    return ContractBreach{};
}
