#!/usr/bin/env python3
"""Channels of a filterbank equally spaced on the ERB-number scale, with the bandcalc package.

    python3 channels.py LOW HIGH COUNT

LOW and HIGH are ERB numbers. Each line: the channel's ERB number, a tab, and the line
bandcalc -n prints for it.
"""
import os
import sys

import bandcalc


def field(row, name):
    """A row's value by name: a numpy row (where numpy is installed) or a bandcalc.Values."""
    return row[name] if hasattr(row, "dtype") else getattr(row, name)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        low, high, count = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
        rows = bandcalc.space(low, high, count, kind="erb_number")
    except ValueError as e:  # not numbers, or no spacing: the library says why
        sys.exit("channels.py: %s" % e)
    for r in rows:
        number, hz, p, width = (float(field(r, name)) for name in
                                ("erb_number", "frequency_hz", "p", "erb_width_hz"))
        print("%.9g\tFrequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f"
              % (number, hz, p, width, number))


if __name__ == "__main__":
    try:
        main()
        sys.stdout.flush()
    except BrokenPipeError:  # the reader has all it wants (| head): end quietly, as a filter does
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.exit(141)
