"""ERB bands over the bins of a one-sided spectrum: edges, bins, weights and the way back.

The rules are the library's (bandcalc/bands.h): from a sample rate fs and an FFT length nfft (bins
0 to nfft // 2, bin k at k * fs / nfft Hz), count bands between edges equally spaced in ERB number
from low to high (the rows of erbtable -s LOW,HIGH,COUNT+1), or edges step ERB numbers apart; each
centre halfway in ERB number between its edges; bin k in band i when edge_i <= its frequency <
edge_i+1, the last band closed at its top; a band without a bin refused.
"""

import ctypes
import numbers

from . import _clib
from ._clib import _CBand, _CBandPlan, _failure, _lib, _single
from .values import _scale, numpy

#: The columns of bands(), as erbtable -b writes them.
BAND_FIELDS = ("band", "low_hz", "centre_hz", "high_hz", "first_bin", "last_bin", "p",
               "erb_width_hz", "erb_number")

Band = _clib._record(__name__, "Band", BAND_FIELDS, """\
A band: its number, edges and centre (Hz), its first and last bins (both included), and its
centre's p, ERB width (Hz) and ERB number.""")

BAND_DTYPE = None if numpy is None else numpy.dtype(
    [("band", numpy.int64), ("low_hz", numpy.float32), ("centre_hz", numpy.float32),
     ("high_hz", numpy.float32), ("first_bin", numpy.int64), ("last_bin", numpy.int64),
     ("p", numpy.float32), ("erb_width_hz", numpy.float32), ("erb_number", numpy.float32)])

# The library's record of a band, as numpy reads it in place.
_RECORD = None if numpy is None else numpy.dtype({
    "names": ["low_hz", "high_hz", "centre_hz", "erb_number", "erb_width_hz", "p", "first_bin",
              "last_bin"],
    "formats": 6 * [numpy.float32] + 2 * [numpy.uint64 if ctypes.sizeof(ctypes.c_size_t) == 8
                                          else numpy.uint32],
    "offsets": [_CBand.low_hz.offset, _CBand.high_hz.offset,
                _CBand.centre.offset + _clib._CValues.freqHz.offset,
                _CBand.centre.offset + _clib._CValues.ErbNo.offset,
                _CBand.centre.offset + _clib._CValues.ERBwidth.offset,
                _CBand.centre.offset + _clib._CValues.p.offset,
                _CBand.first_bin.offset, _CBand.last_bin.offset],
    "itemsize": ctypes.sizeof(_CBand)})

SHAPES = ("rectangular", "triangular")
NORMALIZATIONS = ("none", "sum", "area")
_OK = _clib._OK


def _count(value, what):
    """value as the library's size_t: refused where that cannot hold it."""
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError("%s must be an integer, not %s" % (what, type(value).__name__))
    if value < 0:
        raise ValueError("%s must not be below 0, not %d" % (what, value))
    if value >= 2 ** 64:
        raise ValueError("%s must be below 2**64, not %d" % (what, value))
    return int(value)


def _plan(fs, nfft, count, low, high, step, profile):
    """The library's plan of the bands asked for, checked: ValueError with the library's reason."""
    if isinstance(fs, bool) or not isinstance(fs, numbers.Real):
        raise TypeError("fs must be a number, not %s" % type(fs).__name__)
    if (count is None) == (step is None):
        raise TypeError("give one of count and step")
    scale = _scale(profile, None)
    number = 0 if scale.profile is None else scale.profile
    plan = _lib.bandcalc_erb_make_band_plan(number, float(fs), _count(nfft, "nfft"),
                                            0 if count is None else _count(count, "count"))
    plan.low_hz = _single(low, "low")
    if high is not None:
        plan.high_hz = _single(high, "high")
    if step is not None:
        plan.step = _single(step, "step")
    sizes = [ctypes.c_size_t(0) for _ in range(4)]
    status = _lib.bandcalc_erb_band_sizes(ctypes.byref(plan), *map(ctypes.byref, sizes))
    if status != _OK:
        raise _refusal(plan, status)
    return plan, sizes[0].value, sizes[1].value


def _refusal(plan, status):
    """The exception for a plan's status: the library's reason for it, or its status text."""
    reason = ctypes.create_string_buffer(256)
    _lib.bandcalc_erb_band_reason(ctypes.byref(plan), status, reason, len(reason))
    return _failure(status, reason.value.decode() or None)


