"""Sound files through the filterbank: their cochleagrams, read a block at a time (soundfile,
Debian's python3-soundfile, which reads what libsndfile reads: WAV, FLAC, OGG and more), so that
the memory a long file needs is its frames."""

from .bank import Cochleagram, _cochleagram_bank
from .values import numpy


def _soundfile():
    try:
        import soundfile
    except ImportError:
        raise ImportError("bandcalc: sound files need the soundfile module "
                          "(Debian: python3-soundfile)") from None
    return soundfile


def cochleagram_of_file(path, low=50.0, high=None, count=64, window=0.025, hop=0.010,
                        measure="rms", order=4, profile=None, kind="frequency", floor_db=-100.0,
                        channel=None, block=1 << 16):
    """The cochleagram (see cochleagram()) of the sound file at path, at its own sample rate: its
    channels mixed to one (their mean) unless channel (0, 1, ...) picks one. Read block samples
    at a time. ValueError for a channel the file has not, a sample rate the design refuses (the
    reason names the channel)."""
    soundfile = _soundfile()
    with soundfile.SoundFile(path) as f:
        fs = float(f.samplerate)
        if channel is not None and not 0 <= channel < f.channels:
            raise ValueError("channel %r: %s has %d channel%s" % (
                channel, path, f.channels, "" if f.channels == 1 else "s"))
        bank = _cochleagram_bank(low, high, count, fs, order, profile, kind, measure)
        parts = []
        for samples in f.blocks(blocksize=block, dtype="float64", always_2d=True):
            mono = samples.mean(axis=1) if channel is None else samples[:, channel]
            parts.append(bank.frames(mono, window=window, hop=hop, measure=measure,
                                     floor_db=floor_db))
    if not parts:  # an empty file: no frames
        parts.append(bank.frames(numpy.zeros(0), window=window, hop=hop, measure=measure,
                                 floor_db=floor_db))
    return Cochleagram(numpy.concatenate([p.values for p in parts], axis=1), bank.centres_hz,
                       numpy.concatenate([p.times_s for p in parts]))
