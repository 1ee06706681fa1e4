"""Synapse tables for eif.network: drawn at random between populations, or from a weight matrix."""

from __future__ import annotations

import math
from typing import Any, NamedTuple, Union

import numpy as np

from ._errors import EifValueError
from ._shapes import is_vector, octave_shape

_INT32_MAX = 2147483647


class PopulationSynapses(NamedTuple):
    """A synapse table drawn between populations (eif.synapses_random).

    wind : int32, shape (Ntot+1,)
        Start of each neuron's entries, counted from 0.
    wpost : int32, shape (entries,)
        Target of each entry, counted from 0.
    wval : float64, shape (entries,)
        Weight of each entry (mV ms).
    pinds : int32, shape (Npop+1,)
        Population boundaries [0, cumsum(Ncells)].
    """

    wind: np.ndarray
    wpost: np.ndarray
    wval: np.ndarray
    pinds: np.ndarray


class WeightSynapses(NamedTuple):
    """A synapse table made from a weight matrix (eif.synapses_from_weights);
    fields as in PopulationSynapses, without pinds."""

    wind: np.ndarray
    wpost: np.ndarray
    wval: np.ndarray


Rng = Union[None, int, np.random.Generator]


def octave_twister(state: Any) -> np.random.Generator:
    """A NumPy generator that continues Octave's ``rand`` from its state.

    Parameters
    ----------
    state : array-like of 625 integers
        ``rand('twister')`` of an Octave session (Octave's default generator,
        also set by ``rand('state', s)`` and ``rand('twister', s)``).

    Returns
    -------
    numpy.random.Generator
        Its ``random(n)`` gives the numbers ``rand(n, 1)`` gives in Octave
        from that state, so eif.synapses_random(..., rng=it) draws the table
        eif_synapses_random draws there. (``rand('seed', s)`` switches
        Octave to an older generator, which has no counterpart here.)
    """
    words = np.asarray(state, dtype=np.float64).ravel()
    if words.size != 625 or np.any(words != np.floor(words)) or np.any(words < 0) or np.any(words > 4294967295):
        raise EifValueError("eif_synapses_random:badInput",
                            "state must be the 625 whole numbers of rand('twister').")
    bits = np.random.MT19937()
    bits.state = {"bit_generator": "MT19937",
                  "state": {"key": words[:624].astype(np.uint32), "pos": 625 - int(words[624])}}
    return np.random.Generator(bits)


# The second word of the key of a seed's own stream, 'EIF0', as Octave's
# eif_rand_stream starts its Mersenne twister: rand('state', [seed 1162430000]).
_STREAM_KEY = 1162430000


def seed_stream(seed: int) -> np.random.Generator:
    """The uniform stream of a seed that eif_synapses_random(..., 'Seed', s)
    draws from in Octave: the Mersenne twister initialised by the key
    [seed, 0x45494630], as Octave's rand('state', [seed 1162430000])."""
    legacy = np.random.RandomState([int(seed), _STREAM_KEY]).get_state()
    bits = np.random.MT19937()
    bits.state = {"bit_generator": "MT19937", "state": {"key": legacy[1], "pos": int(legacy[2])}}
    return np.random.Generator(bits)


def _generator(rng: Rng, seed: Any) -> np.random.Generator:
    if seed is not None:
        s = np.asarray(seed)
        if not (s.size == 1 and s.dtype.kind in "biuf" and 0 <= float(s) <= 4294967295 and float(s) == int(float(s))):
            raise EifValueError("eif_synapses_random:badInput", "Seed must be a whole number in 0 .. 4294967295.")
        return seed_stream(int(float(s)))
    if isinstance(rng, np.random.Generator):
        return rng
    return np.random.default_rng(rng)


def _refuse_what_cannot_fit(N: np.ndarray, p: np.ndarray, autapses: bool) -> None:
    """A table whose expected size is beyond 32-bit indices, refused before
    anything is drawn (its fewest likely entries already are)."""
    pairs = np.outer(N, N)
    if not autapses:
        pairs = pairs - np.diag(N)
    mean_count = float(np.sum(pairs * p))
    fewest = max(0.0, mean_count - 6 * math.sqrt(float(np.sum(pairs * p * (1 - p)))))
    if fewest + N.sum() > _INT32_MAX:
        raise EifValueError("eif_synapses_random:badInput",
                            "The table would have about %.0f entries (%.0f synapses expected and one padding entry "
                            "per neuron), more than 32-bit indices can address (2147483647)."
                            % (mean_count + N.sum(), mean_count))


def _sizes(Ncells: Any) -> np.ndarray:
    a = np.asarray(Ncells)
    if a.dtype.kind not in "biuf" or not is_vector(a):
        raise EifValueError("eif_synapses_random:badInput", "Ncells must be a vector of population sizes.")
    n = a.astype(np.float64).ravel()
    if np.any(~np.isfinite(n)) or np.any(n < 0) or np.any(n != np.round(n)):
        raise EifValueError("eif_synapses_random:badInput", "Ncells must hold non-negative integers.")
    return n


