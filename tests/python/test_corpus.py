"""Sound files and the corpus example: a file's cochleagram read a block at a time against the
whole signal's; the cochleagrams of many files on a LocalCluster of processes (dask.distributed)
against each file's own; and one long signal in chunks by dask.array.map_overlap against the
one-shot result."""

import os
import sys
import time

import pytest

import bandcalc

numpy = pytest.importorskip("numpy")
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def _tone_file(path, hz, fs=16000, seconds=1.0, channels=1):
    soundfile = pytest.importorskip("soundfile")
    t = numpy.arange(int(fs * seconds)) / fs
    x = 0.5 * numpy.sin(2 * numpy.pi * hz * t)
    soundfile.write(path, numpy.stack([x] * channels, axis=1) if channels > 1 else x, fs,
                    subtype="FLOAT")
    return x


def test_a_files_cochleagram_is_its_signals(tmp_path):
    path = str(tmp_path / "tone.wav")
    x = _tone_file(path, 1000, channels=2)
    from_file = bandcalc.cochleagram_of_file(path, count=20, block=777)
    whole = bandcalc.cochleagram(x.astype(numpy.float32).astype(numpy.float64), 16000, count=20)
    assert numpy.array_equal(from_file.values, whole.values)
    assert numpy.array_equal(from_file.times_s, whole.times_s)
    with pytest.raises(ValueError, match="has 2 channels"):
        bandcalc.cochleagram_of_file(path, channel=2)


def test_a_file_that_is_no_sound_is_refused(tmp_path):
    soundfile = pytest.importorskip("soundfile")
    path = tmp_path / "text.wav"
    path.write_text("not sound")
    with pytest.raises(soundfile.LibsndfileError):
        bandcalc.cochleagram_of_file(str(path))


def test_many_files_on_a_cluster_of_processes(tmp_path):
    distributed = pytest.importorskip("dask.distributed")
    sys.path.insert(0, EXAMPLES)
    import corpus
    centres = bandcalc.Filterbank(50, 7200, 16, 16000).centres_hz
    paths = []
    for i, c in enumerate((2, 5, 9, 13)):
        paths.append(str(tmp_path / ("%d.wav" % i)))
        _tone_file(paths[-1], centres[c])
    start = time.perf_counter()
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        results = corpus.cochleagrams(paths, client, count=16)
    print("4 files on 2 processes: %.1f s" % (time.perf_counter() - start))
    for path, c, result in zip(paths, (2, 5, 9, 13), results):
        assert numpy.array_equal(result.values,
                                 bandcalc.cochleagram_of_file(path, count=16).values)
        assert (result.values[:, 5:].argmax(axis=0) == c).all()  # the tone lights its channel


def test_a_long_signal_in_overlapping_chunks_is_the_whole_ones():
    pytest.importorskip("dask.array")
    sys.path.insert(0, EXAMPLES)
    import corpus
    fs = 16000
    x = numpy.random.default_rng(8).standard_normal(6 * fs)
    whole = bandcalc.cochleagram(x, fs, count=24)
    for fraction in (1e-3, 1e-5):
        chunked = corpus.chunked_cochleagram(x, fs, 12345, fraction=fraction, count=24)
        assert chunked.values.shape == whole.values.shape
        assert numpy.array_equal(chunked.times_s, whole.times_s)
        assert numpy.abs(chunked.values - whole.values).max() <= fraction * whole.values.max()


def test_the_picture_example_draws_a_chirp(tmp_path):
    pytest.importorskip("matplotlib")
    soundfile = pytest.importorskip("soundfile")
    import subprocess
    fs = 16000
    t = numpy.arange(2 * fs) / fs
    soundfile.write(str(tmp_path / "chirp.wav"),
                    0.5 * numpy.sin(2 * numpy.pi * (100 * t + 1500 * t * t)), fs)
    out = tmp_path / "chirp.png"
    run = subprocess.run([sys.executable, os.path.join(EXAMPLES, "cochleagram.py"),
                          str(tmp_path / "chirp.wav"), str(out), "--count", "32"],
                         capture_output=True, text=True, check=False)
    assert run.returncode == 0, run.stderr
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert "32 channels x 198 frames" in run.stdout
    # the chirp climbs the channels
    c = bandcalc.cochleagram_of_file(str(tmp_path / "chirp.wav"), count=32)
    peaks = c.values.argmax(axis=0)
    assert peaks[20] < peaks[100] < peaks[180]


def test_erbgram_writes_the_packages_cochleagram_of_the_file(tmp_path):
    """The command and the package are faces of one framer: the same file, the same values."""
    import subprocess
    erbgram = os.environ.get("ERBGRAM")
    if not erbgram:
        pytest.skip("ERBGRAM names no erbgram (built where libsndfile is)")
    path = str(tmp_path / "tone.wav")
    _tone_file(path, 700, seconds=0.5, channels=2)
    for words, kwargs in (([], {}), (["-m", "db", "-i", "2", "-s", "100,4000,9"],
                                     {"measure": "db", "channel": 1, "low": 100, "high": 4000,
                                      "count": 9})):
        out = str(tmp_path / "c.npy")
        subprocess.run([erbgram, *words, "-o", out, path], check=True)
        c = bandcalc.cochleagram_of_file(path, **kwargs)
        assert numpy.array_equal(numpy.load(out), c.values.astype(numpy.float32))
        assert numpy.array_equal(numpy.load(str(tmp_path / "c.centres.npy")), c.centres_hz)
        assert numpy.array_equal(numpy.load(str(tmp_path / "c.times.npy")), c.times_s)


def test_the_cochleagrams_defaults_are_the_librarys():
    import inspect
    from bandcalc.bank import _cochleagram_defaults
    d = _cochleagram_defaults(44100.0)
    assert d.high_hz == numpy.float32(0.45 * 44100.0)
    for function in (bandcalc.cochleagram, bandcalc.cochleagram_of_file):
        p = inspect.signature(function).parameters
        assert (p["low"].default, p["count"].default, p["order"].default) == (
            d.low_hz, d.count, d.order)
        assert (p["window"].default, p["hop"].default, p["floor_db"].default) == (
            d.window_s, d.hop_s, d.floor_db)
        assert p["measure"].default == bandcalc.MEASURES[d.measure]
        assert p["high"].default is None
