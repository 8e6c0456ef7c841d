// The signals that end a run.
#include "signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

namespace console {
namespace {

volatile std::sig_atomic_t caught = 0;

// The two ends of a pipe that the handler writes a byte into, so that a poll that began after
// the check of caught still sees the signal; -1 while there is none.
int wakeRead = -1;
int wakeWrite = -1;

// The input that a signal ends (endInputOnSignal), and the null device put in its place.
int endedInput = -1;
int nullInput = -1;

extern "C" void record(int sig)
{
    if (caught != 0) { // asked twice: end now
        endBySignal(sig);
    }
    caught = sig;
    const int saved = errno;
    if (nullInput >= 0) {
        ::dup2(nullInput, endedInput);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

// Whether sig was ignored when the program started.
bool ignoredOnEntry(int sig)
{
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// fd moved above the standard streams, where a closed one would otherwise be taken for it.
int aboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO) {
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

} // namespace

void catchSignals()
{
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        // Each end moved on its own, so that the one moved first cannot take the other's place.
        const int readEnd = aboveStandardStreams(ends[0]);
        const int writeEnd = aboveStandardStreams(ends[1]);
        if (readEnd >= 0 && writeEnd >= 0) {
            wakeRead = readEnd;
            wakeWrite = writeEnd;
        }
    }
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read, write or poll that waits returns with EINTR, and the run looks at the
    // signal caught before it waits again.
    action.sa_flags = 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (!ignoredOnEntry(sig)) {
            ::sigaction(sig, &action, nullptr);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void endInputOnSignal(int fd)
{
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
        endedInput = fd;
        nullInput = aboveStandardStreams(null);
    }
}

int caughtSignal() { return caught; }

int signalFd() { return wakeRead; }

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
