"""The conversions of one value and of arrays: the four values of points of the scale, and the
plain arrays of one of them."""

import collections
import collections.abc
import ctypes
import sys
import types

from . import _clib
from ._clib import _CConstants, _CValues, _CValues64, _double, _lib, _single

try:
    import numpy
except ImportError:
    numpy = None

if numpy is not None:
    try:
        from . import ufuncs as _ufuncs
    except ImportError:  # the extension not built: the ctypes path serves every array
        _ufuncs = None
else:
    _ufuncs = None

Values = _clib._record(__name__, "Values", "frequency_hz p erb_width_hz erb_number", """\
The four values of one point of the scale, as erbtable's columns name them: the frequency (Hz),
p = 4 f / ERB, the ERB width (Hz) and the ERB number. Of a value in double precision (a Python
float or int, numpy's float64) each is the double nearest the exact value of the profile's
formulas; of a numpy.float32 each is the exact value of the library's single-precision result,
so '%.2f' % v.p gives the digits bandcalc prints.""")

_NAN_VALUES = Values(*(4 * [float("nan")]))


def _new_constants(cls, c1, c2, c3=None):
    """Constants(c1, c2) or Constants(c1, c2, c3)."""
    if c3 is None:
        k = _lib.bandcalc_erb_make_constants_from(_single(c1, "c1"), _single(c2, "c2"))
    else:
        k = _CConstants(_single(c1, "c1"), _single(c2, "c2"), _single(c3, "c3"))
    _clib._check(_lib.bandcalc_erb_check_constants(ctypes.byref(k)))
    return tuple.__new__(cls, (k.c1, k.c2, k.c3))


Constants = _clib._record(__name__, "Constants", "c1 c2 c3", """\
The constants of the formulas: c1 (the ERB width at 0 Hz, Hz), c2 (per kHz) and c3.

Constants(c1, c2) works c3 out as the library does for its own: 2302.6 / (c1 * c2), in double
precision, rounded to single precision. Constants(c1, c2, c3) takes all three as given. Each is
rounded to single precision, as the library keeps them. ValueError, with the library's reason,
unless all three (c3 worked out or not) are finite and above 0.""", new=_new_constants)


def _constants(constants):
    if constants is None:
        return _clib._default
    if not isinstance(constants, Constants):
        constants = Constants(*constants)
    return _CConstants(*constants)


_OWN = _clib.Scale(None, _clib._default)


def _scale(profile, constants):
    """The conversions that profile= and constants= ask for: constants belong to the library's own
    profile, "bandcalc", so both at once is a ValueError, as erbtable -P with -C is."""
    if profile is not None and constants is not None:
        raise ValueError("profile and constants cannot be given together: constants are those "
                         "of the bandcalc profile")
    if constants is not None:
        return _clib.Scale(None, _constants(constants))
    if profile is None or profile == "bandcalc":
        return _OWN
    return _clib.Scale(_clib._profile_number(profile), None)


Profile = _clib._record(__name__, "Profile", "name formulas source", """\
A profile of the scale: its name, its formulas and the publication or program it follows.""")


def _profiles():
    profiles = {}
    for number, name in enumerate(_clib._profile_names()):
        profiles[name] = Profile(name, _lib.bandcalc_erb_profile_formulas(number).decode(),
                                 _lib.bandcalc_erb_profile_source(number).decode())
    return types.MappingProxyType(profiles)


#: The profiles, by name, in the library's order: PROFILES["ltfat"].source says where its formulas
#: come from. "bandcalc" is the library's own (the default).
PROFILES = _profiles()
_PROFILE_NAMES = tuple(PROFILES)

_INVALID = ("raise", "nan")


def _checked_invalid(invalid):
    if invalid not in _INVALID:
        raise ValueError("invalid must be 'raise' or 'nan', not %r" % (invalid,))
    return invalid


def _values(v):
    return Values(v.freqHz, v.p, v.ERBwidth, v.ErbNo)


def _is_single(x):
    """Whether x (a value or an array-like) is in single precision, which the results keep:
    numpy's float32 (or float16) scalars and arrays. Everything else is taken in double."""
    return numpy is not None and getattr(x, "dtype", None) in (numpy.float32, numpy.float16)


def _profile_of(scale):
    """The profile number of a scale without constants (the library's own is 0)."""
    return 0 if scale.profile is None else scale.profile


