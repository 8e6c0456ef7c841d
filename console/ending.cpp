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
        return false;
    }
    if (caughtSignal() != 0) {
        endBySignal(caughtSignal());
    }
    return true;
}

} // namespace console
