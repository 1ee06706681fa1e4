"""eif.network: one run of the network simulator, with the plug-in's inputs as keyword arguments."""

from __future__ import annotations

import math
from typing import Any, NamedTuple, Optional

import numpy as np

from . import _eif
from ._convert import option_arguments, prepare

PLUGIN = "eif_network"
INPUT_TABLE = _eif.input_table(PLUGIN)
# The 29 inputs' names, in the plug-in's order.
INPUT_NAMES = tuple(row["name"] for row in INPUT_TABLE)


class Traces(NamedTuple):
    """The traces of record= (eif.network).

    neurons : float64, shape (n,)
        The ids recorded, as given (counted from 0).
    t : float64, shape (K,)
        Sample times (ms): sample j in step j*every.
    V : float64, shape (n, K)
        Membrane potential (mV), row k of neuron neurons[k]; NaN for samples
        of steps the run did not reach.
    Ie, Ii : float64, shape (n, K), or None
        The two synaptic currents, with currents=True only.
    """

    neurons: np.ndarray
    t: np.ndarray
    V: np.ndarray
    Ie: Optional[np.ndarray] = None
    Ii: Optional[np.ndarray] = None


class NetworkRun(NamedTuple):
    """What one run of eif.network gives.

    rates : float64, shape (Ntot,)
        Firing rate of every neuron (Hz) over fix(Tburn) .. fix(T).
    times : float64, shape (maxns,)
        Delivery time (ms) of each recorded spike; entries no spike reached
        stay 0.
    ids : float64, shape (maxns,)
        Neuron of each recorded spike, counted from 0 (0 where unused).
    traces : Traces or None
        With record= only.
    """

    rates: np.ndarray
    times: np.ndarray
    ids: np.ndarray
    traces: Optional[Traces] = None


def _count(value: Any) -> int:
    """A count as the plug-in truncates it, for sizing a placeholder; 0
    where it is no count (the size check then words the fault)."""
    try:
        x = float(np.ravel(np.asarray(value, dtype=np.float64))[0])
    except (TypeError, ValueError, IndexError):
        return 0
    return int(math.trunc(x)) if math.isfinite(x) and 0 <= x < 2**31 else 0


