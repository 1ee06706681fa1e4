"""One call of the simulator from Python against the same call in Octave, side by side, as ratios taken within rounds.

    .venv/bin/python bench/bench_python.py [rounds]

The 10^4-neuron E/I network of bench/bench_network.cpp (8000 E and 2000 I neurons, 5 % connectivity, about 5 M
synapses, delays of 10 and 5 steps, 1000 steps of 0.1 ms), its table drawn once and handed to both hosts as bits.
One octave-cli process stays open beside this one; each round times one seeded call in Python (from the call to
the result, conversions included) and then the same call in Octave (tic/toc around the call), both on one thread,
and the ratio of the two is the round's. Prints every round and the median and range of the ratios. The plug-ins
are taken from $EIF_OCTAVE_DIR, by default build/octave of the checkout.
"""

from __future__ import annotations

import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import eif

ROOT = Path(__file__).resolve().parents[1]
PLUGINS = Path(os.environ.get("EIF_OCTAVE_DIR", ROOT / "build" / "octave"))


def network_inputs() -> dict:
    """The bench's EI_10k network, as eif.network's inputs."""
    J = 0.4 * np.array([[12.0, -45.0], [25.0, -45.0]])  # mV ms, [post][pre]
    table = eif.synapses_random([8000, 2000], 0.05, J, seed=12345)
    o = np.ones(2)
    return dict(T=100.0, Nt=1000, Tburn=0.0, Npop=2, Ntot=10000, dt=0.1, taurise=5 * o, tau_m=10 * o,
                EL=-65 * o, vth=-30 * o, vre=-65 * o, tauref=2 * o, wind=table.wind, wpost=table.wpost,
                wval=table.wval, pinds=table.pinds, mu_vec=17 * o, sigma_vec=4 * np.sqrt(20) * o, DeltaT=2 * o,
                VT=-50 * o, tauDelay=[10, 5], maxDelay=20, sigma_common=0.0, maxns=1 << 20)


def write_for_octave(inputs: dict, folder: Path) -> str:
    """Each input as a file of doubles; the Octave line that reads them into args."""
    reads = []
    for k, name in enumerate(eif.simulator.INPUT_NAMES):
        value = inputs.get(name, {"Ncells": np.zeros(2), "rates": np.zeros(10000), "p0": np.zeros((2, 2)),
                                  "J": np.zeros((2, 2)), "spare": 0.0}.get(name))
        a = np.asarray(value, dtype=np.float64)
        shape = (1, 1) if a.ndim == 0 else (1, a.shape[0]) if a.ndim == 1 else a.shape
        a.ravel(order="F").tofile(folder / f"in{k}")
        # The index tables go to Octave as int32, as users pass them, so it copies nothing more than Python.
        cast = "int32" if name in ("wind", "wpost", "pinds", "tauDelay") else "double"
        reads.append(f"f = fopen('{folder}/in{k}'); args{{{k + 1}}} = {cast}(reshape(fread(f, Inf, 'double'), "
                     f"{shape[0]}, {shape[1]})); fclose(f);")
    return " ".join(reads)


class OctaveSide:
    """An octave-cli that runs one timed call per request."""

    def __init__(self, setup: str):
        self.process = subprocess.Popen(["octave-cli", "--no-gui", "--norc", "--quiet"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send(f"addpath('{PLUGINS}'); warning('off', 'all'); {setup} disp('ready'); fflush(stdout);")
        while self.process.stdout.readline().strip() != "ready":
            pass

    def send(self, line: str) -> None:
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def timed_call(self, seed: int) -> float:
        self.send(f"tic; [r, t, i] = eif_network(args{{:}}, 'Seed', {seed}); s = toc; "
                  "printf('seconds %.9f %.17g\\n', s, sum(r)); fflush(stdout);")
        while True:
            words = self.process.stdout.readline().split()
            if words and words[0] == "seconds":
                self.last_sum = float(words[2])
                return float(words[1])

    def close(self) -> None:
        self.send("exit")
        self.process.wait(timeout=60)


def main(rounds: int = 7) -> None:
    inputs = network_inputs()
    entries = inputs["wpost"].size
    with tempfile.TemporaryDirectory() as folder:
        octave = OctaveSide(write_for_octave(inputs, Path(folder)))
        try:
            eif.network(**inputs, seed=1)  # both sides warmed up: pages touched, code loaded
            octave.timed_call(1)
            ratios = []
            print(f"EI_10k: 10000 neurons, {entries} synapse entries, 1000 steps; one thread each")
            for k in range(rounds):
                seed = 2 + k
                started = time.perf_counter()
                run = eif.network(**inputs, seed=seed)
                python = time.perf_counter() - started
                octave_seconds = octave.timed_call(seed)
                assert float(np.sum(run.rates)) == octave.last_sum, "the two hosts gave different rates"
                ratios.append(python / octave_seconds)
                print(f"round {k + 1}: Python {python:.4f} s, Octave {octave_seconds:.4f} s, "
                      f"ratio {ratios[-1]:.3f}", flush=True)
        finally:
            octave.close()
    print(f"Python / Octave: median {np.median(ratios):.3f} (range {min(ratios):.3f}-{max(ratios):.3f}) "
          f"over {rounds} rounds")


if __name__ == "__main__":
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 7)
