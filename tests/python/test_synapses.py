"""The synapse-table builders: hand-checked tables, refusals, and the same tables as Octave's from the same rand state."""

import numpy as np
import pytest
import scipy.sparse as sparse

import eif

# Octave's random builder, on the same rand('twister') state: (Ncells, p0, J, autapses).
RANDOM_CASES = [
    ([40, 10, 7], [[0.2, 0.5, 0], [0.1, 1, 0.3], [0.05, 0.2, 0.9]], [[1, -2, 3], [4, -5, 6], [7, -8, 9]], False),
    ([30], [[0.3]], [[2.5]], True),
    ([25, 0, 12], [[0.4, 0.1, 0.2], [0.3, 0.3, 0.3], [1, 0.5, 0.01]], [[1, 2, 3], [4, 5, 6], [7, 8, 9]], False),
    ([300, 200], [[0.05, 0.02], [0.1, 0.001]], [[0.5, -1], [0.25, -2]], False),
]


def _octave_matrix(rows):
    return "[" + "; ".join(" ".join(repr(float(x)) for x in row) for row in rows) + "]"


def test_random_tables_equal_octaves_from_the_same_rand_state(octave):
    code = []
    names = []
    for k, (N, p0, J, autapses) in enumerate(RANDOM_CASES):
        code.append(f"rand('twister', {100 + k}); s{k} = rand('twister');"
                    f"[w{k}, p{k}, v{k}, i{k}] = eif_synapses_random({list(N)}, {_octave_matrix(p0)}, "
                    f"{_octave_matrix(J)}, {str(autapses).lower()});")
        names += [f"s{k}", f"w{k}", f"p{k}", f"v{k}", f"i{k}"]
    got = octave.run("\n".join(code), names)
    for k, (N, p0, J, autapses) in enumerate(RANDOM_CASES):
        table = eif.synapses_random(N, p0, J, autapses=autapses, rng=eif.octave_twister(got[f"s{k}"]))
        assert table.wind.dtype == np.int32 and table.wpost.dtype == np.int32
        for field, name in (("wind", "w"), ("wpost", "p"), ("wval", "v"), ("pinds", "i")):
            assert np.array_equal(getattr(table, field), got[f"{name}{k}"]), (k, field)


def test_seeded_tables_equal_octaves_seeded_tables(octave):
    N, p0, J, _ = RANDOM_CASES[0]
    seeds = (0, 7, 4294967295)
    code = "".join(f"[w{s}, p{s}, v{s}] = eif_synapses_random({list(N)}, {_octave_matrix(p0)}, {_octave_matrix(J)}, "
                   f"'Seed', {s});" for s in seeds)
    got = octave.run(code, [f"{x}{s}" for s in seeds for x in "wpv"])
    for s in seeds:
        table = eif.synapses_random(N, p0, J, seed=s)
        assert np.array_equal(table.wind, got[f"w{s}"]) and np.array_equal(table.wpost, got[f"p{s}"])
        assert np.array_equal(table.wval, got[f"v{s}"])


def test_random_table_delivers_each_drawn_pair_once():
    N, p0, J = [50, 30], [[0.3, 0.6], [0.2, 0.5]], [[1.0, -3.0], [2.0, -4.0]]
    t = eif.synapses_random(N, p0, J, rng=5)
    assert np.array_equal(t.pinds, [0, 50, 80])
    for m in range(80):
        first, end = t.wind[m], t.wind[m + 1]
        targets, weights = t.wpost[first:end - 1], t.wval[first:end - 1]
        assert t.wpost[end - 1] == 0 and t.wval[end - 1] == 0  # the padding entry
        assert np.all(np.diff(targets) > 0) and m not in targets  # ascending, no autapse
        source = int(m >= 50)
        assert np.array_equal(weights, [J[int(x >= 50)][source] for x in targets])


def test_certain_and_impossible_connections():
    t = eif.synapses_random([3, 2], [[1, 0], [0, 1]], [[2, 9], [9, -1]])
    assert np.array_equal(t.wind, [0, 3, 6, 9, 11, 13])
    assert np.array_equal(t.wpost, [1, 2, 0, 0, 2, 0, 0, 1, 0, 4, 0, 3, 0])
    assert np.array_equal(t.wval, [2, 2, 0, 2, 2, 0, 2, 2, 0, -1, 0, -1, 0])


def test_weight_matrix_dense_sparse_and_boolean_give_the_helps_example():
    rows, cols, vals = [1, 2, 0], [0, 0, 2], [0.5, 0.25, -1.0]
    dense = np.zeros((3, 3))
    dense[rows, cols] = vals
    for W in (dense, sparse.coo_matrix((vals, (rows, cols)), shape=(3, 3)), sparse.csr_matrix(dense), dense.tolist()):
        t = eif.synapses_from_weights(W)
        assert np.array_equal(t.wind, [0, 3, 4, 6]) and t.wind.dtype == np.int32
        assert np.array_equal(t.wpost, [1, 2, 0, 0, 0, 0])
        assert np.array_equal(t.wval, [0.5, 0.25, 0, 0, -1, 0])
    b = eif.synapses_from_weights(dense != 0)
    assert np.array_equal(b.wval, [1, 1, 0, 0, 1, 0])


def test_weight_matrix_of_no_neuron_and_of_no_synapse():
    empty = eif.synapses_from_weights(np.zeros((0, 0)))
    assert np.array_equal(empty.wind, [0]) and empty.wpost.size == 0
    none = eif.synapses_from_weights(sparse.csr_matrix((4, 4)))
    assert np.array_equal(none.wind, [0, 1, 2, 3, 4]) and np.array_equal(none.wpost, [0, 0, 0, 0])


@pytest.mark.parametrize("call, identifier", [
    (lambda: eif.synapses_from_weights(np.zeros((2, 3))), "eif_synapses_from_weights:badSize"),
    (lambda: eif.synapses_from_weights(np.eye(2) * 1j), "eif_synapses_from_weights:badInput"),
    (lambda: eif.synapses_from_weights("W"), "eif_synapses_from_weights:badInput"),
    (lambda: eif.synapses_random([2, 2], [[0.1, 0.1]], [[1, 1], [1, 1]]), "eif_synapses_random:badSize"),
    (lambda: eif.synapses_random([2, 2.5], np.eye(2), np.eye(2)), "eif_synapses_random:badInput"),
    (lambda: eif.synapses_random([2, 2], [[0.1, 1.5], [0, 0]], np.eye(2)), "eif_synapses_random:badInput"),
    (lambda: eif.synapses_random([2, 2], np.eye(2), np.eye(2) * 1j), "eif_synapses_random:badInput"),
    (lambda: eif.octave_twister([1, 2, 3]), "eif_synapses_random:badInput"),
    (lambda: eif.synapses_random([2, 2], np.eye(2), np.eye(2), seed=-1), "eif_synapses_random:badInput"),
    (lambda: eif.synapses_random([60000, 60000], 1, 1), "eif_synapses_random:badInput"),
])
def test_refusals_carry_the_octave_identifier(call, identifier):
    with pytest.raises(eif.EifValueError) as caught:
        call()
    assert caught.value.identifier == identifier
