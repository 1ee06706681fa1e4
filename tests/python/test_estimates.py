"""Spectra estimated from spike records: worked values, and Octave's estimators on the same record."""

import numpy as np
import pytest

import eif


def test_single_spike_periodogram_is_one_over_the_window():
    # One spike in [0, 100): |exp(-2 pi i f t)|^2 / L = 1/100 at every f.
    est = eif.spike_spectrum([37.5, 0, 0], [4, 0, 0], [4], 0, 100, [0.01, 0.23, 1.7])
    assert est.K == 1
    assert np.allclose(est.S, 0.01, rtol=0, atol=1e-15)
    assert np.all(np.isnan(est.se))


def test_two_spikes_interfere_as_worked_by_hand():
    # Spikes at 10 and 35 ms of neuron 2: (2 + 2 cos(2 pi f 25)) / 50.
    f = np.array([0.01, 0.02, 0.04])
    est = eif.spike_spectrum([10, 35, 12], [2, 2, 3], [2], 0, 50, f)
    assert np.allclose(est.S, (2 + 2 * np.cos(2 * np.pi * f * 25)) / 50, rtol=1e-13, atol=1e-15)


def test_segments_and_neurons_are_averaged():
    # Neuron 0: one spike in each of the two segments; neuron 1: none.
    est = eif.spike_spectrum([5, 60], [0, 0], [0, 1], 0, 100, [0.02], nseg=2)
    assert est.K == 4
    assert np.allclose(est.S, 2 * (1 / 50) / 4, rtol=1e-14)
    assert np.allclose(est.se, np.std([1 / 50, 1 / 50, 0, 0], ddof=1) / 2, rtol=1e-12)


def test_population_spectrum_of_one_spike_per_population():
    # Population 0 (2 neurons) spikes at 20 ms, population 1 (1 neuron) at 30:
    # X0 = exp(-2 pi i f 20)/2, X1 = exp(-2 pi i f 30); S = 1000 X X^* / L.
    f_hz = np.array([10.0, 40.0])
    est = eif.population_spectra([20, 30], [1, 2], [0, 2, 3], 0, 100, f_hz)
    fk = f_hz / 1000
    X0, X1 = np.exp(-2j * np.pi * fk * 20) / 2, np.exp(-2j * np.pi * fk * 30)
    assert np.allclose(est.S[0, 0], 1000 * 0.25 / 100, rtol=1e-14)
    assert np.allclose(est.S[1, 1], 1000 / 100, rtol=1e-14)
    assert np.allclose(est.S[0, 1], 1000 * X0 * np.conj(X1) / 100, rtol=1e-13)


@pytest.mark.parametrize("call", [
    lambda: eif.spike_spectrum([1], [0], [0], 10, 10, [0.1]),
    lambda: eif.spike_spectrum([1], [0], [0], 0, 10, [0.1], nseg=1.5),
    lambda: eif.population_spectra([1], [0], [0], 0, 10, [10]),
    lambda: eif.population_spectra([1], [0], [0, 3, 2], 0, 10, [10]),
])
def test_bad_windows_and_boundaries_are_refused(call):
    with pytest.raises(eif.EifValueError) as caught:
        call()
    assert caught.value.identifier.endswith(":badInput")


def test_estimates_equal_octaves_on_the_same_record(octave):
    rng = np.random.default_rng(3)
    n = 4000
    times = np.sort(rng.uniform(0, 2000, n))
    ids = rng.integers(0, 50, n).astype(float)
    times[-7:] = 0  # unused record entries
    f_khz = np.arange(1, 40) * 0.005
    f_hz = np.arange(1, 30) * 10.0
    neurons = np.arange(3, 40, 2)
    # repr gives every bit of a double back in Octave.
    write = lambda x: "[" + " ".join(repr(float(v)) for v in x) + "]"
    got = octave.run(
        f"t = {write(times)}; i = {write(ids)};"
        f"[S, se, K] = eif_spike_spectrum(t, i, {write(neurons)}, 100, 1900, {write(f_khz)}, 9);"
        f"[P, pe, L] = eif_population_spectra(t, i, [0 20 35 50], 100, 1900, {write(f_hz)}, 6);",
        ["S", "se", "K", "P", "pe", "L"])
    mine = eif.spike_spectrum(times, ids, neurons, 100, 1900, f_khz, 9)
    assert mine.K == got["K"][0]
    assert np.allclose(mine.S, got["S"], rtol=1e-12, atol=0)
    assert np.allclose(mine.se, got["se"], rtol=1e-10, atol=0)
    pop = eif.population_spectra(times, ids, [0, 20, 35, 50], 100, 1900, f_hz, 6)
    assert pop.K == got["L"][0]
    assert np.allclose(pop.S.ravel(order="F"), got["P"], rtol=1e-12, atol=1e-15)
    assert np.allclose(pop.se.ravel(order="F"), got["pe"], rtol=1e-10, atol=1e-14)


def test_sine_response_of_spikes_at_every_peak_is_worked_by_hand():
    # 10 Hz, ten whole periods after 0: a spike at each peak of the cosine
    # (t = 100, ..., 1000 ms) gives c = 2*10/1000 per ms against a mean rate
    # of 10/1000 per ms, so r1 = 2; with the phase turned by pi/2 the
    # coefficient turns with it.
    t = np.arange(1, 11) * 100.0
    est = eif.sine_response(t, np.zeros(10), [0], [0.01], np.pi / 2, 0, 1000)
    assert np.allclose(est.r1, [2.0], rtol=1e-12) and np.allclose(est.r0, [10.0], rtol=1e-14)
    assert est.periods[0] == 10 and est.spikes[0] == 10 and est.neurons[0] == 1
    turned = eif.sine_response(t, np.zeros(10), [0], [0.01], np.pi, 0, 1000)
    assert np.allclose(turned.r1, [-2j], rtol=1e-12)


@pytest.mark.parametrize("call", [
    lambda: eif.sine_response([1], [0], [0, 0], [0.01], 0, 0, 1000),
    lambda: eif.sine_response([1], [0], [0], [0.0001], 0, 0, 1000),
    lambda: eif.sine_response([1], [0], [0], [0.01], [0, 1], 0, 1000),
    lambda: eif.sine_response([1], [0], [0], [0.01], 0, 10, 5),
])
def test_sine_response_refusals(call):
    with pytest.raises(eif.EifValueError) as caught:
        call()
    assert caught.value.identifier == "eif_sine_response:badInput"


def test_sine_response_equals_octaves_on_the_same_record(octave):
    rng = np.random.default_rng(8)
    times = np.sort(rng.uniform(0, 3000, 6000))
    ids = rng.integers(0, 40, 6000).astype(float)
    write = lambda x: "[" + " ".join(repr(float(v)) for v in x) + "]"  # every bit of each double
    f = [0.001, 0.01, 0.03]
    got = octave.run(f"[r1, se, r0] = eif_sine_response({write(times)}, {write(ids)}, "
                     f"{{0:19, 20:39, 5:2:35}}, {write(f)}, [pi/2 0 1], 200, 3000);", ["r1", "se", "r0"])
    mine = eif.sine_response(times, ids, [np.arange(20), np.arange(20, 40), np.arange(5, 36, 2)], f,
                             [np.pi / 2, 0, 1], 200, 3000)
    assert np.allclose(mine.r1, got["r1"], rtol=1e-12, atol=0)
    assert np.allclose(mine.se, got["se"], rtol=1e-10, atol=0)
    assert np.allclose(mine.r0, got["r0"], rtol=1e-13, atol=0)
