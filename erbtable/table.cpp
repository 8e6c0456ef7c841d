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