def network(*, T: float, Nt: float, Tburn: float, Npop: int, Ntot: int, dt: float, taurise: Any, tau_m: Any,
            EL: Any, vth: Any, vre: Any, tauref: Any, wind: Any, wpost: Any, wval: Any, pinds: Any, mu_vec: Any,
            sigma_vec: Any, DeltaT: Any, VT: Any, tauDelay: Any, maxDelay: int, sigma_common: float, maxns: int,
            Ncells: Any = None, rates: Any = None, p0: Any = None, J: Any = None, spare: Any = 0,
            seed: Optional[int] = None, threads: Optional[int] = None, progress: bool = False,
            input: Any = None, record: Any = None) -> NetworkRun:
    """Simulate a network of noisy exponential integrate-and-fire neurons.

    The same run as Octave's ``eif_network`` with the same inputs, to the
    last bit: Euler-Maruyama steps of dt, Ntot neurons in Npop populations,
    private and common white noise, refractoriness, delayed spikes through
    a sparse synapse table into two exponentially decaying currents. Units:
    ms, mV, Hz. ``help eif_network`` in Octave gives the model in full.

    Parameters
    ----------
    T : float
        Total time (ms); only fix(T) is used, in the rates' denominator.
    Nt : float
        Number of steps (truncated toward zero); step i runs at t = i*dt.
    Tburn : float
        Burn-in (ms): spikes delivered after fix(Tburn) count toward the rates.
    Npop, Ntot : int
        Number of populations and of neurons (truncated toward zero).
    dt : float
        Time step (ms).
    taurise : array-like, shape (Npop,)
        Synaptic time constants (ms): taurise[0] decays the current of
        population 0, taurise[1] that of all others, taurise[p] divides the
        weights of population p's synapses. With Npop = 1 pass two values.
    tau_m, EL, vth, vre, tauref : array-like, shape (Npop,)
        Membrane time constant (ms; tau_m[0] also scales the common noise),
        leak reversal, threshold, reset (mV), refractory period (ms).
    wind : array-like of int, shape (Ntot+1,)
        Start of each neuron's entries in wpost and wval (from 0).
    wpost : array-like of int, shape (entries,)
        Target of each entry, counted from 0.
    wval : array-like, shape (entries,)
        Weight of each entry (mV ms). A spike of neuron m is delivered
        through entries wind[m] .. wind[m+1]-2; the last entry of each
        neuron never is (eif.synapses_random adds that padding).
    pinds : array-like of int, shape (Npop+1,)
        Population boundaries: population p holds neurons pinds[p] ..
        pinds[p+1]-1.
    mu_vec, sigma_vec, DeltaT, VT : array-like, shape (Npop,)
        Constant input (mV), private noise amplitude (mV sqrt(ms)), EIF slope
        factor and soft threshold (mV).
    tauDelay : array-like of int, shape (Npop,)
        Delay of each population's spikes, in steps (taken modulo maxDelay+1).
    maxDelay : int
        Largest delay (steps); the ring has maxDelay+1 slots per neuron.
    sigma_common : float
        Amplitude of the noise common to all neurons (mV sqrt(ms)).
    maxns : int
        Capacity of the spike record; the run stops once it is full.
    Ncells, rates, p0, J : array-like, optional
        Placeholders the plug-in only checks for their size: population sizes
        (Npop,), initial rates (Ntot,), connection probabilities and weights
        (Npop, Npop). Default: zeros of those shapes.
    spare : optional
        Placeholder whose value and size are never read. Default 0.
    seed : int, optional
        0 .. 2**32-1: the noise comes from a stream of its own, the C
        library's rand() after srand(seed); the same seed gives the same bits
        in any process and in any order of calls. Without it the noise comes
        from the process's own rand(), shared by every unseeded call.
    threads : int, optional
        1 .. 1024 threads for the run (default 1); the bits do not change.
    progress : bool, default False
        A line of progress every few seconds on a run longer than about 2 s.
    input : array-like of shape (Npop, Nt), or dict, optional
        A time-varying input (mV) added to each population's mu_vec, step by
        step: entry [p, i-1] in step i; or a dict of waveforms (sine_amp,
        sine_freq, sine_phase, step_amp, ..., pulse_...), each one value or
        Npop values, as the fields of Octave's 'Input' struct
        (``help eif_network``). Zero input leaves every bit as without it.
    record : array-like of ids, or dict, optional
        Traces of chosen neurons (ids from 0): the ids alone, or a dict with
        neurons, every (steps between samples, default 1) and currents
        (True: Ie and Ii too). They come back as ``traces``.

    Returns
    -------
    NetworkRun
        ``rates`` (Ntot,), ``times`` (maxns,), ``ids`` (maxns,), and
        ``traces`` with record= (None otherwise).

    Raises
    ------
    EifValueError, EifTypeError
        With ``.identifier`` and message as Octave's ``eif_network`` gives
        them (``eif_network:badSize``, ``eif_network:badInput``, ...). An
        int input with values that are not whole or beyond int32, or a
        complex where a real is wanted, is refused rather than rounded.
    EifMemoryError
        ``eif_network:outOfMemory``, before any memory is taken.
    KeyboardInterrupt
        On Ctrl-C during the run.

    Warns
    -----
    SuspectInputWarning
        ``eif_network:suspectInput``: inputs that cannot describe a run.
    RecordFullWarning
        ``eif_network:maxSpikes``: the spike record filled up.

    Examples
    --------
    >>> s = eif.synapses_random([80, 20], [[0.1, 0.1], [0.1, 0.1]], [[4, -16], [6, -16]], rng=1)
    >>> run = eif.network(T=100, Nt=1000, Tburn=0, Npop=2, Ntot=100, dt=0.1, taurise=[3, 4],
    ...                   tau_m=[10, 10], EL=[-65, -65], vth=[-30, -30], vre=[-65, -65],
    ...                   tauref=[2, 2], wind=s.wind, wpost=s.wpost, wval=s.wval, pinds=s.pinds,
    ...                   mu_vec=[12, 10], sigma_vec=[22, 22], DeltaT=[2, 2], VT=[-50, -50],
    ...                   tauDelay=[10, 10], maxDelay=10, sigma_common=0, maxns=10000, seed=1)
    >>> run.rates.shape
    (100,)
    """
    npop, ntot = _count(Npop), _count(Ntot)
    named = dict(T=T, Nt=Nt, Tburn=Tburn, Npop=Npop, Ntot=Ntot, dt=dt, taurise=taurise, tau_m=tau_m, EL=EL,
                 vth=vth, vre=vre, tauref=tauref, wind=wind, wpost=wpost, wval=wval, pinds=pinds, spare=spare,
                 mu_vec=mu_vec, sigma_vec=sigma_vec, DeltaT=DeltaT, VT=VT, tauDelay=tauDelay, maxDelay=maxDelay,
                 sigma_common=sigma_common, maxns=maxns,
                 Ncells=np.zeros(npop) if Ncells is None else Ncells,
                 rates=np.zeros(ntot) if rates is None else rates,
                 p0=np.zeros((npop, npop)) if p0 is None else p0,
                 J=np.zeros((npop, npop)) if J is None else J)
    args = prepare(PLUGIN, INPUT_TABLE, [named[name] for name in INPUT_NAMES])
    args += option_arguments(Seed=seed, Progress=progress or None, Threads=threads, Input=input, Record=record)
    rates_out, times, ids, traces = _eif.network(args, 3 if record is None else 4)
    return NetworkRun(rates_out, times, ids, None if traces is None else Traces(**traces))