def _matrix(M: Any, Npop: int, name: str) -> np.ndarray:
    a = np.asarray(M)
    if a.dtype.kind not in "biufc" or a.ndim > 2:
        raise EifValueError("eif_synapses_random:badInput", f"{name} must be a real numeric matrix.")
    if a.dtype.kind == "c":
        raise EifValueError("eif_synapses_random:badInput", f"{name} must be real.")
    if a.size == 1:
        return np.full((Npop, Npop), float(a.ravel()[0].real))
    rows, cols = octave_shape(a)
    if rows != Npop or cols != Npop:
        raise EifValueError("eif_synapses_random:badSize",
                            f"{name} should be NpopxNpop ({Npop}x{Npop}), not {rows}x{cols}.")
    return np.reshape(a.astype(np.float64), (Npop, Npop), order="F")


def _log(u: np.ndarray) -> np.ndarray:
    # The C library's log, as Octave's: NumPy's own vector loops may differ
    # from it in the last bit, and a gap is the floor of a quotient of logs.
    return np.fromiter(map(math.log, u), dtype=np.float64, count=u.size)


def _bernoulli_positions(M: float, p: float, rng: np.random.Generator) -> np.ndarray:
    """The 0-based positions, increasing, of the successes among M trials of
    probability p: geometric gaps, floor(log(u)/log(1-p)), one uniform each."""
    if M == 0 or p == 0:
        return np.zeros(0)
    if p == 1:
        return np.arange(M, dtype=np.float64)
    logq = math.log1p(-p)
    chunks = []
    last = -1.0
    while True:
        expected = (M - 1 - last) * p
        n = int(math.ceil(expected + 5 * math.sqrt(expected) + 16))
        gaps = np.floor(_log(rng.random(n)) / logq)
        following = last + np.cumsum(gaps + 1)
        inside = following[following <= M - 1]
        chunks.append(inside)
        if inside.size < n:
            break
        last = following[-1]
    return np.concatenate(chunks)


def _table(pre: np.ndarray, post: np.ndarray, val: np.ndarray, Ntot: int, component: str):
    """wind, wpost, wval with one padding entry after each neuron's synapses;
    pre, post, val already grouped by presynaptic neuron."""
    entries = val.size + Ntot
    if entries > _INT32_MAX:
        raise EifValueError(f"{component}:badInput",
                            f"The table would have {entries} entries, more than 32-bit indices can address.")
    per_neuron = np.bincount(pre.astype(np.int64), minlength=Ntot)
    wind = np.concatenate(([0], np.cumsum(per_neuron + 1))).astype(np.int32)
    slot = np.arange(val.size, dtype=np.int64) + pre.astype(np.int64)
    wpost = np.zeros(entries, dtype=np.int32)
    wpost[slot] = post
    wval = np.zeros(entries)
    wval[slot] = val
    return wind, wpost, wval


