"""Tests of the profiles in the Python package: the same rows as erbtable -P, the scale's limits of
each profile, the errors, PROFILES, and the recipe for Slaney's channels."""
import math
import os
import struct
import subprocess

import pytest

import bandcalc

try:
    import numpy
except ImportError:
    numpy = None

ERBTABLE = os.environ["ERBTABLE"]
SWITCH = {"frequency": [], "erb_number": ["-n"], "erb_width": ["-e"]}
SINGLE = {"frequency": bandcalc.from_frequency, "erb_number": bandcalc.from_erb_number,
          "erb_width": bandcalc.from_erb_width}
ARRAY = {"frequency": bandcalc.from_frequencies, "erb_number": bandcalc.from_erb_numbers,
         "erb_width": bandcalc.from_erb_widths}
TYPED = {"frequency": [0.0, 0.5, 100.0, 1000.0, 12345.5, 20000.0],
         "erb_number": [0.25, 1.0, 15.5, 30.0, 40.0],
         "erb_width": [30.0, 100.0, 132.5, 1000.0]}
NAMES = [name for name in bandcalc.PROFILES if name != "bandcalc"]


def single(text):
    """The float32 whose shortest text erbtable wrote, as a Python float."""
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def erbtable(*words):
    """erbtable's rows for words, as tuples of the float32 values they show."""
    out = subprocess.run([ERBTABLE, "-H", *words], capture_output=True, text=True, check=True)
    return [tuple(single(f) for f in line.split("\t")) for line in out.stdout.splitlines()]


def erbtable64(*words):
    """erbtable -D's rows for words, as tuples of the doubles they show."""
    out = subprocess.run([ERBTABLE, "-H", *words], capture_output=True, text=True, check=True)
    return [tuple(float(f) for f in line.split("\t")) for line in out.stdout.splitlines()]


def as_tuples(rows):
    if numpy is not None and isinstance(rows, numpy.ndarray):
        return [(float(r["frequency_hz"]), float(r["p"]), float(r["erb_width_hz"]),
                 float(r["erb_number"])) for r in rows]
    return [tuple(r) for r in rows]


@pytest.mark.parametrize("profile", NAMES)
@pytest.mark.parametrize("kind", bandcalc.KINDS)
def test_profiles_are_erbtables(profile, kind):
    typed = TYPED[kind]
    # in double precision (Python floats, float64 arrays), erbtable -D's rows
    wide = erbtable64("-D", "-P", profile, *SWITCH[kind], *map(repr, typed))
    assert [tuple(SINGLE[kind](x, profile=profile)) for x in typed] == wide
    assert as_tuples(ARRAY[kind](typed, profile=profile)) == wide
    if numpy is not None:
        assert as_tuples(ARRAY[kind](numpy.array(typed), profile=profile)) == wide
        # float32 in, float32 out: erbtable's rows
        want = erbtable("-P", profile, *SWITCH[kind], *map(repr, typed))
        single = numpy.array(typed, dtype=numpy.float32)
        assert [tuple(SINGLE[kind](x, profile=profile)) for x in single] == want
        assert as_tuples(ARRAY[kind](single, profile=profile)) == want


@pytest.mark.parametrize("profile", ["slaney", "praat", "voicebox"])
def test_spacings_are_erbtables(profile):
    assert as_tuples(bandcalc.space(50, 8000, 9, profile=profile)) == erbtable(
        "-P", profile, "-s", "50,8000,9")
    assert as_tuples(bandcalc.space_by_step(1, 30, 2.5, "erb_number", profile=profile)) == \
        erbtable("-P", profile, "-n", "-d", "1,30,2.5")


def test_profiles_name_their_sources():
    assert list(bandcalc.PROFILES)[0] == "bandcalc"
    assert len(bandcalc.PROFILES) == 8
    ltfat = bandcalc.PROFILES["ltfat"]
    assert ltfat.name == "ltfat" and "audfiltbw" in ltfat.source
    assert ltfat.formulas.startswith("ERB = 24.7 + f / 9.265")
    with pytest.raises(TypeError):
        bandcalc.PROFILES["mine"] = ltfat


