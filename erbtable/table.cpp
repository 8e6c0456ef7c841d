// erbtable's table.
#include "table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "digits.h"
#include "fixed.h"
#include "shortest.h"

namespace erbtable {
namespace {

// Three shortest numbers and their separators leave the fourth the room it needs.
static_assert(3 * (shortestMax + 1) + shortestRoom <= rowMax);

// The powers of ten between which a shortest number is written in fixed notation.
constexpr int lowestFixedExponent = -4;
constexpr int firstScientificExponent = 16;

char* putNumber(char* at, char* end, float value, int digits)
{
    if (digits < 0) {
        return putShortest(at, end, value);
    }
    return console::putFixed(at, end, value, digits);
}

// Where putDigits put the digits of a number: the first count of them, and the count of the zeros
// it ended in, which came after them.
struct Digits {
    int count = 0;
    int zeros = 0;
};

// Writes the decimal digits of x (0 < x < 10^9) at at, which has room for 9 bytes, without the
// zeros it ends in (written after them, but not counted). No branch: which of the nine places the
// number starts at is as hard to guess as the number is.
Digits putDigits(char* at, std::uint32_t x)
{
    const std::uint32_t first = x / 100000000U; // the ninth digit, 0 below 10^8
    const std::uint64_t digits = console::eightDigits(x % 100000000U);
    const int trailing = std::countl_zero(digits) / 8; // the highest bytes hold the last digits
    const int leading = std::countr_zero(digits) / 8;  // below 8 when first is 0
    at[0] = static_cast<char>('0' + first);
    const int from = first != 0 ? 1 : 0;
    const unsigned shift = first != 0 ? 0U : 8U * static_cast<unsigned>(leading);
    console::putEight(at + from, (digits | console::zeroDigits) >> shift);
    return {(first != 0 ? 9 : 8 - leading) - trailing, trailing};
}

} // namespace

char* putShortest(char* at, [[maybe_unused]] char* end, float value)
{
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                      : value < 0.0F    ? "-inf"
                                                        : "inf";
        return std::copy(word.begin(), word.end(), at);
    }
    if (value == 0.0F) {
        return std::copy_n(std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1, at);
    }
    return putShortest(at, value, shortestDigits(value));
}

char* putShortest(char* at, float value, Decimal d)
{
    if (std::signbit(value)) {
        *at++ = '-';
    }
    if (d.digits < 100000000U) {
        // The commonest, ddd.ddd of at most eight digits, from one word of them: the point goes
        // in by a shift, with no branch on where it goes.
        const std::uint64_t word = console::eightDigits(d.digits);
        const int leading = console::lowZeroBytes(word); // d.digits is not 0
        const int n = 8 - leading - console::highZeroBytes(word);
        const int integer = d.exponent + 8 - leading; // digits before the point
        if (integer > 0 && integer < n) {
            const std::uint64_t text =
                (word >> (8U * static_cast<unsigned>(leading))) | console::zeroDigits;
            const auto cut = 8U * static_cast<unsigned>(integer);
            const std::uint64_t below = (std::uint64_t{1} << cut) - 1U;
            console::putEight(at, (text & below) | std::uint64_t{'.'} << cut);
            console::putEight(at + integer + 1, text >> cut);
            return at + n + 1;
        }
    }
    char digits[16] = {};
    const Digits put = putDigits(digits, d.digits);
    const int n = put.count;
    const int exponent = d.exponent + put.zeros + n - 1; // of the first digit
    if (exponent < lowestFixedExponent || exponent >= firstScientificExponent) {
        // d.ddde+XX
        at[0] = digits[0];
        if (n > 1) {
            at[1] = '.';
            std::memcpy(at + 2, digits + 1, 8);
            at += n + 1;
        } else {
            at += 1;
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int tens = exponent < 0 ? -exponent : exponent; // two digits for any float
        console::putPair(at, static_cast<std::uint64_t>(tens));
        return at + 2;
    }
    if (exponent < 0) { // 0.000ddd
        const int zeros = -exponent - 1;
        std::memcpy(at, "0.0000", 2 + static_cast<std::size_t>(zeros));
        at += 2 + zeros;
        std::memcpy(at, digits, 9);
        return at + n;
    }
    const int integer = exponent + 1;
    std::memcpy(at, digits, 9);
    if (n <= integer) { // ddd000
        std::memset(at + n, '0', static_cast<std::size_t>(integer - n));
        return at + integer;
    }
    // ddd.ddd: the fraction's digits (at most 8) one place on.
    at[integer] = '.';
    std::memcpy(at + integer + 1, digits + integer, 8);
    return at + n + 1;
}

std::string shortestText(float value)
{
    char text[shortestRoom];
    return {text, putShortest(text, text + sizeof text, value)};
}

std::string_view headerOf(const Format& format)
{
    return format.csv ? "frequency_hz,p,erb_width_hz,erb_number\n"
                      : "frequency_hz\tp\terb_width_hz\terb_number\n";
}

std::string_view emptyRowOf(const Format& format) { return format.csv ? ",,,\n" : "\t\t\t\n"; }

std::size_t formatRow(char* row, const erb::ErbValues& values, const Format& format,
                      Decimal frequency)
{
    char* const end = row + rowMax;
    const char separator = format.csv ? ',' : '\t';
    char* at = frequency.digits != 0 && format.digits < 0
                   ? putShortest(row, values.freqHz, frequency)
                   : putNumber(row, end, values.freqHz, format.digits);
    *at++ = separator;
    at = putNumber(at, end, values.p, format.digits);
    *at++ = separator;
    at = putNumber(at, end, values.ERBwidth, format.digits);
    *at++ = separator;
    at = putNumber(at, end, values.ErbNo, format.digits);
    *at++ = '\n';
    return static_cast<std::size_t>(at - row);
}

} // namespace erbtable
