"""Spectra estimated from a simulated spike record: of single spike trains, and of population activities."""

from __future__ import annotations

from typing import Any, NamedTuple

import numpy as np

from ._errors import EifValueError

# Spikes x frequencies phasors held at once, as in the Octave helpers.
_BLOCK_ELEMENTS = 2_000_000


class SpikeSpectrum(NamedTuple):
    """An averaged periodogram (eif.spike_spectrum).

    S : float64, shape (nf,)
        Spectrum (spikes per ms; times 1000 for Hz).
    se : float64, shape (nf,)
        Standard error of each value, from the spread of the periodograms
        (NaN when K = 1).
    K : int
        Number of periodograms averaged.
    """

    S: np.ndarray
    se: np.ndarray
    K: int


class PopulationSpectra(NamedTuple):
    """Spectra of population activities (eif.population_spectra).

    S : complex128, shape (Npop, Npop, nf)
        Spectra (diagonal, real) and cross-spectra (Hz).
    se : complex128, shape (Npop, Npop, nf)
        Standard errors: real part that of S.real, imaginary part that of
        S.imag (NaN when K = 1).
    K : int
        Number of segments averaged.
    """

    S: np.ndarray
    se: np.ndarray
    K: int


def _window(t0: float, t1: float, nseg: Any, component: str) -> int:
    n = np.asarray(nseg)
    if not (n.size == 1 and n.dtype.kind in "biuf" and float(n) >= 1 and float(n) == round(float(n))) \
            or not (t1 > t0):
        raise EifValueError(f"{component}:badInput", "Need t1 > t0 and a whole number of segments nseg >= 1.")
    return int(n)


def _segments(t: np.ndarray, t0: float, t1: float, nseg: int):
    """Segment of each spike and its time within that segment."""
    L = (t1 - t0) / nseg
    seg = np.minimum(np.floor((t - t0) / L), nseg - 1)  # rounding at the top edge
    return seg.astype(np.int64), t - (t0 + seg * L), L


