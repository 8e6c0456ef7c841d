"""The ERB scale of hearing: conversions between frequency, ERB width and ERB number.

The equivalent rectangular bandwidth (ERB) of the auditory filter and the ERB-rate scale after
Glasberg and Moore (1990), computed by the bandcalc conversions library (libbandcalc-erb.so.1)
through ctypes. The results keep the input's precision: Python floats and ints, lists of them and
float64 arrays give each value as the double nearest the exact value of the formulas (erbtable
-D's); numpy.float32 values and arrays give the library's single-precision results, identical to
the bit to those of the programs bandcalc and erbtable.

    >>> import bandcalc
    >>> v = bandcalc.from_frequency(1000)
    >>> '%.2f %.2f %.2f' % (v.p, v.erb_width_hz, v.erb_number)
    '30.19 132.49 15.59'

One value:
    from_frequency(hz), from_erb_number(n), from_erb_width(hz) -> Values

Arrays (with numpy, any array-like gives a numpy structured array of its shape, of DTYPE64, of
DTYPE for float32, and a pandas Series a DataFrame; without numpy a sequence gives a list of
Values):
    from_frequencies(a), from_erb_numbers(a), from_erb_widths(a)

One value of each, as a plain array of the input's shape (a float for a scalar, a Series for a
Series): erb_number(hz), erb_width(hz), frequency_of_erb_number(n), frequency_of_erb_width(hz)

Values outside the scale are refused as erbtable refuses them, by the library's rule: a ValueError
with erbtable's reason, or with invalid="nan" rows of NaN.

The same four as numpy ufuncs (broadcasting, out=, where=, dtype=; dask arrays stay lazy, xarray
DataArrays keep dims and coordinates), where the package holds its compiled extension; the four
above take them for dask arrays and DataArrays:
    bandcalc.ufuncs.erb_number and the others, bandcalc.ufuncs.of_profile(name).erb_number

Channels equally spaced on the ERB-number scale:
    space(low, high, count, kind="frequency"), space_by_step(low, high, step, kind="frequency")

ERB bands over the bins of a spectrum (sample rate fs, FFT length nfft), their weight matrices
(bands x bins: power @ W.T) and the way back (bins x bands: values @ P.T; for gains by band,
way="gains", whose unit gains give unit bins):
    bands(fs, nfft, count), band_weights(fs, nfft, count, shape="triangular"),
    band_inverse(fs, nfft, count, shape="triangular", way="values")

The ERB of any digital filter, and gammatones whose realised ERB is the scale's:
    filter_erb(sos=..., fs=...) (or b=, a=, or fir=) -> FilterErb,
    gammatone(fc, fs, order=4) -> sos, filterbank(low, high, count, fs) -> (count, order, 6)

Sound through a bank of them (or of any sections, or their analytic form), block after block, the
same to the bit however the signal is cut, in double whatever the samples are (with numpy):
    Filterbank(low, high, count, fs, order=4, analytic=False).process(x) -> channels x samples,
    Filterbank.from_sos(sos_per_channel, fs); .reset(), .copy(), .centres_hz, .group_delays_s
and their frames, a cochleagram (channels x frames, window and hop in seconds):
    cochleagram(x, fs, count=64, window=0.025, hop=0.010, measure="rms") -> Cochleagram,
    Filterbank.frames(x, ...) the same, streaming; the channels aligned to the longest group
    delay, Filterbank.aligned(bands), and an analytic bank's sound back, .resynthesize(bands);
    a sound file's cochleagram, read a block at a time (python3-soundfile):
    cochleagram_of_file(path, ...)

Every function but the band and filter ones takes constants=Constants(c1, c2) or Constants(c1, c2, c3); the library's own
(c1 = 24.673, c2 = 4.37) by default. Every function takes profile="ltfat" (say) instead: the
conventions of the field, PROFILES, each after its source, every value the float nearest the exact
value of the profile's formulas. numpy is used where it is installed and never required.

    >>> '%.3f' % bandcalc.from_frequency(1000, profile="praat").erb_number
    '15.289'

Coming from Slaney's toolbox: its ERBSpace(low, high, N) channels, which run downward and leave out
high, are space(low, high, N + 1, profile="slaney") without its last row, reversed.

The library is the one installed with this package; BANDCALC_ERB_LIBRARY in the environment names
another file. __version__ is this package's version, library_version() that of the library loaded.
"""

from ._clib import MAX_ROWS, library_version
from .filters import FilterErb, filter_erb, filterbank, gammatone
from .bank import MEASURES, Cochleagram, Filterbank, cochleagram, frame_count, samples_of
from .sound import cochleagram_of_file
from .bands import (BAND_DTYPE, BAND_FIELDS, NORMALIZATIONS, SHAPES, WAYS, Band, band_inverse,
                    band_weights, bands)
from .spacing import KINDS, space, space_by_step
from .values import (DTYPE, DTYPE64, PROFILES, Constants, Profile, Values, erb_number, erb_width,
                     frequency_of_erb_number, frequency_of_erb_width, from_erb_number,
                     from_erb_numbers, from_erb_width, from_erb_widths, from_frequencies,
                     from_frequency)

__version__ = "1.3.0"

__all__ = [
    "Values", "Constants", "from_frequency", "from_erb_number", "from_erb_width",
    "from_frequencies", "from_erb_numbers", "from_erb_widths", "space", "space_by_step",
    "library_version", "KINDS", "MAX_ROWS", "PROFILES", "Profile", "DTYPE", "DTYPE64", "erb_number",
    "erb_width", "frequency_of_erb_number", "frequency_of_erb_width", "bands", "band_weights",
    "band_inverse", "Band", "BAND_DTYPE", "BAND_FIELDS", "SHAPES", "NORMALIZATIONS",
    "WAYS",
    "gammatone", "filterbank", "filter_erb", "FilterErb", "Filterbank", "cochleagram",
    "Cochleagram", "MEASURES", "cochleagram_of_file", "frame_count", "samples_of",
]