def _status_of(kind, typed, scale, v):
    """The library's rule of the scale for one value, converting it into v."""
    if scale.profile is not None:
        return _lib.bandcalc_erb_profile_on_scale(scale.profile, kind, typed, ctypes.byref(v))
    return _lib.bandcalc_erb_on_scale(kind, typed, ctypes.byref(v), ctypes.byref(scale.constants))


def _refusal(kind, x, scale, where=""):
    """ValueError for the value x given off the scale, with the library's text for it."""
    return ValueError(_clib._out_of_range(where, x, kind, scale))


def _one(kind, x, constants, profile, invalid):
    """The Values of x, of kind, by the library's rule of the scale: in single precision for a
    numpy.float32 or with constants, else in double."""
    _checked_invalid(invalid)
    scale = _OWN if profile is None and constants is None else _scale(profile, constants)
    if constants is None and not _is_single(x):
        typed = _double(x)
        v = _CValues64()
        number = _profile_of(scale)
        if _lib.bandcalc_erb_profile_on_scale64(number, kind, typed, ctypes.byref(v)) == _clib._OK:
            return _values(v)
        if invalid == "nan":
            return _NAN_VALUES
        raise ValueError(_clib._out_of_range64("", x, kind, number))
    typed = _single(x)
    v = _CValues()
    if _status_of(kind, typed, scale, v) == _clib._OK:
        return _values(v)
    if invalid == "nan":
        return _NAN_VALUES
    raise _refusal(kind, x, scale)


def from_frequency(hz, constants=None, profile=None, invalid="raise"):
    """The Values of the frequency hz (Hz).

    The result keeps hz's precision: a Python float or int, or numpy's float64, gives each field
    as the double nearest the exact value of the profile's formulas (the library's own profile
    with its constants as decimals, rounded once); a numpy.float32 gives the library's
    single-precision results, bandcalc's. With constants (of the single-precision formulas) hz
    is rounded to single precision first. A value outside the scale (below 0 Hz, not a number, or with values that are not all finite)
    is refused by the library's rule, as erbtable refuses it: ValueError with erbtable's text, or
    with invalid="nan" Values of NaN. TypeError when hz is no number.

    profile names one of PROFILES instead of the library's own formulas: then every value is the
    double (or float) nearest the exact value of that profile's formulas.
    """
    return _one(_clib._FREQUENCY, hz, constants, profile, invalid)


def from_erb_number(n, constants=None, profile=None, invalid="raise"):
    """The Values of the ERB number n; rounded and checked as in from_frequency. In the profiles
    moore-glasberg-1983, praat and voicebox an ERB number at or above the upper limit (43, 43,
    43.032) has no frequency."""
    return _one(_clib._ERB_NUMBER, n, constants, profile, invalid)


def from_erb_width(hz, constants=None, profile=None, invalid="raise"):
    """The Values of the ERB width hz (Hz); rounded and checked as in from_frequency: a width below
    its value at 0 Hz (c1) has no frequency."""
    return _one(_clib._ERB_WIDTH, hz, constants, profile, invalid)


# The library's record, and the view of it that the package gives: erbtable's four columns, in
# erbtable's order, over the same bytes (frequency_khz left out).
_RECORD = None if numpy is None else numpy.dtype(
    [("frequency_hz", numpy.float32), ("frequency_khz", numpy.float32),
     ("erb_number", numpy.float32), ("erb_width_hz", numpy.float32), ("p", numpy.float32)])

#: The numpy record of one row: frequency_hz, p, erb_width_hz and erb_number, float32 each, in
#: erbtable's order, a view over the library's records of 20 bytes (whose frequency in kHz it
#: leaves out). pandas.DataFrame(rows) makes a table of them.
DTYPE = None if numpy is None else numpy.dtype(
    {"names": ["frequency_hz", "p", "erb_width_hz", "erb_number"],
     "formats": 4 * [numpy.float32], "offsets": [0, 16, 12, 8], "itemsize": 20})


_RECORD64 = None if numpy is None else numpy.dtype(
    [("frequency_hz", numpy.float64), ("frequency_khz", numpy.float64),
     ("erb_number", numpy.float64), ("erb_width_hz", numpy.float64), ("p", numpy.float64)])

