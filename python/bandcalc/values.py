"""The conversions of one value and of arrays: the four values of points of the scale."""

import collections
import collections.abc
import ctypes
import types

from . import _clib
from ._clib import _CConstants, _CValues, _lib, _single

try:
    import numpy
except ImportError:
    numpy = None

Values = collections.namedtuple("Values", "frequency_hz p erb_width_hz erb_number")
Values.__doc__ = """The four values of one point of the scale, as erbtable's columns name them:
the frequency (Hz), p = 4 f / ERB, the ERB width (Hz) and the ERB number. Each is the exact value
of the library's single-precision result, so '%.2f' % v.p gives the digits bandcalc prints."""


class Constants(collections.namedtuple("Constants", "c1 c2 c3")):
    """The constants of the formulas: c1 (the ERB width at 0 Hz, Hz), c2 (per kHz) and c3.

    Constants(c1, c2) works c3 out as the library does for its own: 2302.6 / (c1 * c2), in double
    precision, rounded to single precision. Constants(c1, c2, c3) takes all three as given. Each
    is rounded to single precision, as the library keeps them. ValueError, with the library's
    reason, unless all three (c3 worked out or not) are finite and above 0.
    """

    __slots__ = ()

    def __new__(cls, c1, c2, c3=None):
        if c3 is None:
            k = _lib.bandcalc_erb_make_constants_from(_single(c1, "c1"), _single(c2, "c2"))
        else:
            k = _CConstants(_single(c1, "c1"), _single(c2, "c2"), _single(c3, "c3"))
        _clib._check(_lib.bandcalc_erb_check_constants(ctypes.byref(k)))
        return super().__new__(cls, k.c1, k.c2, k.c3)


def _constants(constants):
    if constants is None:
        return _clib._default
    if not isinstance(constants, Constants):
        constants = Constants(*constants)
    return _CConstants(*constants)


def _scale(profile, constants):
    """The conversions that profile= and constants= ask for: constants belong to the library's own
    profile, "bandcalc", so both at once is a ValueError, as erbtable -P with -C is."""
    if profile is None or profile == "bandcalc":
        return _clib.Scale(None, _constants(constants))
    number = _clib._profile_number(profile)
    if constants is not None:
        raise ValueError("profile and constants cannot be given together: constants are those "
                         "of the bandcalc profile")
    return _clib.Scale(number, None)


Profile = collections.namedtuple("Profile", "name formulas source")
Profile.__doc__ = """A profile of the scale: its name, its formulas and the publication or program
it follows."""


def _profiles():
    profiles = {}
    for number, name in enumerate(_clib._profile_names()):
        profiles[name] = Profile(name, _lib.bandcalc_erb_profile_formulas(number).decode(),
                                 _lib.bandcalc_erb_profile_source(number).decode())
    return types.MappingProxyType(profiles)


#: The profiles, by name, in the library's order: PROFILES["ltfat"].source says where its formulas
#: come from. "bandcalc" is the library's own (the default).
PROFILES = _profiles()


def _values(v):
    return Values(v.freqHz, v.p, v.ERBwidth, v.ErbNo)


def _one(kind, x, constants, profile):
    """The Values of x, of kind, by the library's rule of the scale: ValueError when they are not
    all finite, or x is at or above its profile's upper limit."""
    typed = _single(x)
    v = _CValues()
    scale = _scale(profile, constants)
    if scale.profile is not None:
        status = _lib.bandcalc_erb_profile_on_scale(scale.profile, kind, typed, ctypes.byref(v))
    else:
        status = _lib.bandcalc_erb_on_scale(kind, typed, ctypes.byref(v),
                                            ctypes.byref(scale.constants))
    if status in (_clib._BEYOND_SCALE, _clib._ABOVE_SCALE):
        raise ValueError(_clib._out_of_range(x, kind, status, scale))
    if status != _clib._BELOW_SCALE:
        _clib._check(status)
    return _values(v)


