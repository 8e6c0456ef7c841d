#!/bin/sh
# Tests that SIGTERM ends a long erb_filterbank within seconds, as it ends Octave between two
# statements: a million channels of order 8 take some ten minutes to design.
# signal-test.sh OCTAVE FUNCTIONS
octave=$1
functions=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
"$octave" --no-gui --norc --quiet --eval "crash_dumps_octave_core (false); addpath ('$functions'); disp ('started'); fflush (stdout); bank = erb_filterbank (100, 6000, 1e6, 16000, 8);" >out 2>&1 &
pid=$!
i=0
until grep -q started out; do
    i=$((i + 1))
    if [ $i -gt 300 ]; then
        echo "Octave did not start"
        kill -KILL $pid
        exit 1
    fi
    sleep 0.1
done
sleep 1 # within the designs
kill -TERM $pid
i=0
while kill -0 $pid 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 50 ]; then
        echo "erb_filterbank still running 5 s after SIGTERM"
        kill -KILL $pid
        exit 1
    fi
    sleep 0.1
done
wait $pid
echo "ended by SIGTERM within $i tenths of a second"
