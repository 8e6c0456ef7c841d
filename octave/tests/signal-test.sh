#!/bin/sh
# Tests that SIGTERM ends a long erb_filterbank within seconds, as it ends Octave between two
# statements: a million channels of order 8 take some ten minutes to design.
# signal-test.sh OCTAVE FUNCTIONS
octave=$1
functions=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Waits up to TENTHS tenths of a second for the shell command CONDITION: false if it never held,
# with MESSAGE, and Octave killed.
within() {
    tenths=$1
    condition=$2
    message=$3
    waited=0
    until eval "$condition"; do
        waited=$((waited + 1))
        if [ $waited -gt "$tenths" ]; then
            echo "$message"
            kill -KILL $pid
            return 1
        fi
        sleep 0.1
    done
}

"$octave" --no-gui --norc --quiet --eval "crash_dumps_octave_core (false); addpath ('$functions'); disp ('started'); fflush (stdout); bank = erb_filterbank (100, 6000, 1e6, 16000, 8);" >out 2>&1 &
pid=$!
within 300 'grep -q started out' "Octave did not start" || exit 1
sleep 1 # within the designs
kill -TERM $pid
within 50 '! kill -0 $pid 2>/dev/null' "erb_filterbank still running 5 s after SIGTERM" || exit 1
wait $pid
echo "ended by SIGTERM within $waited tenths of a second"
