// The console writer.
#include "writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "signals.h"
#include "words.h"

namespace console {
namespace {

// The longest message texts: a prefix, a word as quoted (words.h), and the text of an errno value.
constexpr std::size_t prefixMax = 100;
constexpr std::size_t reasonMax = 140;

// The descriptor whose last message could not be written, or -1: messages are for a person, and
// once nobody reads them (a closed pipe, a full disk) they are dropped instead of stopping the run.
int lostMessagesFd = -1;

// What a write does once a signal is caught: results are still written whole, messages (for a
// person, who asked the run to end) are dropped, and one that waits is abandoned.
enum class OnSignal { goOn, abandon };

// Whether a write to fd can wait (a pipe, terminal or socket; not a file or the null device), for
// the descriptor asked last.
bool writeMayBlock(int fd)
{
    static int known = -1;
    static bool mayBlock = false;
    if (fd != known) {
        struct stat of {};
        mayBlock = ::fstat(fd, &of) == 0 && !S_ISREG(of.st_mode) && !isNullDevice(fd);
        known = fd;
    }
    return mayBlock;
}

// Waits until fd has room or, for a message, a signal is caught, even one that lands just before
// the wait begins; false when the wait failed or a signal came.
bool waitForRoom(int fd, OnSignal onSignal)
{
    const bool watchSignal = onSignal == OnSignal::abandon && signalFd() >= 0;
    pollfd ready[2] = {{fd, POLLOUT, 0}, {signalFd(), POLLIN, 0}};
    if (::poll(ready, watchSignal ? 2 : 1, -1) < 0 && errno != EINTR) {
        return false;
    }
    return onSignal == OnSignal::goOn || caughtSignal() == 0;
}

// Writes all of text, going on after short writes and signals and waiting while a non-blocking
// descriptor is full. Returns 0 or the errno of the failure; a write that takes nothing is a
// failure too. With OnSignal::abandon a caught signal ends the write (EINTR). Adds the bytes
// written to *written, when given.
int writeAll(int fd, const char* text, std::size_t n, OnSignal onSignal = OnSignal::goOn,
             std::size_t* written = nullptr)
{
    const bool waitFirst = onSignal == OnSignal::abandon && writeMayBlock(fd);
    while (n > 0) {
        if (onSignal == OnSignal::abandon && caughtSignal() != 0) {
            return EINTR;
        }
        if (waitFirst && !waitForRoom(fd, onSignal)) {
            return caughtSignal() != 0 ? EINTR : errno;
        }
        ssize_t done = ::write(fd, text, n);
        if (done == 0) {
            return EIO;
        }
        if (done < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!waitForRoom(fd, onSignal)) {
                    return caughtSignal() != 0 ? EINTR : errno;
                }
                continue;
            }
            if (errno == EINTR) { // a message stops at the check above; results go on
                continue;
            }
            return errno;
        }
        text += done;
        n -= static_cast<std::size_t>(done);
        if (written != nullptr) {
            *written += static_cast<std::size_t>(done);
        }
    }
    return 0;
}

// Cuts the regular file that out writes back to the end of the last whole line written to it, so
// that a failed write (a full disk) leaves no line cut part way, whose last number would read as
// another; a pipe or a terminal keeps what it got.
void cutToLastLine(const Output& out)
{
    struct stat of {};
    if (out.partial == 0 || ::fstat(out.fd, &of) != 0 || !S_ISREG(of.st_mode)) {
        return;
    }
    const off_t at = ::lseek(out.fd, 0, SEEK_CUR);
    const off_t keep = at - static_cast<off_t>(out.partial);
    if (at >= 0 && keep >= 0 && ::ftruncate(out.fd, keep) == 0) {
        ::lseek(out.fd, keep, SEEK_SET);
    }
}

