"""Tests of the filters in the Python package: the ERB of a filter against closed forms and against
a plain numerical integral worked out here in numpy, in each of its three forms; gammatones and
filterbanks against the scale's ERB, erbtable -g and -r, and scipy's filters where scipy is
installed."""
import math
import struct
import os
import subprocess

import pytest

import bandcalc

numpy = pytest.importorskip("numpy")

ERBTABLE = os.environ["ERBTABLE"]


def integrated(sos, fs, points=1 << 20):
    """ERB, peak frequency and peak gain of sos by a dense trapezoid over 0 to fs/2, in numpy."""
    w = numpy.linspace(0, numpy.pi, points)
    z = numpy.exp(-1j * w)
    h = numpy.ones_like(z)
    for b0, b1, b2, a0, a1, a2 in sos:
        h *= (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)
    p = numpy.abs(h) ** 2
    integral = numpy.trapz(p, w) * fs / (2 * numpy.pi)
    return integral / p.max(), w[p.argmax()] * fs / (2 * numpy.pi), math.sqrt(p.max())


def test_closed_forms_in_each_form():
    fs = 16000
    a = 0.9
    for e in (bandcalc.filter_erb(b=[1 - a], a=[1, -a], fs=fs),
              bandcalc.filter_erb(sos=[[1 - a, 0, 0, 1, -a, 0]], fs=fs)):
        assert e.erb_hz == pytest.approx(fs / 2 * (1 - a) / (1 + a), rel=1e-9)
        assert e.peak_hz == 0 and e.peak_gain == pytest.approx(1, rel=1e-12)
        assert e.stable and e.pole_radius == pytest.approx(a, rel=1e-12)
    e = bandcalc.filter_erb(fir=numpy.full(20, 1 / 20), fs=fs)
    assert e.erb_hz == pytest.approx(fs / 40, rel=1e-9)


def test_against_a_plain_integral():
    rng = numpy.random.default_rng(3)
    for _ in range(5):
        sos = []
        for _ in range(3):
            r, theta = rng.uniform(0.5, 0.97), rng.uniform(0.1, 3.0)
            sos.append([1, rng.uniform(-1, 1), rng.uniform(-1, 1), 1, -2 * r * math.cos(theta), r * r])
        e = bandcalc.filter_erb(sos=sos, fs=48000)
        erb, peak, gain = integrated(sos, 48000)
        assert e.erb_hz == pytest.approx(erb, rel=1e-6)
        assert e.peak_gain == pytest.approx(gain, rel=1e-6)
        assert e.peak_hz == pytest.approx(peak, abs=48000 / (1 << 20))


@pytest.mark.parametrize("fs", [8000, 44100, 192000])
@pytest.mark.parametrize("profile", [None, "glasberg-moore-1990", "moore-glasberg-1983"])
def test_gammatones_have_the_scales_erb(fs, profile):
    for fc in numpy.geomspace(20, 0.45 * fs, 9):
        sos = bandcalc.gammatone(fc, fs, profile=profile)
        assert sos.shape == (4, 6)
        e = bandcalc.filter_erb(sos=sos, fs=fs)
        target = bandcalc.erb_width(fc, profile=profile)
        assert e.erb_hz == pytest.approx(target, rel=1e-3)  # to 1e-9 in fact
        assert e.peak_hz == pytest.approx(fc, rel=1e-6)
        assert e.peak_gain == pytest.approx(1, rel=1e-9)
        assert e.stable and e.pole_radius < 1


def test_filterbank_is_erbtable_g_and_reads_back_with_r():
    bank = bandcalc.filterbank(100, 6000, 10, 16000, order=3, profile="slaney")
    assert bank.shape == (10, 3, 6)
    rows = bandcalc.space(100, 6000, 10, profile="slaney")
    out = subprocess.run([ERBTABLE, "-H", "-P", "slaney", "-g", "16000,3", "-s", "100,6000,10"],
                         capture_output=True, text=True, check=True).stdout.splitlines()
    table = numpy.array([[float(x) for x in line.split("\t")[5:]] for line in out])
    assert (table.reshape(10, 3, 6) == bank).all()
    for i, r in enumerate(rows):
        assert (bank[i] == bandcalc.gammatone(float(r["frequency_hz"]), 16000, order=3,
                                              profile="slaney")).all()
    # a blank line between the channels: a filter each
    text = "\n\n".join("\n".join(",".join(repr(float(c)) for c in s) for s in ch) for ch in bank)
    read = subprocess.run([ERBTABLE, "-H", "-r", "16000"], input=text, capture_output=True,
                          text=True, check=True).stdout.splitlines()
    assert len(read) == 10
    for line, ch in zip(read, bank):
        assert float(line.split("\t")[0]) == bandcalc.filter_erb(sos=ch, fs=16000).erb_hz


