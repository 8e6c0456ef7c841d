// The console writer.
#include "writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

// Writes all of text, going on after short writes. Returns 0 or the errno of the failure.
int writeAll(int fd, const char* text, std::size_t n)
{
    while (n > 0) {
        ssize_t done = ::write(fd, text, n);
        if (done < 0) {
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

// The value as printf's "%.Nf" writes it; to_chars in fixed notation gives the same digits.
char* appendFixed(char* at, char* end, float value, int decimals)
{
    return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed, decimals)
        .ptr;
}

} // namespace

Output makeOutput(int fd)
{
    Output out;
    out.fd = fd;
    out.direct = ::isatty(fd) == 1;
    return out;
}

bool put(Output& out, std::string_view text)
{
    if (out.error != 0) {
        return false;
    }
    if (out.direct) {
        out.error = writeAll(out.fd, text.data(), text.size());
        return out.error == 0;
    }
    while (!text.empty()) {
        std::size_t n = std::min(text.size(), outputBlock - out.used);
        std::memcpy(out.block + out.used, text.data(), n);
        out.used += n;
        text.remove_prefix(n);
        if (out.used == outputBlock && !flush(out)) {
            return false;
        }
    }
    return true;
}

bool flush(Output& out)
{
    if (out.error == 0 && out.used > 0) {
        out.error = writeAll(out.fd, out.block, out.used);
        out.used = 0;
    }
    return out.error == 0;
}

std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel)
{
    char* end = line + resultLineMax;
    char* at = append(line, "Frequency ");
    at = appendFixed(at, end, values.freqHz, 1);
    at = append(at, " Hz:  p = ");
    at = appendFixed(at, end, values.p, 2);
    at = append(at, "  ");
    at = append(at, widthLabel);
    at = append(at, " = ");
    at = appendFixed(at, end, values.ERBwidth, 2);
    at = append(at, " Hz, ERB-Number is ");
    at = appendFixed(at, end, values.ErbNo, 2);
    *at++ = '\n';
    return static_cast<std::size_t>(at - line);
}

void report(int fd, std::string_view text) { (void)writeAll(fd, text.data(), text.size()); }

void reportWord(int fd, std::string_view prefix, const Word& word)
{
    static constexpr char hex[] = "0123456789abcdef";
    char text[128 + shownWordBytes * 4];
    char* at = append(text, prefix.substr(0, 100));
    *at++ = '"';
    for (std::size_t i = 0; i < word.length; ++i) {
        auto c = static_cast<unsigned char>(word.bytes[i]);
        if (c >= 0x20 && c < 0x7f) {
            *at++ = static_cast<char>(c);
        } else {
            at = append(at, "\\x");
            *at++ = hex[c >> 4U];
            *at++ = hex[c & 0xfU];
        }
    }
    if (word.cut) {
        at = append(at, "...");
    }
    at = append(at, "\"\n");
    report(fd, std::string_view(text, static_cast<std::size_t>(at - text)));
}

void reportError(int fd, std::string_view prefix, int error)
{
    char text[256];
    std::string_view reason = std::strerror(error);
    char* at = append(text, prefix.substr(0, 100));
    at = append(at, reason.substr(0, 140));
    *at++ = '\n';
    report(fd, std::string_view(text, static_cast<std::size_t>(at - text)));
}

bool isNullDevice(int fd)
{
    struct stat of {};
    struct stat null {};
    return ::fstat(fd, &of) == 0 && S_ISCHR(of.st_mode) && ::stat("/dev/null", &null) == 0
           && of.st_rdev == null.st_rdev;
}

} // namespace console
