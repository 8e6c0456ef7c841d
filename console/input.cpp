// Input from a file descriptor: its blocks read as they come, waited for where a read can wait,
// and a signal caught stopping the reading.
#include <cerrno>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "reader.h"
#include "signals.h"

namespace console {
namespace {

// Waits until the input has data (or its end, or an error) or a signal is caught, even one that
// lands just before the wait begins; false when the wait failed or a signal came.
bool waitForData(Input& in)
{
    pollfd ready[2] = {{in.fd, POLLIN, 0}, {signalFd(), POLLIN, 0}};
    if (::poll(ready, signalFd() < 0 ? 1 : 2, -1) < 0 && errno != EINTR) {
        in.error = errno;
    }
    return in.error == 0 && caughtSignal() == 0;
}

// Reads up to n bytes of in's descriptor into into, waiting for them where the read can wait:
// how many; 0 at the end of input, after a failure (in.error) and once a signal is caught, before
// or while waiting (in.interrupted).
std::size_t readFromDescriptor(Input& in, unsigned char* into, std::size_t n)
{
    for (;;) {
        if (caughtSignal() != 0) {
            in.interrupted = true;
            return 0;
        }
        if (in.mayBlock && !waitForData(in)) {
            if (in.error != 0) {
                return 0;
            }
            continue; // a signal: the check above stops the reading
        }
        const ssize_t got = ::read(in.fd, into, n);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitForData(in) && in.error != 0) {
                return 0;
            }
        } else if (errno != EINTR) {
            in.error = errno;
            return 0;
        }
    }
}

} // namespace

Input makeInput(int fd)
{
    Input in;
    in.fd = fd;
    in.readBlock = readFromDescriptor;
    // A read of a regular file never waits, so it needs no wait for a signal beside it; nor does
    // one of a descriptor that is not open, which fails at once.
    struct stat of {};
    in.mayBlock = ::fstat(fd, &of) == 0 && !S_ISREG(of.st_mode);
    return in;
}

} // namespace console
