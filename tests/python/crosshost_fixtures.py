"""The table of calls that both hosts run, each in a fresh process, in the same order: its inputs written once as
bits, read by Octave and by Python alike, and each host's outputs written back as bits.

A fresh Octave process has drawn two values of the C library's rand() before its first plug-in call; the Python
side draws two as well (ctypes), so that the unseeded calls start from the same state in both."""

from __future__ import annotations

import ctypes
import sys
from pathlib import Path

import numpy as np


def _uncoupled(N: int) -> tuple:
    wind = np.arange(N + 1, dtype=np.float64)  # one padding entry per neuron
    return wind, np.zeros(N), np.zeros(N)


def _network_inputs() -> dict:
    """A few networks, each a dict of the 29 inputs by name (float64 arrays)."""
    import eif

    table = eif.synapses_random([160, 40], [[0.1, 0.2], [0.1, 0.2]], [[4, -16], [6, -16]], rng=3)
    ei = dict(T=200.0, Nt=2000.0, Tburn=20.0, Npop=2.0, Ntot=200.0, Ncells=[160.0, 40.0], dt=0.1,
              rates=np.zeros(200), p0=np.zeros((2, 2)), J=np.zeros((2, 2)), taurise=[3.0, 4.0], tau_m=[10.0, 10.0],
              EL=[-65.0, -65.0], vth=[-30.0, -30.0], vre=[-65.0, -65.0], tauref=[2.0, 2.0],
              wind=table.wind.astype(float), wpost=table.wpost.astype(float), wval=table.wval,
              pinds=table.pinds.astype(float), spare=0.0, mu_vec=[14.0, 12.0], sigma_vec=[22.0, 22.0],
              DeltaT=[2.0, 2.0], VT=[-50.0, -50.0], tauDelay=[10.0, 5.0], maxDelay=10.0, sigma_common=0.0,
              maxns=20000.0)
    wind, wpost, wval = _uncoupled(50)
    common = dict(ei, T=300.0, Nt=3000.0, Tburn=0.0, Npop=1.0, Ntot=50.0, Ncells=[50.0], rates=np.zeros(50),
                  p0=np.zeros((1, 1)), J=np.zeros((1, 1)), taurise=[5.0, 5.0], tau_m=[10.0], EL=[-65.0],
                  vth=[-30.0], vre=[-65.0], tauref=[1.0], wind=wind, wpost=wpost, wval=wval, pinds=[0.0, 50.0],
                  mu_vec=[13.0], sigma_vec=[20.0], DeltaT=[2.0], VT=[-50.0], tauDelay=[0.0], maxDelay=0.0,
                  sigma_common=3.0, maxns=5000.0)
    full = dict(ei, maxns=30.0)
    matrix = dict(ei, taurise=np.array([[3.0, 7.0, 9.0], [4.0, 8.0, 1.0]]), tau_m=np.array([[10.0], [12.0]]),
                  Nt=1500.5, T=150.9)
    none = dict(common, Nt=0.0)
    return {"ei": ei, "common": common, "full": full, "matrix": matrix, "none": none}


OPTIONS = [{}, {"seed": 7}, {"seed": 7, "threads": 2}, {"threads": 3}, {"seed": 0, "threads": 4}, {"seed": 4294967295}]
# Runs with a stimulus and traces, on the E/I network: an input given step by
# step (written as bits like the inputs), waveforms, and traces with currents.
STIMULI = [
    {"seed": 3, "input": "matrix", "record": {"neurons": [0, 7, 7, 199], "every": 3, "currents": True}},
    {"input": {"sine_amp": [1.0, 2.0], "sine_freq": 0.01, "step_amp": 0.5, "step_on": 50.0, "step_off": 120.0,
               "pulse_amp": 3.0, "pulse_width": 1.0, "pulse_period": 20.0},
     "record": [5.0, 170.0], "threads": 2},
]
CELLS = [(-53.0, 4.0, 2.0, -65.0, -50.0, -30.0, 2.0, 10.0, -100.0, 0.01),
         (-60.0, 1.0, 0.0, -70.0, -52.0, -20.0, 1.0, 20.0, -90.0, 0.025),
         (-45.0, 6.0, 5.0, -60.0, -50.0, -40.0, 3.0, 5.0, -80.0, 0.005)]
FREQS = {"row": np.array([0.001, 0.01, 0.1, 1.0]), "column": np.array([[0.002], [0.05], [0.5]]),
         "empty": np.zeros(0), "many": np.linspace(0.001, 0.4, 41)}


