"""Calls with inputs of any kind, shape and value through the binding, in a child process: none may crash it, every
refusal is an EifError with an identifier of its plug-in, and every call that runs gives outputs of the promised
shapes.

The harnesses' corpus itself goes through the binding in test_fuzz_corpus.py; this test draws further calls
from a seeded generator, with the harnesses' kinds of values (NaN, infinities, -0, int32 edges, empty arrays with
a long other side, every class) and their caps on the work a call may do."""

import subprocess
import sys
import textwrap
from pathlib import Path

HERE = Path(__file__).resolve().parent

CHILD = textwrap.dedent("""
    import math, sys, warnings
    sys.path.insert(0, {here!r})
    import numpy as np
    import eif, crosshost_fixtures as fixtures

    warnings.simplefilter("ignore")
    g = np.random.default_rng(20270103)
    EDGES = [np.nan, np.inf, -np.inf, -0.0, 0.0, 1e308, -1e308, 2147483647.0, 2147483648.0, -2147483649.0,
             4294967296.0, 0.5, -0.5, 1.0, 2.0, 1e-300]

    def any_value():
        kind = g.integers(14)
        n = int(g.integers(0, 5))
        if kind == 0: return float(g.choice(EDGES))
        if kind == 1: return g.choice(EDGES, size=n)
        if kind == 2: return g.integers(-3, 300, size=n).astype(g.choice(["int8", "int32", "int64", "uint16"]))
        if kind == 3: return g.random(n) > 0.5
        if kind == 4: return g.normal(size=n) + 1j * g.normal(size=n)
        if kind == 5: return np.zeros((0, int(g.choice([1, 3, 2**31, 2**32 + 1]))))
        if kind == 6: return "abc"
        if kind == 7: return None
        if kind == 8: return {{"a": 1}}
        if kind == 9: return [[1, 2], [3]]
        if kind == 10: return g.normal(size=(2, 2, 2))
        if kind == 11: return np.float32(g.normal())
        if kind == 12: return 2**70
        return g.normal(size=(n, int(g.integers(1, 4))))

    def scalar_of(v):
        try:
            a = np.asarray(v, dtype=np.float64).ravel()
            return float(a[0]) if a.size else None
        except (TypeError, ValueError):
            return None

    def too_long(plugin, values):
        # The harnesses' caps: no call may cost minutes inside the contract.
        if plugin == "eif_network":
            nt = scalar_of(values["Nt"])
            ring = scalar_of(values["maxDelay"])
            record = scalar_of(values["maxns"])
            return (nt is not None and math.isfinite(nt) and nt > 5000) or \\
                   (ring is not None and math.isfinite(ring) and 1e5 < ring < 2**31) or \\
                   (record is not None and math.isfinite(record) and 1e6 < record < 2**31)
        first = 0 if plugin == "eif_rate" else 1
        vth, vlb, dV = (scalar_of(values[first + k]) for k in (5, 8, 9))
        if None in (vth, vlb, dV) or dV == 0:
            return False
        with np.errstate(all="ignore"):
            points = (vth - vlb) / dV
        return math.isfinite(points) and 2e5 < points < 2**31

    counts = {{"ran": 0, "refused": 0}}
    network_base = fixtures._network_inputs()["ei"]
    cell = list(fixtures.CELLS[0])
    for k in range(1500):
        plugin = ["eif_network", "eif_rate", "eif_response", "eif_spectrum"][k % 4]
        if plugin == "eif_network":
            values = dict(network_base)
            names = list(eif.simulator.INPUT_NAMES)
        else:
            values = dict(enumerate(cell if plugin == "eif_rate" else [np.array([0.01, 0.1])] + cell + [1.0]))
            names = list(values)
        for _ in range(int(g.integers(1, 4))):
            values[names[int(g.integers(len(names)))]] = any_value()
        options = {{}}
        if g.random() < 0.2 and plugin != "eif_rate":
            options["threads"] = any_value()
        if plugin == "eif_network" and g.random() < 0.2:
            options["seed"] = any_value()
        if too_long(plugin, values):
            continue
        try:
            if plugin == "eif_network":
                out = eif.network(**values, **options)
                assert out.rates.ndim == 1 and out.times.shape == out.ids.shape
            elif plugin == "eif_rate":
                out = eif.rate(*values.values())
                assert isinstance(out, float) or (isinstance(out, np.ndarray) and out.dtype == np.float64)
            else:
                out = getattr(eif, plugin[4:])(*values.values(), **options)
                assert out.ndim >= 1 and out.shape[0] == np.size(values[0])
            counts["ran"] += 1
        except eif.EifError as err:
            assert err.identifier.startswith(plugin + ":"), (plugin, err.identifier)
            assert str(err), err.identifier
            counts["refused"] += 1
    print(counts["ran"], counts["refused"])
""")


def test_no_call_crashes_the_process_and_every_refusal_names_its_plug_in():
    done = subprocess.run([sys.executable, "-c", CHILD.format(here=str(HERE))], capture_output=True, text=True,
                          timeout=600)
    assert done.returncode == 0, done.stderr[-3000:]
    ran, refused = map(int, done.stdout.split())
    assert ran > 50 and refused > 500
