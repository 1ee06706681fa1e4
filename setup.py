"""Builds the Python package eif: its modules in python/eif and the extension
eif._eif, compiled from the same core and gateway-layer sources, with the same
flags, as the Octave plug-ins."""

from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

root = Path(__file__).resolve().parent


def sources():
    folders = ["network", "threshold", "gateway", "python/src"]
    found = []
    for folder in folders:
        found += sorted(str(p.relative_to(root)) for p in (root / folder).glob("*.cpp"))
    return found


ParallelCompile("EIF_BUILD_JOBS", default=0).install()

extension = Pybind11Extension(
    "eif._eif",
    sources(),
    include_dirs=[str(root / d) for d in ("common", "network", "threshold", "gateway", "python/src")],
    cxx_std=17,
    extra_compile_args=["-ffp-contract=off", "-O2", "-DNDEBUG"],
)

setup(
    name="eif",
    version=(root / "VERSION").read_text().strip(),
    description="EIF network simulator and threshold-integration analyses",
    packages=["eif"],
    package_dir={"": "python"},
    ext_modules=[extension],
    cmdclass={"build_ext": build_ext},
    python_requires=">=3.9",
    install_requires=["numpy"],
    extras_require={"sparse": ["scipy"], "plots": ["matplotlib"]},
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
    zip_safe=False,
)
