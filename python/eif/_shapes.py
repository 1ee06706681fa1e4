"""Arrays seen as Octave sees them: rows and columns, and the element order."""

from __future__ import annotations

import numpy as np


def octave_shape(a: np.ndarray) -> tuple[int, int]:
    """Rows and columns of an array as Octave counts them: a scalar is 1 x 1,
    a 1-D array of n elements a row, 1 x n; dimensions after the second are
    folded into the columns."""
    if a.ndim == 0:
        return 1, 1
    if a.ndim == 1:
        return 1, int(a.shape[0])
    return int(a.shape[0]), int(np.prod(a.shape[1:], dtype=np.int64))


def element_order(a: np.ndarray) -> np.ndarray:
    """The elements in Octave's order (column by column), as one 1-D array."""
    return np.ravel(a, order="F")


def is_vector(a: np.ndarray) -> bool:
    """Octave's isvector: 1 x n or n x 1 with n >= 1."""
    rows, cols = octave_shape(a)
    return a.ndim <= 2 and (rows == 1 or cols == 1) and rows * cols >= 1
