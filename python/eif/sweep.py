"""eif.sweep: one eif.network run per seed or per row of a parameter table, on any concurrent.futures executor."""

from __future__ import annotations

import concurrent.futures
import os
from dataclasses import dataclass
from typing import Any, Mapping, Optional, Sequence, Union

import numpy as np

from ._errors import EifValueError
from .simulator import INPUT_NAMES, network

_C = "eif_sweep"


@dataclass(frozen=True)
class SweepResult:
    """One row per run.

    seeds : int64, shape (n,)
        The seed of each run.
    rates : float64, shape (n, Ntot)
        Row k the rates of run k (Hz).
    times, ids : float64, shape (n, maxns)
        Row k the spike record of run k.
    When the runs differ in Ntot or maxns, rates, times and ids are lists of
    1-D arrays instead.
    """

    seeds: np.ndarray
    rates: Union[np.ndarray, list]
    times: Union[np.ndarray, list]
    ids: Union[np.ndarray, list]


def _run(job: tuple) -> tuple:
    """One run of a sweep: eif.network of the job's inputs and seed."""
    inputs, seed, threads = job
    run = network(**inputs, seed=seed, threads=threads)
    return run.rates, run.times, run.ids


def _seeds(seeds: Any, rows: int) -> np.ndarray:
    s = np.asarray(seeds)
    values = s.astype(np.float64).ravel() if s.dtype.kind in "biuf" else None
    if values is None or np.any(values < 0) or np.any(values > 4294967295) or np.any(values != np.trunc(values)):
        raise EifValueError(f"{_C}:badSeeds", "seeds must be whole numbers in 0 .. 4294967295")
    if rows > 0:
        if values.size == 1:
            values = np.repeat(values, rows)
        elif values.size != rows:
            raise EifValueError(f"{_C}:badSeeds", f"give one seed, or one seed per row of Values ({rows})")
    return values.astype(np.int64)


def _rows(values: Optional[Mapping[str, Sequence[Any]]]) -> int:
    if not values:
        return 0
    for name in values:
        if name not in INPUT_NAMES:
            raise EifValueError(f"{_C}:badTable", f"{name} is not an input of eif.network")
    lengths = {len(column) for column in values.values()}
    if len(lengths) != 1:
        raise EifValueError(f"{_C}:badTable", "every column of values must have one entry per run")
    return lengths.pop()


def _gather(parts: list) -> Union[np.ndarray, list]:
    if not parts:
        return np.zeros((0, 0))
    if all(p.size == parts[0].size for p in parts):
        return np.vstack(parts)
    return parts


def sweep(inputs: Mapping[str, Any], seeds: Any, *, values: Optional[Mapping[str, Sequence[Any]]] = None,
          executor: Optional[concurrent.futures.Executor] = None, workers: Optional[int] = None,
          threads: Optional[int] = None) -> SweepResult:
    """Run eif.network once per seed, or once per row of a parameter table.

    Each run draws its noise from the private stream of its seed (seed= of
    eif.network), so it depends on its seed and inputs only: every executor,
    every number of workers and every order of runs gives the same bits, and
    ``eif.network(**inputs, seed=s)`` repeats one run anywhere.

    Parameters
    ----------
    inputs : mapping
        The inputs of eif.network by name (``built.inputs`` of eif.simulate,
        say).
    seeds : array-like of int
        Whole numbers in 0 .. 2**32-1, one run each; with a table, one per
        row, or one for every row.
    values : mapping of name to sequence, optional
        The table: for each input it sets, one value per run (a scalar, or
        an array per population, say).
    executor : concurrent.futures.Executor, optional
        Where the runs go: any executor whose ``map`` takes a function and
        its inputs, such as a ProcessPoolExecutor, or
        ``dask.distributed.Client(...).get_executor()``. Default: a process
        pool of ``workers`` processes for the sweep's length.
    workers : int, optional
        Processes of the default pool (default: the processors, at most one
        per run).
    threads : int, optional
        Threads of each run (eif.network's threads=).

    Returns
    -------
    SweepResult

    Raises
    ------
    EifValueError
        ``eif_sweep:badSeeds``, ``eif_sweep:badTable``; an error of a run
        ends the sweep with that error.
    """
    rows = _rows(values)
    seed_list = _seeds(seeds, rows)
    jobs = []
    for k, seed in enumerate(seed_list):
        job_inputs = dict(inputs)
        for name, column in (values or {}).items():
            job_inputs[name] = column[k]
        jobs.append((job_inputs, int(seed), threads))
    if not jobs:
        results = []
    elif executor is not None:
        results = list(executor.map(_run, jobs))
    else:
        count = workers or min(len(jobs), os.cpu_count() or 1)
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, count)) as pool:
            results = list(pool.map(_run, jobs))
    return SweepResult(seeds=seed_list, rates=_gather([r[0] for r in results]),
                       times=_gather([r[1] for r in results]), ids=_gather([r[2] for r in results]))


def serial_executor() -> concurrent.futures.Executor:
    """An executor that runs every job at once in the calling process (for
    eif.sweep without worker processes)."""
    return _Serial()


class _Serial(concurrent.futures.Executor):
    def submit(self, fn, /, *args, **kwargs):
        future: concurrent.futures.Future = concurrent.futures.Future()
        try:
            future.set_result(fn(*args, **kwargs))
        except BaseException as err:  # handed to the caller through the future
            future.set_exception(err)
        return future
