// erbtable's table.
#include "table.h"

#include "fixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace erbtable {
namespace {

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

} // namespace

// std::to_chars's plain form is the shortest text in fixed or in scientific notation, whichever
// is shorter: outside [1e-4, 1e16) always the scientific one, as wanted. Inside, its fixed form
// has the same digits as the scientific one except for integers from 2^24 on, which it writes
// to the last unit (67677216 where the shortest digits give 67677220); those, and the scientific
// forms (1e+05), are written out from the scientific digits. bench/shortest checks the result
// against the rule on every float.
char* putShortest(char* at, char* end, float value)
{
    const float magnitude = std::fabs(value);
    const bool wholeFromTwoTo24 = magnitude >= 0x1p24F && magnitude < 1e16F;
    char* last = wholeFromTwoTo24 ? std::to_chars(at, end, value, std::chars_format::scientific).ptr
                                  : std::to_chars(at, end, value).ptr;
    if (last - at < 5 || last[-4] != 'e') { // fixed, or inf or nan; a float's exponent has 2 digits
        return last;
    }
    const int tens = (last[-2] - '0') * 10 + (last[-1] - '0');
    const int exponent = last[-3] == '-' ? -tens : tens;
    if (exponent < lowestFixedExponent || exponent >= firstScientificExponent) {
        return last;
    }
    // The significant digits d[0] d[1] ... d[n - 1], value = d.ddd x 10^exponent.
    char* p = at;
    if (*p == '-') {
        ++p;
    }
    char digits[16];
    std::size_t n = 0;
    for (const char* q = p; q < last - 4; ++q) {
        if (*q != '.') {
            digits[n++] = *q;
        }
    }
    if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > exponent; --i) {
            *p++ = '0';
        }
        return std::copy(digits, digits + n, p);
    }
    const auto integer = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < integer; ++i) {
        *p++ = i < n ? digits[i] : '0';
    }
    if (n > integer) {
        *p++ = '.';
        p = std::copy(digits + integer, digits + n, p);
    }
    return p;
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
