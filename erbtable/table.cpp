// erbtable's table.
#include "table.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace erbtable {
namespace {

// Below this magnitude and from the next one on, a number is written in scientific notation.
constexpr int lowestFixedExponent = -4;
constexpr int firstScientificExponent = 16;

// Writes the shortest text that reads back to value: the digits of std::to_chars's shortest
// scientific form, in fixed notation when 1e-4 <= |value| < 1e16 (zeros where the digits end
// before the point, no trailing point), and as that scientific form otherwise.
char* putShortest(char* at, float value)
{
    char scientific[32];
    const auto [last, ec] = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific);
    const char* e = static_cast<const char*>(
        std::memchr(scientific, 'e', static_cast<std::size_t>(last - scientific)));
    if (e == nullptr) { // inf or nan
        return std::copy(scientific, last, at);
    }
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, last, exponent);
    if (value != 0.0F && (exponent < lowestFixedExponent || exponent >= firstScientificExponent)) {
        return std::copy(scientific, last, at);
    }
    // The significant digits, without sign and point: d[0] d[1] ... x 10^(exponent - n + 1).
    const char* p = scientific;
    if (*p == '-') {
        *at++ = *p++;
    }
    char digits[16];
    std::size_t n = 0;
    for (; p < e; ++p) {
        if (*p != '.') {
            digits[n++] = *p;
        }
    }
    if (value == 0.0F) {
        exponent = 0;
    }
    if (exponent < 0) {
        *at++ = '0';
        *at++ = '.';
        for (int i = -1; i > exponent; --i) {
            *at++ = '0';
        }
        return std::copy(digits, digits + n, at);
    }
    const auto integer = static_cast<std::size_t>(exponent) + 1;
    for (std::size_t i = 0; i < integer; ++i) {
        *at++ = i < n ? digits[i] : '0';
    }
    if (n > integer) {
        *at++ = '.';
        at = std::copy(digits + integer, digits + n, at);
    }
    return at;
}

char* putNumber(char* at, char* end, float value, int digits)
{
    if (digits < 0) {
        return putShortest(at, value);
    }
    return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed, digits).ptr;
}

} // namespace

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
