"""The Filterbank: against scipy's sosfilt channel by channel, the same bits however the signal is
cut, the dtypes in and out, the impulse response's ERB, the analytic form's ERB against an exact
integral (mpmath) and its envelope against a Hilbert envelope, the group delays against the phase
scipy measures, the state of 2-D signals, copies and resets, and the refusals."""

import threading

import pytest

import bandcalc

numpy = pytest.importorskip("numpy")


def _noise(n, seed=3):
    return numpy.random.default_rng(seed).standard_normal(n)


def test_each_channel_is_sosfilt_of_its_sections():
    signal = pytest.importorskip("scipy.signal")
    x = _noise(20000)
    banks = [bandcalc.Filterbank(50, 8000, 32, 44100),
             bandcalc.Filterbank.from_sos([[[0.1, 0.0, -0.1, 1.0, -1.6, 0.81]],
                                           signal.butter(4, [300, 900], "bandpass", fs=16000,
                                                         output="sos")], 16000)]
    for fb in banks:
        y = fb.process(x)
        sos = fb.sos
        for c in range(len(fb)):
            ref = signal.sosfilt(sos[c], x)
            assert numpy.abs(y[c] - ref).max() <= 1e-12 * numpy.abs(ref).max(), c


def test_the_same_bits_however_the_signal_is_cut_and_in_the_inputs_dtype():
    x = _noise(5003)
    for analytic in (False, True):
        for dtype, out in ((numpy.float64, numpy.complex128 if analytic else numpy.float64),
                           (numpy.float32, numpy.complex64 if analytic else numpy.float32)):
            fb = bandcalc.Filterbank(100, 6000, 9, 16000, analytic=analytic)
            whole = fb.process(x.astype(dtype))
            assert whole.dtype == out and whole.shape == (9, 5003)
            fb.reset()
            cut = [fb.process(x[a:b].astype(dtype)) for a, b in
                   ((0, 1), (1, 2), (2, 999), (999, 1000), (1000, 5003))]
            assert numpy.array_equal(whole, numpy.concatenate(cut, axis=1))
    ints = bandcalc.Filterbank(100, 6000, 3, 16000).process(numpy.arange(50))
    assert ints.dtype == numpy.float64


def test_the_threads_give_the_same_bits_and_other_threads_run_meanwhile():
    x = _noise(100000)
    one = bandcalc.Filterbank(50, 8000, 40, 44100).process(x)
    many = bandcalc.Filterbank(50, 8000, 40, 44100, threads=4)
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(1)

    t = threading.Thread(target=count)
    t.start()
    y = many.process(x)
    done.set()
    t.join()
    assert numpy.array_equal(one, y)
    assert ticks  # the lock was let go while the bank ran


def test_two_dimensional_signals_each_keep_their_state():
    x = _noise(3000).reshape(2, 1500)
    fb = bandcalc.Filterbank(100, 5000, 5, 16000)
    both = numpy.concatenate([fb.process(x[:, :700]), fb.process(x[:, 700:])], axis=2)
    assert both.shape == (2, 5, 1500)
    for i in range(2):
        alone = bandcalc.Filterbank(100, 5000, 5, 16000).process(x[i])
        assert numpy.array_equal(both[i], alone)


def test_out_is_filled_at_its_rows_stride():
    x = _noise(1000)
    fb = bandcalc.Filterbank(100, 5000, 4, 16000)
    wide = numpy.zeros((4, 1300))
    view = wide[:, 100:1100]
    assert fb.process(x, out=view) is view
    fb.reset()
    assert numpy.array_equal(view, fb.process(x))
    assert not wide[:, :100].any() and not wide[:, 1100:].any()
    for bad in (numpy.zeros((4, 999)), numpy.zeros((4, 1000), dtype=numpy.float32),
                numpy.zeros((4, 2000))[:, ::2]):
        with pytest.raises(ValueError):
            fb.process(x, out=bad)


