"""The Python blocks of the README and the docs, run as written, and the Python demo."""

import re
import subprocess
import sys

import pytest

from conftest import ROOT

DOCS = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
BLOCKS = [(doc.name, k, code) for doc in DOCS
          for k, code in enumerate(re.findall(r"^```python\n(.*?)^```", doc.read_text(), re.S | re.M))]


def test_the_readme_has_a_python_block():
    assert any(name == "README.md" for name, _, _ in BLOCKS)


@pytest.mark.parametrize("name, k, code", BLOCKS, ids=[f"{n}-{k}" for n, k, _ in BLOCKS])
def test_python_block_runs_as_written(name, k, code, tmp_path):
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr


def test_the_python_demo_draws_its_figure_and_writes_its_summary(tmp_path):
    done = subprocess.run([sys.executable, str(ROOT / "examples" / "eif_demo.py"), str(tmp_path)],
                          capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    figure = (tmp_path / "eif_demo.png").read_bytes()
    assert figure[:8] == b"\x89PNG\r\n\x1a\n" and len(figure) > 50_000
    summary = (tmp_path / "eif_demo_summary.txt").read_text()
    assert "eif.mean_field" in summary and "Run time" in summary
    # Panel B's numbers: the reference group's simulated rate within 4 SE of
    # eif.rate less the expected bias of the time step.
    row = next(line for line in summary.splitlines() if line.strip().startswith("12 "))
    mu, simulated, _, se, theory, bias = row.split()
    assert abs(float(simulated) - float(theory) - float(bias)) < 4 * float(se)


def test_one_version_for_the_package_and_the_plug_ins(octave):
    import eif

    got = octave.run("v = double(eif_version());", ["v"])
    assert eif.__version__ == (ROOT / "VERSION").read_text().strip() == "".join(map(chr, got["v"].astype(int)))
    from importlib.metadata import version

    assert version("eif") == eif.__version__