def test_scipy_takes_the_sections():
    signal = pytest.importorskip("scipy.signal")
    sos = bandcalc.gammatone(1000, 16000)
    w, h = signal.sosfreqz(sos, worN=1 << 16, fs=16000)
    assert abs(h).max() == pytest.approx(1, rel=1e-6)
    assert w[abs(h).argmax()] == pytest.approx(1000, abs=16000 / (1 << 16))
    y = signal.sosfilt(sos, numpy.r_[1.0, numpy.zeros(9999)])
    assert (16000 / 2) * (y ** 2).sum() == pytest.approx(bandcalc.erb_width(1000), rel=1e-6)


def test_a_flat_tops_peak_is_its_gain_of_one():
    """Butterworth filters, maximally flat: across their passband the power's slope is below what
    double-double tells from 0, so the peak search keeps its golden-section point there. Their
    peak gain is 1 (to the coefficients' rounding), the peak within the passband (the lowpass's
    not at 0 Hz itself: any point within 1e-9 of the highest is its peak), and the ERB of
    the lowpass of order n its noise bandwidth, fc (pi / 2n) / sin(pi / 2n), within the
    bilinear transform's warping."""
    signal = pytest.importorskip("scipy.signal")
    for n in (4, 8):
        band = bandcalc.filter_erb(sos=signal.butter(n, [900, 1100], "bandpass", fs=16000,
                                                     output="sos"), fs=16000)
        assert band.peak_gain == pytest.approx(1, abs=1e-12)
        assert 900 < band.peak_hz < 1100
        low = bandcalc.filter_erb(sos=signal.butter(n, 200, fs=16000, output="sos"), fs=16000)
        assert low.peak_gain == pytest.approx(1, abs=1e-12)
        assert 0 <= low.peak_hz < 200  # where the power is within 1e-9 of the highest
        noise = 200 * (numpy.pi / (2 * n)) / numpy.sin(numpy.pi / (2 * n))
        assert low.erb_hz == pytest.approx(noise, rel=2e-3)


