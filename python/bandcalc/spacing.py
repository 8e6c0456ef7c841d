"""Channels equally spaced on the ERB-number scale, by count or by step."""

import ctypes
import numbers

from ._clib import MAX_ROWS, _CValues, _check, _lib, _single
from .values import DTYPE, _rows, _scale, _values, numpy

#: The kinds of the ends of a spacing, as space() and space_by_step() name them.
KINDS = ("frequency", "erb_number", "erb_width")


def _kind(kind):
    try:
        return KINDS.index(kind)
    except ValueError:
        raise ValueError("kind must be one of %s, not %r" % (", ".join(KINDS), kind)) from None


def _spaced(n, fill):
    """n rows that fill(pointer) makes: a structured array with numpy, else a list of Values."""
    if numpy is not None:
        rows, pointer = _rows(n)
        _check(fill(pointer))
        return rows.view(DTYPE)
    c_rows = (_CValues * n)()
    _check(fill(c_rows))
    return [_values(v) for v in c_rows]


def space(low, high, count, kind="frequency", constants=None, profile=None):
    """count rows equally spaced in ERB number from low to high, both of kind ("frequency" in Hz,
    "erb_number", "erb_width" in Hz): the rows of erbtable -s LOW,HIGH,COUNT.

    The first row is that of low, the last that of high. A numpy structured array (as
    from_frequencies gives) where numpy is installed, a list of Values where it is not.
    ValueError with the library's reason for ends outside the scale or not ascending, or a count
    below 2 or above MAX_ROWS; TypeError for what is no number. profile names one of PROFILES
    (see from_frequency).
    """
    k = _kind(kind)
    low, high = _single(low, "low"), _single(high, "high")
    if isinstance(count, bool) or not isinstance(count, numbers.Integral):
        raise TypeError("count must be an integer, not %s" % type(count).__name__)
    scale = _scale(profile, constants)
    if not 2 <= count <= MAX_ROWS:
        count = 0  # the library's own refusal, without making the rows

    def fill(n, rows):
        if scale.profile is not None:
            return _lib.bandcalc_erb_profile_space_by_count_from(scale.profile, k, low, high,
                                                                 count, 0, n, rows)
        return _lib.bandcalc_erb_space_by_count_from(k, low, high, count, 0, n, rows,
                                                     ctypes.byref(scale.constants))

    _check(fill(0, None))
    return _spaced(count, lambda rows: fill(count, rows))


def space_by_step(low, high, step, kind="frequency", constants=None, profile=None):
    """Rows from low upward in steps of step ERB numbers for as long as the ERB number does not
    pass that of high (low and high of kind, as in space): the rows of erbtable -d LOW,HIGH,STEP.

    A numpy structured array where numpy is installed, a list of Values where it is not.
    ValueError with the library's reason (a step not above 0, more than MAX_ROWS rows, ...).
    """
    k = _kind(kind)
    low, high, step = _single(low, "low"), _single(high, "high"), _single(step, "step")
    scale = _scale(profile, constants)
    n = ctypes.c_size_t(0)
    filled = ctypes.c_size_t(0)
    if scale.profile is not None:
        _check(_lib.bandcalc_erb_profile_step_rows(scale.profile, k, low, high, step,
                                                   ctypes.byref(n)))
        return _spaced(n.value, lambda rows: _lib.bandcalc_erb_profile_space_by_step(
            scale.profile, k, low, high, step, rows, n.value, ctypes.byref(filled)))
    constants = scale.constants
    _check(_lib.bandcalc_erb_step_rows(k, low, high, step, ctypes.byref(n),
                                       ctypes.byref(constants)))
    return _spaced(n.value, lambda rows: _lib.bandcalc_erb_space_by_step(
        k, low, high, step, rows, n.value, ctypes.byref(filled), ctypes.byref(constants)))
