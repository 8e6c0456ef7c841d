// The signals that end a run.
#include "signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace console {
namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void record(int sig)
{
    if (caught != 0) { // asked twice: end now
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    caught = sig;
}

} // namespace

void catchSignals()
{
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked read returns with EINTR
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(sig, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int caughtSignal() { return caught; }

void endBySignal(int sig)
{
    std::signal(sig, SIG_DFL);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(sig);
    // cppcheck-suppress unreachableCode
    std::_Exit(128 + sig); // not reached: the default action of these signals ends the process
}

} // namespace console
