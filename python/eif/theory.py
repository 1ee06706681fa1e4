"""Theory of a described network: self-consistent rates (mean field) and linear-response spectra of its populations."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Any, Mapping, Optional

import numpy as np

from . import analyses
from ._errors import EifValueError, MeanFieldWarning, warn
from .description import Derived, check_network

_MF = "eif_mean_field"


@dataclass(frozen=True)
class MeanField:
    """Self-consistent stationary rates (eif.mean_field); arrays of shape (Npop,).

    r : rates (Hz).
    E0 : effective mean input (mV).
    sigma_a : effective noise, the analyses' sigma (mV).
    rate : rates in spikes per ms, exactly as eif.rate gives them.
    iterations : Newton steps taken.
    residual : largest |r_new - r| at the end (per ms).
    solutions : shape (n, Npop), every distinct solution found (Hz).
    slope : shape (Npop, Npop), d eif.rate(i)/d r(j) at the solution.
    stable : every eigenvalue of slope has real part < 1.
    """

    r: np.ndarray
    E0: np.ndarray
    sigma_a: np.ndarray
    rate: np.ndarray
    iterations: int
    residual: float
    solutions: np.ndarray
    slope: np.ndarray
    stable: bool


def _rate_map(net: dict, d: Derived, r: np.ndarray):
    """The rates (per ms) eif.rate gives for the input that rates r (per ms) make."""
    E0 = (net["EL"] + net["mu"]) + (d.K * d.w) @ r
    s2 = net["sigma"] ** 2 + (net["sigma_common"] * d.commonScale) ** 2 + (d.K * d.w ** 2) @ r
    sigma_a = np.sqrt(s2 / (2 * net["tau_m"]))
    phi = np.array([analyses.rate(E0[i], sigma_a[i], net["tauref"][i], net["vre"][i], net["VT"][i], net["vth"][i],
                                  net["DeltaT"][i], net["tau_m"][i], net["vlb"][i], net["dV"][i])
                    for i in range(d.Npop)])
    return phi, E0, sigma_a


def _slope(rate_map, r: np.ndarray, phi: Optional[np.ndarray] = None) -> np.ndarray:
    """d(map)/dr at r by forward differences."""
    if phi is None:
        phi = rate_map(r)[0]
    n = r.size
    slope = np.zeros((n, n))
    for j in range(n):
        h = 1e-6 * max(r[j], 1e-4)
        e = np.zeros(n)
        e[j] = h
        slope[:, j] = (rate_map(r + e)[0] - phi) / h
    return slope


def _solve(rate_map, r: np.ndarray):
    """Newton's method on map(r) - r; the last map value, or None on failure."""
    n = r.size
    phi, E0, sigma_a = rate_map(r)
    g = phi - r
    for iterations in range(1, 101):
        residual = np.max(np.abs(g))
        if np.all(np.abs(g) <= 1e-9 * np.abs(phi) + 1e-12):
            return phi, E0, sigma_a, iterations, residual
        with np.errstate(all="ignore"):
            try:
                step = -np.linalg.solve(_slope(rate_map, r, phi) - np.eye(n), g)
            except np.linalg.LinAlgError:
                step = np.full(n, np.nan)
        if not np.all(np.isfinite(step)):
            step = g  # singular Jacobian: a plain fixed-point step
        lam = 1.0
        while True:
            trial = np.maximum(r + lam * step, 0)
            phiT, E0T, sigmaT = rate_map(trial)
            gT = phiT - trial
            if np.max(np.abs(gT)) < np.max(np.abs(g)) or lam < 1e-3:
                break
            lam = lam / 2
        r, phi, g, E0, sigma_a = trial, phiT, gT, E0T, sigmaT
    return None, None, None, 100, np.max(np.abs(g))


def _starts(net: dict, d: Derived, start: Any, first: np.ndarray) -> list:
    if start is None or np.asarray(start).size == 0:
        return [first] + [np.full(d.Npop, x) for x in (1e-4, 1e-2, 0.1, 0.3)]
    s = np.asarray(start)
    if s.dtype.kind not in "biuf" or s.size != d.Npop or not np.all(np.isfinite(s)) or np.any(s < 0):
        raise EifValueError(f"{_MF}:badStart", f"start must hold {d.Npop} rates (Hz) >= 0.")
    return [s.astype(np.float64).ravel(order="F") / 1000]


