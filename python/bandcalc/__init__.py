"""The ERB scale of hearing: conversions between frequency, ERB width and ERB number.

The equivalent rectangular bandwidth (ERB) of the auditory filter and the ERB-rate scale after
Glasberg and Moore (1990), computed by the bandcalc conversions library (libbandcalc-erb.so.1)
through ctypes, with results identical to the bit to those of the programs bandcalc and erbtable.

    >>> import bandcalc
    >>> v = bandcalc.from_frequency(1000)
    >>> '%.2f %.2f %.2f' % (v.p, v.erb_width_hz, v.erb_number)
    '30.19 132.49 15.59'

One value:
    from_frequency(hz), from_erb_number(n), from_erb_width(hz) -> Values

Arrays (a numpy array gives a numpy structured array, any other sequence a list of Values):
    from_frequencies(a), from_erb_numbers(a), from_erb_widths(a)

Channels equally spaced on the ERB-number scale:
    space(low, high, count, kind="frequency"), space_by_step(low, high, step, kind="frequency")

Every function takes constants=Constants(c1, c2) or Constants(c1, c2, c3); the library's own
(c1 = 24.673, c2 = 4.37) by default. numpy is used where it is installed and never required.

The library is the one installed with this package; BANDCALC_ERB_LIBRARY in the environment names
another file. __version__ is this package's version, library_version() that of the library loaded.
"""

import collections
import ctypes
import numbers
import os

try:
    import numpy
except ImportError:
    numpy = None

__version__ = "1.1.0"

__all__ = [
    "Values", "Constants", "from_frequency", "from_erb_number", "from_erb_width",
    "from_frequencies", "from_erb_numbers", "from_erb_widths", "space", "space_by_step",
    "library_version", "KINDS", "MAX_ROWS",
]

#: The most rows one spacing makes (BANDCALC_ERB_MAX_ROWS).
MAX_ROWS = 10_000_000

#: The kinds of the ends of a spacing, as space() and space_by_step() name them.
KINDS = ("frequency", "erb_number", "erb_width")

Values = collections.namedtuple("Values", "frequency_hz p erb_width_hz erb_number")
Values.__doc__ = """The four values of one point of the scale, as erbtable's columns name them:
the frequency (Hz), p = 4 f / ERB, the ERB width (Hz) and the ERB number. Each is the exact value
of the library's single-precision result, so '%.2f' % v.p gives the digits bandcalc prints."""


class Constants(collections.namedtuple("Constants", "c1 c2 c3")):
    """The constants of the formulas: c1 (the ERB width at 0 Hz, Hz), c2 (per kHz) and c3.

    Constants(c1, c2) works c3 out as the library does for its own: 2302.6 / (c1 * c2), in double
    precision, rounded to single precision. Constants(c1, c2, c3) takes all three as given. Each
    is rounded to single precision, as the library keeps them. Nothing is checked.
    """

    __slots__ = ()

    def __new__(cls, c1, c2, c3=None):
        if c3 is None:
            k = _lib.bandcalc_erb_make_constants_from(_single(c1, "c1"), _single(c2, "c2"))
            return super().__new__(cls, k.c1, k.c2, k.c3)
        return super().__new__(cls, _single(c1, "c1"), _single(c2, "c2"), _single(c3, "c3"))


class _CValues(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("freqHz", "freqkHz", "ErbNo", "ERBwidth", "p")]


class _CConstants(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("c1", "c2", "c3")]


_FREQUENCY, _ERB_NUMBER, _ERB_WIDTH = 0, 1, 2
_OK, _BAD_COUNT = 0, 4


def _candidates():
    """The library files to try, in order."""
    named = os.environ.get("BANDCALC_ERB_LIBRARY")
    if named:
        return [named]
    tried = []
    try:
        from . import _library  # written when the package is built or installed
        tried.append(_library.PATH)
    except ImportError:
        pass
    tried.append("libbandcalc-erb.so.1")  # where the loader looks
    return tried


def _load():
    failures = []
    for path in _candidates():
        try:
            lib = ctypes.CDLL(path)
        except OSError as e:
            failures.append("%s (%s)" % (path, e))
            continue
        _declare(lib)
        return lib
    raise ImportError("bandcalc: cannot load the conversions library; tried: " + "; ".join(failures))


