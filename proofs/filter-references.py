#!/usr/bin/python3
"""References for the ERB of filters, worked out at 40 to 60 digits with mpmath, apart from the
library's method: the coefficients as given (exact binary numbers); the poles by mpmath's root
finder; the power integral as the impulse response's energy, summed sample by sample at 60
digits until its tail is below 1e-50 of the sum, or, where that would take more than 2^18
samples (poles within about 1e-4 of the unit circle), by tanh-sinh quadrature over intervals that
close in on every pole's angle; the peak by a dense scan of the same intervals, refined by golden
sections at 60 digits.

Writes one filter a line to standard output (tests/data/filter-references.txt holds its output):

    name form fs coefficients erb_hz peak_hz peak_gain stable pole_radius

peak_hz is the frequency of the highest maximum, followed (after commas) by those of any other
maxima within 1e-9 of its gain, as an equiripple filter has; * for a filter whose gain is flat to
1e-9, whose every frequency is a peak within that bound.

form is ba (coefficients b;a), sos (rows of six, separated by ;) or fir; every coefficient is a
double in hexadecimal (float.hex), so that the file holds the very filter measured; the figures
are written to 17 significant digits. An unstable filter has only its pole radius, the other
figures nan. python3 proofs/filter-references.py > tests/data/filter-references.txt
(needs python3-mpmath, python3-numpy and python3-scipy); with --check FILE PREFIX..., the filters
whose names begin with a prefix are worked out again and their lines compared with FILE's.
"""

import math
import multiprocessing
import random
import sys

import mpmath as mp
import numpy as np
import scipy.signal as signal

mp.mp.dps = 60


def poly_from_roots(roots):
    """Real coefficients of prod (1 - r z^-1), rounded to double."""
    c = [mp.mpc(1)]
    for r in roots:
        c = [a - r * b for a, b in zip(c + [0], [0] + c)]
    return [float(mp.re(x)) for x in c]


class Filter:
    def __init__(self, name, form, fs, numerators, denominators):
        self.name, self.form, self.fs = name, form, fs
        self.num = [[mp.mpf(x) for x in p] for p in numerators]
        self.den = [[mp.mpf(x) for x in p] for p in denominators]
        self.raw = (numerators, denominators)

    def power(self, w):
        z = mp.expj(-w)
        p = mp.mpf(1)
        for q in self.num:
            p *= abs(mp.polyval(q[::-1], z)) ** 2
        for q in self.den:
            p /= abs(mp.polyval(q[::-1], z)) ** 2
        return p

    def poles(self):
        out = []
        for q in self.den:
            while len(q) > 1 and q[-1] == 0:
                q = q[:-1]
            if len(q) > 1:
                out += list(mp.polyroots(q, maxsteps=400, extraprec=400))
        return out


