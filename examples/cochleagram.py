#!/usr/bin/env python3
"""A sound file's cochleagram as a picture, with the bandcalc package and matplotlib (Debian:
python3-soundfile, python3-matplotlib).

    python3 cochleagram.py SOUND [PICTURE.png] [--count N] [--measure db|rms|power|envelope]

Each channel's level over frames of 25 ms every 10 ms, as a row of colour from the lowest
centre (bottom) to the highest, time left to right; the rows labelled by their centres.
"""
import argparse
import sys

import matplotlib

matplotlib.use("Agg")  # a file, no screen needed
import matplotlib.pyplot as plt  # noqa: E402

import bandcalc  # noqa: E402


def picture(c, title, path):
    """c, a bandcalc.Cochleagram, as an image into path."""
    fig, ax = plt.subplots(figsize=(8, 4), layout="constrained")
    hop = c.times_s[1] - c.times_s[0] if len(c.times_s) > 1 else 0.01
    image = ax.imshow(c.values, origin="lower", aspect="auto", interpolation="nearest",
                      extent=(c.times_s[0], c.times_s[-1] + hop, -0.5, len(c.centres_hz) - 0.5))
    ticks = range(0, len(c.centres_hz), max(1, len(c.centres_hz) // 8))
    ax.set_yticks(list(ticks), ["%.0f" % c.centres_hz[i] for i in ticks])
    ax.set_xlabel("time (s)")
    ax.set_ylabel("centre (Hz)")
    ax.set_title(title)
    fig.colorbar(image, ax=ax)
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sound")
    parser.add_argument("picture", nargs="?", default="cochleagram.png")
    parser.add_argument("--count", type=int, default=64)
    parser.add_argument("--measure", default="db", choices=bandcalc.MEASURES)
    args = parser.parse_args()
    c = bandcalc.cochleagram_of_file(args.sound, count=args.count, measure=args.measure)
    picture(c, "%s (%s)" % (args.sound, args.measure), args.picture)
    print("%s: %d channels x %d frames" % (args.picture, *c.values.shape))
    return 0


if __name__ == "__main__":
    sys.exit(main())