def _phasor_sums(groups: int, group: np.ndarray, weight: np.ndarray, phase: np.ndarray, fk: np.ndarray):
    """sum over the spikes of each group of weight*exp(-2 pi i f phase), a
    block of frequencies at a time; yields (columns, groups x block)."""
    import scipy.sparse as sparse

    n = phase.size
    sum_of = sparse.csr_matrix((weight, (group, np.arange(n))), shape=(groups, n))
    block = max(1, _BLOCK_ELEMENTS // max(1, n))
    for first in range(0, fk.size, block):
        cols = slice(first, min(fk.size, first + block))
        yield cols, np.asarray(sum_of @ np.exp(-2j * np.pi * np.outer(phase, fk[cols])))


def spike_spectrum(times: Any, ids: Any, neurons: Any, t0: float, t1: float, freqs: Any,
                   nseg: int = 1) -> SpikeSpectrum:
    """Averaged periodogram of recorded spike trains, the estimate of what
    eif.spectrum predicts.

    The window [t0, t1) is cut into nseg segments of length L = (t1-t0)/nseg;
    for each neuron and segment the periodogram
    ``|sum_k exp(-2i pi f (t_k - start))|**2 / L`` is taken over its spikes
    t_k there, and the K = len(neurons)*nseg periodograms are averaged.

    Parameters
    ----------
    times, ids : array-like, shape (maxns,)
        The spike record of eif.network: times in ms, ids counted from 0.
        Entries with time 0 (unused) are ignored.
    neurons : array-like
        The neurons to average over, counted from 0.
    t0, t1 : float
        The window (ms).
    freqs : array-like, shape (nf,)
        Frequencies in kHz (cycles per ms); use multiples of 1/L, where the
        mean rate leaks nothing into the estimate.
    nseg : int, default 1
        Number of segments.

    Returns
    -------
    SpikeSpectrum
        ``S`` (spikes per ms, shape (nf,)), ``se``, ``K``.

    Raises
    ------
    EifValueError
        ``eif_spike_spectrum:badInput`` unless t1 > t0 and nseg is a whole
        number >= 1.
    """
    component = "eif_spike_spectrum"
    nseg = _window(t0, t1, nseg, component)
    fk = np.asarray(freqs, dtype=np.float64).ravel(order="F")
    cells = np.asarray(neurons, dtype=np.float64).ravel(order="F")
    t = np.asarray(times, dtype=np.float64).ravel(order="F")
    who = np.asarray(ids, dtype=np.float64).ravel(order="F")
    used = (t > 0) & (t >= t0) & (t < t1)
    t, who = t[used], who[used]
    # Row of each spike's neuron in `neurons` (its first occurrence).
    if cells.size:
        order = np.argsort(cells, kind="stable")
        at = np.minimum(np.searchsorted(cells[order], who), cells.size - 1)
        member = cells[order][at] == who
        t, row = t[member], order[at[member]]
    else:
        t, row = t[:0], np.zeros(0, dtype=np.int64)
    seg, phase, L = _segments(t, t0, t1, nseg)
    K = cells.size * nseg
    P = np.zeros((K, fk.size))
    for cols, X in _phasor_sums(K, row * nseg + seg, np.ones(t.size), phase, fk):
        P[:, cols] = np.abs(X) ** 2 / L
    S = P.mean(axis=0) if K > 0 else np.full(fk.size, np.nan)
    se = P.std(axis=0, ddof=1) / np.sqrt(K) if K > 1 else np.full(fk.size, np.nan)
    return SpikeSpectrum(S, se, K)


def population_spectra(times: Any, ids: Any, pinds: Any, t0: float, t1: float, freqs: Any,
                       nseg: int = 1) -> PopulationSpectra:
    """Spectra and cross-spectra of recorded population activities, the
    estimate of what eif.network_spectra predicts.

    The populations' averaged spike trains x_i(t) = (1/N_i) sum_n s_n(t): in
    each of the nseg segments of [t0, t1), of length L,
    ``X_i(f) = (1/N_i) sum_k exp(-2 pi i f (t_k - start))`` over the spikes of
    population i there, and the cross-periodograms X_i X_j^* / L are averaged
    over the K = nseg segments.

    Parameters
    ----------
    times, ids : array-like
        The spike record: delivery times (ms) and neurons counted from 0.
        Entries with time 0 are ignored.
    pinds : array-like, shape (Npop+1,)
        Population boundaries: population p holds neurons pinds[p] ..
        pinds[p+1]-1.
    t0, t1 : float
        The window (ms).
    freqs : array-like, shape (nf,)
        Frequencies in Hz; use multiples of 1000/L (L in ms).
    nseg : int, default 1
        Number of segments.

    Returns
    -------
    PopulationSpectra
        ``S`` (Hz, shape (Npop, Npop, nf)), ``se``, ``K``.

    Raises
    ------
    EifValueError
        ``eif_population_spectra:badInput`` unless t1 > t0, nseg is a whole
        number >= 1 and pinds are non-decreasing boundaries with at least two
        entries.
    """
    component = "eif_population_spectra"
    bounds = np.asarray(pinds, dtype=np.float64).ravel(order="F")
    nseg = _window(t0, t1, nseg, component)
    if bounds.size < 2 or np.any(np.diff(bounds) < 0):
        raise EifValueError(f"{component}:badInput", "pinds must be non-decreasing population boundaries.")
    Npop = bounds.size - 1
    N = np.diff(bounds)
    fk = np.asarray(freqs, dtype=np.float64).ravel(order="F") / 1000
    t = np.asarray(times, dtype=np.float64).ravel(order="F")
    who = np.asarray(ids, dtype=np.float64).ravel(order="F")
    used = (t > 0) & (t >= t0) & (t < t1) & (who >= bounds[0]) & (who < bounds[-1])
    t, who = t[used], who[used]
    pop = np.zeros(t.size, dtype=np.int64)
    for p in range(1, Npop):
        pop[who >= bounds[p]] = p
    seg, phase, L = _segments(t, t0, t1, nseg)
    nf = fk.size
    S = np.zeros((Npop, Npop, nf), dtype=complex)
    se = np.full((Npop, Npop, nf), np.nan, dtype=complex)
    for cols, X in _phasor_sums(nseg * Npop, seg + pop * nseg, 1.0 / N[pop], phase, fk):
        X = X.reshape(Npop, nseg, -1)
        for i in range(Npop):
            for j in range(Npop):
                P = 1000 * X[i] * np.conj(X[j]) / L  # Hz, nseg x block
                S[i, j, cols] = P.mean(axis=0)
                if nseg > 1:
                    se[i, j, cols] = (P.real.std(axis=0, ddof=1) + 1j * P.imag.std(axis=0, ddof=1)) / np.sqrt(nseg)
    return PopulationSpectra(S, se, nseg)