#: The numpy record of one row in double precision: the fields of DTYPE, float64 each, a view
#: over the library's records of 40 bytes.
DTYPE64 = None if numpy is None else numpy.dtype(
    {"names": ["frequency_hz", "p", "erb_width_hz", "erb_number"],
     "formats": 4 * [numpy.float64], "offsets": [0, 32, 24, 16], "itemsize": 40})


def _rows(n):
    """A numpy array of n of the library's records, and the library's pointer to it."""
    rows = numpy.empty(n, dtype=_RECORD)
    return rows, rows.ctypes.data_as(ctypes.POINTER(_CValues))


def _rows64(n):
    rows = numpy.empty(n, dtype=_RECORD64)
    return rows, rows.ctypes.data_as(ctypes.POINTER(_CValues64))


def _series_of(a):
    """a when it is a pandas Series (pandas loaded, since a is one), else None."""
    pandas = sys.modules.get("pandas")
    return a if pandas is not None and isinstance(a, pandas.Series) else None


def _as_numbers(a):
    """Any array-like of numbers as a numpy array of its shape; TypeError for values that are no
    numbers, bools among them."""
    if isinstance(a, (str, bytes, bytearray, memoryview, collections.abc.Mapping)):
        raise TypeError("the values must be numbers, not %s" % type(a).__name__)
    try:
        array = numpy.asarray(a)
    except (ValueError, TypeError) as e:
        raise TypeError("the values must be numbers: %s" % e) from None
    if array.dtype.kind not in "iuf":
        raise TypeError("the values must be numbers, not %s" % array.dtype)
    return array


def _as_floats(a):
    """Any array-like of numbers as a contiguous float32 numpy array of its shape (rounded to
    nearest)."""
    with numpy.errstate(over="ignore"):  # beyond the float range: infinity, refused by the rule
        return numpy.asarray(_as_numbers(a), dtype=numpy.float32, order="C")


def _as_doubles(a):
    """The same as a contiguous float64 array (integers beyond a double's range infinite)."""
    with numpy.errstate(over="ignore"):
        return numpy.asarray(_as_numbers(a), dtype=numpy.float64, order="C")


def _raise_first_off(first, invalid, kind, given, typed, scale, scalar=False, wide=False):
    """With invalid="raise", ValueError for the first value off the scale, index first, if any
    is: given is what the caller gave (a single value where scalar), typed the list or the numpy
    array of the values converted from it; wide where they were taken in double precision."""
    if invalid != "raise" or first.value >= len(typed if isinstance(typed, list) else
                                               typed.ravel()):
        return
    if scalar:
        x, where = given, ""
    elif isinstance(typed, list):
        x, where = given[first.value], "index %d" % first.value
    else:
        x = numpy.asarray(given).ravel()[first.value]
        index = numpy.unravel_index(first.value, typed.shape)
        where = "index %s" % (int(index[0]) if typed.ndim == 1 else tuple(map(int, index)),)
    if wide:
        raise ValueError(_clib._out_of_range64(where, x, kind, _profile_of(scale)))
    raise _refusal(kind, x, scale, where)


def _convert_rows(kind, pointer_in, pointer_out, n, scale, first):
    if scale.profile is not None:
        _lib.bandcalc_erb_profile_values_on_scale(scale.profile, kind, pointer_in, pointer_out, n,
                                                  ctypes.byref(first))
    else:
        _lib.bandcalc_erb_values_on_scale(kind, pointer_in, pointer_out, n, ctypes.byref(first),
                                          ctypes.byref(scale.constants))


def _convert_field(kind, field, pointer_in, pointer_out, n, scale, first):
    if scale.profile is not None:
        _lib.bandcalc_erb_profile_field_on_scale(scale.profile, kind, field, pointer_in,
                                                 pointer_out, n, ctypes.byref(first))
    else:
        _lib.bandcalc_erb_field_on_scale(kind, field, pointer_in, pointer_out, n,
                                         ctypes.byref(first), ctypes.byref(scale.constants))


def _sequence(a, convert, c_type):
    """A sequence of numbers as given, as the library takes them (convert) and as its C array."""
    if isinstance(a, (str, bytes, bytearray, memoryview, collections.abc.Mapping)):
        raise TypeError("the values must be a sequence of numbers, not %s" % type(a).__name__)
    given = list(a)
    typed = [convert(x) for x in given]
    return given, typed, (c_type * len(typed))(*typed)


