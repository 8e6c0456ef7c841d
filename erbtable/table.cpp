// erbtable's table.
#include "table.h"

#include <charconv>

namespace erbtable {
namespace {

char* putNumber(char* at, char* end, float value, int digits)
{
    if (digits < 0) {
        return std::to_chars(at, end, value).ptr;
    }
    return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed, digits).ptr;
}

} // namespace

std::string_view headerOf(const Format& format)
{
    return format.csv ? "frequency_hz,p,erb_width_hz,erb_number\r\n"
                      : "frequency_hz\tp\terb_width_hz\terb_number\n";
}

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
    if (format.csv) { // CSV lines end as RFC 4180 has them
        *at++ = '\r';
    }
    *at++ = '\n';
    return static_cast<std::size_t>(at - row);
}

} // namespace erbtable
