"""The toolkit's one version number, shared by the package and the Octave plug-ins (the file VERSION)."""

from __future__ import annotations

from pathlib import Path


def _read() -> str:
    # In a checkout, VERSION sits two folders above this file; an installed
    # package has it in its metadata, which setup.py read from VERSION.
    source = Path(__file__).resolve().parents[2] / "VERSION"
    if source.is_file():
        return source.read_text().strip()
    from importlib.metadata import version

    return version("eif")


__version__ = _read()