// Writes n bytes of results from text to out's descriptor: 0 or the errno of the failure, after
// which the file is cut back to its last whole line.
int writeResults(Output& out, const char* text, std::size_t n)
{
    std::size_t done = 0;
    const int error = writeAll(out.fd, text, n, OnSignal::goOn, &done);
    // The last line end among the bytes written: a block's last line is short, and glibc finds it
    // with a few vector compares where a loop over its bytes costs dozens of instructions a line.
#ifdef __GLIBC__
    const void* const last = done == 0 ? nullptr : ::memrchr(text, '\n', done);
    out.partial = last == nullptr
                      ? out.partial + done
                      : done - static_cast<std::size_t>(static_cast<const char*>(last) - text) - 1;
#else
    const std::size_t end = std::string_view(text, done).rfind('\n');
    out.partial = end == std::string_view::npos ? out.partial + done : done - end - 1;
#endif
    if (error != 0) {
        cutToLastLine(out);
    }
    return error;
}

// Copies text to at: its end. An empty text, which may have no bytes at all, copies nothing.
char* append(char* at, std::string_view text)
{
    if (!text.empty()) {
        std::memcpy(at, text.data(), text.size());
    }
    return at + text.size();
}

} // namespace

bool isNullDevice(int fd)
{
    struct stat of {};
    struct stat null {};
    return ::fstat(fd, &of) == 0 && S_ISCHR(of.st_mode) && ::stat("/dev/null", &null) == 0
           && of.st_rdev == null.st_rdev;
}

Output makeOutput(int fd)
{
    Output out;
    out.fd = fd;
    out.direct = ::isatty(fd) == 1;
    return out;
}

void useBlock(Output& out, char* larger, std::size_t size)
{
    flush(out);
    out.larger = larger;
    out.size = size;
}

bool putLine(Output& out, std::string_view line)
{
    char* const block = blockOf(out);
    while (out.error == 0 && !line.empty()) {
        const std::size_t n = std::min(line.size(), out.size - out.used);
        std::memcpy(block + out.used, line.data(), n);
        out.used += n;
        line.remove_prefix(n);
        if (out.used >= out.size) {
            out.error = writeResults(out, block, out.used);
            out.used = 0;
        }
    }
    if (out.direct) {
        return flush(out);
    }
    return out.error == 0;
}

bool passOn(Output& out)
{
    char* const block = blockOf(out);
    while (out.error == 0 && out.used >= out.size) { // a full block; the rest moves to the front
        out.error = writeResults(out, block, out.size);
        out.used -= out.size;
        std::memmove(block, block + out.size, out.used);
    }
    if (out.direct) {
        return flush(out);
    }
    return out.error == 0;
}

bool flush(Output& out)
{
    if (out.error == 0 && out.used > 0) {
        out.error = writeResults(out, blockOf(out), out.used);
        out.used = 0;
    }
    return out.error == 0;
}

void report(int fd, std::string_view text)
{
    if (caughtSignal() != 0) {
        return;
    }
    const int failed =
        fd == lostMessagesFd ? 0 : writeAll(fd, text.data(), text.size(), OnSignal::abandon);
    if (failed != 0 && failed != EINTR) {
        lostMessagesFd = fd;
    }
}

void reportWord(int fd, std::string_view prefix, std::string_view bytes, bool cut,
                std::string_view after)
{
    char text[prefixMax + quotedMax + reasonMax + 1];
    char* at = append(text, prefix.substr(0, prefixMax));
    at = putQuoted(at, bytes, cut);
    at = append(at, after.substr(0, reasonMax));
    *at++ = '\n';
    report(fd, std::string_view(text, static_cast<std::size_t>(at - text)));
}

void reportError(int fd, std::string_view prefix, int error)
{
    char text[prefixMax + reasonMax + 1];
    const std::string_view reason = std::strerror(error);
    char* at = append(text, prefix.substr(0, prefixMax));
    at = append(at, reason.substr(0, reasonMax));
    *at++ = '\n';
    report(fd, std::string_view(text, static_cast<std::size_t>(at - text)));
}

} // namespace console
