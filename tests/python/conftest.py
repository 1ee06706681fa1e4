"""Shared fixtures of the Python tests: the checkout, and a way to run the same
case in Octave and read its results back bit for bit."""

from __future__ import annotations

import os
import shutil
import subprocess
from pathlib import Path

import numpy as np
import pytest

ROOT = Path(__file__).resolve().parents[2]
PLUGINS = Path(os.environ.get("EIF_OCTAVE_DIR", ROOT / "build" / "octave"))


class Octave:
    """Runs Octave code in a fresh octave-cli with the plug-ins on the path;
    ``run(code, names)`` gives each named variable as its doubles, in
    Octave's element order (complex ones as complex128)."""

    def __init__(self, folders):
        self.folders = folders

    def run(self, code: str, names: list[str], timeout: float = 300) -> dict:
        self.folder = self.folders.mktemp("octave")
        save = "".join(
            f"__f = fopen('{self.folder}/{n}.re', 'w'); fwrite(__f, real(double({n}(:))), 'double'); fclose(__f);"
            f"__f = fopen('{self.folder}/{n}.im', 'w'); fwrite(__f, imag(double({n}(:))), 'double'); fclose(__f);"
            for n in names)
        script = self.folder / "case.m"
        script.write_text(f"addpath('{PLUGINS}');\n{code}\n{save}\n")
        done = subprocess.run(["octave-cli", "--no-gui", "--norc", "--quiet", "--eval",
                               f"run('{script}')"], capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise AssertionError(f"Octave failed:\n{done.stdout}\n{done.stderr}")
        out = {}
        for n in names:
            re = np.fromfile(self.folder / f"{n}.re", dtype=np.float64)
            im = np.fromfile(self.folder / f"{n}.im", dtype=np.float64)
            out[n] = re if not np.any(im) else re + 1j * im
        self.stdout = done.stdout
        return out


@pytest.fixture(scope="session")
def octave(tmp_path_factory) -> Octave:
    if shutil.which("octave-cli") is None:
        pytest.skip("octave-cli is not installed")
    if not (PLUGINS / "eif_network.mex").is_file():
        pytest.skip(f"the Octave plug-ins are not built in {PLUGINS}")
    return Octave(tmp_path_factory)
