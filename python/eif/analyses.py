"""eif.rate, eif.response, eif.spectrum: threshold integration of one EIF neuron, with the plug-ins' inputs as arguments."""

from __future__ import annotations

from typing import Any, Optional, Union

import numpy as np

from . import _eif
from ._convert import option_arguments, prepare

_TABLES = {name: _eif.input_table(name) for name in ("eif_rate", "eif_response", "eif_spectrum")}

_CELL_DOC = """E0 : float
        Potential the leak relaxes to, mean input included (voltage).
    sigma : float
        Noise amplitude (voltage), the free membrane's standard deviation.
    tauref : float
        Refractory period (time).
    vre : float
        Reset (voltage); felt only when vth - vre is a whole number of dV.
    VT : float
        Soft threshold of the exponential term (voltage).
    vth : float
        Threshold, the top of the grid (voltage).
    DeltaT : float
        Slope factor (voltage).
    tau_m : float
        Membrane time constant (time).
    vlb : float
        Lower bound of the grid (voltage).
    dV : float
        Grid step (voltage); the grid has fix((vth - vlb)/dV) + 1 points."""


def _shaped(plugin: str, values: list, flat: np.ndarray, dims: tuple) -> np.ndarray:
    """The results in NumPy's shape: the cell inputs broadcast as NumPy
    broadcasts them (which, up to two dimensions, is Octave's implicit
    expansion, a 1-D array being a row), after the frequencies for the
    response and the spectrum; Octave's dimensions where the inputs have
    more than two."""
    cells = values if plugin == "eif_rate" else values[1:]
    shapes = [np.shape(v) if not isinstance(v, (str, bytes)) else () for v in cells]
    octave = flat.reshape(dims, order="F")
    if any(len(shape) > 2 for shape in shapes):
        return octave
    try:
        common = np.broadcast_shapes(*shapes)
    except ValueError:
        return octave
    target = common if plugin == "eif_rate" else (int(dims[0]),) + common
    if int(np.prod(target, dtype=np.int64)) != flat.size:
        return octave
    return flat.reshape(target, order="F")


def _call(plugin: str, values: list, **options: Any) -> np.ndarray:
    args = prepare(plugin, _TABLES[plugin], values) + option_arguments(**options)
    flat, dims = getattr(_eif, plugin[len("eif_"):])(args)
    return _shaped(plugin, values, flat, dims)


def rate(E0: Any, sigma: Any, tauref: Any, vre: Any, VT: Any, vth: Any, DeltaT: Any, tau_m: Any, vlb: Any,
         dV: Any, *, threads: Optional[int] = None) -> Union[float, np.ndarray]:
    """Stationary firing rate of an EIF neuron by threshold integration.

    ``tau_m dV/dt = E0 - V + DeltaT exp((V - VT)/DeltaT) + sigma sqrt(2 tau_m) xi(t)``,
    reset to vre at vth and held for tauref; the same bits as Octave's
    ``eif_rate``. Voltages share one unit (mV, say), times another (ms).
    Each input may be an array: they broadcast against each other (NumPy's
    broadcasting, Octave's implicit expansion), one neuron per element, each
    with the bits of its call of scalars.

    Parameters
    ----------
    {cell}
    threads : int, optional
        1 .. 256 threads for the neurons of array inputs (default 1); the
        bits do not change.

    Returns
    -------
    float, or numpy.ndarray of the broadcast shape
        The rate, in the reciprocal of the time unit (spikes per ms with
        times in ms: times 1000 for Hz).

    Raises
    ------
    EifValueError, EifTypeError
        ``eif_rate:badGrid`` when (vth - vlb)/dV gives no grid, and the other
        refusals of Octave's eif_rate with its identifiers and messages.

    Warns
    -----
    SuspectInputWarning
        ``eif_rate:suspectInput``: inputs that cannot describe a neuron.

    Examples
    --------
    >>> 1000 * eif.rate(-53, 4, 2, -65, -50, -30, 2, 10, -100, 0.01)   # Hz
    """
    r0 = _call("eif_rate", [E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV], Threads=threads)
    return float(r0) if r0.ndim == 0 else r0


def response(freqs: Any, E0: float, sigma: float, tauref: float, vre: float, VT: float, vth: float, DeltaT: float,
             tau_m: float, vlb: float, dV: float, E1: float = 1.0, *, threads: Optional[int] = None) -> np.ndarray:
    """Linear rate response of an EIF neuron to a modulation of its input.

    With E0 replaced by E0 + E1 cos(2 pi f t) the neuron fires at
    r0 (1 + Re(r1 exp(2i pi f t))) to first order in E1; the complex r1 at
    each frequency, the same bits as Octave's ``eif_response``.

    Parameters
    ----------
    freqs : array-like, shape (nf,)
        Frequencies in cycles per time unit (kHz with times in ms); a vector
        or a scalar. f = 0 gives NaN.
    {cell}
    E1 : float, default 1.0
        Amplitude of the modulation of E0 (voltage); r1 is linear in it.
    threads : int, optional
        1 .. 256 threads (default 1); the bits do not change.

    Returns
    -------
    numpy.ndarray of complex128, shape (nf,), or (nf,) + the cells' shape
        r1 (the cell inputs and E1 may be arrays that broadcast, as for
        eif.rate), relative to the stationary rate (times r0 for the modulation of
        the rate itself).

    Raises
    ------
    EifValueError, EifTypeError
        The refusals of Octave's eif_response, e.g. ``eif_response:badSize``
        "Frequency vector should be a Nx1 vector." for a matrix of frequencies.
    """
    values = [freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, E1]
    return _call("eif_response", values, Threads=threads)


def spectrum(freqs: Any, E0: float, sigma: float, tauref: float, vre: float, VT: float, vth: float, DeltaT: float,
             tau_m: float, vlb: float, dV: float, r0: float, *, threads: Optional[int] = None) -> np.ndarray:
    """Power spectrum of the spike train of an EIF neuron.

    The same bits as Octave's ``eif_spectrum``; it tends to r0 at high
    frequency.

    Parameters
    ----------
    freqs : array-like, shape (nf,)
        Frequencies in cycles per time unit (kHz with times in ms).
    {cell}
    r0 : float
        The neuron's stationary rate, by which the spectrum is scaled:
        eif.rate of the same neuron.
    threads : int, optional
        1 .. 256 threads (default 1); the bits do not change.

    Returns
    -------
    numpy.ndarray of float64, shape (nf,), or (nf,) + the cells' shape
        The spectrum (the cell inputs and r0 may be arrays that broadcast), in the reciprocal of the time unit (spikes per ms with
        times in ms).

    Raises
    ------
    EifValueError, EifTypeError
        The refusals of Octave's eif_spectrum.
    """
    values = [freqs, E0, sigma, tauref, vre, VT, vth, DeltaT, tau_m, vlb, dV, r0]
    return _call("eif_spectrum", values, Threads=threads)


for _f in (rate, response, spectrum):
    _f.__doc__ = _f.__doc__.replace("{cell}", _CELL_DOC)
