"""Long calls: Ctrl-C in a child process, the GIL let go during a core call, progress lines, sweeps on executors."""

import concurrent.futures
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time
from pathlib import Path

import numpy as np
import pytest

import crosshost_fixtures as fixtures
import eif

HERE = Path(__file__).resolve().parent

# A child that starts a long call, says so, and reports how it ended; then
# shows that the process goes on with a short call.
CHILD = textwrap.dedent("""
    import sys, time
    sys.path.insert(0, {here!r})
    import numpy as np
    import eif, crosshost_fixtures as fixtures
    inputs = dict(fixtures._network_inputs()["common"], T=1e7, Nt=1e8, maxns=1e6)
    long_calls = {{
        "network": lambda: eif.network(**inputs),
        "seeded": lambda: eif.network(**inputs, seed=3, threads=2),
        "response": lambda: eif.response(np.linspace(0.01, 1, 400), -53, 4, 2, -65, -50, -30, 2, 10, -300, 1e-4),
    }}
    print("started", flush=True)
    started = time.monotonic()
    try:
        long_calls[sys.argv[1]]()
        print("finished", flush=True)
    except KeyboardInterrupt:
        print("interrupted after %.1f s" % (time.monotonic() - started), flush=True)
    r0 = eif.rate(-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.01)
    print("then %.4f Hz" % (1000 * r0), flush=True)
""")


@pytest.mark.parametrize("call", ["network", "seeded", "response"])
def test_ctrl_c_stops_a_long_call_and_the_process_goes_on(call):
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(here=str(HERE)), call], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "started"
    time.sleep(0.5)  # well inside the call, which would take minutes
    child.send_signal(signal.SIGINT)
    out, err = child.communicate(timeout=60)
    assert child.returncode == 0, err
    lines = out.splitlines()
    assert lines[0].startswith("interrupted after"), out
    assert float(lines[0].split()[2]) < 30
    assert lines[1] == "then 15.4165 Hz"


def test_the_gil_is_let_go_while_a_core_runs():
    freqs = np.linspace(0.01, 1, 64)
    done = threading.Event()
    ticks = 0

    def analysis():
        eif.response(freqs, -53, 4, 2, -65, -50, -30, 2, 10, -2000, 0.001)
        done.set()

    worker = threading.Thread(target=analysis)
    started = time.monotonic()
    worker.start()
    while not done.is_set():
        ticks += 1
        time.sleep(0.001)
    worker.join()
    # Python ran on in this thread the whole time the core ran in the other.
    assert time.monotonic() - started > 0.05 and ticks > 20


def test_concurrent_unseeded_calls_take_the_shared_stream_in_turn():
    inputs = fixtures._network_inputs()["common"]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        runs = list(pool.map(lambda _: eif.network(**inputs), range(4)))
    # Each run took its own stretch of the stream: no two alike, none torn.
    spikes = [np.count_nonzero(r.times) for r in runs]
    assert all(n > 0 for n in spikes)
    assert len({r.times.tobytes() for r in runs}) == 4


def test_progress_lines_reach_sys_stdout(capsys):
    inputs = dict(fixtures._network_inputs()["ei"], T=150000.0, Nt=1500000.0, maxns=6e6)
    # Twice as long while the run is too short to print a line (the record
    # has room for four times the spikes).
    for _ in range(3):
        started = time.monotonic()
        quiet = eif.network(**inputs, seed=2)
        if time.monotonic() - started >= 2.5:
            break
        inputs = dict(inputs, T=2 * inputs["T"], Nt=2 * inputs["Nt"])
    else:
        pytest.skip("the run ends before its first line of progress on this machine")
    loud = eif.network(**inputs, seed=2, progress=True)
    out = capsys.readouterr().out
    assert "eif_network:" in out and "done" in out
    assert np.array_equal(quiet.times, loud.times)


def test_sweep_on_a_process_pool_equals_the_serial_sweep():
    inputs = fixtures._network_inputs()["common"]
    serial = eif.sweep(inputs, [1, 2, 3, 4, 5], executor=eif.serial_executor())
    pool = eif.sweep(inputs, [1, 2, 3, 4, 5], workers=3)
    assert np.array_equal(serial.seeds, [1, 2, 3, 4, 5])
    for field in ("rates", "times", "ids"):
        assert np.array_equal(getattr(serial, field), getattr(pool, field))
    assert serial.rates.shape == (5, 50)
    single = eif.network(**inputs, seed=4)
    assert np.array_equal(serial.times[3], single.times)


def test_sweep_over_rows_of_a_table():
    inputs = fixtures._network_inputs()["common"]
    mu = [[8.0], [13.0], [18.0]]
    out = eif.sweep(inputs, 9, values={"mu_vec": mu}, workers=2)
    means = out.rates.mean(axis=1)
    assert np.all(np.diff(means) > 0)  # more input, more spikes
    assert np.array_equal(out.seeds, [9, 9, 9])
    again = eif.network(**dict(inputs, mu_vec=mu[1]), seed=9)
    assert np.array_equal(out.rates[1], again.rates)
    with pytest.raises(eif.EifValueError) as caught:
        eif.sweep(inputs, [1, 2], values={"mu_vec": mu})
    assert caught.value.identifier == "eif_sweep:badSeeds"


@pytest.mark.filterwarnings("ignore::DeprecationWarning")
def test_sweep_on_a_dask_client_equals_the_serial_sweep():
    distributed = pytest.importorskip("distributed")
    inputs = fixtures._network_inputs()["common"]
    serial = eif.sweep(inputs, [1, 2, 3], executor=eif.serial_executor())
    with distributed.Client(processes=False, n_workers=2, threads_per_worker=1, dashboard_address=None) as client:
        dask = eif.sweep(inputs, [1, 2, 3], executor=client.get_executor())
    assert np.array_equal(serial.times, dask.times) and np.array_equal(serial.rates, dask.rates)


def test_an_error_of_a_run_ends_the_sweep_with_that_error():
    inputs = dict(fixtures._network_inputs()["common"], tau_m=np.full((2, 2), 10.0))
    with pytest.raises(eif.EifValueError) as caught:
        eif.sweep(inputs, [1, 2], workers=2)
    assert caught.value.identifier == "eif_network:badSize"
