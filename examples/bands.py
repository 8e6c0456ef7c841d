"""ERB bands over the bins of a spectrum: pool a power spectrum into 32 bands and spread them back.

    python3 bands.py [FS NFFT COUNT]

Prints the bands (as erbtable -b FS,NFFT -s 0,FS/2,COUNT writes them) and the relative
reconstruction error, |P (W x) - x| / |x|, of a flat and of a random power spectrum x through the
triangular weights W and their pseudo-inverse P, and through the rectangular ones and their
transpose (which spreads each band's mean power back when the rows are normalized to sum 1).
"""
import sys

import numpy

import bandcalc

fs, nfft, count = (float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 \
    else (16000.0, 512, 32)
b = bandcalc.bands(fs, nfft, count=count)
for r in b[:4]:
    print("band %2d: %8.2f to %8.2f Hz, centre %8.2f Hz, bins %3d to %3d"
          % (r["band"], r["low_hz"], r["high_hz"], r["centre_hz"], r["first_bin"], r["last_bin"]))
print("...")

flat = numpy.ones(nfft // 2 + 1)
noisy = numpy.random.default_rng(0).exponential(size=nfft // 2 + 1)  # the power of white noise
for shape, normalize in (("triangular", "none"), ("rectangular", "sum")):
    w = bandcalc.band_weights(fs, nfft, count=count, shape=shape, normalize=normalize)
    p = bandcalc.band_inverse(fs, nfft, count=count, shape=shape, normalize=normalize)
    for name, x in (("flat", flat), ("random", noisy)):
        back = (x @ w.T) @ p.T
        error = numpy.linalg.norm(back - x) / numpy.linalg.norm(x)
        print("%-11s %-6s spectrum: relative reconstruction error %.3g" % (shape, name, error))
