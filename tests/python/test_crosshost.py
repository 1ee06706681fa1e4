"""The bit-identity table: every call of crosshost_fixtures run in a fresh octave-cli and in a fresh Python process,
with and without seed=, at several thread counts; the outputs' bytes must be the same."""

import subprocess
import sys
from pathlib import Path

import numpy as np

import crosshost_fixtures as fixtures


def test_every_call_gives_the_same_bytes_in_both_hosts(octave, tmp_path):
    fixtures.write_inputs(tmp_path)
    octave.run(fixtures.octave_script(tmp_path), [])
    here = Path(fixtures.__file__).parent
    subprocess.run([sys.executable, str(here / "crosshost_fixtures.py"), str(tmp_path)], check=True, timeout=600,
                   env=None)
    labels = [label for label, *_ in fixtures.calls()]
    differ = []
    for label in labels:
        theirs = (tmp_path / f"{label}.oct").read_bytes()
        mine = (tmp_path / f"{label}.py").read_bytes()
        if theirs != mine:
            differ.append(label)
    assert not differ, f"{len(differ)} of {len(labels)} calls differ: {differ}"
    # The table reaches what it is for: spikes recorded, a full record, responses.
    ei = np.frombuffer((tmp_path / "net_ei_0.py").read_bytes(), dtype=np.float64)
    assert np.count_nonzero(ei[200:20200]) > 100
    full = np.frombuffer((tmp_path / "net_full_1.py").read_bytes(), dtype=np.float64)
    assert np.all(full[200:230] > 0)
    # Traces with currents: rates, record, 666 sample times, 3 x 4 x 666 values.
    traced = np.frombuffer((tmp_path / "stim_0.py").read_bytes(), dtype=np.float64)
    assert traced.size == 2 * (200 + 2 * 20000 + 666 + 3 * 4 * 666)


def test_unseeded_runs_differ_from_call_to_call_and_seeded_ones_do_not(tmp_path):
    # Within one process the shared stream runs on; a seed gives its run again.
    import eif

    inputs = fixtures._network_inputs()["common"]
    first, second = eif.network(**inputs), eif.network(**inputs)
    assert not np.array_equal(first.times, second.times)
    a, b = eif.network(**inputs, seed=11), eif.network(**inputs, seed=11, threads=2)
    assert np.array_equal(a.times, b.times) and np.array_equal(a.rates, b.rates)
