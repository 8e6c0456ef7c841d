"""The filterbank against scipy.signal.sosfilt and the floor: 64 channels of order 4 (50 Hz to
8 kHz) at 44.1 kHz on 10 s of noise, channel-major, the output buffer given, the nanoseconds a
sample a channel (the median of the rounds). The bank's figures are bench-bank's (the library
called from C++: designs into doubles and floats, any sections, the analytic form, threads, and
the floor of the multiplies and adds alone); sosfilt runs channel by channel on the bank's own
sections, and Filterbank.process (the Python face) on the same signal. Prints the table and the
goals; --write README.md puts the table into the README, between "<!-- bench-bank -->" and
"<!-- end of bench-bank -->".

    python3 bench/bank.py [BUILD] [--rounds R] [--write README.md]

Needs numpy, and scipy for its comparison (Debian: python3-scipy).
"""
import argparse
import io
import os
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- bench-bank -->\n"
END = "<!-- end of bench-bank -->\n"


def median_time(f, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        f()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--write")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import numpy
    import bandcalc
    try:
        from scipy import signal
    except ImportError:
        signal = None

    lines = subprocess.run([os.path.join(args.build, "bench", "bench-bank"), "--rounds",
                            str(args.rounds)], check=True, capture_output=True,
                           text=True).stdout.split("\n")
    lib = dict((name, float(v)) for name, v in (line.split() for line in lines if line))

    channels, fs, n = 64, 44100.0, 441000
    x = numpy.random.default_rng(11).standard_normal(n)
    fb = bandcalc.Filterbank(50, 8000, channels, fs)
    out = numpy.zeros((channels, n))

    def run_bank():
        fb.reset()
        fb.process(x, out=out)

    per = 1e9 / (n * channels)
    face = median_time(run_bank, args.rounds) * per
    sosfilt = None
    if signal is not None:
        sos = fb.sos

        def run_scipy():
            for c in range(channels):
                out[c] = signal.sosfilt(sos[c], x)

        sosfilt = median_time(run_scipy, max(1, args.rounds // 2)) * per

    rows = [("scipy.signal.sosfilt, channel by channel, float64", sosfilt),
            ("the bank, the designs (all-pole), float64", lib["designs"]),
            ("the bank, the designs, float32 out", lib["designs-float"]),
            ("the bank, any sections (b1, b2 not 0), float64", lib["sections"]),
            ("the bank, analytic (complex), float64", lib["analytic"]),
            ("Filterbank.process from Python, the designs, float64", face)]
    rows += [("the bank, the designs, %s threads" % name.rsplit("-", 1)[1], v)
             for name, v in lib.items() if name.startswith("designs-threads-")]
    if "floor-designs" in lib:
        rows += [("the floor: the multiplies and adds alone, all-pole", lib["floor-designs"]),
                 ("the floor: the multiplies and adds alone, any sections",
                  lib["floor-sections"])]
    table = io.StringIO()
    table.write("| 64 channels, order 4, 10 s at 44.1 kHz | ns a sample a channel | "
                "sosfilt / this |\n|---|---|---|\n")
    for name, v in rows:
        if v is None:
            continue
        ratio = "%.1f" % (sosfilt / v) if sosfilt else "—"
        table.write("| %s | %.2f | %s |\n" % (name, v, ratio))
    print(table.getvalue(), end="")

    print("designs %.2f ns (goal: at most 1.0)" % lib["designs"])
    print("any sections %.2f ns (goal: at most 1.5)" % lib["sections"])
    print("float32 out / float64 %.2f (goal: at most 1.10)" % (lib["designs-float"]
                                                                / lib["designs"]))
    if sosfilt:
        print("sosfilt / bank %.1f (goal: at least 10)" % (sosfilt / lib["designs"]))
    if args.write:
        if sosfilt is None:
            print("bench/bank.py: no scipy: the README's table is left as it is",
                  file=sys.stderr)
            return 77
        with open(args.write) as f:
            text = f.read()
        if BEGIN not in text or END not in text:
            print("bench/bank.py: %s has no place for the table" % args.write, file=sys.stderr)
            return 1
        head, rest = text.split(BEGIN, 1)
        _, tail = rest.split(END, 1)
        with open(args.write, "w") as f:
            f.write(head + BEGIN + table.getvalue() + END + tail)
    return 0


if __name__ == "__main__":
    sys.exit(main())
