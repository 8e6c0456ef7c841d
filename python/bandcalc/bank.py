"""A filterbank that runs sound: a signal through many filters at once, block after block.

The library's bank (bandcalc/bank.h): the gammatones of filterbank(), their analytic form, or the
caller's sections per channel, each channel run in transposed direct form II in double whatever
the samples are (float coefficients are not good enough for the low channels at high sample
rates), the state carried from one call to the next, so that the output is the same to the bit
however the signal is cut into blocks. The library's own threads share the channels out where
asked, and the interpreter's lock is released while it filters (ctypes releases it), so other
Python threads run on.
"""

import ctypes
import numbers

from . import _clib
from ._clib import _CBank, _CBankFigures, _CFramer, _CSection, _failure, _lib, _single
from .filters import _double, _order, _profile_number, _raise, _sections
from .spacing import _kind
from .values import numpy

_OK = _clib._OK
_BANK = ctypes.POINTER(_CBank)
_FRAMER = ctypes.POINTER(_CFramer)

# The measures of a frame, numbered as the library's BANDCALC_ERB_MEASURE_*.
MEASURES = ("power", "rms", "db", "envelope")

Cochleagram = _clib._record(__name__, "Cochleagram", "values centres_hz times_s", """\
A cochleagram: values, channels x frames (the measure of each channel's band signal over each
frame), the channels' centres (Hz) and the frames' start times (s).""")


def _need_numpy():
    if numpy is None:
        raise ImportError("bandcalc.Filterbank needs numpy (Debian: python3-numpy)")


def _count(x, what):
    if isinstance(x, bool) or not isinstance(x, numbers.Integral):
        raise TypeError("%s must be an integer, not %s" % (what, type(x).__name__))
    return int(x) if 0 <= x < 2 ** 64 else 0  # beyond a size_t: the library's refusal of 0


def _aligned(shape, dtype):
    """An empty array of shape and dtype whose data start on 64 bytes (a cache line), for the
    library's stores past the caches."""
    dtype = numpy.dtype(dtype)
    size = int(numpy.prod(shape)) * dtype.itemsize
    raw = numpy.empty(size + 64, dtype=numpy.uint8)
    start = -raw.ctypes.data % 64
    return raw[start:start + size].view(dtype).reshape(shape)


def samples_of(seconds, fs):
    """The whole samples nearest seconds at fs Hz, as the frames take a window or a hop in
    seconds: ValueError where that is less than one."""
    return _samples(seconds, _double(fs, "fs"), "seconds")


def frame_count(samples, window, hop):
    """The frames of a signal of samples samples, windows of window samples every hop:
    1 + (samples - window) // hop, none where samples < window, as the field's tools count
    them."""
    return _lib.bandcalc_erb_frame_count(_count(samples, "samples"), _count(window, "window"),
                                         _count(hop, "hop"))


def _samples(seconds, fs, what):
    """Seconds as whole samples at fs, the nearest (0 for none: the framer says what it takes)."""
    return _lib.bandcalc_erb_samples_of(_double(seconds, what), fs)


def _signals(x):
    """x (samples, or signals x samples) as the library takes it: the array (float32 kept,
    anything else as float64), whether it is float32, and its rows of signals."""
    x = numpy.asarray(x)
    if x.dtype.kind not in "iuf":
        raise TypeError("x must be real samples, not %s" % x.dtype)
    if x.ndim not in (1, 2):
        raise ValueError("x must be samples or signals x samples, not shape %s" % (x.shape,))
    single = x.dtype == numpy.float32
    x = numpy.ascontiguousarray(x, dtype=numpy.float32 if single else numpy.float64)
    return x, single, x.reshape(1, -1) if x.ndim == 1 else x


def _measure(measure):
    if measure not in MEASURES:
        raise ValueError("measure must be one of %s, not %r" % (", ".join(MEASURES), measure))
    return MEASURES.index(measure)


