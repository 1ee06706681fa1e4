// The network of generate_network_golden.cpp as the core's tables, and
// caller-owned memory for a run of it, for the golden tests.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "network.h"

// The network of generate_network_golden.cpp, as the core's tables.
struct GoldenNetwork {
    // Each of these vectors has one entry per population, population 0 first; taurise is the
    // exception in role, as table() passes its length along separately.
    std::vector<double> taurise = {3.3, 5.9}, tau_m = {10.7, 7.9}, EL = {-65.3, -66.1},
                        vth = {-47.1, -45.3}, vre = {-63.7, -61.1}, tauref = {1.3, 0.9},
                        mu = {17.9, 15.3}, sigma = {4.3, 3.1}, DeltaT = {1.7, 1.3}, VT = {-51.9, -52.7};
    // pinds gives the first neuron of each population and then the total: neurons 0 to 4 form
    // population 0, neurons 5 to 7 population 1.
    std::vector<int32_t> tauDelay = {3, 1}, pinds = {0, 5, 8};
    // Each neuron's entries end with one that is never delivered.
    std::vector<int32_t> wind, wpost;
    std::vector<double> wval;
    SimConfig config;

    GoldenNetwork()
    {
        const std::vector<std::vector<std::pair<int32_t, double>>> targets = {
            {{5, 2.3}, {1, 1.1}, {6, 0.7}}, {{2, 1.9}}, {{3, 2.9}, {7, 1.3}}, {{0, 0.9}}, {{4, 3.1}, {5, 1.7}},
            {{0, -2.1}, {2, -3.7}}, {{1, -1.9}, {3, -2.3}, {7, -0.3}}, {{4, -2.7}},
        };
        for (const auto& list : targets) {
            // The start is taken before the neuron's entries go in: the lists with their closing
            // entries take 4, 2, 3, ... places, so wind begins 0, 4, 6, 9.
            wind.push_back(static_cast<int32_t>(wpost.size()));
            for (const auto& [post, weight] : list) {
                wpost.push_back(post);
                wval.push_back(weight);
            }
            // The weight is huge so that a delivery of this closing entry by mistake would show in
            // the results.
            wpost.push_back(0);
            wval.push_back(1e300);
        }
        // One index past the last neuron, so that wind[m + 1] bounds the entries of neuron 7 too;
        // it is 23 here.
        wind.push_back(static_cast<int32_t>(wpost.size()));
        config.T = 150.7;
        config.Nt = 2150;
        config.Tburn = 20.6;
        config.dt = 0.07;
        config.Npop = 2;
        config.Ntot = 8;
        config.maxDelay = 4;
        config.sigma_common = 1.9;
        config.maxns = 600;
    }

    // The table only points into this object's vectors: the object must outlive it, and a copied
    // network needs a table of its own.
    PopulationTable table() const
    {
        PopulationTable t;
        t.taurise = taurise.data();
        t.tauriseCount = 2;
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
};

// The arrays a run of the golden network writes, sized for its config.
struct GoldenRunMemory {
    std::vector<double> V, lastSpike, Ie, Ii, rates, times, ids, muStep;
    std::vector<int32_t> pop, count, flags;
    SimWorkspace work;
    SimResult result;
    SynapseTable synapses;

    // Keeps pointers into net's synapse vectors, so net must outlive this object and cannot be a
    // temporary. Copying this object would leave the copy's tables pointing at the original's
    // arrays.
    explicit GoldenRunMemory(const GoldenNetwork& net)
    {
        const size_t n = static_cast<size_t>(net.config.Ntot), cap = static_cast<size_t>(net.config.maxns);
        for (std::vector<double>* a : {&V, &lastSpike, &Ie, &Ii, &rates})
            a->assign(n, 0.0);
        times.assign(cap, 0.0);
        ids.assign(cap, 0.0);
        muStep.assign(static_cast<size_t>(net.config.Npop), 0.0);
        pop.assign(n, 0);
        count.assign(n, 0);
        // Sized from the config as it stands now, so settings must be final before construction.
        flags.assign(static_cast<size_t>(networkFlagCount(net.config)), 0);
        work.state = NetworkState{V.data(), lastSpike.data(), pop.data(), Ie.data(), Ii.data(), count.data()};
        work.flags = flags.data();
        work.muStep = muStep.data();
        result.rates = rates.data();
        result.record.times = times.data();
        result.record.ids = ids.data();
        synapses.wind = net.wind.data();
        synapses.wpost = net.wpost.data();
        synapses.wval = net.wval.data();
    }
};
