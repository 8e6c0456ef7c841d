#!/usr/bin/env python3
"""Asks erbtable for one row at a time through pipes: writes a frequency, reads its row back, then
sends the next. erbtable -l writes each row at once, as it would on a terminal.

    python3 rows.py [ERBTABLE]      (ERBTABLE: the program's path, by default erbtable)
"""
import subprocess
import sys

program = sys.argv[1] if len(sys.argv) > 1 else "erbtable"
with subprocess.Popen([program, "-l", "-H"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                      text=True, bufsize=1) as table:
    for hz in (100, 440, 1000, 4000):
        table.stdin.write("%d\n" % hz)
        table.stdin.flush()
        freq, p, width, number = table.stdout.readline().split("\t")
        print("%5d Hz: ERB width %s Hz, ERB number %s" % (hz, width, number.strip()))
    table.stdin.close()
sys.exit(table.returncode)