@pytest.mark.parametrize("call, error, message", [
    (lambda: bandcalc.filter_erb(b=[1], a=[1, -1.5], fs=8000), ValueError, "unstable .* 1.5"),
    (lambda: bandcalc.filter_erb(sos=[[1, 0, 0, 0, 0, 0]], fs=8000), ValueError, "coefficients"),
    (lambda: bandcalc.filter_erb(fir=[0, 0], fs=8000), ValueError, "coefficients"),
    (lambda: bandcalc.filter_erb(fir=[1], fs=0), ValueError, "sample rate"),
    (lambda: bandcalc.filter_erb(fir=[1], b=[1], a=[1], fs=8000), TypeError, "give one of"),
    (lambda: bandcalc.filter_erb(b=[1, 0.5], fs=8000), TypeError, "give one of"),
    (lambda: bandcalc.filter_erb(a=[1, -0.5], fs=8000), TypeError, "give one of"),
    (lambda: bandcalc.filter_erb(sos=[[1, 0, 0]], fs=8000), ValueError, "rows of six"),
    (lambda: bandcalc.gammatone(8000, 16000), ValueError, "centre frequency"),
    (lambda: bandcalc.gammatone(1000, 16000, order=9), ValueError, "order"),
    (lambda: bandcalc.gammatone(1000, 16000, order=4.0), TypeError, "order must be an integer"),
    (lambda: bandcalc.filterbank(100, 9000, 8, 16000), ValueError,
     "^the channel at 9000 Hz: the centre frequency"),
    (lambda: bandcalc.filterbank(50, 8000, 32, 16000), ValueError, "^the channel at 8000 Hz: "),
    # an order out of range refused before a section is allocated (10**6 would be 1.5 GB)
    (lambda: bandcalc.filterbank(50, 4000, 10 ** 6, 16000, order=10 ** 6), ValueError, "above 8"),
    (lambda: bandcalc.filterbank(50, 4000, 32, 0, order=4), ValueError, "sample rate"),
    # orders beyond a C int get the library's reason, not a wrapped order or ctypes' error
    (lambda: bandcalc.gammatone(1000, 16000, order=2 ** 32 + 4), ValueError, "above 8"),
    (lambda: bandcalc.gammatone(1000, 16000, order=-2 ** 32 + 4), ValueError, "below 1"),
    # coefficients that are no real numbers, or of more than one dimension
    (lambda: bandcalc.filter_erb(fir=[1 + 1j, 0.5], fs=8000), TypeError, "real numbers, not complex"),
    (lambda: bandcalc.filter_erb(fir=[[1, 2], [3, 4]], fs=8000), ValueError, "one row"),
    (lambda: bandcalc.filter_erb(fir=["1", "2"], fs=8000), TypeError, "real numbers"),
    (lambda: bandcalc.filter_erb(fir=[True, False], fs=8000), TypeError, "real numbers, not bool"),
    (lambda: bandcalc.filter_erb(b=[1], a=[[1, -0.5]], fs=8000), ValueError, "one row"),
    (lambda: bandcalc.filter_erb(fir="12", fs=8000), TypeError, "real numbers"),
    (lambda: bandcalc.filter_erb(sos=[[1, 0, 0, 1, -0.5j, 0]], fs=8000), TypeError, "complex"),
])
def test_refusals(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_scipys_iir_gammatones_are_measured_to_their_bounds():
    """The library's figures of scipy's IIR gammatones, b and a of order 8 whose poles cluster near
    the circle, against those worked out at 60 digits (proofs/filter-references.py; the rows of
    tests/data/filter-references.txt, which hold the very coefficients)."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "data", "filter-references.txt")) as f:
        rows = [line.split() for line in f if line.startswith("scipy-gammatone")]
    assert len(rows) == 5
    for name, form, fs, coefficients, erb, peak, gain, stable, radius in rows:
        b, a = ([float.fromhex(x) for x in part.split(",")] for part in coefficients.split(";"))
        if stable == "0":
            with pytest.raises(ValueError, match="unstable"):
                bandcalc.filter_erb(b=b, a=a, fs=float(fs))
            continue
        e = bandcalc.filter_erb(b=b, a=a, fs=float(fs))
        assert e.erb_hz == pytest.approx(float(erb), rel=1e-9), name
        assert e.peak_gain == pytest.approx(float(gain), rel=1e-9), name
        assert e.peak_hz == pytest.approx(float(peak.split(",")[0]), abs=1e-9 * float(fs)), name
        assert e.pole_radius == pytest.approx(float(radius), abs=1e-6 * (1 - float(radius)))


def test_a_filter_without_numpy_takes_rows_of_six_only(monkeypatch):
    """Without numpy too, a row of five is refused, not padded with a2 = 0."""
    from bandcalc import filters
    monkeypatch.setattr(filters, "numpy", None)
    with pytest.raises(ValueError, match="rows of six"):
        bandcalc.filter_erb(sos=[[1, 0, 0, 1, -0.5]], fs=8000)
    with pytest.raises(TypeError, match="real numbers"):
        bandcalc.filter_erb(fir=[1, 1j], fs=8000)
    assert bandcalc.filter_erb(sos=[[0.5, 0, 0, 1, -0.5, 0]], fs=8000).erb_hz == pytest.approx(
        4000 * 0.5 / 1.5, rel=1e-12)


def test_the_centre_frequency_goes_to_the_library_as_the_double_it_is():
    # as Octave and npm pass it: 1000.1 and the float nearest it are two designs
    near = struct.unpack("<f", struct.pack("<f", 1000.1))[0]
    assert near != 1000.1
    assert bandcalc.gammatone(1000.1, 16000)[0][4] != bandcalc.gammatone(near, 16000)[0][4]
