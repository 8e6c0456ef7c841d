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

std::string_view bandHeaderOf(const Format& format)
{
    return format.csv
               ? "band,low_hz,centre_hz,high_hz,first_bin,last_bin,p,erb_width_hz,erb_number\n"
               : "band\tlow_hz\tcentre_hz\thigh_hz\tfirst_bin\tlast_bin\tp\terb_width_hz\terb_"
                 "number\n";
}

std::size_t formatBand(char* row, std::size_t i, const erb::Band& band, const Format& format)
{
    char* const end = row + bandRowMax;
    const char separator = format.csv ? ',' : '\t';
    char* at = std::to_chars(row, end, i).ptr;
    for (const float hz : {band.lowHz, band.centre.freqHz, band.highHz}) {
        *at++ = separator;
        at = putValue(at, end, hz, format.digits);
    }
    for (const std::size_t bin : {band.firstBin, band.lastBin}) {
        *at++ = separator;
        at = std::to_chars(at, end, bin).ptr;
    }
    for (const float v : {band.centre.p, band.centre.ERBwidth, band.centre.ErbNo}) {
        *at++ = separator;
        at = putValue(at, end, v, format.digits);
    }
    *at++ = '\n';
    return static_cast<std::size_t>(at - row);
}

std::string_view emptyRowOf(const Format& format) { return format.csv ? ",,,\n" : "\t\t\t\n"; }

std::size_t formatRow(char* row, const erb::ErbValues& values, const Format& format,
                      numbers::Decimal frequency)
{
    char* const end = row + rowMax;
    const char separator = format.csv ? ',' : '\t';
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
    return static_cast<std::size_t>(at - row);
}

} // namespace erbtable
