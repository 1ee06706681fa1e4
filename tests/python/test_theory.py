"""The network description, its mean field and spectra: worked values, refusals, and Octave's helpers on shared cases.

The mean-field iteration and the spectra are ported from the Octave helpers
rather than moved into a core: both are a few dozen lines of array algebra
over the analyses, which are the cores both hosts share. This test holds the
two ports to the same numbers."""

import numpy as np
import pytest

import eif

EI = dict(N=[1600, 400], tau_m=10, EL=-65, vth=-30, vre=-65, tauref=2, DeltaT=2, VT=-50, mu=[13, 12], sigma=22,
          taurise=[1, 2], p0=0.05, J=[[1.5, -4], [3, -4]])
# Shared cases: each as a Python dict and as the Octave struct that says the same.
CASES = {
    "ei": (EI, "struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, "
               "'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 22, 'taurise', [1 2], 'p0', 0.05, "
               "'J', [1.5 -4; 3 -4])"),
    "delayed": (dict(EI, delay=[1, 0.5], sigma_common=3, dt=0.1),
                "struct('N', [1600 400], 'tau_m', 10, 'EL', -65, 'vth', -30, 'vre', -65, 'tauref', 2, "
                "'DeltaT', 2, 'VT', -50, 'mu', [13 12], 'sigma', 22, 'taurise', [1 2], 'p0', 0.05, "
                "'J', [1.5 -4; 3 -4], 'delay', [1 0.5], 'sigma_common', 3, 'dt', 0.1)"),
    "one": (dict(N=500, tau_m=20, EL=-70, vth=-30, vre=-60, tauref=1, DeltaT=1.5, VT=-52, mu=18, sigma=15,
                 taurise=3, p0=0.1, J=0.5, dV=0.02),
            "struct('N', 500, 'tau_m', 20, 'EL', -70, 'vth', -30, 'vre', -60, 'tauref', 1, 'DeltaT', 1.5, "
            "'VT', -52, 'mu', 18, 'sigma', 15, 'taurise', 3, 'p0', 0.1, 'J', 0.5, 'dV', 0.02)"),
}
FREQS = [5, 20, 75, 200]


def test_derived_quantities_of_the_helps_example():
    net, d = eif.check_network(EI)
    assert d.Npop == 2 and d.Ntot == 2000
    assert np.array_equal(d.pinds, [0, 1600, 2000])
    assert np.allclose(d.K, [[79.95, 20], [80, 19.95]], rtol=1e-14)
    # w = J (tau_d - dt)/taurise, tau_d = [1, 2], dt = 0.05.
    assert np.allclose(d.w, [[1.5 * 0.95, -4 * 1.95 / 2], [3 * 0.95, -4 * 1.95 / 2]], rtol=1e-14)
    assert np.allclose(net["dV"], 0.01, rtol=1e-14) and net["dt"] == 0.05 and np.all(net["vlb"] == -100)


@pytest.mark.parametrize("change, identifier", [
    (dict(Tau_m=10), "eif_check_network:unknownField"),
    (dict(J=None), "eif_check_network:missingField"),
    (dict(tau_m=[10, 10, 10]), "eif_check_network:badSize"),
    (dict(p0=[[0.1, 0.1]]), "eif_check_network:badSize"),
    (dict(tau_m=-1), "eif_check_network:badValue"),
    (dict(vre=-20), "eif_check_network:badValue"),
    (dict(taurise=[0.01, 2]), "eif_check_network:badValue"),
    (dict(delay=0.07), "eif_check_network:badValue"),
    (dict(sigma=np.nan), "eif_check_network:badValue"),
    (dict(dV=0.03), "eif_check_network:resetOffGrid"),
])
def test_description_refusals(change, identifier):
    net = {k: v for k, v in dict(EI, **change).items() if v is not None}
    with pytest.raises(eif.EifValueError) as caught:
        eif.check_network(net)
    assert caught.value.identifier == identifier


def test_a_description_must_be_a_mapping():
    with pytest.raises(eif.EifTypeError) as caught:
        eif.check_network([1, 2])
    assert caught.value.identifier == "eif_check_network:notStruct"


