// The console writer.
#include "writer.h"

#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// "00" to "99", for writing two digits at a time.
constexpr auto digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Puts the two last decimal digits of n just before at.
char* pairBefore(char* at, std::uint64_t n)
{
    std::memcpy(at - 2, &digitPairs[2 * (n % 100U)], 2);
    return at - 2;
}

char* appendUnsigned(char* at, std::uint64_t n)
{
    std::size_t length = 1;
    for (std::uint64_t bound = 10; length < 19 && n >= bound; bound *= 10U) {
        ++length;
    }
    char* digit = at + length;
    for (; n >= 100U; n /= 100U) {
        digit = pairBefore(digit, n);
    }
    if (n >= 10U) {
        pairBefore(digit, n);
    } else {
        *--digit = static_cast<char>('0' + n);
    }
    return at + length;
}

// The value as printf's "%.1f" or "%.2f" writes it. printf rounds the exact value times 10 or 100
// to an integer, ties to even. For a float that product is exact in a double (24 bits times at
// most 7). Below 2^52, adding 2^52 leaves the sum no bits for a fraction, so the addition rounds
// the product to an integer the same way, and subtracting 2^52 again is exact. Larger magnitudes
// take the general conversion.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double at each operation");

template <int decimals> char* appendFixed(char* at, char* end, float value)
{
    static_assert(decimals == 1 || decimals == 2);
    constexpr std::uint64_t unit = decimals == 1 ? 10U : 100U;
    const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(unit);
    constexpr double twoTo52 = 0x1p52;
    if (!(scaled < twoTo52)) {
        return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed,
                             decimals)
            .ptr;
    }
    const auto units = static_cast<std::uint64_t>((scaled + twoTo52) - twoTo52);
    if (std::signbit(value)) { // printf writes -0.00 for negatives that round to zero
        *at++ = '-';
    }
    at = appendUnsigned(at, units / unit);
    *at++ = '.';
    const std::uint64_t fraction = units % unit;
    if constexpr (decimals == 2) {
        return pairBefore(at + 2, fraction) + 2;
    }
    *at++ = static_cast<char>('0' + fraction);
    return at;
}

} // namespace

Output makeOutput(int fd)
{
    Output out;
    out.fd = fd;
    out.direct = ::isatty(fd) == 1;
    return out;
}

bool putResult(Output& out, const erb::ErbValues& values, std::string_view widthLabel)
{
    if (out.error != 0) {
        return false;
    }
    out.used += formatResult(out.block + out.used, values, widthLabel);
    if (out.direct) {
        return flush(out);
    }
    if (out.used >= outputBlock) {
        out.error = writeAll(out.fd, out.block, outputBlock);
        out.used -= outputBlock;
        std::memmove(out.block, out.block + outputBlock, out.used);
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

std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel)
{
    char* end = line + resultLineMax;
    char* at = append(line, "Frequency ");
    at = appendFixed<1>(at, end, values.freqHz);
    at = append(at, " Hz:  p = ");
    at = appendFixed<2>(at, end, values.p);
    at = append(at, "  ");
    at = append(at, widthLabel);
    at = append(at, " = ");
    at = appendFixed<2>(at, end, values.ERBwidth);
    at = append(at, " Hz, ERB-Number is ");
    at = appendFixed<2>(at, end, values.ErbNo);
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
