// The signals that end a run: caught, so that a run can end as at the end of input, with every
// complete line written, and then end by the same signal.
#ifndef BANDCALC_SIGNALS_H
#define BANDCALC_SIGNALS_H

namespace console {

// Catches SIGINT, SIGTERM and SIGHUP, each unless it was ignored when the program started (as
// nohup and a shell's background jobs leave them): the first caught is recorded (and a read or
// wait it interrupts returns), a second one ends the process at once. Ignores SIGPIPE, so that a
// write to a pipe nobody reads fails with EPIPE instead of ending the process.
void catchSignals();

// The signal caught, or 0 while none was.
int caughtSignal();

// A descriptor that becomes readable when a signal is caught, for a wait (poll) that a signal
// must end even when it lands just before the wait begins; -1 when there is none.
int signalFd();

// For a run that waits on input fd in code that reads again after a read a signal interrupts (a
// library's reader may): the first signal caught puts the null device in fd's place, so that the
// read again finds the end of the input and the run ends with what it has read.
void endInputOnSignal(int fd);

// Ends the process by signal sig with its default action, as if it had not been caught.
[[noreturn]] void endBySignal(int sig);

} // namespace console

#endif