def impulse_energy(f):
    """The energy of the impulse response, run out until its last quarter holds less than 1e-50
    of the sum; None where that takes more than 2^18 samples."""
    n = 4096
    while n <= 2 ** 18:
        x = [mp.mpf(0)] * n
        x[0] = mp.mpf(1)
        for num, den in zip(f.num, f.den + [[mp.mpf(1)]] * (len(f.num) - len(f.den))):
            y = [mp.mpf(0)] * n
            for i in range(n):
                v = mp.fsum(num[k] * x[i - k] for k in range(min(len(num), i + 1)))
                v -= mp.fsum(den[k] * y[i - k] for k in range(1, min(len(den), i + 1)))
                y[i] = v / den[0]
            x = y
        total = mp.fsum(v * v for v in x)
        tail = mp.fsum(v * v for v in x[3 * n // 4:])
        if total > 0 and tail < mp.mpf(10) ** -50 * total:
            return total
        n *= 4
    return None


def breakpoints(f):
    pts = {mp.mpf(0), mp.pi}
    for p in f.poles():
        a = abs(mp.arg(p))
        d = max(abs(1 - abs(p)), mp.mpf(10) ** -40)
        pts.add(a)
        k = d / 16
        while k < mp.pi:
            for x in (a - k, a + k):
                if 0 < x < mp.pi:
                    pts.add(x)
            k *= 4
    return sorted(pts)


def golden(f, lo, hi):
    g = (mp.sqrt(5) - 1) / 2
    x1, x2 = hi - g * (hi - lo), lo + g * (hi - lo)
    p1, p2 = f.power(x1), f.power(x2)
    for _ in range(400):
        if p1 < p2:
            lo, x1, p1 = x1, x2, p2
            x2 = lo + g * (hi - lo)
            p2 = f.power(x2)
        else:
            hi, x2, p2 = x2, x1, p1
            x1 = hi - g * (hi - lo)
            p1 = f.power(x1)
        if hi - lo < mp.mpf(10) ** -28 * (1 + hi):  # the power is flat to 60 digits there
            break
    return (lo + hi) / 2


def measure(f):
    poles = f.poles()
    radius = max((abs(p) for p in poles), default=mp.mpf(0))
    if radius >= 1:
        return None, radius
    pts = breakpoints(f)
    energy = impulse_energy(f) if radius < mp.mpf("0.9999") else None
    if energy is None:
        energy = mp.mpf(0)
        with mp.workdps(40):
            for lo, hi in zip(pts, pts[1:]):
                energy += mp.quad(f.power, [lo, hi])
        energy /= mp.pi
    # the peak: a scan of 32 points an interval, each of its local maxima refined
    scan = []
    for lo, hi in zip(pts, pts[1:]):
        for i in range(32):
            x = lo + (hi - lo) * i / 32
            scan.append((x, f.power(x)))
    scan.append((mp.pi, f.power(mp.pi)))
    maxima = []
    for i, (x, p) in enumerate(scan):
        left = scan[i - 1][1] if i > 0 else mp.mpf(-1)
        right = scan[i + 1][1] if i + 1 < len(scan) else mp.mpf(-1)
        if p >= left and p >= right:
            lo, hi = scan[max(i - 1, 0)][0], scan[min(i + 1, len(scan) - 1)][0]
            y = golden(f, lo, hi) if hi > lo else x
            maxima.append(max((f.power(c), c) for c in (lo, hi, y)))
    maxima.sort(reverse=True)
    best = maxima[0][0]
    erb = f.fs / 2 * energy / best
    if min(p for _, p in scan) >= best * (1 - mp.mpf("2e-9")):
        return (erb, None, mp.sqrt(best)), radius  # flat to 1e-9: every frequency is a peak
    # every maximum within 1e-9 of the highest in gain: the peak the bounds allow
    peaks = [c for p, c in maxima if p >= best * (1 - mp.mpf("2e-9"))]
    return (erb, [c / (2 * mp.pi) * f.fs for c in peaks], mp.sqrt(best)), radius


def hexes(values):
    return ",".join(float(v).hex() for v in values)


def line(f):
    figures, radius = measure(f)
    nums, dens = f.raw
    if f.form == "ba":
        coefficients = hexes(nums[0]) + ";" + hexes(dens[0])
    elif f.form == "fir":
        coefficients = hexes(nums[0])
    else:
        coefficients = ";".join(hexes(list(n) + list(d)) for n, d in zip(nums, dens))
    def g(x):
        return mp.nstr(x, 17, min_fixed=-20, max_fixed=20)
    if figures is None:
        rest = "nan nan nan 0 " + g(radius)
    else:
        erb, peaks, gain = figures
        where = "*" if peaks is None else ",".join(g(x) for x in peaks)
        rest = " ".join((g(erb), where, g(gain))) + " 1 " + g(radius)
    return "%s %s %r %s %s" % (f.name, f.form, f.fs, coefficients, rest)


def ba(name, fs, b, a):
    return Filter(name, "ba", fs, [list(b)], [list(a)])


def sos(name, fs, rows):
    rows = [list(map(float, r)) for r in rows]
    return Filter(name, "sos", fs, [r[:3] for r in rows], [r[3:] for r in rows])


def resonator(r, hz, fs):
    return [1.0, -2.0 * r * math.cos(2.0 * math.pi * hz / fs), r * r]


def cases():
    out = []
    for fc, fs in ((50, 16000), (100, 16000), (200, 44100), (50, 44100), (100, 44100)):
        b, a = signal.gammatone(fc, "iir", fs=fs)
        out.append(ba("scipy-gammatone-%d-%d" % (fc, fs), float(fs), b, a))
    for low, high in ((100, 200), (900, 1100)):
        rows = signal.cheby1(32, 1, [low, high], "bandpass", fs=48000, output="sos")
        out.append(sos("cheby1-32-%d-%d" % (low, high), 48000.0, rows))
    # forty resonators, r = 0.9, from 100 Hz to 20 kHz, the first scaled by 2^-60
    rows = [[1.0, 0.0, 0.0] + resonator(0.9, 100.0 * (200.0 ** (i / 39.0)), 48000.0)
            for i in range(40)]
    rows[0][0] = 2.0 ** -60
    out.append(sos("forty-resonators", 48000.0, rows))
    for tag, r in (("1e-12", 1.0 - 1e-12), ("1e-14", 1.0 - 1e-14), ("1e-15", 1.0 - 1e-15)):
        a = resonator(r, 1000.0, 48000.0)
        out.append(sos("resonator-" + tag, 48000.0, [[1.0 - r, 0.0, 0.0] + a]))
        out.append(ba("resonator-" + tag, 48000.0, [1.0 - r], a))
    # an all-pole gammatone of four alike sections at 1 kHz, b = 130 Hz, fs = 1e9
    fs = 1e9
    r = math.exp(-2.0 * math.pi * 130.0 / fs)
    theta = math.acos(2.0 * r * math.cos(2.0 * math.pi * 1000.0 / fs) / (1.0 + r * r))
    a = [1.0, -2.0 * r * math.cos(theta), r * r]
    out.append(sos("allpole-4-1e9", fs, [[1e-3, 0.0, 0.0] + a] * 4))
    # a narrow resonance beside a broad one: the peak a grid of the ERB scale misses
    fs = 48000.0
    a1 = resonator(0.99999, 1000.37, fs)
    a2 = resonator(0.9, 5000.0, fs)
    b = [1e-4 * x + y for x, y in zip(a2, a1)]
    out.append(ba("narrow-beside-broad", fs, b, list(np.convolve(a1, a2))))
    out.append(sos("narrow-beside-broad", fs, [b + a1, [1.0, 0.0, 0.0] + a2]))
    # a peak below the grid's first point: one section peaking at 0.6 Hz, fs 608 Hz
    fs = 608.0
    r = 0.99
    theta = math.acos(2.0 * r * math.cos(2.0 * math.pi * 0.6 / fs) / (1.0 + r * r))
    out.append(sos("peak-at-0.6-hz", fs, [[1.0, 0.0, 0.0, 1.0, -2.0 * r * math.cos(theta), r * r]]))
    # gain and scale: taps far from 1, alike sections whose gain underflows a double
    out.append(Filter("large-taps", "fir", 16000.0, [[2.7e153, -0.0005, -0.75]], []))
    out.append(sos("160-sections", 16000.0, [[0.01, 0.0, 0.0, 1.0, -1.2, 0.5]] * 160))
    out.append(sos("80-sections", 16000.0, [[0.3, 0.0, 0.0, 1.0, -1.2, 0.5]] * 80))
    out.append(ba("lowpass-at-1e308", 1e308, [1.0], [1.0, -0.5]))
    # random filters of orders 2 to 12: a cluster of two to four pole pairs 1 - r from 1e-6 to
    # 1e-2 and spread at most 1e-3, other poles anywhere within 0.95, random zeros
    rng = random.Random(20270102)
    for i in range(24):
        pairs = rng.randint(1, 6)
        cluster = min(pairs, rng.randint(2, 4))
        r0 = 1.0 - 10.0 ** rng.uniform(-6, -2)
        a0 = rng.uniform(0.01, 3.1)
        poles = []
        for k in range(pairs):
            if k < cluster:
                spread = 10.0 ** rng.uniform(-5, -3)
                rr = min(r0 - spread * rng.random(), r0)
                aa = a0 + spread * rng.uniform(-1, 1)
            else:
                rr, aa = rng.uniform(0.1, 0.95), rng.uniform(0, math.pi)
            poles.append(mp.mpc(mp.mpf(rr) * mp.expj(aa)))
        zeros = [mp.mpf(rng.uniform(-1, 1)) for _ in range(rng.randint(0, 2 * pairs))]
        b = poly_from_roots(zeros)
        a = poly_from_roots([p for q in poles for p in (q, mp.conj(q))])
        fs = 48000.0
        out.append(ba("random-%02d" % i, fs, b, a))
        rows = []
        for k, q in enumerate(poles):
            den = poly_from_roots([q, mp.conj(q)])
            num = [1.0, 0.0, 0.0]
            if 2 * k + 1 < len(zeros):
                num = poly_from_roots(zeros[2 * k:2 * k + 2])
            elif 2 * k < len(zeros):
                num = poly_from_roots(zeros[2 * k:2 * k + 1]) + [0.0]
            rows.append(num + den)
        out.append(sos("random-%02d" % i, fs, rows))
    return out


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--check":
        return check(sys.argv[2], sys.argv[3:])
    # each filter on a core of its own, written in order
    with multiprocessing.Pool() as pool:
        for text in pool.imap(line, cases()):
            print(text)
            sys.stdout.flush()
    return 0


def check(path, prefixes):
    """Works out again the filters whose names begin with one of prefixes and compares their
    lines with those of path: 0 when they are the same, 1 otherwise."""
    with open(path) as f:
        held = [text.rstrip("\n") for text in f]
    chosen = [(i, c) for i, c in enumerate(cases()) if c.name.startswith(tuple(prefixes))]
    with multiprocessing.Pool() as pool:
        made = pool.map(line, [c for _, c in chosen])
    differ = [(i, text) for (i, _), text in zip(chosen, made) if held[i] != text]
    for i, text in differ:
        print("line %d differs:\n  held: %s\n  made: %s" % (i + 1, held[i], text))
    print("%d filters worked out again, %d differ" % (len(chosen), len(differ)))
    return 1 if differ or not chosen else 0


if __name__ == "__main__":
    sys.exit(main())