def from_frequency(hz, constants=None, profile=None):
    """The Values of the frequency hz (Hz).

    hz is rounded to single precision first, as the library's input is a float: in rare cases
    that can differ from bandcalc reading the same decimal text (two roundings against one).
    ValueError (erbtable's 'out of range') when the values are not all finite, hz beyond the float
    range among them; below the scale (a negative frequency, say) the formulas give what they give,
    negative values, and NaN gives NaN. TypeError when hz is no number.

    profile names one of PROFILES instead of the library's own formulas: then every value is the
    float nearest the exact value of that profile's formulas.
    """
    return _one(_clib._FREQUENCY, hz, constants, profile)


def from_erb_number(n, constants=None, profile=None):
    """The Values of the ERB number n; rounded and checked as in from_frequency. In the profiles
    moore-glasberg-1983, praat and voicebox an ERB number at or above the upper limit (43, 43,
    43.032) has no frequency: ValueError."""
    return _one(_clib._ERB_NUMBER, n, constants, profile)


def from_erb_width(hz, constants=None, profile=None):
    """The Values of the ERB width hz (Hz); rounded and checked as in from_frequency. A width
    below c1 gives a negative frequency, p and ERB number."""
    return _one(_clib._ERB_WIDTH, hz, constants, profile)


#: The numpy record of one row, laid over the library's record (five float32 fields).
DTYPE = None if numpy is None else numpy.dtype(
    [("frequency_hz", numpy.float32), ("frequency_khz", numpy.float32),
     ("erb_number", numpy.float32), ("erb_width_hz", numpy.float32), ("p", numpy.float32)])


def _as_floats(a):
    """A numpy array's values as a contiguous float32 array of the same shape (rounded to
    nearest); TypeError for values that are no numbers, bools among them."""
    if a.dtype.kind not in "iuf":
        raise TypeError("the values must be numbers, not %s" % a.dtype)
    return numpy.asarray(a, dtype=numpy.float32, order="C")


def _rows(n):
    """A numpy structured array of n rows and the library's pointer to it."""
    rows = numpy.empty(n, dtype=DTYPE)
    return rows, rows.ctypes.data_as(ctypes.POINTER(_CValues))


def _many(kind, a, constants, profile):
    scale = _scale(profile, constants)

    def convert(typed, rows, n):
        if scale.profile is not None:
            _lib.bandcalc_erb_profile_from_values(scale.profile, kind, typed, rows, n)
        else:
            _lib.bandcalc_erb_from_values(kind, typed, rows, n, ctypes.byref(scale.constants))

    if numpy is not None and isinstance(a, numpy.ndarray):
        typed = _as_floats(a)
        rows, pointer = _rows(typed.size)
        convert(typed.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), pointer, typed.size)
        return rows.reshape(typed.shape)
    if isinstance(a, (str, bytes, bytearray, memoryview, collections.abc.Mapping)):
        raise TypeError("the values must be a sequence of numbers, not %s" % type(a).__name__)
    typed = [_single(x) for x in a]
    n = len(typed)
    c_typed = (ctypes.c_float * n)(*typed)
    c_rows = (_CValues * n)()
    convert(c_typed, c_rows, n)
    return [_values(v) for v in c_rows]


def from_frequencies(a, constants=None, profile=None):
    """The rows of the frequencies in a (Hz), by one call into the library for the whole array.

    A numpy array gives a numpy structured array of the same shape with float32 fields
    frequency_hz, frequency_khz, erb_number, erb_width_hz and p (pandas.DataFrame(result) makes a
    table of it); its values are rounded to float32 first. Any other sequence of numbers gives a
    list of Values. NaN gives a row of NaN, as the C functions do; values outside the scale are
    not checked (see from_frequency). TypeError for values that are no numbers. profile as in
    from_frequency.
    """
    return _many(_clib._FREQUENCY, a, constants, profile)


def from_erb_numbers(a, constants=None, profile=None):
    """The rows of the ERB numbers in a; as from_frequencies."""
    return _many(_clib._ERB_NUMBER, a, constants, profile)


def from_erb_widths(a, constants=None, profile=None):
    """The rows of the ERB widths in a (Hz); as from_frequencies."""
    return _many(_clib._ERB_WIDTH, a, constants, profile)