def bands(fs, nfft, count=None, low=0.0, high=None, step=None, profile=None):
    """The bands over the bins of a spectrum of sample rate fs (Hz) and FFT length nfft: count of
    them between low and high (Hz; 0 and fs / 2 by default), or edges step ERB numbers apart: the
    rows of erbtable -b FS,NFFT -s LOW,HIGH,COUNT (or -d LOW,HIGH,STEP).

    A numpy structured array of BAND_DTYPE (fields as BAND_FIELDS, erbtable's columns: r["low_hz"]
    the lower edges, and so on) where numpy is installed, a list of Band where it is not.
    ValueError with the library's reason for a count that leaves a band without a bin (it names
    the largest count that leaves none empty), fs not above 0, nfft below 2, low not below high,
    high above fs / 2; TypeError for what is no number. profile names one of PROFILES.
    """
    plan, n, _ = _plan(fs, nfft, count, low, high, step, profile)
    if numpy is None:
        made = (_CBand * n)()
        status = _lib.bandcalc_erb_bands(ctypes.byref(plan), made, n)
        if status != _OK:
            raise _failure(status)
        return [Band(i, b.low_hz, b.centre.freqHz, b.high_hz, b.first_bin, b.last_bin,
                     b.centre.p, b.centre.ERBwidth, b.centre.ErbNo) for i, b in enumerate(made)]
    # the library's records straight into an array over them, then its columns into the table's
    made = numpy.empty(n, dtype=_RECORD)
    status = _lib.bandcalc_erb_bands(ctypes.byref(plan),
                                     made.ctypes.data_as(ctypes.POINTER(_CBand)), n)
    if status != _OK:
        raise _failure(status)
    rows = numpy.empty(n, dtype=BAND_DTYPE)
    rows["band"] = numpy.arange(n)
    for name in BAND_FIELDS[1:]:
        rows[name] = made[name]
    return rows


def _choice(value, choices, what):
    if not isinstance(value, str) or value not in choices:
        raise ValueError("%s must be one of %s, not %r" % (what, ", ".join(choices), value))
    return choices.index(value)


def _matrix(call, rows_of, fs, nfft, count, low, high, step, profile, shape, normalize):
    """The matrix call makes, of shape rows_of(bands, bins), float32; call takes the plan, the
    shape's and normalization's numbers, the room and its size."""
    if numpy is None:
        raise ImportError("bandcalc: the band matrices need numpy")
    shape_number = _choice(shape, SHAPES, "shape")
    normalize_number = _choice(normalize, NORMALIZATIONS, "normalize")
    plan, n, m = _plan(fs, nfft, count, low, high, step, profile)
    out = numpy.empty(rows_of(n, m), dtype=numpy.float32)
    status = call(ctypes.byref(plan), shape_number, normalize_number,
                  out.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), out.size)
    if status != _OK:
        raise _refusal(plan, status)
    return out


def band_weights(fs, nfft, count=None, low=0.0, high=None, step=None, profile=None,
                 shape="triangular", normalize="none"):
    """The weight matrix of the bands (as bands() makes them), float32 of shape (bands, bins) with
    bins = nfft // 2 + 1: power @ W.T pools a power spectrum's bins (the last axis) into bands.

    shape "rectangular": 1 for the bins of the band, else 0 (a row sums its bins' power);
    "triangular" (the default): in ERB number 1 at the band's centre falling linearly to 0 at the
    neighbouring centres, the first band 1 below the first centre and the last band 1 above the
    last, so that every column of a bin in a band sums to 1. normalize "none" (the default),
    "sum" (each row sums to 1) or "area" (each row's sum times fs / nfft is 1). The rows of
    erbtable -b FS,NFFT -s LOW,HIGH,COUNT -W SHAPE,NORMALIZE.
    """
    return _matrix(_lib.bandcalc_erb_band_weights, lambda n, m: (n, m), fs, nfft, count, low,
                   high, step, profile, shape, normalize)


#: What band_inverse spreads over the bins: band values, or gains.
WAYS = ("values", "gains")


def band_inverse(fs, nfft, count=None, low=0.0, high=None, step=None, profile=None,
                 shape="triangular", normalize="none", way="values"):
    """The way back from bands to bins, float32 of shape (bins, bands): x @ P.T spreads a value
    per band (the last axis) over the bins.

    way "values" (the default) reconstructs band values: for rectangular bands the transpose of
    the rectangular weights (each bin takes its band's value); for triangular ones the
    least-squares (Moore-Penrose) pseudo-inverse of band_weights(..., normalize=normalize),
    computed in double, which may take a bin outside its bands' values, below 0 among them.
    way "gains" spreads gains: the transpose of the weights of shape unnormalized (normalize is
    not used), whose weights of each bin sum to 1, so that unit gains give unit bins and gains
    within [lo, hi] bins within it (each bin the gain of its band, or the two gains around it
    interpolated in ERB number); a bin in no band is 0.
    """
    if _choice(way, WAYS, "way") == 1:
        def gains(plan, shape_number, _normalize, out, size):
            return _lib.bandcalc_erb_band_gains(plan, shape_number, out, size)
        return _matrix(gains, lambda n, m: (m, n), fs, nfft, count, low, high, step, profile,
                       shape, normalize)
    return _matrix(_lib.bandcalc_erb_band_inverse, lambda n, m: (m, n), fs, nfft, count, low,
                   high, step, profile, shape, normalize)
