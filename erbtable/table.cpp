// erbtable's table.
#include "table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// The decimal digits of two-digit numbers, "00" to "99".
constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "34353637383940414243444546474849505152535455565758596061626364656667"
                              "6869707172737475767778798081828384858687888990919293949596979899";

// The count of decimal digits of x, below 10^9.
int digitCount(std::uint32_t x)
{
    return 1 + (x >= 10U ? 1 : 0) + (x >= 100U ? 1 : 0) + (x >= 1000U ? 1 : 0)
           + (x >= 10000U ? 1 : 0) + (x >= 100000U ? 1 : 0) + (x >= 1000000U ? 1 : 0)
           + (x >= 10000000U ? 1 : 0) + (x >= 100000000U ? 1 : 0);
}

// Writes the last n decimal digits of x at at, two at a time from the last.
void putDigits(char* at, std::uint32_t x, int n)
{
    char* p = at + n;
    for (; n >= 2; n -= 2) {
        p -= 2;
        std::memcpy(p, digitPairs + std::size_t{2} * (x % 100), 2);
        x /= 100;
    }
    if (n == 1) {
        *--p = static_cast<char>('0' + x % 10);
    }
}

} // namespace

char* putShortest(char* at, char* end, float value)
{
    if (!std::isfinite(value)) {
        return std::to_chars(at, end, value).ptr; // inf, -inf, nan
    }
    if (std::signbit(value)) {
        *at++ = '-';
    }
    if (value == 0.0F) {
        *at++ = '0';
        return at;
    }
    const Decimal d = shortestDigits(value);
    const int n = digitCount(d.digits);
    const int exponent = d.exponent + n - 1; // of the first digit
    if (exponent < lowestFixedExponent || exponent >= firstScientificExponent) {
        // d.ddde+XX: the digits written from the second place, the first moved before the point.
        putDigits(at + 1, d.digits, n);
        at[0] = at[1];
        if (n > 1) {
            at[1] = '.';
            at += n + 1;
        } else {
            at += 1;
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int tens = exponent < 0 ? -exponent : exponent; // two digits for any float
        std::memcpy(at, digitPairs + std::ptrdiff_t{2} * tens, 2);
        return at + 2;
    }
    if (exponent < 0) { // 0.000ddd
        const int zeros = -exponent - 1;
        std::memcpy(at, "0.0000", 2 + static_cast<std::size_t>(zeros));
        at += 2 + zeros;
        putDigits(at, d.digits, n);
        return at + n;
    }
    const int integer = exponent + 1;
    if (n <= integer) { // ddd000
        putDigits(at, d.digits, n);
        std::memset(at + n, '0', static_cast<std::size_t>(integer - n));
        return at + integer;
    }
    // ddd.ddd: the fraction's digits (at most 8) moved one place on, a fixed-size move.
    putDigits(at, d.digits, n);
    std::memmove(at + integer + 1, at + integer, 8);
    at[integer] = '.';
    return at + n + 1;
}

std::string_view headerOf(const Format& format)
{
    return format.csv ? "frequency_hz,p,erb_width_hz,erb_number\n"
                      : "frequency_hz\tp\terb_width_hz\terb_number\n";
}

std::string_view emptyRowOf(const Format& format) { return format.csv ? ",,,\n" : "\t\t\t\n"; }

std::size_t formatRow(char* row, const erb::ErbValues& values, const Format& format)
{
    char* const end = row + rowMax;
    const char separator = format.csv ? ',' : '\t';
    char* at = putNumber(row, end, values.freqHz, format.digits);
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