def synapses_random(Ncells: Any, p0: Any, J: Any, autapses: bool = False, *, seed: Any = None,
                    rng: Rng = None) -> PopulationSynapses:
    """Random synapse table of eif.network between populations.

    Parameters
    ----------
    Ncells : array-like of Npop non-negative integers
        Population sizes. The neurons are numbered population by population
        from 0: population 0 holds neurons 0 .. Ncells[0]-1, and so on.
    p0 : array-like, shape (Npop, Npop)
        Connection probabilities in [0, 1]: ``p0[i, j]`` for a given neuron
        of population j onto a given neuron of population i; every ordered
        pair is drawn on its own.
    J : array-like, shape (Npop, Npop)
        Weights (mV ms): every synapse from population j onto population i
        has weight ``J[i, j]``; negative for inhibition.
    autapses : bool, default False
        Whether a neuron may make a synapse onto itself.
    seed : int, optional
        0 .. 2**32-1: the draws come from the seed's own stream, the one
        Octave's ``eif_synapses_random(..., 'Seed', s)`` draws from, so the
        same seed gives the same table, bit for bit, in both.
    rng : None, int or numpy.random.Generator
        Without seed, where the uniform numbers come from: a NumPy seed, a
        generator, or None for fresh entropy. eif.octave_twister gives the
        generator that draws what eif_synapses_random draws in Octave from
        the same rand state.

    Returns
    -------
    PopulationSynapses
        ``wind``, ``wpost``, ``wval``, ``pinds``, ready for eif.network. Each
        neuron's entries list its targets in increasing order and end with a
        padding entry (target 0, weight 0) that the simulator never delivers.

    Raises
    ------
    EifValueError
        ``eif_synapses_random:badSize`` when p0 or J is not Npop x Npop;
        ``eif_synapses_random:badInput`` for sizes that are not non-negative
        integers, probabilities outside [0, 1], complex weights, or a table
        beyond 32-bit indices.

    Examples
    --------
    >>> table = eif.synapses_random([800, 200], [[0.2, 0.2], [0.2, 0.2]], [[12, -45], [25, -45]], rng=1)
    >>> table.wind.shape
    (1001,)
    """
    N = _sizes(Ncells)
    Npop = N.size
    p = _matrix(p0, Npop, "p0")
    w = _matrix(J, Npop, "J")
    if np.any(np.isnan(p)) or np.any(p < 0) or np.any(p > 1):
        raise EifValueError("eif_synapses_random:badInput", "p0 must hold probabilities in [0, 1].")
    first = np.concatenate(([0.0], np.cumsum(N)))
    Ntot = first[-1]
    if Ntot + 1 > _INT32_MAX:
        raise EifValueError("eif_synapses_random:badInput", "Ntot is beyond 32-bit indices.")
    _refuse_what_cannot_fit(N, p, autapses)
    generator = _generator(rng, seed)
    pre, post, val = [], [], []
    for j in range(Npop):
        for i in range(Npop):
            pos = _bernoulli_positions(N[i] * N[j], p[i, j], generator)
            target = first[i] + np.remainder(pos, N[i]) if pos.size else pos
            source = first[j] + np.floor(pos / N[i]) if pos.size else pos
            if not autapses:
                keep = target != source
                target, source = target[keep], source[keep]
            pre.append(source)
            post.append(target)
            val.append(np.full(source.size, w[i, j]))
    pre_all = np.concatenate(pre + [np.zeros(0)])
    post_all = np.concatenate(post + [np.zeros(0)])
    val_all = np.concatenate(val + [np.zeros(0)])
    Ntot_count = int(Ntot)
    # Grouped by presynaptic neuron, targets ascending (each pair occurs once).
    order = np.argsort(pre_all * Ntot + post_all, kind="stable")
    wind, wpost, wval = _table(pre_all[order], post_all[order].astype(np.int32), val_all[order], Ntot_count,
                               "eif_synapses_random")
    return PopulationSynapses(wind, wpost, wval, first.astype(np.int32))


def synapses_from_weights(W: Any) -> WeightSynapses:
    """Synapse table of eif.network from a weight matrix.

    Parameters
    ----------
    W : array-like or scipy.sparse matrix, shape (Ntot, Ntot)
        ``W[i, j]`` is the weight (mV ms) of the synapse from neuron j onto
        neuron i, both counted from 0; every nonzero entry is a synapse. A
        boolean matrix gives weights 0 and 1.

    Returns
    -------
    WeightSynapses
        ``wind`` (int32, Ntot+1), ``wpost`` (int32), ``wval`` (float64), with
        nnz(W) + Ntot entries: each neuron's targets in increasing order, then
        one padding entry (target 0, weight 0) that is never delivered.

    Raises
    ------
    EifValueError
        ``eif_synapses_from_weights:badSize`` when W is not square;
        ``eif_synapses_from_weights:badInput`` when it is not a real numeric
        or boolean matrix, or the table would not fit 32-bit indices.

    Examples
    --------
    >>> import scipy.sparse as sp
    >>> W = sp.coo_matrix(([0.5, 0.25, -1.0], ([1, 2, 0], [0, 0, 2])), shape=(3, 3))
    >>> t = eif.synapses_from_weights(W)
    >>> t.wind, t.wpost, t.wval
    (array([0, 3, 4, 6], dtype=int32), array([1, 2, 0, 0, 0, 0], dtype=int32), array([ 0.5 ,  0.25,  0.  ,  0.  , -1.  ,  0.  ]))
    """
    component = "eif_synapses_from_weights"
    try:
        import scipy.sparse as sparse
    except ImportError:  # a dense matrix needs no SciPy
        sparse = None
    if sparse is not None and sparse.issparse(W):
        kind = W.dtype.kind
        shape = W.shape
    else:
        W = np.asarray(W)
        kind = W.dtype.kind
        shape = W.shape if W.ndim == 2 else None
    if kind not in "biuf" or shape is None:
        raise EifValueError(f"{component}:badInput", "W must be a real numeric or logical matrix.")
    if shape[0] != shape[1]:
        raise EifValueError(f"{component}:badSize", f"W must be square (Ntot x Ntot), not {shape[0]}x{shape[1]}.")
    Ntot = int(shape[0])
    if sparse is not None and sparse.issparse(W):
        csc = sparse.csc_matrix(W, dtype=np.float64, copy=True)
        csc.sum_duplicates()
        csc.eliminate_zeros()
        csc.sort_indices()
        pre = np.repeat(np.arange(Ntot), np.diff(csc.indptr))
        post, val = csc.indices, csc.data
    else:
        # Column by column, as Octave's find: grouped by presynaptic neuron.
        pre, post = np.nonzero(W.T)
        val = W.T[pre, post].astype(np.float64)
    return WeightSynapses(*_table(pre, post.astype(np.int32), val, Ntot, component))