def test_the_impulse_response_has_the_designs_erb_and_peak():
    fb = bandcalc.Filterbank(100, 7000, 6, 16000)
    x = numpy.zeros(40000)
    x[0] = 1.0
    h = fb.process(x)
    for c in range(len(fb)):
        measured = bandcalc.filter_erb(fir=h[c], fs=16000)
        assert measured.erb_hz == pytest.approx(fb.erb_widths_hz[c], rel=1e-9)
        assert measured.peak_hz == pytest.approx(fb.centres_hz[c], rel=1e-6)
        # the design's: the library's ERB at its centre, a float
        assert fb.erb_widths_hz[c] == pytest.approx(
            float(bandcalc.erb_width(numpy.float32(fb.centres_hz[c]))), rel=1e-9)


def test_the_analytic_erb_is_the_profiles_by_an_exact_integral():
    """The ERB of the analytic channel g / (1 - p z^-1)^n over the whole circle, integrated with
    mpmath at 40 digits, against the profile's ERB at its centre."""
    mpmath = pytest.importorskip("mpmath")
    mpmath.mp.dps = 40
    fs = 16000.0
    fb = bandcalc.Filterbank(200, 6000, 3, fs, order=4, analytic=True, profile="ltfat")
    x = numpy.zeros(4)
    x[0] = 1.0
    h = fb.process(x)  # h[1] / h[0] is the pole, h[0] the gain
    for c in range(len(fb)):
        g = mpmath.mpf(h[c][0].real)
        p = mpmath.mpc(h[c][1].real, h[c][1].imag) / (4 * g)  # h1 = n p g
        r, theta = abs(p), mpmath.arg(p)

        def power(w):
            return g ** 2 / abs(1 - p * mpmath.expj(-w)) ** 8

        total = mpmath.quad(power, [-mpmath.pi, theta - 0.1, theta, theta + 0.1, mpmath.pi])
        erb = fs * total / (2 * mpmath.pi) / power(theta)
        want = bandcalc.erb_width(numpy.float32(fb.centres_hz[c]), profile="ltfat")
        assert float(erb) == pytest.approx(float(want), rel=2e-9), c
        assert float(r) < 1


def test_the_analytic_magnitude_is_the_hilbert_envelope_of_a_tone():
    signal = pytest.importorskip("scipy.signal")
    fs = 16000.0
    fb = bandcalc.Filterbank(500, 4000, 4, fs, analytic=True)
    real = bandcalc.Filterbank(500, 4000, 4, fs)
    t = numpy.arange(16000) / fs
    fc = fb.centres_hz[1]
    x = 0.3 * numpy.cos(2 * numpy.pi * fc * t) * (1 + 0.5 * numpy.sin(2 * numpy.pi * 3 * t))
    envelope = numpy.abs(fb.process(x)[1])
    hilbert = numpy.abs(signal.hilbert(real.process(x)[1]))
    middle = slice(4000, 12000)  # settled, and away from the transform's ends
    assert numpy.abs(envelope[middle] - hilbert[middle]).max() < 0.02 * 0.45


def test_group_delays_are_the_slope_of_the_phase():
    signal = pytest.importorskip("scipy.signal")
    fs = 16000.0
    fb = bandcalc.Filterbank(100, 7000, 8, fs)
    for c, sos in enumerate(fb.sos):
        d = 1e-3  # Hz either side of the centre: the phase's slope by its central difference
        _, h = signal.sosfreqz(sos, worN=[fb.centres_hz[c] - d, fb.centres_hz[c] + d], fs=fs)
        slope = numpy.angle(h[1] / h[0]) / (2 * numpy.pi * 2 * d)  # radians per Hz
        assert fb.group_delays_s[c] == pytest.approx(-slope, rel=1e-6)


