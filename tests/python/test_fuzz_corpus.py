"""The fuzz harnesses' corpus (fuzz/corpus/) through the Python binding: each harness, built as a recorder
(corpus/record_calls.cpp), decodes its corpus files into the calls it fuzzes with and writes their inputs out;
a child process replays every call that Python can make (all positional inputs by name, the options as
keywords) and none may crash it: each runs, or is refused with an EifError of its plug-in."""

import os
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

from conftest import ROOT

PLUGINS = ("eif_network", "eif_rate", "eif_response", "eif_spectrum")
RECORDERS = Path(os.environ.get("EIF_BUILD_DIR", ROOT / "build")) / "tests" / "python" / "corpus"

REPLAY = textwrap.dedent("""
    import sys, warnings
    import numpy as np
    import eif
    from eif import _eif

    warnings.simplefilter("ignore")
    OPTIONS = {"eif_network": ("Seed", "Progress", "Threads", "Input", "Record"),
               "eif_rate": ("Threads",), "eif_response": ("Threads",), "eif_spectrum": ("Threads",)}
    NUMPY = {"double": np.float64, "single": np.float32, "logical": np.bool_, "char": np.float64}

    def array(words, lines):
        kind, is_complex, _, ndims = words[0], words[1] == "1", words[2], int(words[3])
        dims = [int(w) for w in words[4:4 + ndims]]
        rest = words[4 + ndims:]
        if rest[0] == "text":
            return bytes.fromhex(rest[1] if len(rest) > 1 else "").decode("latin-1")
        if rest[0] == "fields":
            fields = {}
            for _ in range(int(rest[1])):
                name, *field = next(lines).split()
                fields[name] = array(field, lines)
            return fields
        if rest[0] == "none":
            return object()
        x = np.array([float.fromhex(w) for w in rest[1:]])
        n = int(np.prod(dims))
        if is_complex:
            x = x[:n] + 1j * x[n:]
        x = x.reshape(dims, order="F")
        return x if is_complex else x.astype(NUMPY[kind] if kind in NUMPY else np.dtype(kind))

    def calls(path):
        lines = iter(open(path).read().splitlines())
        for line in lines:
            words = line.split()
            if words[0] != "call":
                continue
            yield words[1], [array(next(lines).split(), lines) for _ in range(int(words[3]))]

    def keywords(plugin, extra):
        if len(extra) % 2:
            return None
        named = {}
        for name, value in zip(extra[::2], extra[1::2]):
            known = [o for o in OPTIONS[plugin] if isinstance(name, str) and name.lower() == o.lower()]
            if not known:
                return None  # a name Python cannot pass: no call to make
            named[known[0].lower()] = value
        return named

    counts = {"ran": 0, "refused": 0, "skipped": 0}
    for path in sys.argv[1:]:
        for plugin, args in calls(path):
            names = [row["name"] for row in _eif.input_table(plugin)]
            options = keywords(plugin, args[len(names):]) if len(args) >= len(names) else None
            if options is None:
                counts["skipped"] += 1
                continue
            try:
                if plugin == "eif_network":
                    eif.network(**dict(zip(names, args)), **options)
                else:
                    getattr(eif, plugin[4:])(*args[:len(names)], **options)
                counts["ran"] += 1
            except eif.EifError as err:
                assert err.identifier.startswith(plugin + ":"), (plugin, err.identifier)
                counts["refused"] += 1
    print(counts["ran"], counts["refused"], counts["skipped"])
""")


def test_the_corpus_replayed_through_the_binding_crashes_nothing(tmp_path):
    recorders = [RECORDERS / f"record_calls_{p}" for p in PLUGINS]
    if not all(r.is_file() for r in recorders):
        pytest.skip(f"the corpus recorders are not built in {RECORDERS} (they need clang's FuzzedDataProvider.h)")
    recorded = []
    for plugin, recorder in zip(PLUGINS, recorders):
        out = tmp_path / f"{plugin}.calls"
        corpus = sorted((ROOT / "fuzz" / "corpus" / f"fuzz_{plugin}").iterdir())
        subprocess.run([str(recorder), str(out)] + [str(c) for c in corpus], check=True, timeout=300,
                       capture_output=True)
        recorded.append(str(out))
    done = subprocess.run([sys.executable, "-c", REPLAY] + recorded, capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr[-3000:]
    ran, refused, skipped = map(int, done.stdout.split())
    assert ran > 20 and refused > 100, (ran, refused, skipped)
