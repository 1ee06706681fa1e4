"""Refusals: for every input of every plug-in's table (the rows the gateway layer walks), a bad value derived from
how the row takes its input, refused with the same identifier and message text in Octave and in Python; the
options' refusals likewise; and what Python refuses where Octave would convert."""

from pathlib import Path

import numpy as np
import pytest

import crosshost_fixtures as fixtures
import eif
from eif import _eif

PLUGINS = ("eif_network", "eif_rate", "eif_response", "eif_spectrum")


def _base(plugin: str) -> list:
    if plugin == "eif_network":
        inputs = fixtures._network_inputs()["ei"]
        return [np.asarray(inputs[n], dtype=np.float64) for n in eif.simulator.INPUT_NAMES]
    cell = [np.float64(x) for x in fixtures.CELLS[0]]
    if plugin == "eif_rate":
        return cell
    return [np.array([0.01, 0.1])] + cell + [np.float64(1.0)]


def _count(base: list, row: dict) -> int:
    if row["countInput"] < 0:
        return row["plus"]
    return int(np.trunc(float(np.ravel(base[row["countInput"]])[0]))) + row["plus"]


def _bad_values(plugin: str, base: list, row: dict) -> list:
    """(kind, Python value, Octave expression) of each fault the row's taking and size rule let an input have."""
    out = []
    if row["taking"] in ("scalar", "truncated"):
        out.append(("empty", np.zeros((0, 0)), "zeros(0, 0)"))
    if row["taking"] == "doubles":
        out.append(("text", "abc", "'abc'"))
    if row["taking"] == "int32":
        n = np.asarray(base[row["position"]]).size
        out.append(("complex", np.full(n, 1j), f"complex(zeros(1, {n}), ones(1, {n}))"))
    if row["rule"] != "none":
        n = _count(base, row)
        rows, cols = (n + 1, n + 2) if row["rule"] == "either" else (n, n + 1)
        out.append(("size", np.zeros((rows, cols)), f"zeros({rows}, {cols})"))
    return out


OPTION_CASES = {
    "eif_network": [("seed", -1, "'Seed', -1"), ("seed", 2.5, "'Seed', 2.5"), ("threads", 0, "'Threads', 0"),
                    ("threads", 1025, "'Threads', 1025"), ("progress", 2, "'Progress', 2"),
                    ("record", [3, 300], "'Record', [3 300]"), ("record", {"neurons": [1], "every": 0},
                                                                 "'Record', struct('neurons', 1, 'every', 0)"),
                    ("input", np.zeros((3, 5)), "'Input', zeros(3, 5)"),
                    ("input", {"sine_amp": 1.0}, "'Input', struct('sine_amp', 1)")],
    "eif_response": [("threads", 0, "'Threads', 0"), ("threads", 1.5, "'Threads', 1.5")],
    "eif_spectrum": [("threads", 257, "'Threads', 257")],
}


def _cases() -> list:
    cases = []
    for plugin in PLUGINS:
        base = _base(plugin)
        for row in _eif.input_table(plugin):
            for kind, value, expression in _bad_values(plugin, base, row):
                cases.append((plugin, row["position"], kind, value, expression))
        for name, value, expression in OPTION_CASES.get(plugin, []):
            cases.append((plugin, -1, name, value, expression))
    return cases


def _python_refusal(plugin: str, base: list, position: int, kind: str, value) -> tuple:
    values = list(base)
    options = {}
    if position >= 0:
        values[position] = value
    else:
        options[kind] = value
    function = getattr(eif, plugin[len("eif_"):])
    with pytest.raises(eif.EifError) as caught:
        if plugin == "eif_network":
            function(**dict(zip(eif.simulator.INPUT_NAMES, values)), **options)
        else:
            function(*values, **options)
    return caught.value.identifier, str(caught.value), caught.value


def test_every_row_refuses_as_octave_does(octave, tmp_path):
    cases = _cases()
    assert {c[0] for c in cases} == set(PLUGINS) and len(cases) > 40
    for plugin in PLUGINS:
        for k, value in enumerate(_base(plugin)):
            a = np.asarray(value, dtype=np.float64)
            shape = (1, 1) if a.ndim == 0 else (1, a.shape[0]) if a.ndim == 1 else a.shape
            np.concatenate(([shape[0], shape[1]], a.ravel(order="F"))).tofile(tmp_path / f"{plugin}.{k}")
    lines = ["1;", "function x = rd(f)\n  fid = fopen(f, 'r'); v = fread(fid, Inf, 'double'); fclose(fid);\n"
             "  x = reshape(v(3:end), v(1), v(2));\nend",
             f"out = fopen('{tmp_path}/refusals.txt', 'w');"]
    for plugin in PLUGINS:
        lines.append(f"base.{plugin} = {{" + ", ".join(f"rd('{tmp_path}/{plugin}.{k}')"
                                                     for k in range(len(_base(plugin)))) + "};")
    for plugin, position, _, _, expression in cases:
        if position >= 0:
            call = f"a = base.{plugin}; a{{{position + 1}}} = {expression}; {plugin}(a{{:}});"
        else:
            call = f"a = base.{plugin}; {plugin}(a{{:}}, {expression});"
        lines.append(f"try\n  {call}\n  fprintf(out, 'none\\tnone\\n');\ncatch err\n"
                     f"  fprintf(out, '%s\\t%s\\n', err.identifier, regexprep(err.message, '^{plugin}: ', ''));\nend")
    lines.append("fclose(out);")
    octave.run("\n".join(lines), [])
    theirs = (Path(tmp_path) / "refusals.txt").read_text().splitlines()
    assert len(theirs) == len(cases)
    for (plugin, position, kind, value, _), line in zip(cases, theirs):
        identifier, message, error = _python_refusal(plugin, _base(plugin), position, kind, value)
        assert line == f"{identifier}\t{message}", (plugin, position, kind)
        reason = identifier.split(":")[1]
        expected = eif.EifTypeError if reason in ("notDouble", "notScalar", "notNumeric") else eif.EifValueError
        assert isinstance(error, expected), (plugin, position, kind)