def test_settling_bounds_the_response():
    fb = bandcalc.Filterbank(100, 7000, 5, 16000)
    k = fb.settling_samples(1e-3)
    x = numpy.zeros(int(k.max()) * 3)
    x[0] = 1.0
    h = numpy.abs(fb.process(x))
    for c in range(len(fb)):
        assert h[c, k[c]:].max() <= 1e-3 * h[c].max()
        assert h[c, k[c] // 2:].max() > 1e-3 * h[c].max()


def test_copy_forks_the_stream_and_reset_silences_it():
    x = _noise(2000)
    fb = bandcalc.Filterbank(100, 5000, 5, 16000)
    fb.process(x[:1000])
    twin = fb.copy()
    assert numpy.array_equal(fb.process(x[1000:]), twin.process(x[1000:]))
    twin.reset()
    assert numpy.array_equal(twin.process(x), bandcalc.Filterbank(100, 5000, 5, 16000).process(x))


@pytest.mark.parametrize("make, words", [
    (lambda: bandcalc.Filterbank(100, 9000, 5, 16000), "channel at 9000 Hz"),
    (lambda: bandcalc.Filterbank(100, 5000, 5, 16000, order=9), "order"),
    (lambda: bandcalc.Filterbank(100, 5000, 1, 16000), "count"),
    (lambda: bandcalc.Filterbank.from_sos([[[1, 0, 0, 1, -1.2, 0]]], 16000),
     "channel 0: the filter is unstable"),
    (lambda: bandcalc.Filterbank.from_sos([], 16000), "count"),
    (lambda: bandcalc.Filterbank(100, 5000, 5, 16000).settling_samples(1.5), "fraction"),
    (lambda: bandcalc.Filterbank(100, 5000, 5, 16000).process(numpy.zeros((2, 2, 2))), "shape"),
])
def test_refusals_say_why(make, words):
    with pytest.raises(ValueError, match=words):
        make()


def test_text_is_refused_as_samples():
    with pytest.raises(TypeError):
        bandcalc.Filterbank(100, 5000, 5, 16000).process(["a", "b"])


def test_a_cochleagram_is_the_measure_of_each_band_signal_over_its_frames():
    fs = 16000.0
    x = _noise(9000)
    window, hop = 400, 160  # 0.025 s and 0.010 s
    n = 1 + (len(x) - window) // hop
    y = bandcalc.Filterbank(100, 7200, 8, fs).process(x)
    power = numpy.stack([(y[:, f * hop:f * hop + window] ** 2).mean(axis=1) for f in range(n)],
                        axis=1)
    for measure, want in (("power", power), ("rms", numpy.sqrt(power)),
                          ("db", numpy.maximum(10 * numpy.log10(power), -100))):
        c = bandcalc.cochleagram(x, fs, low=100, high=7200, count=8, measure=measure)
        assert c.values.shape == (8, n)
        assert numpy.allclose(c.values, want, rtol=1e-12, atol=0)
    assert numpy.array_equal(c.times_s, numpy.arange(n) * hop / fs)
    assert numpy.array_equal(c.centres_hz, bandcalc.Filterbank(100, 7200, 8, fs).centres_hz)


def test_frames_stream_to_the_bit_and_a_tone_lights_its_channel():
    fs = 16000.0
    fb = bandcalc.Filterbank(100, 7000, 16, fs)
    fc = fb.centres_hz[9]
    x = numpy.sin(2 * numpy.pi * fc * numpy.arange(12000) / fs).astype(numpy.float32)
    whole = fb.frames(x)
    fb.reset()
    parts = [fb.frames(x[a:b]) for a, b in ((0, 1), (1, 399), (399, 5555), (5555, 12000))]
    assert numpy.array_equal(whole.values, numpy.concatenate([p.values for p in parts], axis=1))
    assert numpy.array_equal(whole.times_s, numpy.concatenate([p.times_s for p in parts]))
    assert (whole.values[:, 10:].argmax(axis=0) == 9).all()
    envelope = bandcalc.cochleagram(x, fs, low=100, high=7000, count=16, measure="envelope")
    assert envelope.values[9, 10:] == pytest.approx(1.0, rel=5e-3)  # a unit tone's amplitude
    silence = bandcalc.cochleagram(numpy.zeros(4000), fs, measure="db", floor_db=-80)
    assert (silence.values == -80).all()


@pytest.mark.parametrize("make, error, words", [
    (lambda: bandcalc.Filterbank(100, 5000, 4, 16000).frames(numpy.zeros(10), measure="envelope"),
     ValueError, "^frames: the envelope is the analytic bank's: this bank is real$"),
    (lambda: bandcalc.cochleagram(numpy.zeros(10), 16000, measure="loud"), ValueError, "measure"),
    (lambda: bandcalc.cochleagram(numpy.zeros(10), 16000, window=1e-5), ValueError,
     "^frames: a window of 0 samples: it is 1 to 16777216$"),
    (lambda: bandcalc.cochleagram(numpy.zeros(10), 16000, hop=0), ValueError,
     "^frames: a hop of 0 samples"),
])
def test_frames_refuse_what_cannot_be(make, error, words):
    with pytest.raises(error, match=words):
        make()


def test_frames_keep_their_settings():
    fb = bandcalc.Filterbank(100, 5000, 4, 16000)
    fb.frames(numpy.zeros(100))
    with pytest.raises(ValueError, match="those of the frames before"):
        fb.frames(numpy.zeros(100), hop=0.02)
    fb.reset()
    fb.frames(numpy.zeros(100), hop=0.02)  # reset starts anew


def test_aligned_channels_share_the_longest_delay():
    fb = bandcalc.Filterbank(100, 6000, 12, 16000)
    shifts, fractions = fb.alignment
    delays = fb.group_delays_s * fb.fs
    assert numpy.allclose(delays + shifts + fractions, delays.max(), rtol=0, atol=1e-9)
    assert (abs(fractions) <= 0.5).all()
    y = fb.process(_noise(500))
    a = fb.aligned(y)
    for c in range(len(fb)):
        assert not a[c, :shifts[c]].any()
        assert numpy.array_equal(a[c, shifts[c]:], y[c, :500 - shifts[c]])


def test_resynthesis_gives_the_band_back_delayed():
    """A 1-ERB order-4 analytic bank from 100 Hz to 0.4 fs: noise back, between the lowest and
    the highest centre, at more than 25 dB SNR, delayed by the longest group delay."""
    fs = 16000
    count = int(round(float(bandcalc.erb_number(6400.0, profile="glasberg-moore-1990"))
                      - float(bandcalc.erb_number(100.0, profile="glasberg-moore-1990")))) + 1
    fb = bandcalc.Filterbank(100, 6400, count, fs, profile="glasberg-moore-1990", analytic=True)
    x = _noise(16000, seed=9)
    back = fb.resynthesize(fb.process(x))
    gains, delay = fb.resynthesis
    assert gains.dtype == numpy.complex128 and len(gains) == count
    d = int(round(delay * fs))
    spectrum_in = numpy.fft.rfft(x[:len(x) - d])
    spectrum_out = numpy.fft.rfft(back[d:])
    f = numpy.fft.rfftfreq(len(x) - d, 1 / fs)
    band = (f > fb.centres_hz[0]) & (f < fb.centres_hz[-1])
    snr = 10 * numpy.log10((abs(spectrum_in[band]) ** 2).sum()
                           / (abs(spectrum_out[band] - spectrum_in[band]) ** 2).sum())
    assert snr > 25


def test_a_real_bank_is_not_resynthesized():
    fb = bandcalc.Filterbank(100, 6000, 8, 16000)
    with pytest.raises(ValueError, match="analytic"):
        fb.resynthesize(fb.process(_noise(100)))
    with pytest.raises(ValueError, match="channels x samples"):
        bandcalc.Filterbank(100, 6000, 8, 16000, analytic=True).resynthesize(numpy.zeros((7, 5)))
