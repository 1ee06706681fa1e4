"""eif.simulate: a described network of populations run once through eif.network."""

from __future__ import annotations

import math
from dataclasses import dataclass
from typing import Any, Mapping, Optional

import numpy as np

from ._errors import EifValueError
from .description import check_network
from .simulator import network
from .synapses import PopulationSynapses, Rng, synapses_random

_C = "eif_simulate"


@dataclass(frozen=True)
class Built:
    """How eif.simulate made its call: ``eif.network(**built.inputs)`` is the
    same call (with ``seed=`` it gives the same bits again).

    synapses : PopulationSynapses
        The table drawn (or passed).
    inputs : dict
        The 29 inputs of eif.network by name.
    pinds : float64, shape (Npop+1,)
        Population boundaries.
    """

    synapses: PopulationSynapses
    inputs: dict
    pinds: np.ndarray


@dataclass(frozen=True)
class Simulation:
    """What eif.simulate gives.

    rates : float64, shape (Ntot,)
        Firing rate of each neuron (Hz).
    times : float64, shape (n,)
        Delivery times (ms) of the n recorded spikes (the record's unused
        entries dropped).
    ids : float64, shape (n,)
        Neuron of each recorded spike, counted from 0.
    built : Built
    """

    rates: np.ndarray
    times: np.ndarray
    ids: np.ndarray
    built: Built


def _time(value: Any, what: str) -> float:
    a = np.asarray(value)
    if a.dtype.kind not in "biuf" or a.size != 1 or not math.isfinite(float(a.ravel()[0])) or float(a.ravel()[0]) < 0:
        raise EifValueError(f"{_C}:badTime", f"{what} must be a finite time (ms) >= 0.")
    return float(a.ravel()[0])


def _whole(value: Any, name: str) -> float:
    a = np.asarray(value)
    x = float(a.ravel()[0]) if a.dtype.kind in "biuf" and a.size == 1 else -1.0
    if not (math.isfinite(x) and x >= 0 and x == round(x)):
        raise EifValueError(f"{_C}:badOption", f"{name} must be a whole number >= 0.")
    return x


def _table(synapses: Any, Ntot: int, pinds: np.ndarray) -> PopulationSynapses:
    fields = ("wind", "wpost", "wval", "pinds")
    got = {f: getattr(synapses, f, None) if not isinstance(synapses, Mapping) else synapses.get(f) for f in fields}
    if any(v is None for v in got.values()):
        raise EifValueError(f"{_C}:badOption", "Synapses must be a struct with fields wind, wpost, wval, pinds.")
    same = np.asarray(got["pinds"], dtype=np.float64).ravel()
    if np.asarray(got["wind"]).size != Ntot + 1 or same.shape != pinds.shape or np.any(same != pinds):
        raise EifValueError(f"{_C}:badOption",
                            "Synapses was built for other populations: its pinds must be [0 cumsum(net.N)].")
    return PopulationSynapses(*(got[f] for f in fields))


def simulate(net: Mapping[str, Any], T: float, *, Tburn: float = 0.0, maxns: Optional[int] = None,
             seed: Optional[int] = None, synapses: Any = None, rng: Rng = None,
             threads: Optional[int] = None) -> Simulation:
    """Simulate a described network of EIF populations with eif.network.

    Draws a random synapse table (eif.synapses_random, no autapses) from the
    description's p0 and J, converts the delays to steps, makes the 29 inputs
    of eif.network and runs it once, as Octave's eif_simulate.

    Parameters
    ----------
    net : mapping
        Network description (eif.check_network).
    T : float
        Simulated time (ms), a whole number of steps net["dt"].
    Tburn : float, default 0
        Burn-in (ms): only spikes after fix(Tburn) count toward the rates.
    maxns : int, optional
        Capacity of the spike record; default room for 100 Hz over T,
        sum(N)*T/10 (16 bytes a spike).
    seed : int, optional
        0 .. 2**32-1: makes the whole run repeatable, the synapse table
        drawn from the seed's own stream (eif.synapses_random's seed=) and
        the noise from eif.network's seed=; the same bits as Octave's
        ``eif_simulate(..., 'Seed', s)``.
    synapses : PopulationSynapses or mapping, optional
        A table to reuse (``built.synapses`` of an earlier call for the same
        populations) instead of drawing one.
    rng : None, int or numpy.random.Generator
        Without seed, where the synapse table's draws come from
        (eif.synapses_random).
    threads : int, optional
        Threads of the run (eif.network's threads=).

    Returns
    -------
    Simulation
        ``rates``, ``times``, ``ids``, ``built``.

    Raises
    ------
    EifValueError
        ``eif_simulate:badTime``, ``eif_simulate:badOption``, and those of
        eif.check_network, eif.synapses_random and eif.network.
    """
    full, d = check_network(net)
    T = _time(T, "T")
    Tburn = _time(Tburn, "Tburn")
    maxns = None if maxns is None else _whole(maxns, "maxns")
    seed = None if seed is None else int(_whole(seed, "Seed"))
    if seed is not None and seed > 4294967295:
        raise EifValueError(f"{_C}:badOption", "Seed must be a whole number in 0 .. 4294967295.")
    Nt = float(np.sign(T / full["dt"]) * np.floor(abs(T / full["dt"]) + 0.5))
    if abs(Nt - T / full["dt"]) > 1e-9 * max(1, Nt):
        raise EifValueError(f"{_C}:badTime", f"T must be a whole number of steps net.dt ({full['dt']:g} ms).")
    if maxns is None:
        maxns = min(2147483647.0, math.ceil(d.Ntot * T / 10))
    if synapses is None:
        table = synapses_random(full["N"], full["p0"], full["J"], seed=seed, rng=rng)
    else:
        table = _table(synapses, d.Ntot, d.pinds)
    taurise = full["taurise"]
    if d.Npop == 1:
        taurise = np.concatenate((taurise, taurise))  # eif.network reads a second decay constant
    inputs = dict(T=T, Nt=Nt, Tburn=Tburn, Npop=d.Npop, Ntot=d.Ntot, Ncells=full["N"], dt=full["dt"],
                  rates=np.zeros(d.Ntot), p0=full["p0"], J=full["J"], taurise=taurise, tau_m=full["tau_m"],
                  EL=full["EL"], vth=full["vth"], vre=full["vre"], tauref=full["tauref"], wind=table.wind,
                  wpost=table.wpost, wval=table.wval, pinds=table.pinds, spare=0, mu_vec=full["mu"],
                  sigma_vec=full["sigma"], DeltaT=full["DeltaT"], VT=full["VT"], tauDelay=d.delaySteps,
                  maxDelay=float(np.max(d.delaySteps)), sigma_common=full["sigma_common"], maxns=maxns)
    run = network(**inputs, seed=seed, threads=threads)
    n = int(np.count_nonzero(run.times))  # every delivery happens at t >= dt > 0
    return Simulation(rates=run.rates, times=run.times[:n], ids=run.ids[:n],
                      built=Built(synapses=table, inputs=inputs, pinds=d.pinds))