def calls() -> list:
    """(label, plug-in, inputs in order, options) of every call, in the order both hosts make them."""
    import eif

    out = []
    for name, inputs in _network_inputs().items():
        for k, opts in enumerate(OPTIONS):
            out.append((f"net_{name}_{k}", "eif_network", [inputs[n] for n in eif.simulator.INPUT_NAMES], opts))
    inputs = _network_inputs()["ei"]
    for k, opts in enumerate(STIMULI):
        opts = dict(opts)
        if opts.get("input") == "matrix":
            opts["input"] = np.sin(np.outer([1.0, 2.5], np.arange(2000) * 0.01))
        out.append((f"stim_{k}", "eif_network", [inputs[n] for n in eif.simulator.INPUT_NAMES], opts))
    for c, cell in enumerate(CELLS):
        out.append((f"rate_{c}", "eif_rate", list(cell), {}))
        for fname, f in FREQS.items():
            for threads in (None, 3):
                opts = {} if threads is None else {"threads": threads}
                out.append((f"resp_{c}_{fname}_{threads}", "eif_response", [f] + list(cell) + [0.5], opts))
                out.append((f"spec_{c}_{fname}_{threads}", "eif_spectrum", [f] + list(cell) + [0.02], opts))
    # Arrays of cells: inputs that broadcast, one result per cell.
    cell = list(CELLS[0])
    row, column = np.array([[-55.0, -53.0, -50.0]]), np.array([[3.0], [4.5]])
    out.append(("rate_grid", "eif_rate", [row, column] + cell[2:], {"threads": 2}))
    out.append(("resp_cells", "eif_response", [FREQS["row"], row] + cell[1:] + [np.array([[0.5, 1.0, 2.0]])], {}))
    out.append(("spec_cells", "eif_spectrum", [FREQS["many"], cell[0], column] + cell[2:] + [0.02],
                {"threads": 3}))
    return out


def write_inputs(folder: Path) -> None:
    """Each input as doubles: its rows and columns, then its elements in Octave's order."""
    for label, _, inputs, opts in calls():
        for k, value in enumerate(inputs):
            _write(folder / f"{label}.{k}", value)
        if isinstance(opts.get("input"), np.ndarray):
            _write(folder / f"{label}.input", opts["input"])


def _write(path: Path, value) -> None:
    a = np.asarray(value, dtype=np.float64)
    shape = (1, 1) if a.ndim == 0 else (1, a.shape[0]) if a.ndim == 1 else a.shape
    np.concatenate(([shape[0], shape[1]], a.ravel(order="F"))).tofile(path)


_OPTION_NAMES = {"seed": "Seed", "threads": "Threads", "input": "Input", "record": "Record"}


def _octave_value(label: str, folder: Path, name: str, value) -> str:
    if isinstance(value, np.ndarray):
        return f"rd('{folder}/{label}.{name}')"
    if isinstance(value, dict):
        return "struct(" + ", ".join(f"'{k}', {_octave_value(label, folder, name, v)}" for k, v in value.items()) + ")"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, list):
        return "[" + " ".join(repr(float(v)) for v in value) + "]"
    return repr(value)


def octave_script(folder: Path) -> str:
    """The Octave side: every call of the table, outputs written as doubles."""
    lines = ["1;",
             "function x = rd(f)\n  fid = fopen(f, 'r'); v = fread(fid, Inf, 'double'); fclose(fid);\n"
             "  x = reshape(v(3:end), v(1), v(2));\nend",
             "function wr(f, x)\n  fid = fopen(f, 'w'); fwrite(fid, real(x(:)), 'double');\n"
             "  fwrite(fid, imag(x(:)), 'double'); fclose(fid);\nend",
             "warning('off', 'all');"]
    for label, plugin, inputs, opts in calls():
        args = ", ".join(f"rd('{folder}/{label}.{k}')" for k in range(len(inputs)))
        extra = "".join(f", '{_OPTION_NAMES[n]}', {_octave_value(label, folder, n, v)}" for n, v in opts.items())
        if plugin == "eif_network" and "record" in opts:
            lines.append(f"[r, t, i, tr] = eif_network({args}{extra}); x = [r(:); t(:); i(:); tr.t(:); tr.V(:)];"
                         f" if isfield(tr, 'Ie'), x = [x; tr.Ie(:); tr.Ii(:)]; end; wr('{folder}/{label}.oct', x);")
        elif plugin == "eif_network":
            lines.append(f"[r, t, i] = eif_network({args}{extra}); wr('{folder}/{label}.oct', [r(:); t(:); i(:)]);")
        else:
            lines.append(f"y = {plugin}({args}{extra}); wr('{folder}/{label}.oct', complex(y(:)));")
    return "\n".join(lines) + "\n"


def _read(path: Path) -> np.ndarray:
    a = np.fromfile(path, dtype=np.float64)
    return a[2:].reshape(int(a[0]), int(a[1]), order="F")


def python_side(folder: Path) -> None:
    """The Python side, run in a fresh process: the same calls in the same order."""
    import warnings

    import eif

    libc = ctypes.CDLL(None)
    libc.rand()
    libc.rand()  # as a fresh Octave process has
    warnings.simplefilter("ignore")
    for label, plugin, inputs, opts in calls():
        values = [_read(folder / f"{label}.{k}") for k in range(len(inputs))]
        if plugin == "eif_network":
            named = dict(zip(eif.simulator.INPUT_NAMES, values))
            run = eif.network(**named, **opts)
            parts = [run.rates, run.times, run.ids]
            if run.traces is not None:
                tr = run.traces
                parts += [tr.t, tr.V.ravel(order="F")] + ([] if tr.Ie is None else [tr.Ie.ravel(order="F"),
                                                                                    tr.Ii.ravel(order="F")])
            out = np.concatenate(parts)
        else:
            y = getattr(eif, plugin[len("eif_"):])(*values, **opts)
            out = np.asarray(y, dtype=complex).ravel(order="F")
        np.concatenate((out.real, out.imag)).tofile(folder / f"{label}.py")


if __name__ == "__main__":
    python_side(Path(sys.argv[1]))
