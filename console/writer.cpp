// The console writer.
#include "writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace console {
namespace {

// The longest message texts: a prefix, a word of at most shownBytes bytes, each shown in at most
// four characters, and the text of an errno value.
constexpr std::size_t prefixMax = 100;
constexpr std::size_t shownBytes = 64;
constexpr std::size_t reasonMax = 140;

// The descriptor whose last message could not be written, or -1: messages are for a person, and
// once nobody reads them (a closed pipe, a full disk) they are dropped instead of stopping the run.
int lostMessagesFd = -1;

// Writes all of text, going on after short writes and waiting while a non-blocking descriptor is
// full. Returns 0 or the errno of the failure; a write that takes nothing is a failure too.
int writeAll(int fd, const char* text, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd, text, n);
        if (done == 0) {
            return EIO;
        }
        if (done < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                    return errno;
                }
                continue;
            }
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        text += done;
        n -= static_cast<std::size_t>(done);
    }
    return 0;
}

char* append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace

Output makeOutput(int fd)
{
    Output out;
    out.fd = fd;
    out.direct = ::isatty(fd) == 1;
    return out;
}

bool putLine(Output& out, std::string_view line)
{
    while (out.error == 0 && !line.empty()) {
        const std::size_t n = std::min(line.size(), outputBlock - out.used);
        std::memcpy(out.block + out.used, line.data(), n);
        out.used += n;
        line.remove_prefix(n);
        if (out.used >= outputBlock) {
            out.error = writeAll(out.fd, out.block, out.used);
            out.used = 0;
        }
    }
    if (out.direct) {
        return flush(out);
    }
    return out.error == 0;
}

bool flush(Output& out)
{
    if (out.error == 0 && out.used > 0) {
        out.error = writeAll(out.fd, out.block, out.used);
        out.used = 0;
    }
    return out.error == 0;
}

void report(int fd, std::string_view text)
{
    if (fd != lostMessagesFd && writeAll(fd, text.data(), text.size()) != 0) {
        lostMessagesFd = fd;
    }
}

void reportWord(int fd, std::string_view prefix, std::string_view bytes, bool cut)
{
    static constexpr char hex[] = "0123456789abcdef";
    char text[prefixMax + shownBytes * 4 + sizeof "\"...\"\n"];
    char* at = append(text, prefix.substr(0, prefixMax));
    *at++ = '"';
    if (bytes.size() > shownBytes) {
        bytes = bytes.substr(0, shownBytes);
        cut = true;
    }
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7f) {
            *at++ = byte;
        } else {
            at = append(at, "\\x");
            *at++ = hex[c >> 4U];
            *at++ = hex[c & 0xfU];
        }
    }
    if (cut) {
        at = append(at, "...");
    }
    at = append(at, "\"\n");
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
