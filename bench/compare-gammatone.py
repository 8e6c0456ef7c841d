"""The realised ERB and stability of gammatone designs: this library's (the all-pole form, its
bandwidth solved for the scale's ERB) and scipy's scipy.signal.gammatone (its IIR and its default
FIR design), at centre frequencies from 50 Hz to 0.45 fs for fs 16 kHz and 44.1 kHz, against the
ERB of Glasberg and Moore (1990), 24.7 (4.37 F + 1). Every ERB is measured by the library's
filter_erb. Prints a Markdown table.

    python3 bench/compare-gammatone.py [BUILD]      (BUILD: the native build, build by default)

Needs numpy, and scipy for its columns (Debian: python3-scipy; without it they are left out).
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(sys.argv[1] if len(sys.argv) > 1 else
                                os.path.join(here, "..", "build"), "python"))
import bandcalc  # noqa: E402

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


def main():
    head = ["fs (Hz)", "fc (Hz)", "target ERB (Hz)", "this design", "its pole radius"]
    if signal is not None:
        head += ["scipy IIR", "its pole radius", "scipy FIR"]
    print("| " + " | ".join(head) + " |")
    print("|" + "---|" * len(head))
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
            print("| " + " | ".join(row) + " |")
    print()
    print("(realised ERB against the target, in %; \"unstable\": a pole on or outside the unit"
          " circle, no ERB)")


if __name__ == "__main__":
    main()
