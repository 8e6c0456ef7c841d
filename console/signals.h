// The signals that end a run: caught, so that a run can end as at the end of input, with every
// complete line written, and then end by the same signal.
#ifndef BANDCALC_SIGNALS_H
#define BANDCALC_SIGNALS_H

namespace console {

// Catches SIGINT, SIGTERM and SIGHUP: the first is recorded (and a read or wait it interrupts
// returns), a second one of them ends the process at once. Ignores SIGPIPE, so that a write to a
// pipe nobody reads fails with EPIPE instead of ending the process.
void catchSignals();

// The signal caught, or 0 while none was.
int caughtSignal();

// Ends the process by signal sig with its default action, as if it had not been caught.
[[noreturn]] void endBySignal(int sig);

} // namespace console

#endif
