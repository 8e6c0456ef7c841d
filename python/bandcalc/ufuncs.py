"""The plain conversions as numpy ufuncs: erb_number, erb_width, frequency_of_erb_number and
frequency_of_erb_width in the library's own profile, and of_profile(name) for each profile's.

Each is a numpy.ufunc with a float32 and a float64 loop over the library's array calls, so that
broadcasting, out=, where= and dtype= work as for numpy's own functions, and numpy's protocols
carry other arrays through: a dask array stays lazy, an xarray DataArray keeps its dims and
coordinates, a pandas Series its index. float32 in gives float32 (the library's single-precision
results, bandcalc's); float64 and integers give float64, each the double nearest the exact value
(by numpy's rules integers of 16 bits and fewer take the float32 loop, as in numpy.sqrt). A value
off the scale gives not a number and numpy's "invalid value" warning, which numpy.errstate turns
into an error or silence; a value that is not a number gives one quietly.

    >>> import numpy, bandcalc.ufuncs as u
    >>> u.erb_number(numpy.array([1000.0, 2000.0]))
    array([15.58915827, 21.11143138])
    >>> u.of_profile("slaney").erb_width(1000.0)
    132.63902308707765

bandcalc.erb_number and the others take this path for arrays that numpy does not hold itself
(dask, xarray), with their invalid= rule on top. This module needs the package's compiled
extension, built where Python's and numpy's headers are installed; without it importing it raises
ImportError, and the plain conversions keep their ctypes path. The extension holds its own copy of
the library: BANDCALC_ERB_LIBRARY names the ctypes path's library, not the ufuncs'.
"""

import types

from . import _clib
from ._ufuncs import ufuncs as _ALL  # ImportError where the extension was not built

_NAMES = ("erb_number", "erb_width", "frequency_of_erb_number", "frequency_of_erb_width")
_BY_PROFILE = {}


def of_profile(name):
    """The four ufuncs of the profile called name, as attributes of a namespace:
    of_profile("ltfat").erb_number. ValueError for a name the library does not know."""
    number = 0 if name == "bandcalc" else _clib._profile_number(name)
    found = _BY_PROFILE.get(number)
    if found is None:
        first = number * len(_NAMES)
        found = types.SimpleNamespace(**dict(zip(_NAMES, _ALL[first:first + len(_NAMES)])))
        _BY_PROFILE[number] = found
    return found


_OWN = of_profile("bandcalc")
erb_number = _OWN.erb_number
erb_width = _OWN.erb_width
frequency_of_erb_number = _OWN.frequency_of_erb_number
frequency_of_erb_width = _OWN.frequency_of_erb_width

__all__ = ["erb_number", "erb_width", "frequency_of_erb_number", "frequency_of_erb_width",
           "of_profile"]