def test_uncoupled_mean_field_is_eif_rate_of_the_free_neuron():
    net = dict(EI, J=0)
    mf = eif.mean_field(net)
    sigma = 22 / np.sqrt(20)
    assert mf.iterations == 1 and mf.stable
    assert mf.rate[0] == eif.rate(-52, sigma, 2, -65, -50, -30, 2, 10, -100, 0.01)
    assert mf.rate[1] == eif.rate(-53, sigma, 2, -65, -50, -30, 2, 10, -100, 0.01)


@pytest.mark.filterwarnings("ignore::eif.SuspectInputWarning")
def test_mean_field_without_noise_is_refused():
    with pytest.raises(eif.EifValueError) as caught:
        eif.mean_field(dict(EI, sigma=[22, 0], J=0))
    assert caught.value.identifier == "eif_mean_field:noNoise"
    with pytest.raises(eif.EifValueError) as caught:
        eif.mean_field(EI, start=[1, -2])
    assert caught.value.identifier == "eif_mean_field:badStart"


def test_mean_field_and_spectra_equal_octaves(octave):
    code = []
    names = []
    for key, (_, struct) in CASES.items():
        code.append(f"[r_{key}, e_{key}, s_{key}, i_{key}] = eif_mean_field({struct}); "
                    f"sl_{key} = i_{key}.slope; it_{key} = i_{key}.iterations;"
                    f"[S_{key}, C_{key}, rho_{key}, th_{key}] = eif_network_spectra({struct}, {FREQS});"
                    f"A_{key} = th_{key}.response; d_{key} = th_{key}.detIM;")
        names += [f"{p}_{key}" for p in ("r", "e", "s", "sl", "it", "S", "C", "rho", "A", "d")]
    got = octave.run("\n".join(code), names)
    for key, (net, _) in CASES.items():
        mf = eif.mean_field(net)
        assert mf.iterations == got[f"it_{key}"][0]
        for mine, theirs in ((mf.r, "r"), (mf.E0, "e"), (mf.sigma_a, "s"), (mf.slope, "sl")):
            assert np.allclose(mine.ravel(order="F"), got[f"{theirs}_{key}"], rtol=1e-12, atol=0), (key, theirs)
        th = eif.network_spectra(net, FREQS)
        for mine, theirs in ((th.S, "S"), (th.C, "C"), (th.rho, "rho"), (th.response, "A"), (th.detIM, "d")):
            assert np.allclose(mine.ravel(order="F"), got[f"{theirs}_{key}"], rtol=1e-12, atol=0), (key, theirs)


def test_simulation_of_a_description_equals_octaves(octave):
    net, struct = CASES["delayed"]
    # With a seed both the table and the noise come from the seed's streams.
    got = octave.run(f"[rates, times, ids, built] = eif_simulate({struct}, 300, 'Tburn', 50, 'Seed', 4);"
                     "wind = built.synapses.wind;", ["rates", "times", "ids", "wind"])
    sim = eif.simulate(net, 300, Tburn=50, seed=4)
    assert np.array_equal(sim.built.synapses.wind, got["wind"])
    assert np.array_equal(sim.rates, got["rates"])
    assert np.array_equal(sim.times, got["times"]) and np.array_equal(sim.ids, got["ids"])
    again = eif.network(**sim.built.inputs, seed=4)
    assert np.array_equal(again.rates, sim.rates)


@pytest.mark.parametrize("call, identifier", [
    (lambda: eif.simulate(EI, 10.01), "eif_simulate:badTime"),
    (lambda: eif.simulate(EI, -1), "eif_simulate:badTime"),
    (lambda: eif.simulate(EI, 10, maxns=2.5), "eif_simulate:badOption"),
    (lambda: eif.simulate(EI, 10, synapses=dict(wind=[0])), "eif_simulate:badOption"),
])
def test_simulate_refusals(call, identifier):
    with pytest.raises(eif.EifValueError) as caught:
        call()
    assert caught.value.identifier == identifier