def _floats_of_sequence(a):
    return _sequence(a, _single, ctypes.c_float)


def _doubles_of_sequence(a):
    return _sequence(a, _double, ctypes.c_double)


def _wide(a, constants):
    """Whether the values of a are taken in double precision: unless a is float32 (or float16),
    or constants (of the single-precision formulas) are given."""
    if constants is not None:
        return False
    if _is_single(a):
        return False
    if numpy is not None and not isinstance(a, numpy.ndarray) and not numpy.isscalar(a):
        try:  # a list of float32 scalars, say
            return numpy.asarray(a).dtype not in (numpy.float32, numpy.float16)
        except (ValueError, TypeError):
            return True
    return True


def _many(kind, a, constants, profile, invalid):
    scale = _scale(profile, constants)
    _checked_invalid(invalid)
    first = ctypes.c_size_t(0)
    wide = _wide(a, constants)
    if numpy is None:
        if wide:
            given, typed, c_typed = _doubles_of_sequence(a)
            n = len(typed)
            c_rows = (_CValues64 * n)()
            _lib.bandcalc_erb_profile_values_on_scale64(_profile_of(scale), kind, c_typed, c_rows,
                                                        n, ctypes.byref(first))
        else:
            given, typed, c_typed = _floats_of_sequence(a)
            n = len(typed)
            c_rows = (_CValues * n)()
            _convert_rows(kind, c_typed, c_rows, n, scale, first)
        _raise_first_off(first, invalid, kind, given, typed, scale, wide=wide)
        return [_values(v) for v in c_rows]
    series = _series_of(a)
    if wide:
        typed = _as_doubles(a)
        rows, pointer = _rows64(typed.size)
        _lib.bandcalc_erb_profile_values_on_scale64(
            _profile_of(scale), kind, typed.ctypes.data_as(ctypes.POINTER(ctypes.c_double)),
            pointer, typed.size, ctypes.byref(first))
        _raise_first_off(first, invalid, kind, a, typed, scale, wide=True)
        rows = rows.view(DTYPE64).reshape(typed.shape)
    else:
        single = _is_single(a) or _is_single(_as_numbers(a))
        typed = _as_floats(a)
        rows, pointer = _rows(typed.size)
        _convert_rows(kind, typed.ctypes.data_as(ctypes.POINTER(ctypes.c_float)), pointer,
                      typed.size, scale, first)
        _raise_first_off(first, invalid, kind, a, typed, scale)
        rows = rows.view(DTYPE).reshape(typed.shape)
        if not single:  # constants with values in double: the single results, in float64
            rows = rows.astype(DTYPE64)
    if series is not None:  # the columns as views of the rows, not copies of them
        return sys.modules["pandas"].DataFrame({name: rows[name] for name in DTYPE.names},
                                               index=series.index, copy=False)
    return rows


def from_frequencies(a, constants=None, profile=None, invalid="raise"):
    """The rows of the frequencies in a (Hz), by one call into the library for the whole array.

    With numpy installed, any array-like (a list, a tuple, a numpy array of any shape, a scalar)
    gives a numpy structured array of its shape, of DTYPE64: float64 fields frequency_hz, p,
    erb_width_hz and erb_number (pandas.DataFrame(result) makes a table of it), each the double
    nearest the exact value of the profile's formulas; float32 values give DTYPE, float32 fields,
    the library's single-precision results. A pandas Series gives a DataFrame with the Series'
    index. With constants (of the single-precision formulas) the values are rounded to float32
    first. Without numpy a sequence of numbers gives a list of Values, in double precision.

    The library's rule of the scale decides each value, as for from_frequency: with
    invalid="raise" (the default) a value off the scale is a ValueError that names its index, its
    value and the reason; with invalid="nan" its row is NaN in every field and the others are
    exact. NaN is off the scale. TypeError for values that are no numbers. profile as in
    from_frequency.
    """
    return _many(_clib._FREQUENCY, a, constants, profile, invalid)


def from_erb_numbers(a, constants=None, profile=None, invalid="raise"):
    """The rows of the ERB numbers in a; as from_frequencies."""
    return _many(_clib._ERB_NUMBER, a, constants, profile, invalid)


