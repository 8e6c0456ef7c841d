// The end of a run that writes results.
#include "ending.h"

#include <cerrno>
#include <csignal>

#include "signals.h"

namespace console {

bool finishOutput(Output& out, int errorFd, std::string_view prefix)
{
    if (!flush(out)) {
        if (out.error == EPIPE) {
            endBySignal(SIGPIPE);
        }
        reportError(errorFd, prefix, out.error);
        if (caughtSignal() != 0) { // the run was asked to end: it ends so, whatever was lost
            endBySignal(caughtSignal());
        }
        return false;
    }
    if (caughtSignal() != 0) {
        endBySignal(caughtSignal());
    }
    return true;
}

} // namespace console
