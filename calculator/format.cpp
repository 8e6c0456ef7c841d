// The result line, formatted without printf: the values are the same bytes at a fraction of the
// cost, which is most of the program's time in batch use.
#include "format.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fixed.h"

namespace calculator {
namespace {

char* append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// append for text of 8 to 16 bytes, by two copies of 8 that overlap where it is shorter than 16:
// no call and no loop.
char* appendShort(char* at, std::string_view text)
{
    if (text.size() < 8 || text.size() > 16) {
        return append(at, text);
    }
    std::memcpy(at, text.data(), 8);
    std::memcpy(at + text.size() - 8, text.data() + text.size() - 8, 8);
    return at + text.size();
}

// The most a value times 10^decimals may be for the line's fast path: it rounds to below 10^8
// units; and for the digits of two at once, to below 10^4.
constexpr double fastLimit = 99999999.5;
constexpr double fourLimit = 9999.5;

// Writes a minus sign when negative is set, then the number of width digits in digits with
// decimals of them after the point.
template <int width, int decimals>
[[gnu::always_inline]] inline char* putSigned(char* at, bool negative, std::uint64_t digits)
{
    *at = '-';
    at += negative ? 1 : 0;
    return numbers::putDigitsOf(at, digits, width, decimals);
}

// The digits of the four values of a line, p's and the ERB number's pWidth of them.
struct LineDigits {
    std::uint64_t f = 0;
    std::uint64_t p = 0;
    std::uint64_t w = 0;
    std::uint64_t n = 0;
};

template <int pWidth>
std::size_t putDigitsLine(char* line, const erb::ErbValues& values, std::string_view widthLabel,
                          const LineDigits& d)
{
    char* at = append(line, "Frequency ");
    at = putSigned<8, 1>(at, std::signbit(values.freqHz), d.f);
    at = append(at, " Hz:  p = ");
    at = putSigned<pWidth, 2>(at, std::signbit(values.p), d.p);
    at = append(at, "  ");
    at = appendShort(at, widthLabel);
    at = append(at, " = ");
    at = putSigned<8, 2>(at, std::signbit(values.ERBwidth), d.w);
    at = append(at, " Hz, ERB-Number is ");
    at = putSigned<pWidth, 2>(at, std::signbit(values.ErbNo), d.n);
    *at++ = '\n';
    return static_cast<std::size_t>(at - line);
}

} // namespace

std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel)
{
    // The common line, whose four values are each below 10^6 (10^7 for the frequency): all in
    // one pass, with no call and no branch on a value's length.
    const double f = std::fabs(static_cast<double>(values.freqHz)) * 10.0;
    const double p = std::fabs(static_cast<double>(values.p)) * 100.0;
    const double w = std::fabs(static_cast<double>(values.ERBwidth)) * 100.0;
    const double n = std::fabs(static_cast<double>(values.ErbNo)) * 100.0;
    if (f < fastLimit && p < fastLimit && w < fastLimit && n < fastLimit) {
        LineDigits d;
        d.f = numbers::eightDigits(static_cast<std::uint32_t>(numbers::unitsOf(f)));
        d.w = numbers::eightDigits(static_cast<std::uint32_t>(numbers::unitsOf(w)));
        // p and the ERB number are below 100 on the whole audible range: their digits then
        // come out together
        if (p < fourLimit && n < fourLimit) {
            const std::uint64_t both =
                numbers::fourDigitsEach(static_cast<std::uint32_t>(numbers::unitsOf(p)),
                                        static_cast<std::uint32_t>(numbers::unitsOf(n)));
            d.p = both & 0xffffffffU;
            d.n = both >> 32U;
            return putDigitsLine<4>(line, values, widthLabel, d);
        }
        d.p = numbers::eightDigits(static_cast<std::uint32_t>(numbers::unitsOf(p)));
        d.n = numbers::eightDigits(static_cast<std::uint32_t>(numbers::unitsOf(n)));
        return putDigitsLine<8>(line, values, widthLabel, d);
    }

    char* end = line + resultLineMax;
    char* at = append(line, "Frequency ");
    at = numbers::putFixed<1>(at, end, values.freqHz);
    at = append(at, " Hz:  p = ");
    at = numbers::putFixed<2>(at, end, values.p);
    at = append(at, "  ");
    at = append(at, widthLabel);
    at = append(at, " = ");
    at = numbers::putFixed<2>(at, end, values.ERBwidth);
    at = append(at, " Hz, ERB-Number is ");
    at = numbers::putFixed<2>(at, end, values.ErbNo);
    *at++ = '\n';
    return static_cast<std::size_t>(at - line);
}

} // namespace calculator