def mean_field(net: Mapping[str, Any], start: Any = None) -> MeanField:
    """Self-consistent stationary rates of a network of EIF populations.

    The diffusion approximation of the network eif.simulate runs: each neuron
    of population i receives on average K[i, j] synapses from population j,
    each delivering the charge w[i, j] per spike as a Poisson train of rate
    r[j]; with r in spikes per ms,
    ``E0[i] = EL[i] + mu[i] + sum_j K[i, j] w[i, j] r[j]``,
    ``sigma_a[i]**2 = (sigma[i]**2 + (sigma_common tau_m[i]/tau_m[0])**2 +
    sum_j K[i, j] w[i, j]**2 r[j]) / (2 tau_m[i])``, and r[i] is eif.rate
    of that input. Solved by Newton's method with a finite-difference
    Jacobian and a step halved until the residual falls; accepted when every
    |r_new - r| is below 1e-9 r + 1e-12 per ms. The same steps as Octave's
    eif_mean_field, so both give the same numbers.

    Parameters
    ----------
    net : mapping
        Network description (eif.check_network).
    start : array-like, shape (Npop,), optional
        Rates (Hz) to start from. By default the rates without recurrent
        input, then four more starts (0.1, 10, 100, 300 Hz), which warn when
        they end on another solution.

    Returns
    -------
    MeanField

    Raises
    ------
    EifValueError
        ``eif_mean_field:noConvergence``, ``eif_mean_field:noNoise``,
        ``eif_mean_field:badStart``, and those of eif.check_network.

    Warns
    -----
    MeanFieldWarning
        ``eif_mean_field:multipleSolutions``, ``eif_mean_field:unstable``.
    """
    full, d = check_network(net)

    def rate_map(r):
        return _rate_map(full, d, r)

    first, _, sigma_a = rate_map(np.zeros(d.Npop))
    if np.any(~(sigma_a > 0)):
        raise EifValueError(f"{_MF}:noNoise",
                            f"Population {int(np.flatnonzero(~(sigma_a > 0))[0]) + 1} has neither private nor "
                            "common noise (net.sigma, net.sigma_common).")
    starts = _starts(full, d, start, first)
    rate, E0, sigma_a, iterations, residual = _solve(rate_map, starts[0])
    if rate is None:
        raise EifValueError(f"{_MF}:noConvergence",
                            "The mean field did not converge in 100 Newton steps (largest change %.3g Hz); "
                            "give another start, or weaken the coupling." % (1000 * residual))
    solutions = [rate]
    for s in starts[1:]:
        other = _solve(rate_map, s)[0]
        if other is not None and all(np.any(np.abs(x - other) > 1e-6 * np.maximum(other, 1e-6)) for x in solutions):
            solutions.append(other)
    if len(solutions) > 1:
        rows = "".join("  %s\n" % "".join(" %.4g" % v for v in 1000 * x) for x in solutions)
        warn(MeanFieldWarning, f"{_MF}:multipleSolutions",
             "The mean field has more than one solution (rates in Hz, one per row):\n"
             f"{rows}The first is returned; pass start to choose.")
    slope = _slope(rate_map, rate)
    largest = float(np.max(np.linalg.eigvals(slope).real))
    stable = largest < 1
    if not stable:
        warn(MeanFieldWarning, f"{_MF}:unstable",
             "The solution is unstable: the rates' own loop gain d(eif_rate)/dr has an eigenvalue with real "
             "part %.3g >= 1, so a network would leave this state." % largest)
    return MeanField(r=1000 * rate, E0=E0, sigma_a=sigma_a, rate=rate, iterations=iterations,
                     residual=float(residual), solutions=1000 * np.array(solutions), slope=slope, stable=stable)


@dataclass(frozen=True)
class NetworkSpectra:
    """Linear-response spectra of a network's populations (eif.network_spectra).

    S : complex128, shape (Npop, Npop, nf)
        Spectra and cross-spectra of the populations' averaged spike trains (Hz).
    C : complex128, shape (Npop, Npop, nf)
        Mean cross-spectra of two distinct neurons (Hz).
    rho : float64, shape (Npop, Npop)
        Long-window spike-count correlation coefficients.
    freqs : shape (nf,), the frequencies (Hz).
    rates, E0, sigma_a : shape (Npop,), the mean field (Hz, mV, mV).
    single : shape (Npop, nf), one neuron's spectrum S0 (Hz).
    response : complex, shape (Npop, nf), the rate response A (Hz per mV).
    M : complex, shape (Npop, Npop, nf); detIM : complex, shape (nf,), det(I - M).
    zero : dict of the f -> 0 limits S, C, single (Hz).
    """

    S: np.ndarray
    C: np.ndarray
    rho: np.ndarray
    freqs: np.ndarray
    rates: np.ndarray
    E0: np.ndarray
    sigma_a: np.ndarray
    single: np.ndarray
    response: np.ndarray
    M: np.ndarray
    detIM: np.ndarray
    zero: dict


def _single_neurons(net: dict, d: Derived, rate: np.ndarray, E0: np.ndarray, sigma_a: np.ndarray, f: np.ndarray):
    """Rate response A (per ms per mV) and spectrum S0 (per ms) of one neuron
    of each population, shape (Npop, nf)."""
    A = np.zeros((d.Npop, f.size), dtype=complex)
    S0 = np.zeros((d.Npop, f.size))
    for i in range(d.Npop):
        cell = (E0[i], sigma_a[i], net["tauref"][i], net["vre"][i], net["VT"][i], net["vth"][i], net["DeltaT"][i],
                net["tau_m"][i], net["vlb"][i], net["dV"][i])
        A[i] = rate[i] * analyses.response(f, *cell, 1.0)
        S0[i] = analyses.spectrum(f, *cell, rate[i])
    return A, S0


