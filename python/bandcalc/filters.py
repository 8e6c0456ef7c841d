"""The ERB of a digital filter, and gammatone filters designed to have the scale's ERB.

The rules are the library's (bandcalc/filters.h): ERB = the integral of |H(f)|^2 over 0 to fs/2
divided by max |H(f)|^2, of the coefficients as given: the power integral by Parseval for FIR
taps and by the Schur-Cohn recursion for sections and b, a, at rising precision (double to 4096
bits) until two precisions agree, the peak on a grid holding every pole's angle, refined to
double resolution; the gammatone is the all-pole form (Lyon 1997), its bandwidth solved so that
the realised ERB of the digital filter is the ERB the profile gives for fc (to 1e-9), its peak at
fc and its gain there 1.
"""

import ctypes
import numbers

from . import _clib
from ._clib import _CFilterErb, _CSection, _CValues, _failure, _lib, _single
from .spacing import _kind
from .values import _scale, numpy

FilterErb = _clib._record(
    __name__, "FilterErb", "erb_hz peak_hz peak_gain bandwidth_3db_hz stable pole_radius", """\
What a filter has: its ERB (Hz), the frequency of its peak (Hz) and the gain |H| there (an
amplitude), its bandwidth between the -3 dB points around the peak (Hz), whether it is stable,
and its largest pole radius.""")

_OK, _TOO_FEW_ROWS = _clib._OK, _clib._status("TOO_FEW_ROWS")


_BAD_SAMPLE_RATE, _BAD_ORDER = (_clib._status(n) for n in ("BAD_SAMPLE_RATE", "BAD_ORDER"))


def _raise(status, measured=None):
    """ValueError (MemoryError) with the library's reason for status (an unstable filter's with
    its radius)."""
    reason = ctypes.create_string_buffer(192)
    _lib.bandcalc_erb_filter_reason(status, None if measured is None else ctypes.byref(measured),
                                    reason, len(reason))
    raise _failure(status, reason.value.decode())


def _double(x, what):
    """x as a double, as the library takes it (no rounding to single precision first)."""
    if isinstance(x, bool) or not isinstance(x, numbers.Real):
        raise TypeError("%s must be a number, not %s" % (what, type(x).__name__))
    return float(x)


def _rate(fs):
    return _double(fs, "fs")


def _order(order):
    """order as the library's int: the library's reason for one beyond what an int holds."""
    if isinstance(order, bool) or not isinstance(order, numbers.Integral):
        raise TypeError("order must be an integer, not %s" % type(order).__name__)
    if not -2 ** 31 <= order < 2 ** 31:
        _raise(_BAD_ORDER)
    return int(order)


def _profile_number(profile):
    scale = _scale(profile, None)
    return 0 if scale.profile is None else scale.profile


def _sos_of(sections):
    rows = [[s.b0, s.b1, s.b2, s.a0, s.a1, s.a2] for s in sections]
    return rows if numpy is None else numpy.array(rows, dtype=numpy.float64).reshape(-1, 6)


def gammatone(fc, fs, order=4, profile=None):
    """A gammatone at centre frequency fc (Hz) for sample rate fs (Hz) whose realised ERB is the
    ERB the profile gives for fc (to 1e-9), its peak at fc, unit gain there: the all-pole form
    (Lyon 1997), order (1 to 8) alike second-order sections. An sos array of shape (order, 6)
    (rows b0 b1 b2 a0 a1 a2) that scipy.signal.sosfilt takes; a list of rows without numpy.
    Having no zeros, its response below fc levels off at a floor rather than falling on, the
    higher the lower fc (the README gives its figures). ValueError for fc not in (0, fs/2), an
    order out of range, or an ERB the sample rate cannot have."""
    n = _order(order)
    number, hz, rate = _profile_number(profile), _double(fc, "fc"), _rate(fs)
    # The library's checks first, with no room (they come before its want of room), then the
    # design into the room for it.
    status = _lib.bandcalc_erb_gammatone(number, hz, rate, n, None, 0)
    if status == _TOO_FEW_ROWS:
        made = (_CSection * n)()
        status = _lib.bandcalc_erb_gammatone(number, hz, rate, n, made, n)
    if status != _OK:
        _raise(status)
    return _sos_of(made)


