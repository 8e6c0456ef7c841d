// The end of a run that writes results.
#include "ending.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <unistd.h>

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

void reportUsage(std::string_view program, std::string_view text, std::string_view usageLine)
{
    std::string message(program);
    message += ": ";
    message += text;
    message += '\n';
    message += usageLine;
    report(STDERR_FILENO, message);
}

int printText(std::string_view program, std::string_view text)
{
    Output out = makeOutput(STDOUT_FILENO);
    putLine(out, text); // a failure stays in out, for the ending to tell
    const std::string prefix = std::string(program) + ": cannot write results: ";
    return finishOutput(out, STDERR_FILENO, prefix) ? exitFinished : exitInputOutputFailed;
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
