"""One description of a network of EIF populations: checked, its defaults filled, and what simulation and theory derive from it."""

from __future__ import annotations

import math
from dataclasses import dataclass
from typing import Any, Callable, Mapping

import numpy as np

from ._errors import EifTypeError, EifValueError

_C = "eif_check_network"
_REQUIRED = ("N", "tau_m", "EL", "vth", "vre", "tauref", "DeltaT", "VT", "mu", "sigma", "taurise", "p0", "J")
_OPTIONAL = ("delay", "sigma_common", "dt", "vlb", "dV")
_INT32_MAX = 2147483647


@dataclass(frozen=True)
class Derived:
    """What simulation and theory derive from a description (eif.check_network).

    Npop, Ntot : int
        Number of populations and of neurons.
    pinds : float64, shape (Npop+1,)
        Population boundaries [0, cumsum(N)].
    tau_d : float64, shape (Npop,)
        Decay constant (ms) of the current population j feeds: taurise[0]
        for j = 0, taurise[1] for every other j.
    K : float64, shape (Npop, Npop)
        Mean in-degree p0[i, j]*(N[j] - [i == j]) (no autapses).
    w : float64, shape (Npop, Npop)
        Charge one spike delivers (mV ms), J[i, j]*(tau_d[j] - dt)/taurise[j].
    delaySteps : float64, shape (Npop,)
        Delay in steps, round(delay/dt).
    commonScale : float64, shape (Npop,)
        tau_m/tau_m[0]: the common noise a neuron of population i feels.
    """

    Npop: int
    Ntot: int
    pinds: np.ndarray
    tau_d: np.ndarray
    K: np.ndarray
    w: np.ndarray
    delaySteps: np.ndarray
    commonScale: np.ndarray


def _round(x):
    """Octave's round: halves away from zero."""
    return np.sign(x) * np.floor(np.abs(x) + 0.5)


def _bad(what: str) -> EifValueError:
    return EifValueError(f"{_C}:badValue", what)


def _numeric(net: Mapping, name: str) -> np.ndarray:
    x = np.asarray(net[name])
    if x.dtype.kind not in "biuf":
        raise _bad(f"net.{name} must be real numbers.")
    x = x.astype(np.float64)
    if not np.all(np.isfinite(x)):
        raise _bad(f"net.{name} must be finite.")
    return x


def _scalar(net: Mapping, name: str) -> float:
    x = _numeric(net, name)
    if x.size != 1:
        raise EifValueError(f"{_C}:badSize", f"net.{name} must be a single number.")
    return float(x.ravel()[0])


def _per_population(net: Mapping, name: str, Npop: int) -> np.ndarray:
    x = _numeric(net, name)
    if x.size == 1:
        return np.full(Npop, float(x.ravel()[0]))
    if x.size != Npop or sum(n > 1 for n in x.shape) > 1:
        raise EifValueError(f"{_C}:badSize",
                            f"net.{name} must hold one value per population ({Npop}), or one for all.")
    return x.ravel()


def _between_populations(net: Mapping, name: str, Npop: int) -> np.ndarray:
    x = _numeric(net, name)
    if x.size == 1:
        return np.full((Npop, Npop), float(x.ravel()[0]))
    if x.shape != (Npop, Npop):
        raise EifValueError(f"{_C}:badSize",
                            f"net.{name} must be Npop x Npop ({Npop} x {Npop}), or one value for all.")
    return x


def _require(x: np.ndarray, name: str, rule: Callable[[np.ndarray], np.ndarray], what: str) -> None:
    if not np.all(rule(np.asarray(x))):
        raise _bad(f"net.{name} {what}.")


_RULES = (
    ("tau_m", lambda x: x > 0, "must be positive"),
    ("EL", None, ""),
    ("vth", None, ""),
    ("vre", None, ""),
    ("tauref", lambda x: x >= 0, "must be >= 0"),
    ("DeltaT", lambda x: x > 0, "must be positive"),
    ("VT", None, ""),
    ("mu", None, ""),
    ("sigma", lambda x: x >= 0, "must be >= 0"),
    ("delay", lambda x: x >= 0, "must be >= 0"),
    ("vlb", None, ""),
)


def _reset_on_grid(net: dict, i: int) -> None:
    """The analyses feel the reset only at a grid voltage within dV/100 of
    vre, the voltages being vth with dV subtracted again and again."""
    vth, vre, dV, vlb = net["vth"][i], net["vre"][i], net["dV"][i], net["vlb"][i]
    top = math.trunc((vth - vlb) / dV)
    k = int(_round((vth - vre) / dV))
    if top > 1e8:
        raise _bad(f"net.dV is too fine for net.vlb: the grid of population {i + 1} would have {top:.3g} points.")
    on_grid = False
    if 1 <= k <= top:
        V = np.cumsum(np.concatenate(([vth], np.full(k + 1, -dV))))
        near = np.flatnonzero(np.abs(V[:min(k + 2, top)] - vre) < dV / 100)
        on_grid = near.size == 1
    if not on_grid:
        raise EifValueError(f"{_C}:resetOffGrid",
                            f"net.dV ({dV:g} mV) leaves net.vre of population {i + 1} off the grid from net.vth "
                            "down to net.vlb: make vth - vre a whole number of steps, or leave dV to its default.")


