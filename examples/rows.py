#!/usr/bin/env python3
"""Asks erbtable for one row at a time through pipes: writes a frequency, reads its row back, then
sends the next. erbtable -l writes each row at once, as it would on a terminal; -k gives a word
it refuses a row of empty fields, so that every word sent gets a row back.

    python3 rows.py [ERBTABLE]      (ERBTABLE: the program's path, by default erbtable)
"""
import subprocess
import sys

program = sys.argv[1] if len(sys.argv) > 1 else "erbtable"
with subprocess.Popen([program, "-l", "-k", "-H"], stdin=subprocess.PIPE,
                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                      bufsize=1) as table:
    for hz in ("100", "440", "1000", "4k", "4000"):
        table.stdin.write(hz + "\n")
        table.stdin.flush()
        freq, p, width, number = table.stdout.readline().rstrip("\n").split("\t")
        if freq:
            print("%5s Hz: ERB width %s Hz, ERB number %s" % (hz, width, number))
        else:
            print("%5s: not a frequency" % hz)
    table.stdin.close()
sys.exit(0 if table.returncode in (0, 2) else table.returncode)