class Filterbank:
    """A bank of gammatones over the channels of space(low, high, count, kind, profile) at sample
    rate fs (Hz), each of order sections, as filterbank() designs them; with analytic=True their
    one-sided (complex) all-pole form, whose output's real part is a band signal and its
    magnitude the envelope (its ERB, over -fs/2 to fs/2, the profile's at fc to 1e-9, its gain
    at fc 2: the real part's gain is about 1, the magnitude a tone's amplitude). threads: the
    library's threads that share the channels (the output is the same to the bit for any).
    Filterbank.from_sos(sos_per_channel, fs) makes one of any stable sections.

    process(x) filters a signal of samples (1-D) or signals (2-D, signals x samples, each its
    own state), keeping the state for the next call: an array of channels x samples (signals x
    channels x samples), float32 for float32 input and float64 for any other (complex64 and
    complex128 for an analytic bank), the arithmetic double either way.
    """

    def __init__(self, low, high, count, fs, order=4, profile=None, kind="frequency",
                 analytic=False, threads=1):
        _need_numpy()
        n = _order(order)
        number, k = _profile_number(profile), _kind(kind)
        made = _BANK()
        status = _lib.bandcalc_erb_bank_new(ctypes.byref(made), number, k, _single(low, "low"),
                                            _single(high, "high"), _count(count, "count"),
                                            _double(fs, "fs"), n, 1 if analytic else 0)
        if status != _OK:  # the library's reason names the channel refused
            reason = ctypes.create_string_buffer(256)
            _lib.bandcalc_erb_gammatone_bank_reason(number, k, _single(low, "low"),
                                                    _single(high, "high"),
                                                    _count(count, "count"), _double(fs, "fs"),
                                                    n, reason, len(reason))
            raise _failure(status, reason.value.decode() or None)
        self._start(made, float(fs), threads)

    @classmethod
    def from_sos(cls, sos_per_channel, fs, threads=1):
        """A bank of the caller's sections: one sos array (rows b0 b1 b2 a0 a1 a2, scipy's
        layout) per channel, each its own count of rows, or an array of shape (channels,
        sections, 6). Each channel is measured as filter_erb() measures it: ValueError for an
        unstable one, with its channel and pole radius."""
        _need_numpy()
        if isinstance(sos_per_channel, numpy.ndarray) and sos_per_channel.ndim == 3:
            channels = list(sos_per_channel)
        else:
            channels = list(sos_per_channel)
        rows, counts = [], []
        for sos in channels:
            made, n = _sections(sos)
            rows.extend(made[:n])
            counts.append(n)
        sections = (_CSection * max(len(rows), 1))(*rows)
        sizes = (ctypes.c_size_t * max(len(counts), 1))(*counts)
        made = _BANK()
        refused = ctypes.c_size_t(0)
        radius = ctypes.c_double(0.0)
        status = _lib.bandcalc_erb_bank_from_sections(ctypes.byref(made), sections, sizes,
                                                      len(counts), _double(fs, "fs"),
                                                      ctypes.byref(refused),
                                                      ctypes.byref(radius))
        if status != _OK:
            measured = _clib._CFilterErb(0.0, 0.0, 0.0, 0.0, 0, radius.value)
            try:
                _raise(status, measured)
            except ValueError as e:
                if not counts:
                    raise
                raise ValueError("channel %d: %s" % (refused.value, e)) from None
        bank = cls.__new__(cls)
        bank._start(made, float(fs), threads)
        return bank

    def _start(self, made, fs, threads):
        self._banks = [made]
        self._framers = []
        self._frame_settings = None
        self._frames_done = []
        self._fs = fs
        self._channels = _lib.bandcalc_erb_bank_channels(made)
        self._analytic = bool(_lib.bandcalc_erb_bank_is_analytic(made))
        self._threads = 1
        self.threads = threads
        figures = [_CBankFigures() for _ in range(self._channels)]
        for c, f in enumerate(figures):
            _clib._check(_lib.bandcalc_erb_bank_channel(made, c, ctypes.byref(f)))
        self._figures = figures

    def __del__(self):
        for f in getattr(self, "_framers", []):
            _lib.bandcalc_erb_framer_free(f)
        self._framers = []
        for b in getattr(self, "_banks", []):
            _lib.bandcalc_erb_bank_free(b)
        self._banks = []

    def __len__(self):
        return self._channels

    def __repr__(self):
        return "<bandcalc.Filterbank: %d %schannels at %g Hz>" % (
            self._channels, "analytic " if self._analytic else "", self._fs)

    @property
    def threads(self):
        """The library's threads that share the channels (1: the caller's alone)."""
        return self._threads

    @threads.setter
    def threads(self, threads):
        threads = _count(threads, "threads")
        for b in self._banks:
            _clib._check(_lib.bandcalc_erb_bank_set_threads(b, min(threads, 2 ** 32 - 1)))
        self._threads = threads

    @property
    def fs(self):
        """The sample rate (Hz)."""
        return self._fs

    @property
    def analytic(self):
        """Whether the channels are the one-sided (complex) form."""
        return self._analytic

    def _figure(self, name):
        return numpy.array([getattr(f, name) for f in self._figures], dtype=numpy.float64)

    @property
    def centres_hz(self):
        """Each channel's centre: the design's fc, or the peak of the caller's sections (Hz)."""
        return self._figure("centre_hz")

    @property
    def erb_widths_hz(self):
        """Each channel's realised ERB, measured (Hz)."""
        return self._figure("erb_hz")

    @property
    def peak_gains(self):
        """Each channel's peak gain |H|."""
        return self._figure("peak_gain")

    @property
    def group_delays_s(self):
        """Each channel's group delay at its centre (s): the sum of its sections', in closed
        form."""
        return self._figure("group_delay_samples") / self._fs

    @property
    def sos(self):
        """The sections the bank runs (a0 = 1): an array (channels, sections, 6) where every
        channel has as many, else a list of (sections, 6) arrays; None for an analytic bank."""
        if self._analytic:
            return None
        out = []
        for c in range(self._channels):
            n = _lib.bandcalc_erb_bank_sections(self._banks[0], c, None, 0)
            made = (_CSection * n)()
            _lib.bandcalc_erb_bank_sections(self._banks[0], c, made, n)
            out.append(numpy.array([[s.b0, s.b1, s.b2, s.a0, s.a1, s.a2] for s in made],
                                   dtype=numpy.float64).reshape(-1, 6))
        if len({len(s) for s in out}) == 1:
            return numpy.stack(out)
        return out

    def settling_samples(self, fraction=1e-3):
        """Each channel's settling length: the samples after which its impulse response stays
        below fraction of its peak (a bound), for cutting a long signal into pieces that overlap
        by it."""
        fraction = _double(fraction, "fraction")
        out = numpy.empty(self._channels, dtype=numpy.int64)
        k = ctypes.c_size_t(0)
        for c in range(self._channels):
            _clib._check(_lib.bandcalc_erb_bank_settling(self._banks[0], c, fraction,
                                                         ctypes.byref(k)))
            out[c] = k.value
        return out

    def reset(self):
        """Every signal's state back to silence, as a new bank's, and its frames to the start (with
        any settings)."""
        for b in self._banks:
            _lib.bandcalc_erb_bank_reset(b)
        for f in self._framers:  # frames to come may have other settings
            _lib.bandcalc_erb_framer_free(f)
        self._framers, self._frames_done, self._frame_settings = [], [], None

    def copy(self):
        """A bank with these channels and their state as it is now (a stream forked)."""
        twin = self.__class__.__new__(self.__class__)
        twin.__dict__.update(self.__dict__)
        twin._banks, twin._framers = [], []
        for b in self._banks:
            c = _lib.bandcalc_erb_bank_copy(b)
            if not c:
                twin.__del__()
                raise MemoryError("out of memory")
            twin._banks.append(c)
        for i, f in enumerate(self._framers):
            c = _lib.bandcalc_erb_framer_copy(f, twin._banks[i])
            if not c:
                twin.__del__()
                raise MemoryError("out of memory")
            twin._framers.append(c)
        twin._frames_done = list(self._frames_done)
        return twin

    def _state(self, i):
        """Signal i's bank, made silent where the signals grow."""
        while len(self._banks) <= i:
            fresh = _lib.bandcalc_erb_bank_copy(self._banks[0])
            if not fresh:
                raise MemoryError("out of memory")
            _lib.bandcalc_erb_bank_reset(fresh)
            self._banks.append(fresh)
        return self._banks[i]

    def process(self, x, out=None):
        """x (samples, or signals x samples) through the bank: the band signals, channels x
        samples (signals x channels x samples), the state kept for the next call. out: an array
        of that shape and dtype to write into (each channel's row of samples contiguous; the
        rows at any stride), returned."""
        x, single, signals = _signals(x)
        n = signals.shape[1]
        if self._analytic:
            kind = numpy.complex64 if single else numpy.complex128
        else:
            kind = numpy.float32 if single else numpy.float64
        shape = (signals.shape[0], self._channels, n)
        if out is None:
            out = _aligned(shape if x.ndim == 2 else shape[1:], kind)
        elif not isinstance(out, numpy.ndarray) or out.dtype != kind \
                or out.shape != (shape if x.ndim == 2 else shape[1:]):
            raise ValueError("out must be an array of %s and shape %s"
                             % (numpy.dtype(kind), shape if x.ndim == 2 else shape[1:]))
        rows = out.reshape(shape) if x.ndim == 1 else out
        scalar = numpy.dtype(numpy.float32 if single else numpy.float64).itemsize
        if n > 1 and rows.strides[2] != rows.itemsize or (self._channels > 1 and (
                rows.strides[1] % scalar != 0 or rows.strides[1] < rows.itemsize * n)):
            raise ValueError("out must hold each channel's samples in a row of its own")
        stride = rows.strides[1] // scalar if self._channels > 1 else rows.itemsize * n // scalar
        call = _lib.bandcalc_erb_bank_process_float if single else _lib.bandcalc_erb_bank_process
        for i in range(signals.shape[0]):
            status = call(self._state(i), signals[i].ctypes.data, n,
                          rows[i].ctypes.data, stride)
            _clib._check(status)
        return out

    @property
    def alignment(self):
        """Each channel's shift (whole samples: the difference between its group delay and the
        longest, to the nearest) and the fraction of a sample left: two arrays."""
        n = self._channels
        shifts = (ctypes.c_size_t * n)()
        fractions = (ctypes.c_double * n)()
        _clib._check(_lib.bandcalc_erb_bank_alignment(self._banks[0], shifts, fractions, n))
        return numpy.array(shifts[:], dtype=numpy.int64), numpy.array(fractions[:])

    def _bands(self, bands):
        """bands (channels x samples, as process() gives them) as the library's rows: the array
        of doubles, its samples and its row stride in doubles."""
        bands = numpy.asarray(bands)
        kind = numpy.complex128 if self._analytic else numpy.float64
        if bands.ndim != 2 or bands.shape[0] != self._channels:
            raise ValueError("bands must be channels x samples (%d channels), not shape %s"
                             % (self._channels, bands.shape))
        bands = numpy.ascontiguousarray(bands, dtype=kind)
        return bands, bands.shape[1], (2 if self._analytic else 1) * bands.shape[1]

    def aligned(self, bands):
        """The band signals (channels x samples, process()'s) each delayed by its shift (see
        alignment), zeros before: every channel's delay about the longest group delay."""
        rows, n, stride = self._bands(bands)
        out = numpy.empty_like(rows)
        _clib._check(_lib.bandcalc_erb_bank_align(self._banks[0], rows.ctypes.data, stride, n,
                                                  out.ctypes.data, stride))
        return out

    @property
    def resynthesis(self):
        """The resynthesis of an analytic bank: each channel's complex gain and the delay (s) of
        analysis and resynthesis together (the longest group delay, to the nearest sample)."""
        gains = (ctypes.c_double * (2 * self._channels))()
        delay = ctypes.c_size_t(0)
        _clib._check(self._resynthesis_status(_lib.bandcalc_erb_bank_resynthesis_gains(
            self._banks[0], gains, 2 * self._channels, ctypes.byref(delay))))
        g = numpy.array(gains[:])
        return g[0::2] + 1j * g[1::2], delay.value / self._fs

    def _resynthesis_status(self, status):
        if status == _clib._status("NOT_ANALYTIC"):
            raise ValueError("resynthesis needs the analytic bank, Filterbank(..., analytic=True): "
                             "a real bank's band signals have no phase to align")
        return status

    def resynthesize(self, bands):
        """The sound back from an analytic bank's band signals (channels x samples, process()'s,
        perhaps changed): the sum of the aligned channels' Re(g y), each channel's complex gain
        g fitted by least squares so that analysis and resynthesis together are a delay (see
        resynthesis) between the lowest and the highest centre; samples, float64."""
        rows, n, stride = self._bands(bands)
        out = numpy.empty(n, dtype=numpy.float64)
        _clib._check(self._resynthesis_status(_lib.bandcalc_erb_bank_resynthesize(
            self._banks[0], rows.ctypes.data, stride, n, out.ctypes.data)))
        return out

    def frames(self, x, window=0.025, hop=0.010, measure="rms", floor_db=-100.0):
        """x (samples, or signals x samples) through the bank, as frames: a Cochleagram whose
        values are channels x frames (signals x channels x frames), each the measure of a
        channel's band signal over window seconds every hop seconds (whole samples, the
        nearest): "power" (the mean square), "rms", "db" (10 log10 of the mean square, floor_db
        where lower) or "envelope" (the mean magnitude of an analytic bank's output). N samples
        make 1 + (N - W) // H frames (none for fewer than W), as the field's tools count them;
        the times are each frame's start. Streaming: the samples of a frame not yet complete are
        kept for the next call, and the frames are the same to the bit however the signal is
        cut. It shares the bank's state with process(): give a stream to one of them."""
        settings = (_samples(window, self._fs, "window"), _samples(hop, self._fs, "hop"),
                    _measure(measure), _double(floor_db, "floor_db"))
        if self._frame_settings not in (None, settings):
            raise ValueError("frames: the window, hop, measure and floor must be those of the "
                             "frames before (reset() starts anew)")
        x, single, signals = _signals(x)
        results, first = [], None
        for i in range(signals.shape[0]):
            framer = self._framer(i, settings)
            n = _lib.bandcalc_erb_framer_frames_after(framer, signals.shape[1])
            out = numpy.empty((n, self._channels), dtype=numpy.float64)
            made = ctypes.c_size_t(0)
            call = _lib.bandcalc_erb_framer_process_float if single else \
                _lib.bandcalc_erb_framer_process
            _clib._check(call(framer, signals[i].ctypes.data, signals.shape[1], out.ctypes.data,
                              out.size, ctypes.byref(made)))
            first = self._frames_done[i] if first is None else first
            self._frames_done[i] += made.value
            results.append(numpy.ascontiguousarray(out.T))
        self._frame_settings = settings
        values = results[0] if x.ndim == 1 else numpy.stack(results)
        times = (first + numpy.arange(values.shape[-1])) * settings[1] / self._fs
        return Cochleagram(values, self.centres_hz, times)

    def _framer(self, i, settings):
        """Signal i's framer over its bank."""
        self._state(i)
        while len(self._framers) <= i:
            made = _FRAMER()
            status = _lib.bandcalc_erb_framer_new(ctypes.byref(made), self._banks[len(self._framers)],
                                                  *settings)
            if status == _clib._status("BAD_FRAMES"):  # the library's reason
                why = ctypes.create_string_buffer(192)
                _lib.bandcalc_erb_frames_reason(self._banks[0], *settings, why, len(why))
                raise ValueError("frames: " + why.value.decode())
            _clib._check(status)
            self._framers.append(made)
            self._frames_done.append(0)
        return self._framers[i]


