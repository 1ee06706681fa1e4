// Small networks for the core's tests: parameter tables built population by
// population, a synapse table built from target lists, caller-owned memory
// pre-filled with junk (the core must initialise what it uses), and an
// independent polar-method stream to predict the deviates of a script.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "network.h"
#include "scripted_uniform.h"

// Integers the polar method accepts as they come (every pair has W < 1):
// U1 ~ 0.3, U2 ~ 0.8, then U1 ~ -0.5, U2 ~ 0.1.
inline const std::vector<int32_t>& acceptingScript()
{
    static const std::vector<int32_t> values = {1395864371, 1932735283, 536870912, 1181116006};
    return values;
}

inline GaussianSource<ScriptedUniform> scriptedSource(const std::vector<int32_t>& values)
{
    GaussianSource<ScriptedUniform> source;
    source.uniform.values = values.data();
    source.uniform.length = static_cast<int32_t>(values.size());
    return source;
}

// Deviates handed out by a fresh source over a script whose every pair is
// accepted: each pair of integers gives two deviates.
inline int64_t deviatesDrawn(const GaussianSource<ScriptedUniform>& source)
{
    return source.uniform.draws - source.call;
}

// The standard deviates a script yields, worked out here without the core:
// each accepted pair (U1, U2) gives U1*mult, then U2*mult.
inline std::vector<double> referenceDeviates(const std::vector<int32_t>& script, size_t n)
{
    std::vector<double> out;
    size_t next = 0;
    auto uniform = [&]() {
        const double r = static_cast<double>(script[next % script.size()]);
        ++next;
        return (r / 2147483647.0) * 2 - 1.0;
    };
    while (out.size() < n) {
        const double u1 = uniform();
        const double u2 = uniform();
        const double w = u1 * u1 + u2 * u2;
        if (w >= 1.0 || w == 0.0)
            continue;
        const double mult = std::sqrt((std::log(w) * -2.0) / w);
        out.push_back(u1 * mult);
        out.push_back(u2 * mult);
    }
    out.resize(n);
    return out;
}

struct PopulationParams {
    double taurise = 2.0;
    double tau_m = 10.0;
    double EL = -65.0;
    double vth = -50.0;
    double vre = -65.0;
    double tauref = 2.0;
    double mu = 0.0;
    double sigma = 0.0;
    double DeltaT = 1.0;
    double VT = -55.0;
    int32_t tauDelay = 0;
};

// Spikes in every step: its potential sits at EL (no drift: the exponential
// underflows to 0) above its threshold, refractory or not.
inline PopulationParams everyStepSpiker()
{
    PopulationParams p;
    p.vth = -70.0;
    p.vre = -65.0;
    p.tauref = 0.0;
    p.VT = 1000.0;
    return p;
}

// With dt = 0.5: held at -65 by the start-of-run refractoriness up to
// t = 4.5, then every update lifts it to about -15, above vth = -60, so it
// crosses in every free step from step 10 on.
inline PopulationParams lateSpiker()
{
    PopulationParams p;
    p.tau_m = 1.0;
    p.vth = -60.0;
    p.vre = -65.0;
    p.tauref = 104.5;
    p.mu = 100.0;
    p.VT = -50.0;
    return p;
}

struct NetFixture {
    SimConfig config;
    std::vector<double> taurise, tau_m, EL, vth, vre, tauref, mu, sigma, DeltaT, VT;
    std::vector<int32_t> tauDelay;
    std::vector<int32_t> pinds = {0};
    std::vector<int32_t> wind, wpost;
    std::vector<double> wval;

    std::vector<double> V, lastSpike, Ie, Ii, rates, times, ids;
    std::vector<int32_t> pop, count, flags;
    SimWorkspace work;
    SimResult result;

    NetFixture()
    {
        config.T = 1000.0;
        config.Nt = 10;
        config.dt = 1.0;
        config.maxns = 1000;
    }

