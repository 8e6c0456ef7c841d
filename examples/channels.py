#!/usr/bin/env python3
"""Channels of a filterbank equally spaced on the ERB-number scale, with the bandcalc conversions'
shared library loaded through ctypes (the standard library only).

    python3 channels.py LOW HIGH COUNT [LIBRARY]

LOW and HIGH are ERB numbers; LIBRARY is the path of libbandcalc-erb.so.1 (by default it is looked
for where the dynamic loader looks). Each line: the channel's ERB number, a tab, and the line
bandcalc -n prints for it.
"""
import ctypes
import sys


class Values(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("freqHz", "freqkHz", "ErbNo", "ERBwidth", "p")]


class Constants(ctypes.Structure):
    _fields_ = [(name, ctypes.c_float) for name in ("c1", "c2", "c3")]


ERB_NUMBER = 1
MAX_ROWS = 10_000_000  # BANDCALC_ERB_MAX_ROWS of erb_c.h


def load(path):
    lib = ctypes.CDLL(path)
    lib.bandcalc_erb_make_constants.restype = Constants
    lib.bandcalc_erb_make_constants.argtypes = []
    lib.bandcalc_erb_space_by_count.restype = ctypes.c_int
    lib.bandcalc_erb_space_by_count.argtypes = [
        ctypes.c_int, ctypes.c_float, ctypes.c_float, ctypes.c_size_t,
        ctypes.POINTER(Values), ctypes.POINTER(Constants)]
    lib.bandcalc_erb_status_text.restype = ctypes.c_char_p
    lib.bandcalc_erb_status_text.argtypes = [ctypes.c_int]
    return lib


def channels(lib, low, high, count):
    if not 2 <= count <= MAX_ROWS:  # refused before the rows are made, not by running out of memory
        raise ValueError("COUNT must be from 2 to %d" % MAX_ROWS)
    rows = (Values * count)()
    constants = lib.bandcalc_erb_make_constants()
    status = lib.bandcalc_erb_space_by_count(ERB_NUMBER, low, high, count, rows,
                                             ctypes.byref(constants))
    if status != 0:
        raise ValueError(lib.bandcalc_erb_status_text(status).decode())
    return rows


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    lib = load(sys.argv[4] if len(sys.argv) == 5 else "libbandcalc-erb.so.1")
    try:
        rows = channels(lib, float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]))
    except (ValueError, MemoryError) as e:
        sys.exit("channels.py: %s" % (e or "out of memory"))
    for r in rows:
        print("%.9g\tFrequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f"
              % (r.ErbNo, r.freqHz, r.p, r.ERBwidth, r.ErbNo))


if __name__ == "__main__":
    main()