def from_erb_widths(a, constants=None, profile=None, invalid="raise"):
    """The rows of the ERB widths in a (Hz); as from_frequencies."""
    return _many(_clib._ERB_WIDTH, a, constants, profile, invalid)


_FIELD_FREQUENCY, _FIELD_NUMBER, _FIELD_WIDTH = 0, 2, 3


def _carried(a):
    """Whether a is an array that numpy does not hold but carries through a ufunc by its own
    protocol (a dask array, an xarray DataArray): neither numpy's nor a pandas Series."""
    return (_ufuncs is not None and hasattr(type(a), "__array_ufunc__")
            and not isinstance(a, (numpy.ndarray, numpy.generic)) and _series_of(a) is None)


def _first_off_raised(typed, out, kind, scale, start=()):
    """With the values typed and their results out (numpy arrays of one shape), ValueError for the
    first value off the scale (a number whose result is not one), its index offset by start."""
    off = numpy.isnan(out) & ~numpy.isnan(typed)
    if not off.any():
        return
    local = numpy.unravel_index(int(numpy.argmax(off)), typed.shape)
    index = tuple(int(i) + int(s) for i, s in zip(local, start or (0,) * len(local)))
    where = "index %s" % (index[0] if len(index) == 1 else index,)
    x = typed[local]
    if out.dtype == numpy.float64:
        raise ValueError(_clib._out_of_range64(where, float(x), kind, _profile_of(scale)))
    raise _refusal(kind, numpy.float32(x), scale, where)


def _noting_off(ufunc, a):
    """ufunc(a), and whether a value went off the scale: the ufunc raises numpy's invalid flag
    there only, which a callback notes, so that the results are looked through only then."""
    off = []
    with numpy.errstate(invalid="call", call=lambda *_: off.append(True)):
        out = ufunc(a)
    return out, bool(off)


def _through_ufunc(name, kind, a, scale, invalid):
    """One field of a carried array by the profile's ufunc: a dask array (an xarray DataArray's
    too) block by block, so that it stays lazy and the invalid rule applies where a block is
    computed (there, the first value off the scale in the block that raises); an xarray DataArray
    with its dims and coordinates."""
    ufunc = getattr(_ufuncs.of_profile(_PROFILE_NAMES[_profile_of(scale)]), name)

    def convert(typed, block_info=None):
        typed = numpy.asarray(typed)
        out, off = _noting_off(ufunc, typed)
        if off and invalid == "raise":
            start = ([begin for begin, _ in block_info[0]["array-location"]]
                     if isinstance(block_info, dict) else ())
            _first_off_raised(typed, out, kind, scale, start)
        return out

    dask = sys.modules.get("dask.array")
    if dask is not None and isinstance(a, dask.Array):
        return dask.map_blocks(convert, a, dtype=ufunc(numpy.zeros(0, a.dtype)).dtype)
    out, off = _noting_off(ufunc, a)
    data = getattr(out, "data", None)
    if dask is not None and isinstance(data, dask.Array):
        return out.copy(data=dask.map_blocks(convert, a.data, dtype=data.dtype))
    if off and invalid == "raise":
        _first_off_raised(numpy.asarray(a), numpy.asarray(out), kind, scale)
    return out