def check_network(net: Mapping[str, Any]) -> tuple[dict, Derived]:
    """Check a network description and fill its defaults.

    One description serves the simulation (eif.simulate) and the theory
    (eif.mean_field, eif.network_spectra). Units are those of eif.network
    (ms, mV, mV ms for weights). Per-population fields take one value per
    population, or one for all, and come back as arrays of shape (Npop,);
    Npop is len(net["N"]). Populations count from 1 in the messages, as in
    Octave's.

    Parameters
    ----------
    net : mapping
        Required, per population: ``N`` (whole numbers >= 1), ``tau_m`` (ms,
        > 0), ``EL``, ``vth``, ``vre`` (mV, vre < vth), ``tauref`` (ms, >= 0),
        ``DeltaT`` (mV, > 0), ``VT`` (mV), ``mu`` (mV, eif.network's mu_vec),
        ``sigma`` (mV sqrt(ms), eif.network's sigma_vec, >= 0), ``taurise``
        (ms, > 0; entries 0 and 1 are the decay constants and must exceed
        dt). Required, shape (Npop, Npop) or one value: ``p0`` (in [0, 1])
        and ``J`` (mV ms), [i, j] from j onto i. Optional: ``delay`` (ms, a
        whole number of steps, 0), ``sigma_common`` (mV sqrt(ms), 0), ``dt``
        (ms, 0.05), ``vlb`` (mV, -100), ``dV`` (mV; by default the largest
        step of at most 0.01 that puts vre on the grid). No other key.

    Returns
    -------
    (dict, Derived)
        The description with every field filled, and what is derived from it.

    Raises
    ------
    EifTypeError
        ``eif_check_network:notStruct`` when net is not a mapping.
    EifValueError
        ``eif_check_network:unknownField``, ``missingField``, ``badSize``,
        ``badValue``, ``resetOffGrid``, each message naming the field.
    """
    if not isinstance(net, Mapping):
        raise EifTypeError(f"{_C}:notStruct", "The network description must be a scalar struct.")
    for name in net:
        if name not in _REQUIRED + _OPTIONAL:
            raise EifValueError(f"{_C}:unknownField",
                                f"net.{name} is not a field of a network description (see help eif_check_network).")
    for name in _REQUIRED:
        if name not in net:
            raise EifValueError(f"{_C}:missingField", f"net.{name} is missing.")
    out: dict = dict(net)
    if np.asarray(out["N"]).size == 0:
        raise EifValueError(f"{_C}:badSize", "net.N must list at least one population.")
    Npop = int(np.asarray(out["N"]).size)
    out["N"] = _per_population(out, "N", Npop)
    _require(out["N"], "N", lambda x: (x >= 1) & (x == np.round(x)), "must hold whole numbers >= 1")
    out.setdefault("delay", 0)
    out.setdefault("sigma_common", 0)
    out.setdefault("dt", 0.05)
    out.setdefault("vlb", -100)
    out["dt"] = _scalar(out, "dt")
    _require(out["dt"], "dt", lambda x: x > 0, "must be positive")
    out["sigma_common"] = _scalar(out, "sigma_common")
    _require(out["sigma_common"], "sigma_common", lambda x: x >= 0, "must be >= 0")
    for name, rule, what in _RULES:
        out[name] = _per_population(out, name, Npop)
        if rule is not None:
            _require(out[name], name, rule, what)
    if np.any(out["vre"] >= out["vth"]):
        raise _bad("net.vre must lie below net.vth.")
    if np.any(out["vlb"] >= out["vre"]):
        raise _bad("net.vlb must lie below net.vre.")
    out["taurise"] = _per_population(out, "taurise", Npop)
    _require(out["taurise"], "taurise", lambda x: x > 0, "must be positive")
    tau_d = np.concatenate(([out["taurise"][0]], np.full(Npop - 1, out["taurise"][min(1, Npop - 1)])))
    if np.any(tau_d <= out["dt"]):
        raise _bad("net.taurise must exceed net.dt where it is a decay constant (entries 1 and 2).")
    out["p0"] = _between_populations(out, "p0", Npop)
    _require(out["p0"], "p0", lambda x: (x >= 0) & (x <= 1), "must hold probabilities in [0, 1]")
    out["J"] = _between_populations(out, "J", Npop)
    steps = out["delay"] / out["dt"]
    if np.any(np.abs(steps - _round(steps)) > 1e-9 * np.maximum(1, steps)):
        raise _bad("net.delay must be a whole number of steps net.dt.")
    if "dV" in out:
        out["dV"] = _per_population(out, "dV", Npop)
        _require(out["dV"], "dV", lambda x: x > 0, "must be positive")
    else:
        span = out["vth"] - out["vre"]
        out["dV"] = span / np.ceil(span / 0.01)
    for i in range(Npop):
        _reset_on_grid(out, i)
    if out["N"].sum() > _INT32_MAX - 1:
        raise _bad("net.N adds up to more neurons than 32-bit indices can count.")
    N = out["N"]
    derived = Derived(
        Npop=Npop,
        Ntot=int(N.sum()),
        pinds=np.concatenate(([0.0], np.cumsum(N))),
        tau_d=tau_d,
        K=out["p0"] * (np.tile(N, (Npop, 1)) - np.eye(Npop)),
        w=out["J"] * np.tile((tau_d - out["dt"]) / out["taurise"], (Npop, 1)),
        delaySteps=_round(steps),
        commonScale=out["tau_m"] / out["tau_m"][0],
    )
    return out, derived
