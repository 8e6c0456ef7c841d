// The end of a run that writes results.
#include "ending.h"

#include <cerrno>
#include <csignal>

#include "signals.h"

namespace console {

bool finishOutput(Output& out, int errorFd, std::string_view prefix)
{
    const bool written = flush(out);
    if (!written) {
        if (out.error == EPIPE) {
            endBySignal(SIGPIPE);
        }
        reportError(errorFd, prefix, out.error); // dropped after a signal, as every message
    }
    if (caughtSignal() != 0) { // the run was asked to end: it ends so, whatever was lost
        endBySignal(caughtSignal());
    }
    return written;
}

int exitStatusOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::finished:
        return exitFinished;
    case Outcome::someRefused:
        return exitSomeRefused;
    case Outcome::readFailed:
    case Outcome::writeFailed:
    case Outcome::interrupted:
    case Outcome::outOfMemory:
        break;
    }
    return exitInputOutputFailed;
}

} // namespace console