def filterbank(low, high, count, fs, order=4, profile=None, kind="frequency"):
    """The gammatones (as gammatone() makes them) of the count channels of space(low, high, count,
    kind, profile): an array of shape (count, order, 6); a list of lists without numpy. The
    channels' rows are space()'s."""
    n = _order(order)
    if isinstance(count, bool) or not isinstance(count, numbers.Integral):
        raise TypeError("count must be an integer, not %s" % type(count).__name__)
    count = int(count) if 0 <= count < 2 ** 64 else 0  # beyond a size_t: the library's 0
    number, k, low, high = _profile_number(profile), _kind(kind), _single(low, "low"), \
        _single(high, "high")
    # The spacing, the sample rate and the order checked by the library before the rows and the
    # sections are allocated (a design with no room: its first refusals come before its room's).
    status = _lib.bandcalc_erb_profile_space_by_count_from(number, k, low, high, count, 0, 0, None)
    if status != _OK:
        _raise(status)
    status = _lib.bandcalc_erb_gammatone(number, 1.0, _rate(fs), n, None, 0)
    if status in (_BAD_ORDER, _BAD_SAMPLE_RATE):
        _raise(status)
    rows = (_CValues * count)()
    made = (_CSection * (count * max(n, 1)))()
    status = _lib.bandcalc_erb_gammatone_bank(number, k, low, high, count, _rate(fs), n, rows,
                                              made, count * max(n, 0))
    if status != _OK:  # the library's reason names the channel refused
        reason = ctypes.create_string_buffer(256)
        _lib.bandcalc_erb_gammatone_bank_reason(number, k, low, high, count, _rate(fs), n,
                                                reason, len(reason))
        raise _failure(status, reason.value.decode() or None)
    sos = _sos_of(made[:count * n])
    if numpy is None:
        return [sos[i * n:(i + 1) * n] for i in range(count)]
    return sos.reshape(count, n, 6)


def _refuse_kinds(kinds, what):
    """TypeError for numpy kinds of values that are no real numbers (bools, complex, text)."""
    if kinds not in "iuf":
        raise TypeError("%s must be real numbers, not %s" % (what, _KIND_NAMES.get(kinds, kinds)))


_KIND_NAMES = {"b": "bool", "c": "complex", "U": "str", "S": "bytes", "O": "objects"}


def _number(x, what):
    if isinstance(x, bool) or not isinstance(x, numbers.Real):
        raise TypeError("%s must be real numbers, not %s" % (what, type(x).__name__))
    return float(x)


def _doubles(values, what):
    """values, a sequence of real numbers, as the library's double input: the array kept, its
    length, a pointer to it. TypeError for what is no real number, ValueError for more than one
    dimension."""
    if isinstance(values, (str, bytes)):
        raise TypeError("%s must be real numbers, not %s" % (what, type(values).__name__))
    if numpy is not None:
        a = numpy.asarray(values)
        _refuse_kinds(a.dtype.kind, what)
        if a.ndim != 1:
            raise ValueError("%s must be one row of coefficients, not shape %s" % (what, a.shape))
        a = numpy.ascontiguousarray(a, dtype=numpy.float64)
        return a, a.size, a.ctypes.data_as(ctypes.POINTER(ctypes.c_double))
    a = [_number(x, what) for x in values]
    return a, len(a), (ctypes.c_double * len(a))(*a)


def _sections(sos):
    """sos as the library's sections: rows of six real numbers."""
    if numpy is not None:
        rows = numpy.asarray(sos)
        _refuse_kinds(rows.dtype.kind, "sos")
        if rows.ndim != 2 or rows.shape[1] != 6:
            raise ValueError("sos must have rows of six: b0 b1 b2 a0 a1 a2, not shape %s"
                             % (rows.shape,))
        rows = rows.astype(numpy.float64).tolist()
    else:
        rows = [[_number(x, "sos") for x in r] for r in sos]
        if any(len(r) != 6 for r in rows):
            raise ValueError("sos must have rows of six: b0 b1 b2 a0 a1 a2")
    return (_CSection * max(len(rows), 1))(*[_CSection(*r) for r in rows]), len(rows)


def filter_erb(sos=None, b=None, a=None, fir=None, fs=None):
    """The ERB of a filter at sample rate fs: given as second-order sections (sos, scipy's layout,
    rows b0 b1 b2 a0 a1 a2), as b and a, or as FIR taps (fir), each coefficient taken as the
    double it is. A FilterErb: the ERB and the peak's gain to 1e-9, the peak to 1e-9 * fs, the
    pole radius to 1e-6 of its distance from the unit circle. ValueError for an unstable filter
    (it has no ERB; the message gives the pole radius), coefficients that are not finite, a0 of
    0, a filter that is 0 everywhere, or one too ill-conditioned to measure to those bounds;
    TypeError for coefficients that are no real numbers (complex, bools, text), ValueError for b,
    a or fir of more than one dimension; MemoryError where the memory could not be had."""
    if fs is None:
        raise TypeError("fs must be given")
    given = [x is not None for x in (sos, b, fir)]
    if sum(given) != 1 or (b is None) != (a is None):
        raise TypeError("give one of sos, b and a, or fir")
    out = _CFilterErb()
    if sos is not None:
        sections, n = _sections(sos)
        status = _lib.bandcalc_erb_sections_erb(sections, n, _rate(fs), ctypes.byref(out))
    elif b is not None:
        kept_b, nb, pb = _doubles(b, "b")
        kept_a, na, pa = _doubles(a, "a")
        status = _lib.bandcalc_erb_transfer_erb(pb, nb, pa, na, _rate(fs), ctypes.byref(out))
    else:
        kept, n, p = _doubles(fir, "fir")
        status = _lib.bandcalc_erb_fir_erb(p, n, _rate(fs), ctypes.byref(out))
    if status != _OK:
        _raise(status, out)
    return FilterErb(out.erb_hz, out.peak_hz, out.peak_gain, out.bandwidth_3db_hz,
                     bool(out.stable), out.pole_radius)
