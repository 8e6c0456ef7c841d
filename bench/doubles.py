#!/usr/bin/env python3
"""Each profile's erb_number and erb_width on N values (float32 and float64 arrays) against
numpy's float64 formula for the same field, side by side, with the ratio to the formula (below 1
is faster); then the ufunc's float64 call, one scalar call and bands() against their C calls.

    PYTHONPATH=build/python /usr/bin/python3 bench/doubles.py [--values N] [--rounds R]
                                                              [--write README.md]

--write puts the table of arrays into the README, between "<!-- bench-doubles -->" and
"<!-- end of bench-doubles -->", with the processor's vector path.

Medians of R rounds, the calls in turns, each round's figure of a call the least of three calls
in a row (as timeit takes them), in a process whose allocator keeps the pages it has (see
KEPT_PAGES). The machine's other load moves the figures: compare the ratios, run again for a
second reading.
"""
import argparse
import ctypes
import io
import os
import statistics
import sys
import time
import timeit

import numpy

import bandcalc

LN10 = numpy.log(10.0)
BEGIN = "<!-- bench-doubles -->\n"
END = "<!-- end of bench-doubles -->\n"


def linear(a, b, K, per_decade, r):
    """The numpy float64 formulas of a linear profile: width a + b f, number K log(1 + r f)."""
    log = numpy.log10 if per_decade else numpy.log
    return (lambda f: K * log(1.0 + r * f)), (lambda f: a + b * f)


def quadratic(K, C, gamma, beta):
    return (lambda f: K * numpy.log((f + beta) / (f + gamma)) + C), \
        (lambda f: 28.52 + f * (0.09339 + 6.23e-6 * f))


FORMULAS = {
    "bandcalc": linear(24.673, 24.673 * 4.37e-3, 2302.6 / (24.673 * 4.37), True, 4.37e-3),
    "glasberg-moore-1990": linear(24.7, 0.107939, 21.4, True, 4.37e-3),
    "ansi-s3.4-2007": linear(24.673, 0.107771664, 21.366, True, 4.368e-3),
    "slaney": linear(24.7, 1 / 9.26449, 9.26449, False, 1 / 228.832903),
    "ltfat": linear(24.7, 1 / 9.265, 9.2645, False, 4.37e-3),
    "moore-glasberg-1983": quadratic(11.17, 43.0, 14675.0, 312.0),
    "praat": quadratic(11.17, 43.0, 14680.0, 312.0),
    "voicebox": ((lambda f: 11.17268 * numpy.log1p(46.06538 * f / (f + 14678.49))),
                 (lambda f: 28.52 + f * (0.09339 + 6.23e-6 * f))),
}


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def median_time(call, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# glibc's allocator hands arrays of some megabytes back to the system when they are freed, so that
# the next call's arrays take fresh pages (some 1 ns a value), or not, as the calls before left
# the heap: numpy's formula, with its temporaries, took 0.9 or 2.5 ns a value from one process to
# the next here. Kept pages make every call's figure its work's.
KEPT_PAGES = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296"


def main():
    if os.environ.get("GLIBC_TUNABLES") != KEPT_PAGES:
        os.environ["GLIBC_TUNABLES"] = KEPT_PAGES
        os.execv(sys.executable, [sys.executable] + sys.argv)
    p = argparse.ArgumentParser(description=" ".join(__doc__.split("\n\n")[0].split()))
    p.add_argument("--values", type=int, default=1_000_000)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--write")
    args = p.parse_args()
    n, rounds = args.values, args.rounds
    rng = numpy.random.default_rng(44)
    f64 = numpy.exp(rng.uniform(numpy.log(20.0), numpy.log(20000.0), n))
    f32 = f64.astype(numpy.float32)
    ns = 1e9 / n
    print("ns a value over %d frequencies, 20 Hz to 20 kHz (log-uniform); ratio to numpy's float64 "
          "formula" % n)
    print("%-20s %-10s %9s %9s %9s %7s %7s" % ("profile", "field", "float32", "float64",
                                             "formula", "f32/fm", "f64/fm"))
    table = io.StringIO()
    table.write("| %d frequencies | float32 | float64 | numpy's float64 formula | float32 / formula"
                " | float64 / formula |\n|---|---|---|---|---|---|\n" % n)
    for profile, (number, width) in FORMULAS.items():
        for field, formula in (("erb_number", number), ("erb_width", width)):
            ours = getattr(bandcalc, field)
            got = ours(f64[:1000], profile=profile)
            assert numpy.allclose(got, formula(f64[:1000]), rtol=1e-12), (profile, field)
            calls = {"float32": lambda: ours(f32, profile=profile),
                     "float64": lambda: ours(f64, profile=profile),
                     "formula": lambda: formula(f64)}
            t = {name: [] for name in calls}
            for _ in range(rounds):
                for name, call in calls.items():
                    t[name].append(min(timed(call) for _ in range(3)))
            m = {name: statistics.median(v) for name, v in t.items()}
            print("%-20s %-10s %9.2f %9.2f %9.2f %7.2f %7.2f"
                  % (profile, field, m["float32"] * ns, m["float64"] * ns, m["formula"] * ns,
                     m["float32"] / m["formula"], m["float64"] / m["formula"]))
            table.write("| %s, %s | %.2f ns | %.2f ns | %.2f ns | %.2f | %.2f |\n"
                        % (profile, field, m["float32"] * ns, m["float64"] * ns, m["formula"] * ns,
                           m["float32"] / m["formula"], m["float64"] / m["formula"]))
    if args.write:
        with open(args.write) as f:
            text = f.read()
        if BEGIN not in text or END not in text:
            print("bench/doubles.py: %s has no place for the table" % args.write, file=sys.stderr)
            sys.exit(1)
        head, rest = text.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        with open(args.write, "w") as f:
            f.write(head + BEGIN + table.getvalue() + END + tail)
    try:
        import bandcalc.ufuncs as u
        print("ufunc erb_number, float64: %.2f ns a value"
              % (median_time(lambda: u.erb_number(f64), rounds) * ns))
    except ImportError:
        print("ufunc: the extension is not built")
    one = min(timeit.repeat(lambda: bandcalc.erb_number(1000.0), number=20000, repeat=rounds))
    lib = bandcalc._clib._lib
    typed, out, first = ctypes.c_double(1000.0), ctypes.c_double(), ctypes.c_size_t()

    def one_c():
        lib.bandcalc_erb_profile_field_on_scale64(0, 0, 2, ctypes.byref(typed), ctypes.byref(out),
                                                  1, ctypes.byref(first))

    one_c_time = min(timeit.repeat(one_c, number=20000, repeat=rounds))
    print("one erb_number(1000.0): %.2f us, its C call through ctypes %.2f us"
          % (one / 20000 * 1e6, one_c_time / 20000 * 1e6))
    bands_module = sys.modules["bandcalc.bands"]

    def bands_c():
        plan, count, _ = bands_module._plan(16000, 512, 32, 0.0, None, None, None)
        made = (bands_module._CBand * count)()
        lib.bandcalc_erb_bands(ctypes.byref(plan), made, count)

    bands = min(timeit.repeat(lambda: bandcalc.bands(16000, 512, 32), number=2000, repeat=rounds))
    bands_c_time = min(timeit.repeat(bands_c, number=2000, repeat=rounds))
    print("bands(16000, 512, 32): %.1f us, its C call %.1f us, ratio %.2f"
          % (bands / 2000 * 1e6, bands_c_time / 2000 * 1e6, bands / bands_c_time))


if __name__ == "__main__":
    main()
