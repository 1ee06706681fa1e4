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


class SineResponse(NamedTuple):
    """The rate response to a sinusoidal input estimated from a record
    (eif.sine_response); arrays of shape (nf,).

    r1 : complex128
        The estimate of eif.response(f, ..., amp): rate modulation per
        stationary rate.
    se : complex128
        Standard errors: real part that of r1.real, imaginary part that of
        r1.imag, from the spread over the neurons.
    r0 : float64
        Mean rate in each window (Hz).
    window : float64, shape (nf, 2)
        The window of whole periods (ms).
    periods, spikes, neurons : int64
        Whole periods, spikes and neurons counted per frequency.
    """

    r1: np.ndarray
    se: np.ndarray
    r0: np.ndarray
    window: np.ndarray
    periods: np.ndarray
    spikes: np.ndarray
    neurons: np.ndarray


def sine_response(times: Any, ids: Any, neurons: Any, f: Any, phase: Any, Tburn: float, T: float) -> SineResponse:
    """Rate response to a sinusoidal input, estimated from a spike record:
    the estimate from simulation of what eif.response computes.

    Neurons driven by mu + amp sin(2 pi f t + phase) (eif.network's input=
    with sine_amp, sine_freq, sine_phase) fire at
    r0 (1 + Re(r1 exp(i(2 pi f t + phase - pi/2)))) to first order in amp.
    For each frequency the population rate's first Fourier coefficient over
    the whole periods W = floor((T - Tburn) f)/f after Tburn,
    ``c = (2/(N W)) sum_k exp(-2i pi f t_k)`` over the spikes
    Tburn < t_k <= Tburn + W of the N neurons, gives
    ``r1 = c exp(-i(phase - pi/2)) / r0``, as Octave's eif_sine_response.

    Parameters
    ----------
    times, ids : array-like
        The spike record of eif.network (ms; ids from 0).
    neurons : array-like, or a sequence of one array-like per frequency
        The driven neurons (from 0), distinct.
    f : array-like, shape (nf,)
        Frequencies of the input (kHz).
    phase : float or array-like of nf
        The input's phase (rad).
    Tburn, T : float
        Start of the window and end of the run (ms).

    Returns
    -------
    SineResponse

    Raises
    ------
    EifValueError
        ``eif_sine_response:badInput`` for inputs of the wrong shape,
        neurons listed twice, or no whole period.
    """
    component = "eif_sine_response"
    fk = np.asarray(f, dtype=np.float64).ravel(order="F")
    nf = fk.size
    ph = np.asarray(phase)
    if ph.dtype.kind not in "biuf" or not (ph.size == 1 or ph.size == nf):
        raise EifValueError(f"{component}:badInput", "phase must be a real scalar or hold one value per frequency.")
    ph = np.ravel(ph).astype(np.float64) * np.ones(nf)
    if not (np.ndim(Tburn) == 0 and np.ndim(T) == 0 and np.isrealobj(Tburn) and np.isrealobj(T) and T > Tburn):
        raise EifValueError(f"{component}:badInput", "Tburn and T must be real scalars with T > Tburn.")
    if np.any(~(fk > 0) | ~np.isfinite(fk)):
        raise EifValueError(f"{component}:badInput", "f must hold positive finite frequencies (kHz).")
    is_list = isinstance(neurons, (list, tuple)) and len(neurons) > 0 and np.ndim(neurons[0]) > 0
    groups = list(neurons) if is_list else [neurons] * nf
    if len(groups) != nf:
        raise EifValueError(f"{component}:badInput",
                            f"neurons must be a vector or a cell array of {nf} vectors, one per frequency.")
    t_all = np.asarray(times, dtype=np.float64).ravel(order="F")
    who_all = np.asarray(ids, dtype=np.float64).ravel(order="F")
    if t_all.size != who_all.size:
        raise EifValueError(f"{component}:badInput", "times and ids must have as many elements.")
    out = {name: np.zeros(nf, dtype=complex) for name in ("r1", "se")}
    r0, window = np.zeros(nf), np.zeros((nf, 2))
    periods, spikes, counts = (np.zeros(nf, dtype=np.int64) for _ in range(3))
    for k in range(nf):
        group = np.asarray(groups[k], dtype=np.float64).ravel(order="F")
        if group.size == 0 or np.unique(group).size != group.size:
            raise EifValueError(f"{component}:badInput",
                                f"the neurons of frequency {k + 1} must be distinct and at least one.")
        whole = np.floor((T - Tburn) * fk[k])
        if whole < 1:
            raise EifValueError(f"{component}:badInput",
                                "no whole period of f = %g kHz fits between Tburn and T." % fk[k])
        W = whole / fk[k]
        inside = (t_all > Tburn) & (t_all <= Tburn + W)
        order = np.argsort(group, kind="stable")
        at = np.minimum(np.searchsorted(group[order], who_all[inside]), group.size - 1)
        member = group[order][at] == who_all[inside]
        t, row = t_all[inside][member], order[at[member]]
        N = group.size
        rates = np.bincount(row, minlength=N) / W
        turn = np.exp(-1j * (ph[k] - np.pi / 2))
        coeffs = (np.bincount(row, weights=np.cos(2 * np.pi * fk[k] * t), minlength=N)
                  - 1j * np.bincount(row, weights=np.sin(2 * np.pi * fk[k] * t), minlength=N)) * (2 / W) * turn
        mean_rate = rates.mean()
        out["r1"][k] = coeffs.mean() / mean_rate
        z = (coeffs - out["r1"][k] * rates) / mean_rate
        out["se"][k] = (complex(z.real.std(ddof=1), z.imag.std(ddof=1)) / np.sqrt(N) if N > 1
                        else complex(np.nan, np.nan))
        r0[k] = 1000 * mean_rate
        window[k] = (Tburn, Tburn + W)
        periods[k], spikes[k], counts[k] = whole, t.size, N
    return SineResponse(out["r1"], out["se"], r0, window, periods, spikes, counts)
