"""Python values made into the arguments the plug-ins' checks read: exact conversions to float64 or int32, or a refusal."""

from __future__ import annotations

from typing import Any, Sequence

import numpy as np

from ._errors import EifTypeError

_INT32_MIN, _INT32_MAX = -2147483648, 2147483647
_NUMERIC = "biuf"


def _as_array(value: Any) -> Any:
    """An ndarray of the value, or the value itself where NumPy makes no
    numbers of it (text, objects), for the checks to name its kind."""
    if isinstance(value, (str, bytes)):
        return value
    try:
        a = np.asarray(value)
    except (ValueError, TypeError):  # ragged sequences and the like
        return value
    if a.dtype.kind in "US":
        return str(a) if a.ndim == 0 else value
    if a.dtype.kind not in _NUMERIC + "c":
        return value
    if not a.dtype.isnative:  # the layer reads the machine's own byte order
        a = a.astype(a.dtype.newbyteorder("="))
    return a


def _first_inexact(a: np.ndarray, b: np.ndarray) -> int:
    """Position (element order) of the first element where a and b differ, or -1."""
    differs = np.ravel(a, order="F") != np.ravel(b, order="F")
    hit = np.flatnonzero(differs)
    return int(hit[0]) if hit.size else -1


def _exact_doubles(plugin: str, a: np.ndarray, label: str, reason: str, what: str) -> np.ndarray:
    if a.dtype.kind == "c":
        raise EifTypeError(f"{plugin}:{reason}", f"{label} must be {what}; it is complex")
    if a.dtype == np.float64:
        return np.asfortranarray(a)
    d = a.astype(np.float64)
    with np.errstate(invalid="ignore", over="ignore"):
        bad = _first_inexact(d.astype(a.dtype), a) if a.dtype.kind in "iuf" else -1
    if bad >= 0:
        value = np.ravel(a, order="F")[bad]
        raise EifTypeError(f"{plugin}:{reason}",
                           f"{label} must be {what}; entry {bad} ({value}) has no exact double")
    return np.asfortranarray(d)


def _exact_int32(plugin: str, a: np.ndarray, label: str) -> np.ndarray:
    if a.dtype.kind in "iub" and (a.dtype.itemsize < 4 or a.dtype == np.int32):
        return np.asfortranarray(a.astype(np.int32, copy=False))  # every value fits
    flat = np.ravel(a, order="F")
    if a.dtype.kind == "c":
        raise EifTypeError(f"{plugin}:notNumeric",
                           f"{label} must be a real numeric array to convert to int32; it is complex")
    if a.dtype.kind == "f":
        with np.errstate(invalid="ignore"):
            ok = np.isfinite(flat) & (flat == np.trunc(flat)) & (flat >= _INT32_MIN) & (flat <= _INT32_MAX)
    elif a.dtype.kind in "iu":
        ok = (flat >= _INT32_MIN) & (flat <= _INT32_MAX)
    else:
        ok = np.ones(flat.shape, dtype=bool)
    if not np.all(ok):
        bad = int(np.flatnonzero(~ok)[0])
        raise EifTypeError(f"{plugin}:notNumeric",
                           f"{label} must hold whole numbers in the int32 range to convert to int32 exactly; "
                           f"entry {bad} is {flat[bad]}")
    return np.asfortranarray(a.astype(np.int32))


def prepare(plugin: str, table: Sequence[dict], values: Sequence[Any]) -> list:
    """The arguments of a call in input order, each taken as its row of the
    plug-in's input table says: scalars and double arrays as float64, int32
    arrays as int32, converted only where the conversion is exact (NumPy's
    would round or wrap silently). What holds no numbers is passed on for
    the checks to refuse with the plug-in's own message."""
    out = []
    for position, (row, value) in enumerate(zip(table, values)):
        a = _as_array(value)
        if not isinstance(a, np.ndarray):
            out.append(a)
            continue
        label = f"{row['name']} (input {position})"
        taking = row["taking"]
        if taking in ("scalar", "truncated"):
            a = _exact_doubles(plugin, a, label, "notScalar", "a real numeric scalar")
        elif taking == "doubles":
            a = _exact_doubles(plugin, a, label, "notDouble", "a real double array")
        elif taking == "int32":
            a = _exact_int32(plugin, a, label)
        else:
            a = np.asfortranarray(a)
        out.append(a)
    return out


def _option_value(value: Any) -> Any:
    """Whole numbers as doubles where that is exact, as Octave's literals
    are, so that the option checks word their values alike; a dict (a struct
    in Octave) field by field."""
    if isinstance(value, dict):
        return {str(k): _option_value(v) for k, v in value.items()}
    a = _as_array(value)
    if isinstance(a, np.ndarray) and a.dtype.kind in "iu":
        d = a.astype(np.float64)
        with np.errstate(invalid="ignore", over="ignore"):
            if np.array_equal(d.astype(a.dtype), a):
                a = d
    return np.asfortranarray(a) if isinstance(a, np.ndarray) else a


def option_arguments(**options: Any) -> list:
    """Name-value pairs for the options given (None: not given)."""
    out: list = []
    for name, value in options.items():
        if value is not None:
            out += [name, _option_value(value)]
    return out