def cochleagram(x, fs, low=50.0, high=None, count=64, window=0.025, hop=0.010, measure="rms",
                order=4, profile=None, kind="frequency", floor_db=-100.0):
    """The cochleagram of x (samples at fs Hz): a Cochleagram of the measure of each band signal
    of Filterbank(low, high, count, fs, order, profile, kind) over frames of window seconds every
    hop seconds (see Filterbank.frames): values (channels x frames), centres_hz, times_s (each
    frame's start). high: 0.45 fs where not given (below that the designs keep their ERB);
    measure "envelope" runs the analytic bank."""
    bank = _cochleagram_bank(low, high, count, fs, order, profile, kind, measure)
    return bank.frames(x, window=window, hop=hop, measure=measure, floor_db=floor_db)


def _cochleagram_defaults(fs):
    """The library's cochleagram where its caller names nothing else, at sample rate fs."""
    return _lib.bandcalc_erb_cochleagram_defaults_of(_double(fs, "fs"))


def _cochleagram_bank(low, high, count, fs, order, profile, kind, measure):
    """The bank of a cochleagram: the library's highest centre (0.45 fs) where high is not given,
    analytic for the envelope."""
    rate = _double(fs, "fs")
    top = _cochleagram_defaults(rate).high_hz if high is None else high
    return Filterbank(low, top, count, rate, order=order, profile=profile, kind=kind,
                      analytic=measure == "envelope")

