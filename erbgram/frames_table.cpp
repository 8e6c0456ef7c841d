// The rows of a cochleagram's table.
#include "frames_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shortest.h"

namespace erbgram {

// Builds the table's text: a header line, then one line for each frame. headerLine and appendRow
// choose the separator by the same rule and put the time before the channels, so the columns
// match. appendRow adds to the caller's string without clearing it. Negative format.digits asks
// for the shortest text, which timeText makes for the time; otherwise numbers get that many
// decimals.
std::string headerLine(std::span<const float> centresHz, const erbtable::Format& format)
{
    const char separator = format.csv ? ',' : '\t';
    std::string line = "time_s";
    for (const float c : centresHz) {
        line += separator;
        line += numbers::shortestText(c);
    }
    line += '\n';
    return line;
}

std::string timeText(double seconds)
{
    if (seconds == 0.0) {
        return std::signbit(seconds) ? "-0" : "0";
    }
    // the fewest significant digits that read back to seconds, correctly rounded by printf
    char text[40];
    // 17 significant digits tell any two doubles apart, so the loop ends with a text that reads
    // back. 0.98 stops at two digits, as 9.8e-01.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, seconds);
        if (std::strtod(text, nullptr) == seconds) {
            break;
        }
    }
    std::string_view e(text);
    const bool negative = e.front() == '-';
    if (negative) {
        e.remove_prefix(1);
    }
    const std::size_t mark = e.find('e');
    std::string digits;
    for (const char c : e.substr(0, mark)) {
        if (c != '.') {
            digits += c;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int exponent = std::atoi(std::string(e.substr(mark + 1)).c_str());
    const int n = static_cast<int>(digits.size());
    std::string scientific = digits.substr(0, 1);
    if (n > 1) {
        scientific.append(1, '.').append(digits, 1);
    }
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "")
                  + std::to_string(magnitude);
    std::string fixed;
    // The digits 125 become 0.0125 with exponent -2 (one zero put in) and 12.5 with exponent 1
    // (the point after two digits).
    if (exponent < 0) {
        fixed.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (n - 1 <= exponent) { // a whole number: its exact digits, as printf writes it
        // Room enough for the largest double, which has 309 digits before the point.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(seconds));
        fixed = whole;
    } else {
        const std::size_t point = static_cast<std::size_t>(exponent) + 1;
        fixed.append(digits, 0, point).append(1, '.').append(digits, point);
    }
    // 100000 gives 1e+05, which is shorter; 0.001 and 1e-03 tie, and the strict comparison keeps
    // the fixed form.
    const std::string& shorter = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? std::string(1, '-').append(shorter) : shorter;
}

void appendRow(std::string& line, double timeS, std::span<const double> values,
               const erbtable::Format& format)
{
    const char separator = format.csv ? ',' : '\t';
    char field[numbers::shortestRoom + erbtable::maxDigits + 48];
    char* const end = field + sizeof field;
    if (format.digits < 0) {
        line += timeText(timeS);
    } else { // printf's fixed decimals are correctly rounded, as the values' are
        std::snprintf(field, sizeof field, "%.*f", format.digits, timeS);
        line += field;
    }
    for (const double v : values) {
        line += separator;
        line.append(field, erbtable::putValue(field, end, static_cast<float>(v), format.digits));
    }
    line += '\n';
}

} // namespace erbgram