    void addPopulation(const PopulationParams& p, int32_t size)
    {
        taurise.push_back(p.taurise);
        tau_m.push_back(p.tau_m);
        EL.push_back(p.EL);
        vth.push_back(p.vth);
        vre.push_back(p.vre);
        tauref.push_back(p.tauref);
        mu.push_back(p.mu);
        sigma.push_back(p.sigma);
        DeltaT.push_back(p.DeltaT);
        VT.push_back(p.VT);
        tauDelay.push_back(p.tauDelay);
        pinds.push_back(pinds.back() + size);
        config.Npop = static_cast<int32_t>(taurise.size());
        config.Ntot = pinds.back();
        wind.assign(static_cast<size_t>(config.Ntot) + 1, 0);
    }

    // targets[m]: (post, weight) of neuron m, delivered in this order. Each
    // neuron's run of entries ends with one entry that is never delivered; it
    // would add a huge weight to neuron 0, so a stray delivery shows.
    void setSynapses(const std::vector<std::vector<std::pair<int32_t, double>>>& targets)
    {
        wind.clear();
        wpost.clear();
        wval.clear();
        for (const auto& list : targets) {
            wind.push_back(static_cast<int32_t>(wpost.size()));
            for (const auto& [post, weight] : list) {
                wpost.push_back(post);
                wval.push_back(weight);
            }
            wpost.push_back(0);
            wval.push_back(1e300);
        }
        wind.push_back(static_cast<int32_t>(wpost.size()));
    }

    PopulationTable table() const
    {
        PopulationTable t;
        t.taurise = taurise.data();
        t.tauriseCount = static_cast<int32_t>(taurise.size());
        t.tau_m = tau_m.data();
        t.EL = EL.data();
        t.vth = vth.data();
        t.vre = vre.data();
        t.tauref = tauref.data();
        t.mu_vec = mu.data();
        t.sigma_vec = sigma.data();
        t.DeltaT = DeltaT.data();
        t.VT = VT.data();
        t.tauDelay = tauDelay.data();
        t.pinds = pinds.data();
        return t;
    }

    SynapseTable synapses() const
    {
        SynapseTable s;
        s.wind = wind.data();
        s.wpost = wpost.data();
        s.wval = wval.data();
        return s;
    }

    // Memory as the plug-in would hand it over: uninitialised, here junk.
    void prepareMemory()
    {
        const size_t n = config.Ntot > 0 ? static_cast<size_t>(config.Ntot) : 0;
        const size_t cap = config.maxns > 0 ? static_cast<size_t>(config.maxns) : 0;
        const int32_t flagCount = networkFlagCount(config);
        V.assign(n, 123.0);
        lastSpike.assign(n, 123.0);
        Ie.assign(n, 123.0);
        Ii.assign(n, 123.0);
        pop.assign(n, 77);
        count.assign(n, 77);
        flags.assign(flagCount > 0 ? static_cast<size_t>(flagCount) : 0, 77);
        rates.assign(n, 123.0);
        times.assign(cap, 123.0);
        ids.assign(cap, 123.0);
        work.state = NetworkState{V.data(), lastSpike.data(), pop.data(),
                                  Ie.data(), Ii.data(), count.data()};
        work.flags = flags.data();
        result = SimResult{};
        result.rates = rates.data();
        result.record.times = times.data();
        result.record.ids = ids.data();
        result.record.ns = 77;
    }

    template <class Uniform>
    SimStatus run(GaussianSource<Uniform>& source)
    {
        prepareMemory();
        const PopulationTable populations = table();
        const SynapseTable syn = synapses();
        return simulateNetwork(config, populations, syn, source, work, result);
    }

    std::vector<double> recordedTimes() const
    {
        const int32_t n = result.record.ns < config.maxns ? result.record.ns : config.maxns;
        return std::vector<double>(times.begin(), times.begin() + n);
    }
};
