"""Tests of the bands over a spectrum's bins in the Python package, against a plain reference
worked out here in numpy float64 from the spacing's edges: the bins of each band, the refusal of
an empty band and the largest count that works, the triangular weights and the pseudo-inverse; and
against erbtable -b."""
import os
import subprocess
import sys

import pytest

import bandcalc

numpy = pytest.importorskip("numpy")

ERBTABLE = os.environ["ERBTABLE"]
RATES = (8000, 16000, 22050, 44100, 48000, 96000)
LENGTHS = (256, 512, 960, 1024, 2048)
COUNTS = (8, 16, 24, 32, 40, 48, 56, 64)


def reference_bins(fs, nfft, count, low=0.0, high=None, profile=None):
    """first_bin and last_bin of each band (None for a band with none), from the edges of
    space(low, high, count + 1) and bin k at k * fs / nfft in float64."""
    high = fs / 2 if high is None else high
    edges = bandcalc.space(low, high, count + 1, profile=profile)["frequency_hz"].astype(numpy.float64)
    hz = numpy.arange(nfft // 2 + 1) * float(fs) / nfft
    out = []
    for i in range(count):
        inside = (hz >= edges[i]) & ((hz < edges[i + 1]) | ((i == count - 1) & (hz == edges[i + 1])))
        k = numpy.flatnonzero(inside)
        out.append((int(k[0]), int(k[-1])) if k.size else None)
    return out


@pytest.mark.parametrize("fs", RATES)
@pytest.mark.parametrize("nfft", LENGTHS)
def test_the_bins_of_each_band_or_the_empty_band_refused(fs, nfft):
    for count in COUNTS:
        expected = reference_bins(fs, nfft, count)
        if None in expected:
            with pytest.raises(ValueError, match="band %d .* has no bin" % expected.index(None)) as e:
                bandcalc.bands(fs, nfft, count=count)
            largest = next(c for c in range(count - 1, 0, -1)
                           if None not in reference_bins(fs, nfft, c))
            assert "at most %d band" % largest in str(e.value)
            continue
        got = bandcalc.bands(fs, nfft, count=count)
        assert [(int(r["first_bin"]), int(r["last_bin"])) for r in got] == expected
        assert list(got["band"]) == list(range(count))
        # every bin from 0 Hz to fs / 2 in exactly one band
        sizes = got["last_bin"] - got["first_bin"] + 1
        assert sizes.sum() == nfft // 2 + 1 and (sizes > 0).all()


def erb_number_gm1990(hz):
    return 21.4 * numpy.log10(4.37 * numpy.asarray(hz, dtype=numpy.float64) / 1000 + 1)


@pytest.mark.parametrize("fs, nfft, count", [(16000, 512, 20), (44100, 1024, 32), (48000, 960, 24)])
def test_triangular_weights_and_their_inverse(fs, nfft, count):
    profile = "glasberg-moore-1990"
    got = bandcalc.bands(fs, nfft, count=count, low=50, profile=profile)
    # centres halfway in ERB number between the edges
    halfway = (erb_number_gm1990(got["low_hz"]) + erb_number_gm1990(got["high_hz"])) / 2
    assert numpy.allclose(erb_number_gm1990(got["centre_hz"]), halfway, rtol=1e-6, atol=1e-6)
    centres = erb_number_gm1990(got["centre_hz"])
    hz = numpy.arange(nfft // 2 + 1) * float(fs) / nfft
    e = erb_number_gm1990(hz.astype(numpy.float32))
    expected = numpy.zeros((count, hz.size))
    for k in range(got["first_bin"][0], got["last_bin"][-1] + 1):
        if e[k] <= centres[0]:
            expected[0, k] = 1
        elif e[k] >= centres[-1]:
            expected[-1, k] = 1
        else:
            j = numpy.searchsorted(centres, e[k], side="right") - 1
            t = (e[k] - centres[j]) / (centres[j + 1] - centres[j])
            expected[j, k], expected[j + 1, k] = 1 - t, t
    for normalize in ("none", "sum", "area"):
        w = bandcalc.band_weights(fs, nfft, count=count, low=50, profile=profile, normalize=normalize)
        assert w.dtype == numpy.float32 and w.shape == (count, nfft // 2 + 1)
        scale = {"none": 1, "sum": expected.sum(1, keepdims=True),
                 "area": expected.sum(1, keepdims=True) * fs / nfft}[normalize]
        assert numpy.allclose(w, expected / scale, atol=2e-5 / numpy.min(scale))
        p = bandcalc.band_inverse(fs, nfft, count=count, low=50, profile=profile,
                                  normalize=normalize)
        assert p.shape == (nfft // 2 + 1, count)
        pinv = numpy.linalg.pinv(w.astype(numpy.float64))
        assert numpy.allclose(p, pinv, rtol=1e-4, atol=1e-5 * numpy.abs(pinv).max())
    w = bandcalc.band_weights(fs, nfft, count=count, low=50, profile=profile)
    inside = numpy.zeros(hz.size, bool)
    inside[got["first_bin"][0]:got["last_bin"][-1] + 1] = True
    assert numpy.allclose(w.sum(0), inside, atol=1e-6)


def test_rectangular_weights_pool_power_and_their_way_back_is_the_transpose():
    w = bandcalc.band_weights(16000, 512, count=16, shape="rectangular")
    b = bandcalc.bands(16000, 512, count=16)
    power = numpy.random.default_rng(1).random((3, 257)).astype(numpy.float32)
    pooled = power @ w.T
    for i, r in enumerate(b):
        assert numpy.allclose(pooled[:, i], power[:, r["first_bin"]:r["last_bin"] + 1].sum(1))
    back = bandcalc.band_inverse(16000, 512, count=16, shape="rectangular", normalize="area")
    assert (back == w.T).all()


def test_the_rows_of_erbtable_b():
    for words, kwargs in [(["-s", "0,8000,8"], dict(count=8)),
                          (["-P", "ltfat", "-s", "100,7000,12"], dict(count=12, low=100, high=7000, profile="ltfat")),
                          (["-d", "0,8000,2"], dict(step=2))]:
        out = subprocess.run([ERBTABLE, "-H", "-b", "16000,512", *words], capture_output=True,
                             text=True, check=True).stdout
        rows = [line.split("\t") for line in out.splitlines()]
        got = bandcalc.bands(16000, 512, **kwargs)
        assert len(got) == len(rows)
        for r, g in zip(rows, got):
            assert [int(r[0]), int(r[4]), int(r[5])] == [g["band"], g["first_bin"], g["last_bin"]]
            assert [numpy.float32(x) for x in r[1:4] + r[6:]] == [
                g[f] for f in ("low_hz", "centre_hz", "high_hz", "p", "erb_width_hz", "erb_number")]
    out = subprocess.run([ERBTABLE, "-H", "-b", "16000,64", "-s", "0,8000,6", "-W", "triangular,area"],
                         capture_output=True, text=True, check=True).stdout
    table = numpy.array([[float(x) for x in line.split("\t")[1:]] for line in out.splitlines()],
                        dtype=numpy.float32)
    assert (table == bandcalc.band_weights(16000, 64, count=6, normalize="area")).all()


@pytest.mark.parametrize("call, error, message", [
    (lambda: bandcalc.bands(0, 512, count=8), ValueError, "sample rate is not a finite number"),
    (lambda: bandcalc.bands(16000, 1, count=8), ValueError, "FFT length is below 2"),
    (lambda: bandcalc.bands(16000, 512, count=8, low=4000, high=4000), ValueError, "not below"),
    (lambda: bandcalc.bands(16000, 512, count=8, high=9000), ValueError, "above half the sample rate"),
    (lambda: bandcalc.bands(16000, 512, count=8, step=1), TypeError, "one of count and step"),
    (lambda: bandcalc.bands(16000, 512), TypeError, "one of count and step"),
    (lambda: bandcalc.bands(16000, 512, count=8.0), TypeError, "count must be an integer"),
    (lambda: bandcalc.bands(16000, 512, count=8, profile="bark"), ValueError, "profile must be one of"),
    (lambda: bandcalc.band_weights(16000, 512, count=8, shape="hann"), ValueError, "shape must be"),
    (lambda: bandcalc.band_inverse(16000, 512, count=8, normalize="max"), ValueError, "normalize must be"),
    (lambda: bandcalc.band_inverse(16000, 512, count=8, way="both"), ValueError, "way must be one of"),
    # sizes beyond a size_t are refused, not wrapped (2**64 + 512 would be 512)
    (lambda: bandcalc.bands(16000, 2 ** 64 + 512, count=8), ValueError, "nfft must be below 2"),
    (lambda: bandcalc.bands(16000, 512, count=2 ** 64 + 8), ValueError, "count must be below 2"),
    # a band whose triangular weights are all 0: refused, not a row of NaN
    (lambda: bandcalc.band_weights(1.07759e-05, 1448, count=204, profile="moore-glasberg-1983",
                                   normalize="sum"), ValueError, "weights are all 0"),
])
def test_refusals(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_the_way_back_for_gains_keeps_unit_gains_and_their_range():
    g = bandcalc.band_inverse(16000, 512, count=32, way="gains")
    assert g.shape == (257, 32)
    assert g @ numpy.ones(32, dtype=numpy.float32) == pytest.approx(numpy.ones(257), abs=1e-6)
    x = g @ numpy.random.default_rng(7).random(32).astype(numpy.float32)
    assert x.min() >= 0 and x.max() <= 1 + 1e-6
    # the values' way reconstructs values, and gives a unit gain neither unit bins nor [0, 1]
    p = bandcalc.band_inverse(16000, 512, count=32)
    assert (p @ numpy.ones(32)).min() < 0.5
    # rectangular: the same either way
    assert (bandcalc.band_inverse(16000, 512, count=8, shape="rectangular", way="gains")
            == bandcalc.band_inverse(16000, 512, count=8, shape="rectangular")).all()


def test_a_matrix_beyond_the_memory_is_a_memory_error():
    """The library's own matrix of 64 bands over 2^24 + 1 bins does not fit in an address space of
    7 GB: MemoryError, not the end of the process."""
    script = ("import resource, bandcalc\n"
              "resource.setrlimit(resource.RLIMIT_AS, (7 << 30, 7 << 30))\n"
              "try:\n"
              "    bandcalc.band_weights(48000, 2 ** 25, count=64)\n"
              "except MemoryError as e:\n"
              "    print('MemoryError', e)\n")
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=dict(os.environ))
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("MemoryError")
