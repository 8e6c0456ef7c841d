"""The realised ERB and stability of gammatone designs: this library's (the all-pole form, its
bandwidth solved for the scale's ERB) and scipy's scipy.signal.gammatone (its IIR and its default
FIR design), at centre frequencies from 50 Hz to 0.45 fs for fs 16 kHz and 44.1 kHz, against the
ERB of Glasberg and Moore (1990), 24.7 (4.37 F + 1). Every ERB and pole radius is measured by the
library's filter_erb, within its bounds (the ERB to 1e-9, the radius to 1e-6 of its distance
from the circle; tests/data/filter-references.txt holds scipy's IIR designs at 50, 100 and 200 Hz
worked out at 60 digits). Then the low-frequency tail of each design: its gain at 0 Hz and at
fc/10 below its peak gain, in dB (an all-pole filter has no zeros to pull its tail down; scipy's
IIR design has). Prints Markdown tables, the ones the README holds.

    python3 bench/compare-gammatone.py [BUILD]            the table (BUILD: the native build,
                                                          build by default)
    python3 bench/compare-gammatone.py BUILD --check README.md
                                                          exit 1 if README.md's table is not it
    python3 bench/compare-gammatone.py BUILD --write README.md    put it into README.md

The README's table lies between the lines "<!-- compare-gammatone -->" and
"<!-- end of compare-gammatone -->". Needs numpy, and scipy for its columns (Debian:
python3-scipy; without it they are left out, and --check and --write refuse with status 77).
"""
import cmath
import io
import math
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                                os.path.join(here, "..", "build"), "python"))
import bandcalc  # noqa: E402

BEGIN = "<!-- compare-gammatone -->\n"
END = "<!-- end of compare-gammatone -->\n"

try:
    from scipy import signal
except ImportError:
    signal = None

PROFILE = "glasberg-moore-1990"


def measured(**filter):
    """'realised/target - 1 in %, pole radius' of a filter, or why it has no ERB."""
    try:
        e = bandcalc.filter_erb(**filter)
    except ValueError as error:
        return None, str(error)
    return e, None


def cell(e, why, target):
    if e is None:
        return "unstable" if "unstable" in why else why
    return "%+.2f %%" % (100 * (e.erb_hz / target - 1))


def table():
    out = io.StringIO()
    head = ["fs (Hz)", "fc (Hz)", "target ERB (Hz)", "this design", "its pole radius"]
    if signal is not None:
        head += ["scipy IIR", "its pole radius", "scipy FIR"]
    print("| " + " | ".join(head) + " |", file=out)
    print("|" + "---|" * len(head), file=out)
    for fs in (16000.0, 44100.0):
        for fc in (50, 100, 200, 500, 1000, 2000, 4000, 0.3 * fs, 0.45 * fs):
            fc = float(fc)
            target = float(bandcalc.erb_width(fc, profile=PROFILE))
            ours, why = measured(sos=bandcalc.gammatone(fc, fs, profile=PROFILE), fs=fs)
            row = ["%g" % fs, "%g" % fc, "%.2f" % target, cell(ours, why, target),
                   "%.5f" % ours.pole_radius]
            if signal is not None:
                b, a = signal.gammatone(fc, "iir", fs=fs)
                iir, why_iir = measured(b=b, a=a, fs=fs)
                radius = iir.pole_radius if iir is not None else float(
                    why_iir.split("radius is ")[1].split(")")[0])
                taps, _ = signal.gammatone(fc, "fir", fs=fs)
                fir, why_fir = measured(fir=taps, fs=fs)
                row += [cell(iir, why_iir, target), "%.5f" % radius, cell(fir, why_fir, target)]
            print("| " + " | ".join(row) + " |", file=out)
    print(file=out)
    print("(realised ERB against the target, in %, and the largest pole radius, each measured by"
          " `filter_erb`; \"unstable\": a pole on or outside the unit circle, no ERB)",
          file=out)
    print(file=out)
    tail(out)
    return out.getvalue()


def response(parts, hz, fs):
    """|H| at hz of the product of the filters parts, each (b, a)."""
    z = cmath.exp(-2j * math.pi * hz / fs)
    value = 1.0
    for b, a in parts:
        value *= abs(sum(c * z ** k for k, c in enumerate(b))
                     / sum(c * z ** k for k, c in enumerate(a)))
    return value


def below_peak(parts, hz, fs, peak):
    """The gain at hz below the peak gain, in dB."""
    value = response(parts, hz, fs)
    return "-inf" if value == 0 else "%.1f" % (20 * math.log10(value / peak))


def tail(out):
    fs = 16000.0
    head = ["fs (Hz)", "fc (Hz)", "this design at 0 Hz (dB)", "at fc/10 (dB)"]
    if signal is not None:
        head += ["scipy IIR at 0 Hz (dB)", "at 1 Hz (dB)", "at fc/10 (dB)"]
    print("| " + " | ".join(head) + " |", file=out)
    print("|" + "---|" * len(head), file=out)
    for fc in (100.0, 1000.0, 4000.0):
        sos = bandcalc.gammatone(fc, fs, profile=PROFILE)
        sections = [(list(s[:3]), list(s[3:])) for s in sos]
        peak = bandcalc.filter_erb(sos=sos, fs=fs).peak_gain
        row = ["%g" % fs, "%g" % fc] + [below_peak(sections, hz, fs, peak)
                                        for hz in (0.0, fc / 10)]
        if signal is not None:
            b, a = signal.gammatone(fc, "iir", fs=fs)
            peak = bandcalc.filter_erb(b=b, a=a, fs=fs).peak_gain
            row += [below_peak([(b, a)], hz, fs, peak) for hz in (0.0, 1.0, fc / 10)]
        print("| " + " | ".join(row) + " |", file=out)
    print(file=out)
    print("(the gain below the filter's peak gain, as `filter_erb` finds it: below fc the all-pole"
          " design's response levels off, where scipy's, which has zeros, lies lower)", file=out)


def main():
    text = table()
    if len(sys.argv) < 4:
        sys.stdout.write(text)
        return 0
    if signal is None:
        print("compare-gammatone: scipy is not installed: no table for the README",
              file=sys.stderr)
        return 77
    what, path = sys.argv[2], sys.argv[3]
    with open(path, encoding="utf-8") as f:
        readme = f.read()
    start = readme.index(BEGIN) + len(BEGIN)
    end = readme.index(END)
    if what == "--check":
        if readme[start:end] != text:
            print("compare-gammatone: the table in %s is not the script's; the script's:\n%s"
                  % (path, text), file=sys.stderr)
            return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(readme[:start] + text + readme[end:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
