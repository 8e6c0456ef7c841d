"""Loading the conversions library and declaring the C calls this package makes, and the type
of the records the package gives."""

import collections
import ctypes
import numbers
import os

try:
    import numpy
except ImportError:
    numpy = None

class _RecordType(type):
    """The type of the package's records: named tuples whose help lists their fields (and a
    constructor of their own), not the methods every tuple has."""

    def __dir__(cls):
        return list(cls._fields) + (["__new__"] if cls._own_new else [])


def _record(module, name, fields, doc, new=None):
    """A named tuple of fields, with help of its fields: collections.namedtuple's class, made
    again by _RecordType, in module (its __name__); new, when given, its constructor."""
    plain = collections.namedtuple(name, fields)
    namespace = {key: value for key, value in plain.__dict__.items()
                 if key not in ("__dict__", "__weakref__")}
    namespace.update(__doc__=doc, __module__=module,
                     _own_new=new is not None)
    if new is not None:
        namespace["__new__"] = new
    return _RecordType(name, (tuple,), namespace)




class _CValues(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("freqHz", "freqkHz", "ErbNo", "ERBwidth", "p")]


class _CValues64(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in ("freqHz", "freqkHz", "ErbNo", "ERBwidth", "p")]


class _CConstants(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("c1", "c2", "c3")]


class _CBandPlan(ctypes.Structure):
    _fields_ = [("profile", ctypes.c_int), ("sample_rate_hz", ctypes.c_double),
                ("nfft", ctypes.c_size_t), ("low_hz", ctypes.c_float),
                ("high_hz", ctypes.c_float), ("count", ctypes.c_size_t),
                ("step", ctypes.c_float)]


class _CBand(ctypes.Structure):
    _fields_ = [("low_hz", ctypes.c_float), ("high_hz", ctypes.c_float),
                ("centre", _CValues), ("first_bin", ctypes.c_size_t),
                ("last_bin", ctypes.c_size_t)]


class _CSection(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in ("b0", "b1", "b2", "a0", "a1", "a2")]


class _CFilterErb(ctypes.Structure):
    _fields_ = [("erb_hz", ctypes.c_double), ("peak_hz", ctypes.c_double),
                ("peak_gain", ctypes.c_double), ("bandwidth_3db_hz", ctypes.c_double),
                ("stable", ctypes.c_int), ("pole_radius", ctypes.c_double)]


class _CBankFigures(ctypes.Structure):
    _fields_ = [("centre_hz", ctypes.c_double), ("erb_hz", ctypes.c_double),
                ("peak_gain", ctypes.c_double), ("group_delay_samples", ctypes.c_double)]


class _CCochleagramDefaults(ctypes.Structure):
    _fields_ = [("low_hz", ctypes.c_float), ("high_hz", ctypes.c_float),
                ("count", ctypes.c_size_t), ("order", ctypes.c_int),
                ("window_s", ctypes.c_double), ("hop_s", ctypes.c_double),
                ("measure", ctypes.c_int), ("floor_db", ctypes.c_double)]


class _CBank(ctypes.Structure):  # opaque: the library's filterbank
    pass


class _CFramer(ctypes.Structure):  # opaque: the frames of a bank's band signals
    pass


_FREQUENCY, _ERB_NUMBER, _ERB_WIDTH = 0, 1, 2


def _candidates():
    """The library files to try, in order."""
    named = os.environ.get("BANDCALC_ERB_LIBRARY")
    if named:
        return [named]
    tried = []
    try:
        from . import _library  # written when the package is built or installed with the library
        tried.append(_library.PATH)
    except ImportError:
        pass
    # The wheel's (pip's install): the library inside the package, beside this file.
    inside = os.path.join(os.path.dirname(os.path.abspath(__file__)), "libbandcalc-erb.so.1")
    if os.path.exists(inside):
        tried.append(inside)
    tried.append("libbandcalc-erb.so.1")  # where the loader looks
    return tried