def _network(**change):
    inputs = dict(fixtures._network_inputs()["ei"], **change)
    return eif.network(**inputs)


@pytest.mark.parametrize("change, identifier, text", [
    (dict(wind=np.arange(201) + 0.5), "eif_network:notNumeric", "wind (input 16) must hold whole numbers"),
    (dict(wpost=np.array([2**31] * 10)), "eif_network:notNumeric", "wpost (input 17) must hold whole numbers"),
    (dict(pinds=[0, np.nan, 200]), "eif_network:notNumeric", "entry 1 is nan"),
    (dict(tauDelay=[10, 5j]), "eif_network:notNumeric", "it is complex"),
    (dict(taurise=[3 + 1j, 4]), "eif_network:notDouble", "taurise (input 10) must be a real double array"),
    (dict(wval=np.array([2**53 + 1] * 10, dtype=np.int64)), "eif_network:notDouble", "has no exact double"),
    (dict(T=2j), "eif_network:notScalar", "T (input 0) must be a real numeric scalar; it is complex"),
])
def test_what_python_refuses_where_octave_would_convert(change, identifier, text):
    with pytest.raises(eif.EifTypeError) as caught:
        _network(**change)
    assert caught.value.identifier == identifier and text in str(caught.value)


def test_exact_conversions_give_the_bits_of_doubles():
    inputs = fixtures._network_inputs()["ei"]
    as_ints = dict(inputs, wind=inputs["wind"].astype(np.int64), wpost=inputs["wpost"].astype(np.uint16),
                   pinds=[0, 160, 200], tauDelay=np.array([10, 5], dtype=np.int8), Npop=2, Ntot=200,
                   maxDelay=np.int32(10), tau_m=np.array([10, 10], dtype=np.float32), EL=[-65, -65])
    a = eif.network(**inputs, seed=3)
    b = eif.network(**as_ints, seed=3)
    assert np.array_equal(a.rates, b.rates) and np.array_equal(a.times, b.times)


def test_placeholders_default_to_what_passes_their_checks():
    inputs = fixtures._network_inputs()["ei"]
    trimmed = {k: v for k, v in inputs.items() if k not in ("Ncells", "rates", "p0", "J", "spare")}
    a = eif.network(**inputs, seed=5)
    b = eif.network(**trimmed, seed=5)
    assert np.array_equal(a.times, b.times)
    with pytest.raises(TypeError):
        eif.network(**{k: v for k, v in trimmed.items() if k != "wval"})


def test_out_of_memory_is_refused_before_anything_is_taken():
    with pytest.raises(eif.EifMemoryError) as caught:
        _network(maxns=2147483647)
    assert caught.value.identifier == "eif_network:outOfMemory"
    assert isinstance(caught.value, MemoryError) and "maxns = 2147483647" in str(caught.value)


def test_a_warnings_hook_may_call_the_toolkit_again():
    import warnings

    seen = []

    def hook(message, category, filename, lineno, file=None, line=None):
        seen.append((category, eif.rate(-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.01)))

    with warnings.catch_warnings():
        warnings.simplefilter("always")
        warnings.showwarning = hook
        run = _network(maxns=25)
        again = _network(maxns=25)
    assert [c for c, _ in seen] == [eif.RecordFullWarning] * 2
    assert np.all(run.times > 0) and np.all(again.times > 0)


def test_warnings_carry_a_category_per_kind_and_the_identifier():
    with pytest.warns(eif.RecordFullWarning) as record:
        run = _network(maxns=25)
    assert record[0].message.identifier == "eif_network:maxSpikes"
    assert str(record[0].message).startswith("eif_network:maxSpikes: Maximum number of spikes reached")
    assert np.all(run.times > 0)
    with pytest.warns(eif.SuspectInputWarning) as record:
        eif.rate(-53, 4, 2, -65, -50, -30, 2, -10, -100, 0.01)
    assert record[0].message.identifier == "eif_rate:suspectInput" and "tau_m (input 7)" in str(record[0].message)