def _propagate(net: dict, d: Derived, A: np.ndarray, S0: np.ndarray, f: np.ndarray):
    omega = 2 * np.pi * f
    D = np.exp(-1j * np.outer(d.delaySteps * net["dt"], omega))
    q = 1 - net["dt"] / d.tau_d
    x = omega * net["dt"] / 2
    sinc = np.ones(x.size)
    sinc[x != 0] = np.sin(x[x != 0]) / x[x != 0]
    F = (1 - q)[:, None] * np.exp(-1j * x) * sinc / (1 - q[:, None] * np.exp(-2j * x))
    KW = d.K * d.w
    DA = D * A
    b = DA * d.commonScale[:, None]
    N = net["N"]
    eye = np.eye(d.Npop)
    nf = f.size
    S = np.zeros((d.Npop, d.Npop, nf), dtype=complex)
    M = np.zeros((d.Npop, d.Npop, nf), dtype=complex)
    detIM = np.zeros(nf, dtype=complex)
    for k in range(nf):
        Mk = DA[:, k][:, None] * KW * F[:, k][None, :]
        bk = b[:, k]
        X = np.diag(S0[:, k] / N) + net["sigma_common"] ** 2 * (np.outer(bk, bk.conj()) - np.diag(np.abs(bk) ** 2 / N))
        G = eye - Mk
        Y = np.linalg.solve(G, X)
        S[:, :, k] = np.linalg.solve(G.conj(), Y.T).T  # Y / G^H
        M[:, :, k] = Mk
        detIM[k] = np.linalg.det(G)
    return S, M, detIM


def _pair_spectra(S: np.ndarray, S0: np.ndarray, N: np.ndarray) -> np.ndarray:
    """S(i,i) = S0(i)/N(i) + (1 - 1/N(i)) C(i,i), and C(i,j) = S(i,j) otherwise."""
    C = S.copy()
    with np.errstate(all="ignore"):
        for i in range(N.size):
            C[i, i, :] = (S[i, i, :] - S0[i, :] / N[i]) / (1 - 1 / N[i])
    return C


def _limit_at_zero(X1: np.ndarray, X2: np.ndarray) -> np.ndarray:
    return (4 * np.real(X1) - np.real(X2)) / 3


def network_spectra(net: Mapping[str, Any], freqs: Any, start: Any = None) -> NetworkSpectra:
    """Linear-response spectra of a network of EIF populations.

    Around the mean field (eif.mean_field), every neuron of population i
    answers a modulation of its input with the rate response A(i, f), its
    spike train carries the fluctuations of a renewal neuron with spectrum
    S0(i, f), and the populations drive each other through their synapses:
    ``S(f) = (I - M)^-1 X (I - M)^-H`` with the delays, the synaptic filter
    of the simulator's time step and the common noise in M and X (the
    formulas of Octave's ``help eif_network_spectra``, step for step).

    Parameters
    ----------
    net : mapping
        Network description (eif.check_network).
    freqs : array-like, shape (nf,)
        Frequencies (Hz); f = 0 gives NaN.
    start : array-like, optional
        Passed to eif.mean_field.

    Returns
    -------
    NetworkSpectra

    Raises
    ------
    EifValueError
        ``eif_network_spectra:badFrequencies`` when freqs is not a real
        vector; and those of eif.check_network and eif.mean_field.
    """
    f_hz = np.asarray(freqs)
    if f_hz.dtype.kind not in "biuf" or sum(n > 1 for n in f_hz.shape) > 1:
        raise EifValueError("eif_network_spectra:badFrequencies", "freqs must be a real vector of frequencies (Hz).")
    full, d = check_network(net)
    mf = mean_field(full, start)
    f_hz = f_hz.astype(np.float64).ravel(order="F")
    f0 = 1e-5  # kHz: the zero-frequency limit from f0 and 2 f0
    f = np.concatenate((f_hz / 1000, [f0, 2 * f0]))
    nf = f_hz.size
    A, S0 = _single_neurons(full, d, mf.rate, mf.E0, mf.sigma_a, f)
    Sall, M, detIM = _propagate(full, d, A, S0, f)
    Sall = 1000 * Sall
    S0 = 1000 * S0
    Call = _pair_spectra(Sall, S0, full["N"])
    zero = {"S": _limit_at_zero(Sall[:, :, nf], Sall[:, :, nf + 1]),
            "C": _limit_at_zero(Call[:, :, nf], Call[:, :, nf + 1]),
            "single": _limit_at_zero(S0[:, nf], S0[:, nf + 1])}
    with np.errstate(all="ignore"):
        rho = zero["C"] / np.sqrt(np.outer(zero["single"], zero["single"]))
    return NetworkSpectra(S=Sall[:, :, :nf], C=Call[:, :, :nf], rho=rho, freqs=f_hz, rates=mf.r, E0=mf.E0,
                          sigma_a=mf.sigma_a, single=S0[:, :nf], response=1000 * A[:, :nf], M=M[:, :, :nf],
                          detIM=detIM[:nf], zero=zero)