def test_the_own_profile_is_the_default():
    assert bandcalc.from_frequency(1000, profile="bandcalc") == bandcalc.from_frequency(1000)
    assert bandcalc.from_frequency(1000, profile="praat") != bandcalc.from_frequency(1000)


@pytest.mark.parametrize("call, error, text", [
    (lambda: bandcalc.from_frequency(1000, profile="Slaney"), ValueError,
     "profile must be one of bandcalc, glasberg-moore-1990, ansi-s3.4-2007, slaney, ltfat, "
     "moore-glasberg-1983, praat, voicebox, not 'Slaney'"),
    (lambda: bandcalc.from_frequency(1000, profile=3), TypeError, "profile must be a name"),
    (lambda: bandcalc.space(50, 8000, 3, constants=(24.7, 4.37), profile="ltfat"), ValueError,
     "profile and constants cannot be given together"),
    (lambda: bandcalc.from_erb_number(43, profile="praat"), ValueError,
     'out of range: "43" (an ERB number of 43 or more has no frequency)'),
    (lambda: bandcalc.from_erb_number(43.04, profile="voicebox"), ValueError,
     'out of range: "43.04" (an ERB number of 43.03199821782298 or more has no frequency)'),
    (lambda: bandcalc.space(1, 43, 3, "erb_number", profile="moore-glasberg-1983"), ValueError,
     "an end is above the scale"),
    (lambda: bandcalc.space_by_step(-0.01, 5, 1, "erb_number", profile="slaney"), ValueError,
     "an end is below the scale"),
])
def test_errors(call, error, text):
    with pytest.raises(error) as caught:
        call()
    assert str(caught.value).startswith(text)


def test_each_profile_has_its_own_lower_limit():
    # between praat's lowest ERB number (its value at 0 Hz) and 0: a frequency in praat, none in
    # slaney, whose scale starts at 0
    v = bandcalc.from_erb_number(-0.01, profile="praat")
    assert 0 < v.frequency_hz < 1
    with pytest.raises(ValueError, match=r"\(an ERB number below 0, or not a number"):
        bandcalc.from_erb_number(-0.01, profile="slaney")


@pytest.mark.parametrize("profile", list(bandcalc.PROFILES))
def test_the_values_of_0_hz_go_back_to_it(profile):
    # the float nearest a value at 0 Hz may lie below the exact value (praat's ERB number)
    zero = bandcalc.from_frequency(0, profile=profile)
    assert 0 <= bandcalc.from_erb_number(zero.erb_number, profile=profile).frequency_hz < 1e-5
    assert 0 <= bandcalc.from_erb_width(zero.erb_width_hz, profile=profile).frequency_hz < 1e-5


def slaney_erb_space(low, high, n, ear_q=9.26449, min_bw=24.7):
    """ERBSpace of Slaney's Auditory Toolbox (1993, 1998), as it prints it: n channels from high
    downward, the last at low."""
    c = ear_q * min_bw
    return [-c + math.exp(i * (-math.log(high + c) + math.log(low + c)) / n) * (high + c)
            for i in range(1, n + 1)]


@pytest.mark.parametrize("low, high, n", [(100, 8000, 32), (50, 16000, 64), (20, 22050, 128),
                                          (80, 4000, 20)])
def test_slaneys_channels_are_a_spacing_reversed(low, high, n):
    rows = as_tuples(bandcalc.space(low, high, n + 1, profile="slaney"))
    ours = [r[0] for r in rows[:-1]][::-1]
    # the published formula in double, rounded to single precision as the rows are
    want = [struct.unpack("<f", struct.pack("<f", f))[0] for f in slaney_erb_space(low, high, n)]
    assert ours == want