def _plain(name, kind, field, a, constants, profile, invalid):
    """One field of the conversions of a, as a plain array of a's shape, a float for a scalar and
    a Series named name for a Series; for an array carried by a ufunc (_carried), the ufunc's
    result."""
    if type(a) in (float, int) and constants is None:  # the commonest: one number, one C call
        _checked_invalid(invalid)
        number = _profile_of(_OWN if profile is None else _scale(profile, None))
        typed, out, first = ctypes.c_double(_double(a)), ctypes.c_double(), ctypes.c_size_t()
        _lib.bandcalc_erb_profile_field_on_scale64(number, kind, field, ctypes.byref(typed),
                                                   ctypes.byref(out), 1, ctypes.byref(first))
        if first.value == 0 and invalid == "raise":
            raise ValueError(_clib._out_of_range64("", a, kind, number))
        return out.value
    scale = _scale(profile, constants)
    _checked_invalid(invalid)
    if constants is None and _carried(a):
        return _through_ufunc(name, kind, a, scale, invalid)
    first = ctypes.c_size_t(0)
    scalar = not isinstance(a, (collections.abc.Sequence, collections.abc.Iterable)) or (
        numpy is not None and isinstance(a, numpy.generic))
    wide = _wide(a, constants)
    if numpy is None:
        if wide:
            given, typed, c_typed = _doubles_of_sequence([a] if scalar else a)
            n = len(typed)
            out = (ctypes.c_double * n)()
            _lib.bandcalc_erb_profile_field_on_scale64(_profile_of(scale), kind, field, c_typed,
                                                       out, n, ctypes.byref(first))
        else:
            given, typed, c_typed = _floats_of_sequence([a] if scalar else a)
            n = len(typed)
            out = (ctypes.c_float * n)()
            _convert_field(kind, field, c_typed, out, n, scale, first)
        _raise_first_off(first, invalid, kind, a if scalar else given, typed, scale, scalar,
                         wide)
        return out[0] if scalar else list(out)
    series = _series_of(a)
    if wide:
        typed = numpy.array(_double(a), dtype=numpy.float64) if scalar else _as_doubles(a)
        out = numpy.empty(typed.shape, dtype=numpy.float64)
        doubles = ctypes.POINTER(ctypes.c_double)
        _lib.bandcalc_erb_profile_field_on_scale64(_profile_of(scale), kind, field,
                                                   typed.ctypes.data_as(doubles),
                                                   out.ctypes.data_as(doubles), typed.size,
                                                   ctypes.byref(first))
    else:
        single = _is_single(a) or (not scalar and _is_single(_as_numbers(a)))
        typed = numpy.array(_single(a), dtype=numpy.float32) if scalar else _as_floats(a)
        out = numpy.empty(typed.shape, dtype=numpy.float32)
        floats = ctypes.POINTER(ctypes.c_float)
        _convert_field(kind, field, typed.ctypes.data_as(floats), out.ctypes.data_as(floats),
                       typed.size, scale, first)
        if not single:  # constants with values in double: the single results, in float64
            out = out.astype(numpy.float64)
    _raise_first_off(first, invalid, kind, a, typed, scale, scalar, wide)
    if series is not None:
        return sys.modules["pandas"].Series(out, index=series.index, name=name)
    if out.ndim == 0:
        return out[()] if out.dtype == numpy.float32 else float(out)
    return out


def erb_number(frequency_hz, constants=None, profile=None, invalid="raise"):
    """The ERB numbers of frequencies (Hz): hz2erb, freqtoerb or frqtoerb in other toolboxes.

    A plain array of the input's shape (any array-like, with numpy): float64, each the double
    nearest the exact value, for values in double precision (Python floats and ints, lists of them,
    float64 and integer arrays), float32 for float32 values (the library's single-precision
    results, bandcalc's); a float for a single value (a numpy.float32 for a numpy.float32), a
    Series named "erb_number" with the same index for a pandas Series, a list of floats without
    numpy; by one call into the library. Values off the scale as in from_frequencies
    (invalid="raise" or "nan"); profile and constants as in from_frequency.

        >>> bandcalc.erb_number(1000)
        15.5891582749206
        >>> bandcalc.erb_number(numpy.float32(1000))
        15.589159
    """
    return _plain("erb_number", _clib._FREQUENCY, _FIELD_NUMBER, frequency_hz, constants, profile,
                  invalid)


def erb_width(frequency_hz, constants=None, profile=None, invalid="raise"):
    """The ERB widths (Hz) of frequencies (Hz): audfiltbw or erb in other toolboxes. As
    erb_number."""
    return _plain("erb_width", _clib._FREQUENCY, _FIELD_WIDTH, frequency_hz, constants, profile,
                  invalid)


def frequency_of_erb_number(erb_number, constants=None, profile=None, invalid="raise"):
    """The frequencies (Hz) of ERB numbers: erb2hz, erbtofreq or audtofreq in other toolboxes. As
    erb_number."""
    return _plain("frequency_of_erb_number", _clib._ERB_NUMBER, _FIELD_FREQUENCY, erb_number,
                  constants, profile, invalid)


def frequency_of_erb_width(erb_width_hz, constants=None, profile=None, invalid="raise"):
    """The frequencies (Hz) of ERB widths (Hz). As erb_number."""
    return _plain("frequency_of_erb_width", _clib._ERB_WIDTH, _FIELD_FREQUENCY, erb_width_hz,
                  constants, profile, invalid)
