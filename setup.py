"""Builds the Python package eif: its modules in python/eif and the extension
eif._eif, compiled from the same core and gateway-layer sources, with the same
flags (cmake/flags.txt), as the Octave plug-ins."""

import re
from pathlib import Path

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension, build_ext
from setuptools import setup

root = Path(__file__).resolve().parent
source_folders = ["network", "network/rng", "threshold", "gateway", "python/src"]
include_folders = ["common", "network", "threshold", "gateway", "python/src"]


def flags():
    """The flags of the plug-ins' builds, "all" then "plugin", in the file's
    order; the C++ standard apart, for pybind11 to set."""
    chosen = {"all": [], "plugin": []}
    for line in (root / "cmake" / "flags.txt").read_text().splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) == 2 and words[0] in chosen:
            chosen[words[0]].append(words[1])
    every = chosen["all"] + chosen["plugin"]
    standards = [m for m in (re.fullmatch(r"-std=c\+\+(\d+)", f) for f in every) if m]
    return [f for f in every if not any(f == m.group(0) for m in standards)], int(standards[-1].group(1))


class BuildWithoutPythonsOwnFlags(build_ext):
    """Compiles without the flags Debian's Python adds for its own code
    (sysconfig's CFLAGS), which the plug-ins' builds do not have: -fwrapv
    keeps the compiler from the loop transformations the plug-ins get, and
    the stack protector checks every call of the step's functions. Neither
    changes a result."""

    def build_extensions(self):
        for flag in ("-fwrapv", "-fstack-protector-strong"):
            while flag in self.compiler.compiler_so:
                self.compiler.compiler_so.remove(flag)
        super().build_extensions()


def files(folders, pattern):
    return [str(p.relative_to(root)) for folder in folders for p in sorted((root / folder).glob(pattern))]


compile_flags, standard = flags()
ParallelCompile("EIF_BUILD_JOBS", default=0).install()
(root / "build-python").mkdir(exist_ok=True)

extension = Pybind11Extension(
    "eif._eif",
    files(source_folders, "*.cpp"),
    include_dirs=[str(root / d) for d in include_folders],
    # A change of a header or of the flags rebuilds everything.
    depends=files(include_folders + ["network/rng"], "*.h") + ["setup.py", "cmake/flags.txt"],
    cxx_std=standard,
    extra_compile_args=compile_flags,
)

setup(
    name="eif",
    version=(root / "VERSION").read_text().strip(),
    description="EIF network simulator and threshold-integration analyses",
    packages=["eif"],
    package_dir={"": "python"},
    ext_modules=[extension],
    cmdclass={"build_ext": BuildWithoutPythonsOwnFlags},
    python_requires=">=3.9",
    install_requires=["numpy"],
    options={"build": {"build_base": "build-python"}, "egg_info": {"egg_base": "build-python"}},
    zip_safe=False,
)