def _load():
    failures = []
    for path in _candidates():
        try:
            lib = ctypes.CDLL(path)
            _declare(lib)
        except (OSError, AttributeError) as e:  # not there, or not the conversions library
            failures.append("%s (%s)" % (path, e))
            continue
        return lib
    raise ImportError("bandcalc: cannot load the conversions library; tried: " + "; ".join(failures))


def _declare(lib):
    values_p = ctypes.POINTER(_CValues)
    constants_p = ctypes.POINTER(_CConstants)
    floats_p = ctypes.POINTER(ctypes.c_float)
    size = ctypes.c_size_t
    f = ctypes.c_float
    bank_p = ctypes.POINTER(_CBank)
    framer_p = ctypes.POINTER(_CFramer)
    values64_p = ctypes.POINTER(_CValues64)
    doubles_p = ctypes.POINTER(ctypes.c_double)
    signatures = {
        "bandcalc_erb_version": (ctypes.c_char_p, []),
        "bandcalc_erb_profile_on_scale64": (ctypes.c_int, [ctypes.c_int, ctypes.c_int,
                                                           ctypes.c_double, values64_p]),
        "bandcalc_erb_profile_values_on_scale64": (ctypes.c_int, [ctypes.c_int, ctypes.c_int,
                                                                  doubles_p, values64_p, size,
                                                                  ctypes.POINTER(size)]),
        "bandcalc_erb_profile_field_on_scale64": (ctypes.c_int, [ctypes.c_int, ctypes.c_int,
                                                                 ctypes.c_int, doubles_p,
                                                                 doubles_p, size,
                                                                 ctypes.POINTER(size)]),
        "bandcalc_erb_profile_refusal64": (size, [ctypes.c_int, ctypes.c_char_p, ctypes.c_double,
                                                  ctypes.c_int, ctypes.c_char_p, size]),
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
        "bandcalc_erb_status_named": (ctypes.c_int, [ctypes.c_char_p]),
        "bandcalc_erb_limit_named": (size, [ctypes.c_char_p]),
        "bandcalc_erb_refusal": (size, [ctypes.c_char_p, ctypes.c_double, ctypes.c_int,
                                        constants_p, ctypes.c_char_p, size]),
        "bandcalc_erb_profile_refusal": (size, [ctypes.c_int, ctypes.c_char_p, ctypes.c_double,
                                                ctypes.c_int, ctypes.c_char_p, size]),
        "bandcalc_erb_check_constants": (ctypes.c_int, [constants_p]),
        "bandcalc_erb_on_scale": (ctypes.c_int, [ctypes.c_int, f, values_p, constants_p]),
        "bandcalc_erb_scale_reason": (size, [ctypes.c_int, ctypes.c_int, constants_p,
                                             ctypes.c_char_p, size]),
        "bandcalc_erb_from_values": (ctypes.c_int, [ctypes.c_int, floats_p, values_p, size,
                                                    constants_p]),
        "bandcalc_erb_profile_named": (ctypes.c_int, [ctypes.c_char_p]),
        "bandcalc_erb_profile_name": (ctypes.c_char_p, [ctypes.c_int]),
        "bandcalc_erb_profile_formulas": (ctypes.c_char_p, [ctypes.c_int]),
        "bandcalc_erb_profile_source": (ctypes.c_char_p, [ctypes.c_int]),
        "bandcalc_erb_profile_on_scale": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, f,
                                                         values_p]),
        "bandcalc_erb_profile_scale_reason": (size, [ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                     ctypes.c_char_p, size]),
        "bandcalc_erb_profile_from_values": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, floats_p,
                                                            values_p, size]),
        "bandcalc_erb_profile_space_by_count_from": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, f,
                                                                    f, size, size, size,
                                                                    values_p]),
        "bandcalc_erb_profile_step_rows": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, f, f, f,
                                                          ctypes.POINTER(size)]),
        "bandcalc_erb_profile_space_by_step": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, f, f, f,
                                                              values_p, size,
                                                              ctypes.POINTER(size)]),
        "bandcalc_erb_values_on_scale": (ctypes.c_int, [ctypes.c_int, floats_p, values_p, size,
                                                        ctypes.POINTER(size), constants_p]),
        "bandcalc_erb_field_on_scale": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, floats_p,
                                                       floats_p, size, ctypes.POINTER(size),
                                                       constants_p]),
        "bandcalc_erb_profile_values_on_scale": (ctypes.c_int, [ctypes.c_int, ctypes.c_int,
                                                                floats_p, values_p, size,
                                                                ctypes.POINTER(size)]),
        "bandcalc_erb_profile_field_on_scale": (ctypes.c_int, [ctypes.c_int, ctypes.c_int,
                                                               ctypes.c_int, floats_p, floats_p,
                                                               size, ctypes.POINTER(size)]),
        "bandcalc_erb_make_band_plan": (_CBandPlan, [ctypes.c_int, ctypes.c_double, size,
                                                     size]),
        "bandcalc_erb_band_sizes": (ctypes.c_int, [ctypes.POINTER(_CBandPlan),
                                                   ctypes.POINTER(size), ctypes.POINTER(size),
                                                   ctypes.POINTER(size), ctypes.POINTER(size)]),
        "bandcalc_erb_band_reason": (size, [ctypes.POINTER(_CBandPlan), ctypes.c_int,
                                            ctypes.c_char_p, size]),
        "bandcalc_erb_bands": (ctypes.c_int, [ctypes.POINTER(_CBandPlan),
                                              ctypes.POINTER(_CBand), size]),
        "bandcalc_erb_band_weights": (ctypes.c_int, [ctypes.POINTER(_CBandPlan), ctypes.c_int,
                                                     ctypes.c_int, floats_p, size]),
        "bandcalc_erb_band_inverse": (ctypes.c_int, [ctypes.POINTER(_CBandPlan), ctypes.c_int,
                                                     ctypes.c_int, floats_p, size]),
        "bandcalc_erb_band_gains": (ctypes.c_int, [ctypes.POINTER(_CBandPlan), ctypes.c_int,
                                                   floats_p, size]),
        "bandcalc_erb_sections_erb": (ctypes.c_int, [ctypes.POINTER(_CSection), size,
                                                     ctypes.c_double,
                                                     ctypes.POINTER(_CFilterErb)]),
        "bandcalc_erb_transfer_erb": (ctypes.c_int, [ctypes.POINTER(ctypes.c_double), size,
                                                     ctypes.POINTER(ctypes.c_double), size,
                                                     ctypes.c_double,
                                                     ctypes.POINTER(_CFilterErb)]),
        "bandcalc_erb_fir_erb": (ctypes.c_int, [ctypes.POINTER(ctypes.c_double), size,
                                                ctypes.c_double, ctypes.POINTER(_CFilterErb)]),
        "bandcalc_erb_gammatone": (ctypes.c_int, [ctypes.c_int, ctypes.c_double,
                                                  ctypes.c_double, ctypes.c_int,
                                                  ctypes.POINTER(_CSection), size]),
        "bandcalc_erb_gammatone_bank": (ctypes.c_int, [ctypes.c_int, ctypes.c_int, f, f, size,
                                                       ctypes.c_double, ctypes.c_int, values_p,
                                                       ctypes.POINTER(_CSection), size]),
        "bandcalc_erb_gammatone_bank_reason": (size, [ctypes.c_int, ctypes.c_int, f, f, size,
                                                      ctypes.c_double, ctypes.c_int,
                                                      ctypes.c_char_p, size]),
        "bandcalc_erb_filter_reason": (size, [ctypes.c_int, ctypes.POINTER(_CFilterErb),
                                              ctypes.c_char_p, size]),
        "bandcalc_erb_bank_new": (ctypes.c_int, [ctypes.POINTER(bank_p), ctypes.c_int,
                                                 ctypes.c_int, f, f, size, ctypes.c_double,
                                                 ctypes.c_int, ctypes.c_int]),
        "bandcalc_erb_bank_from_sections": (ctypes.c_int, [ctypes.POINTER(bank_p),
                                                           ctypes.POINTER(_CSection),
                                                           ctypes.POINTER(size), size,
                                                           ctypes.c_double, ctypes.POINTER(size),
                                                           ctypes.POINTER(ctypes.c_double)]),
        "bandcalc_erb_bank_free": (None, [bank_p]),
        "bandcalc_erb_bank_copy": (bank_p, [bank_p]),
        "bandcalc_erb_bank_reset": (None, [bank_p]),
        "bandcalc_erb_bank_set_threads": (ctypes.c_int, [bank_p, ctypes.c_uint]),
        "bandcalc_erb_bank_channels": (size, [bank_p]),
        "bandcalc_erb_bank_is_analytic": (ctypes.c_int, [bank_p]),
        "bandcalc_erb_bank_channel": (ctypes.c_int, [bank_p, size,
                                                     ctypes.POINTER(_CBankFigures)]),
        "bandcalc_erb_bank_sections": (size, [bank_p, size, ctypes.POINTER(_CSection), size]),
        "bandcalc_erb_bank_settling": (ctypes.c_int, [bank_p, size, ctypes.c_double,
                                                      ctypes.POINTER(size)]),
        "bandcalc_erb_bank_process": (ctypes.c_int, [bank_p, ctypes.c_void_p, size,
                                                     ctypes.c_void_p, size]),
        "bandcalc_erb_bank_process_float": (ctypes.c_int, [bank_p, ctypes.c_void_p, size,
                                                           ctypes.c_void_p, size]),
        "bandcalc_erb_frame_count": (size, [size, size, size]),
        "bandcalc_erb_frames_reason": (size, [bank_p, size, size, ctypes.c_int, ctypes.c_double,
                                              ctypes.c_char_p, size]),
        "bandcalc_erb_cochleagram_defaults_of": (_CCochleagramDefaults, [ctypes.c_double]),
        "bandcalc_erb_samples_of": (size, [ctypes.c_double, ctypes.c_double]),
        "bandcalc_erb_framer_new": (ctypes.c_int, [ctypes.POINTER(framer_p), bank_p, size, size,
                                                   ctypes.c_int, ctypes.c_double]),
        "bandcalc_erb_framer_free": (None, [framer_p]),
        "bandcalc_erb_framer_copy": (framer_p, [framer_p, bank_p]),
        "bandcalc_erb_framer_reset": (None, [framer_p]),
        "bandcalc_erb_framer_frames_after": (size, [framer_p, size]),
        "bandcalc_erb_framer_process": (ctypes.c_int, [framer_p, ctypes.c_void_p, size,
                                                       ctypes.c_void_p, size,
                                                       ctypes.POINTER(size)]),
        "bandcalc_erb_framer_process_float": (ctypes.c_int, [framer_p, ctypes.c_void_p, size,
                                                             ctypes.c_void_p, size,
                                                             ctypes.POINTER(size)]),
        "bandcalc_erb_bank_alignment": (ctypes.c_int, [bank_p, ctypes.POINTER(size),
                                                       ctypes.POINTER(ctypes.c_double), size]),
        "bandcalc_erb_bank_align": (ctypes.c_int, [bank_p, ctypes.c_void_p, size, size,
                                                   ctypes.c_void_p, size]),
        "bandcalc_erb_bank_resynthesis_gains": (ctypes.c_int, [bank_p,
                                                               ctypes.POINTER(ctypes.c_double),
                                                               size, ctypes.POINTER(size)]),
        "bandcalc_erb_bank_resynthesize": (ctypes.c_int, [bank_p, ctypes.c_void_p, size, size,
                                                          ctypes.c_void_p]),
        "bandcalc_erb_complex_pole_erb": (ctypes.c_int, [ctypes.c_double, ctypes.c_double,
                                                         ctypes.c_int, ctypes.c_double,
                                                         ctypes.c_double,
                                                         ctypes.POINTER(_CFilterErb)]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes


_lib = _load()


def _status(name):
    """The library's number of the status BANDCALC_ERB_<name>."""
    return _lib.bandcalc_erb_status_named(name.encode())


#: The most rows one spacing makes (BANDCALC_ERB_MAX_ROWS), as the library says.
MAX_ROWS = _lib.bandcalc_erb_limit_named(b"MAX_ROWS")
_OK, _NO_MEMORY = _status("OK"), _status("NO_MEMORY")
_default = _lib.bandcalc_erb_make_constants()


class Scale:
    """Which conversions a call makes: a profile of the library (its number), or the library's own
    profile with constants (a _CConstants)."""

    __slots__ = ("profile", "constants")

    def __init__(self, profile=None, constants=None):
        self.profile = profile
        self.constants = constants


def _profile_number(name):
    """The library's number of the profile called name; ValueError for a name it does not know."""
    if not isinstance(name, str):
        raise TypeError("profile must be a name, not %s" % type(name).__name__)
    number = _lib.bandcalc_erb_profile_named(name.encode())
    if number < 0:
        raise ValueError("profile must be one of %s, not %r" % (", ".join(_profile_names()), name))
    return number


def _profile_names():
    names = []
    while True:
        name = _lib.bandcalc_erb_profile_name(len(names))
        if name is None:
            return names
        names.append(name.decode())


def _out_of_range(where, x, kind, scale):
    """The library's text for a value x of kind given off the scale, after where ("index 3", or
    nothing): 'out of range: "V" (reason)', V the shortest text of the double given."""
    try:
        given = float(x)
    except OverflowError:  # an integer beyond the range of a double
        given = float("inf") if x > 0 else float("-inf")
    text = ctypes.create_string_buffer(320)
    place = where.encode() if where else None
    if scale.profile is not None:
        _lib.bandcalc_erb_profile_refusal(scale.profile, place, given, kind, text, len(text))
    else:
        _lib.bandcalc_erb_refusal(place, given, kind, ctypes.byref(scale.constants), text,
                                  len(text))
    return text.value.decode()


def _out_of_range64(where, x, kind, profile):
    """As _out_of_range, for a value taken in double precision in profile (a number)."""
    try:
        given = float(x)
    except OverflowError:
        given = float("inf") if x > 0 else float("-inf")
    text = ctypes.create_string_buffer(320)
    _lib.bandcalc_erb_profile_refusal64(profile, where.encode() if where else None, given, kind,
                                        text, len(text))
    return text.value.decode()


def _double(x, what="value"):
    """x as the library's double input (an integer beyond the range of a double an infinity);
    TypeError if it is no number (a bool is none)."""
    if type(x) is not float and (isinstance(x, bool) or not isinstance(x, numbers.Real)):
        raise TypeError("%s must be a number, not %s" % (what, type(x).__name__))
    try:
        return float(x)
    except OverflowError:
        return float("inf") if x > 0 else float("-inf")


def _single(x, what="value"):
    """x as the library's float input, rounded once to single precision (nearest), as the arrays
    round it (an integer beyond the range of a double to an infinity); TypeError if it is no number
    (a bool is none)."""
    if type(x) is not float and (isinstance(x, bool) or not isinstance(x, numbers.Real)):
        raise TypeError("%s must be a number, not %s" % (what, type(x).__name__))
    if numpy is not None and isinstance(x, numpy.generic):  # a long double, say: one rounding
        return float(numpy.float32(x))
    try:
        return ctypes.c_float(float(x)).value
    except OverflowError:
        return float("inf") if x > 0 else float("-inf")




def _failure(status, reason=None):
    """The exception for a status that is not BANDCALC_ERB_OK, with reason (the library's status
    text by default): MemoryError where the library could not have the memory it needed,
    ValueError otherwise."""
    text = reason if reason is not None else _lib.bandcalc_erb_status_text(status).decode()
    return MemoryError(text) if status == _NO_MEMORY else ValueError(text)


def _check(status):
    """ValueError (MemoryError) with the library's text for a status that is not
    BANDCALC_ERB_OK."""
    if status != _OK:
        raise _failure(status)


def library_version():
    """The version of the conversions library loaded, as "1.3.0"."""
    return _lib.bandcalc_erb_version().decode()
