// erbtable's table.
#include "table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fixed.h"
#include "shortest.h"

namespace erbtable {
namespace {

// Three shortest numbers and their separators leave the fourth the room it needs.
static_assert(3 * (numbers::shortestMax + 1) + numbers::shortestRoom <= rowMax);

} // namespace

// Turns values into lines of text, with commas or tabs between the fields as format.csv tells. A
// negative digits asks for the shortest form, and any other is the number of decimals. formatRow
// and appendBand send their floats through putValue, which returns the end of what it wrote so
// that the next field can follow; appendRow64 makes the same choice for doubles. formatRow fills a
// buffer of the caller's, while the two append functions add to a string and keep what it holds.
char* putValue(char* at, char* end, float value, int digits)
{
    if (digits < 0) {
        return numbers::putShortest(at, end, value);
    }
    return numbers::putFixed(at, end, value, digits);
}

std::string_view headerOf(const Format& format)
{
    return format.csv ? "frequency_hz,p,erb_width_hz,erb_number\n"
                      : "frequency_hz\tp\terb_width_hz\terb_number\n";
}

// The nine names stand in the order in which appendBand writes its fields, so the two must change
// together.
std::string_view bandHeaderOf(const Format& format)
{
    return format.csv
               ? "band,low_hz,centre_hz,high_hz,first_bin,last_bin,p,erb_width_hz,erb_number\n"
               : "band\tlow_hz\tcentre_hz\thigh_hz\tfirst_bin\tlast_bin\tp\terb_width_hz\terb_"
                 "number\n";
}

void appendBand(std::string& text, std::size_t i, const erb::Band& band, const Format& format)
{
    const char separator = format.csv ? ',' : '\t';
    // One buffer serves each field in turn; 48 covers the 39 digits before the point of the
    // largest float, its sign and the point.
    char field[numbers::shortestRoom + numbers::maxFixedDecimals + 48];
    char* const end = field + sizeof field;
    // addCount writes no separator, so that the band's number can open the line; addValue puts one
    // before its number.
    const auto addCount = [&](std::size_t n) {
        text.append(field, std::to_chars(field, end, n).ptr);
    };
    const auto addValue = [&](float v) {
        text += separator;
        text.append(field, putValue(field, end, v, format.digits));
    };
    addCount(i);
    addValue(band.lowHz);
    addValue(band.centre.freqHz);
    addValue(band.highHz);
    for (const std::size_t bin : {band.firstBin, band.lastBin}) {
        text += separator;
        addCount(bin);
    }
    addValue(band.centre.p);
    addValue(band.centre.ERBwidth);
    addValue(band.centre.ErbNo);
    text += '\n';
}

// Three separators make four empty fields, as many as the header of headerOf has.
std::string_view emptyRowOf(const Format& format) { return format.csv ? ",,,\n" : "\t\t\t\n"; }

std::size_t formatRow(char* row, const erb::ErbValues& values, const Format& format,
                      numbers::Decimal frequency)
{
    // row must have room for rowMax characters, as the end is reckoned from that and not passed
    // in.
    char* const end = row + rowMax;
    const char separator = format.csv ? ',' : '\t';
    // Digits other than 0 in frequency are used in place of working out the shortest ones again,
    // but not when a fixed number of decimals is asked for.
    char* at = frequency.digits != 0 && format.digits < 0
                   ? numbers::putShortest(row, values.freqHz, frequency)
                   : putValue(row, end, values.freqHz, format.digits);
    *at++ = separator;
    at = putValue(at, end, values.p, format.digits);
    *at++ = separator;
    at = putValue(at, end, values.ERBwidth, format.digits);
    *at++ = separator;
    at = putValue(at, end, values.ErbNo, format.digits);
    *at++ = '\n';
    // The length counts the newline; no null character is written after it.
    return static_cast<std::size_t>(at - row);
}

void appendRow64(std::string& line, const erb::ErbValues64& values, const Format& format)
{
    // the widest number: the largest double with nine decimals, 309 digits and 10 more
    char field[numbers::shortest64Room + 330];
    char* const end = field + sizeof field;
    const char separator = format.csv ? ',' : '\t';
    bool first = true;
    for (const double v : {values.freqHz, values.p, values.ERBwidth, values.ErbNo}) {
        if (!first) {
            line += separator;
        }
        first = false;
        line.append(field, format.digits < 0 ? numbers::putShortest64(field, end, v)
                                             : numbers::putFixedWide(field, end, v, format.digits));
    }
    line += '\n';
}

} // namespace erbtable
