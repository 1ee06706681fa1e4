"""The analyses from Python: worked shapes of array inputs, each element with the bits of its call of scalars."""

import numpy as np
import pytest

import eif

CELL = (-53.0, 4.0, 2.0, -65.0, -50.0, -30.0, 2.0, 10.0, -100.0, 0.01)


def test_a_rate_of_scalars_is_a_float_and_of_arrays_an_array_of_the_scalar_bits():
    r0 = eif.rate(*CELL)
    assert isinstance(r0, float) and abs(1000 * r0 - 15.41) < 0.01  # the README's worked value
    E0 = np.array([-55.0, -53.0, -50.0])
    sigma = np.array([[3.0], [4.0]])
    grid = eif.rate(E0, sigma, *CELL[2:], threads=2)
    assert grid.shape == (2, 3)
    for i in range(2):
        for j in range(3):
            assert grid[i, j] == eif.rate(E0[j], sigma[i, 0], *CELL[2:])
    assert grid[1, 1] == r0


def test_responses_and_spectra_of_several_cells_have_the_frequencies_first():
    f = np.array([0.005, 0.05, 0.2])
    E0 = np.array([-55.0, -53.0])
    r1 = eif.response(f, E0, *CELL[1:], 1.0)
    assert r1.shape == (3, 2) and r1.dtype == np.complex128
    S = eif.spectrum(f, E0, *CELL[1:], eif.rate(E0, *CELL[1:]))
    assert S.shape == (3, 2)
    for j in range(2):
        assert np.array_equal(r1[:, j], eif.response(f, E0[j], *CELL[1:], 1.0))
        assert np.array_equal(S[:, j], eif.spectrum(f, E0[j], *CELL[1:], eif.rate(E0[j], *CELL[1:])))


def test_the_response_is_linear_in_E1_and_the_spectrum_tends_to_r0():
    f = np.array([0.01, 0.1])
    assert np.allclose(eif.response(f, *CELL, 2.0), 2 * eif.response(f, *CELL, 1.0), rtol=1e-14)
    r0 = eif.rate(*CELL)
    assert abs(eif.spectrum([2.0], *CELL, r0)[0] / r0 - 1) < 0.05


def test_an_empty_frequency_vector_has_an_empty_answer():
    assert eif.response(np.zeros(0), *CELL, 1.0).shape == (0,)
    with pytest.raises(eif.EifValueError) as caught:
        eif.response(np.zeros((0, 0)), *CELL, 1.0)
    assert caught.value.identifier == "eif_response:badSize"
    assert str(caught.value) == "Frequency vector should be a Nx1 vector."


def test_inputs_that_do_not_broadcast_are_refused():
    with pytest.raises(eif.EifValueError) as caught:
        eif.rate([-55.0, -53.0], [3.0, 4.0, 5.0], *CELL[2:])
    assert caught.value.identifier == "eif_rate:badShape"