def _declare(lib):
    values_p = ctypes.POINTER(_CValues)
    constants_p = ctypes.POINTER(_CConstants)
    floats_p = ctypes.POINTER(ctypes.c_float)
    size = ctypes.c_size_t
    f = ctypes.c_float
    signatures = {
        "bandcalc_erb_version": (ctypes.c_char_p, []),
        "bandcalc_erb_make_constants": (_CConstants, []),
        "bandcalc_erb_make_constants_from": (_CConstants, [f, f]),
        "bandcalc_erb_from_frequency": (ctypes.c_int, [values_p, constants_p]),
        "bandcalc_erb_from_erb_number": (ctypes.c_int, [values_p, constants_p]),
        "bandcalc_erb_from_erb_width": (ctypes.c_int, [values_p, constants_p]),
        "bandcalc_erb_from_frequencies": (ctypes.c_int, [floats_p, values_p, size, constants_p]),
        "bandcalc_erb_from_erb_numbers": (ctypes.c_int, [floats_p, values_p, size, constants_p]),
        "bandcalc_erb_from_erb_widths": (ctypes.c_int, [floats_p, values_p, size, constants_p]),
        "bandcalc_erb_space_by_count": (ctypes.c_int, [ctypes.c_int, f, f, size, values_p,
                                                       constants_p]),
        "bandcalc_erb_space_by_count_from": (ctypes.c_int, [ctypes.c_int, f, f, size, size, size,
                                                            values_p, constants_p]),
        "bandcalc_erb_step_rows": (ctypes.c_int, [ctypes.c_int, f, f, f, ctypes.POINTER(size),
                                                  constants_p]),
        "bandcalc_erb_space_by_step": (ctypes.c_int, [ctypes.c_int, f, f, f, values_p, size,
                                                      ctypes.POINTER(size), constants_p]),
        "bandcalc_erb_status_text": (ctypes.c_char_p, [ctypes.c_int]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes


_lib = _load()
_default = _lib.bandcalc_erb_make_constants()


def library_version():
    """The version of the conversions library loaded, as "1.1.0"."""
    return _lib.bandcalc_erb_version().decode()


def _number(x, what="value"):
    """x as a Python float; TypeError if it is no number."""
    if type(x) is not float and (isinstance(x, bool) or not isinstance(x, numbers.Real)):
        raise TypeError("%s must be a number, not %s" % (what, type(x).__name__))
    return float(x)


def _single(x, what="value"):
    """x as the library's float input (single precision, nearest); TypeError if no number."""
    return ctypes.c_float(_number(x, what)).value


def _constants(constants):
    if constants is None:
        return _default
    if not isinstance(constants, Constants):
        constants = Constants(*constants)
    return _CConstants(*constants)


def _values(v):
    return Values(v.freqHz, v.p, v.ERBwidth, v.ErbNo)


def _one(convert, field, x, constants):
    v = _CValues()
    setattr(v, field, _number(x))  # the field rounds it to single precision
    convert(v, _default if constants is None else _constants(constants))
    return Values(v.freqHz, v.p, v.ERBwidth, v.ErbNo)


def from_frequency(hz, constants=None):
    """The Values of the frequency hz (Hz).

    hz is rounded to single precision first, as the library's input is a float: in rare cases
    that can differ from bandcalc reading the same decimal text (two roundings against one).
    Nothing is checked: a value outside the scale (a negative frequency, say) gives what the
    formulas give, negative, infinite or NaN values. TypeError when hz is no number.
    """
    return _one(_lib.bandcalc_erb_from_frequency, "freqHz", hz, constants)


def from_erb_number(n, constants=None):
    """The Values of the ERB number n; rounded and unchecked as in from_frequency."""
    return _one(_lib.bandcalc_erb_from_erb_number, "ErbNo", n, constants)


def from_erb_width(hz, constants=None):
    """The Values of the ERB width hz (Hz); rounded and unchecked as in from_frequency. A width
    below c1 gives a negative frequency, p and ERB number."""
    return _one(_lib.bandcalc_erb_from_erb_width, "ERBwidth", hz, constants)


#: The numpy record of one row, laid over the library's record (five float32 fields).
DTYPE = None if numpy is None else numpy.dtype(
    [("frequency_hz", numpy.float32), ("frequency_khz", numpy.float32),
     ("erb_number", numpy.float32), ("erb_width_hz", numpy.float32), ("p", numpy.float32)])


def _as_floats(a):
    """A numpy array's values as a contiguous float32 array (rounded to nearest)."""
    if a.dtype.kind not in "biuf":
        raise TypeError("the values must be numbers, not %s" % a.dtype)
    return numpy.ascontiguousarray(a, dtype=numpy.float32)


def _rows(n):
    """A numpy structured array of n rows and the library's pointer to it."""
    rows = numpy.empty(n, dtype=DTYPE)
    return rows, rows.ctypes.data_as(ctypes.POINTER(_CValues))


def _many(convert, a, constants):
    k = ctypes.byref(_constants(constants))
    if numpy is not None and isinstance(a, numpy.ndarray):
        typed = _as_floats(a)
        rows, pointer = _rows(typed.size)
        convert(typed.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), pointer, typed.size, k)
        return rows.reshape(typed.shape)
    typed = [_single(x) for x in a]
    n = len(typed)
    c_typed = (ctypes.c_float * n)(*typed)
    c_rows = (_CValues * n)()
    convert(c_typed, c_rows, n, k)
    return [_values(v) for v in c_rows]


def from_frequencies(a, constants=None):
    """The rows of the frequencies in a (Hz), by one call into the library for the whole array.

    A numpy array gives a numpy structured array of the same shape with float32 fields
    frequency_hz, frequency_khz, erb_number, erb_width_hz and p (pandas.DataFrame(result) makes a
    table of it); its values are rounded to float32 first. Any other sequence of numbers gives a
    list of Values. NaN gives a row of NaN, as the C functions do; values outside the scale are
    not checked (see from_frequency). TypeError for values that are no numbers.
    """
    return _many(_lib.bandcalc_erb_from_frequencies, a, constants)


def from_erb_numbers(a, constants=None):
    """The rows of the ERB numbers in a; as from_frequencies."""
    return _many(_lib.bandcalc_erb_from_erb_numbers, a, constants)


def from_erb_widths(a, constants=None):
    """The rows of the ERB widths in a (Hz); as from_frequencies."""
    return _many(_lib.bandcalc_erb_from_erb_widths, a, constants)


def _kind(kind):
    try:
        return KINDS.index(kind)
    except ValueError:
        raise ValueError("kind must be one of %s, not %r" % (", ".join(KINDS), kind)) from None


def _check(status):
    if status != _OK:
        raise ValueError(_lib.bandcalc_erb_status_text(status).decode())


def _spaced(n, fill):
    """n rows that fill(pointer) makes: a structured array with numpy, else a list of Values."""
    if numpy is not None:
        rows, pointer = _rows(n)
        _check(fill(pointer))
        return rows
    c_rows = (_CValues * n)()
    _check(fill(c_rows))
    return [_values(v) for v in c_rows]


def space(low, high, count, kind="frequency", constants=None):
    """count rows equally spaced in ERB number from low to high, both of kind ("frequency" in Hz,
    "erb_number", "erb_width" in Hz): the rows of erbtable -s LOW,HIGH,COUNT.

    The first row is that of low, the last that of high. A numpy structured array (as
    from_frequencies gives) where numpy is installed, a list of Values where it is not.
    ValueError with the library's reason for ends outside the scale or not ascending, or a count
    below 2 or above MAX_ROWS; TypeError for what is no number.
    """
    k = _kind(kind)
    low, high = _single(low, "low"), _single(high, "high")
    if isinstance(count, bool) or not isinstance(count, numbers.Integral):
        raise TypeError("count must be an integer, not %s" % type(count).__name__)
    constants = _constants(constants)
    if not 2 <= count <= MAX_ROWS:
        count = 0  # the library's own refusal, without making the rows
    _check(_lib.bandcalc_erb_space_by_count_from(k, low, high, count, 0, 0, None,
                                                 ctypes.byref(constants)))
    return _spaced(count, lambda rows: _lib.bandcalc_erb_space_by_count(
        k, low, high, count, rows, ctypes.byref(constants)))


def space_by_step(low, high, step, kind="frequency", constants=None):
    """Rows from low upward in steps of step ERB numbers for as long as the ERB number does not
    pass that of high (low and high of kind, as in space): the rows of erbtable -d LOW,HIGH,STEP.

    A numpy structured array where numpy is installed, a list of Values where it is not.
    ValueError with the library's reason (a step not above 0, more than MAX_ROWS rows, ...).
    """
    k = _kind(kind)
    low, high, step = _single(low, "low"), _single(high, "high"), _single(step, "step")
    constants = _constants(constants)
    n = ctypes.c_size_t(0)
    _check(_lib.bandcalc_erb_step_rows(k, low, high, step, ctypes.byref(n),
                                       ctypes.byref(constants)))
    filled = ctypes.c_size_t(0)
    return _spaced(n.value, lambda rows: _lib.bandcalc_erb_space_by_step(
        k, low, high, step, rows, n.value, ctypes.byref(filled), ctypes.byref(constants)))
