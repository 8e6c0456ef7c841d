// erbtable's table: the header and one row of the four values as text, tab-separated or CSV (both
// with lines ended by LF), each number in its shortest exact form or with a fixed count of
// decimals.
#ifndef ERBTABLE_TABLE_H
#define ERBTABLE_TABLE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "bandcalc/bands.h"
#include "bandcalc/erb.h"
#include "fixed.h"
#include "shortest.h"

namespace erbtable {

// How the rows are written.
struct Format {
    bool csv = false;
    int digits = -1; // decimals of every number; -1: the shortest text that reads back the float,
                     // in fixed notation from 1e-4 to below 1e16 and in scientific notation else
};

// The most decimals a number is written with.
constexpr int maxDigits = numbers::maxFixedDecimals;

// The room for the longest row formatRow makes: four numbers of at most 50 characters (-3.4e38
// with nine decimals; a shortest one has at most 17, -1000000700000000 among them), their
// separators and the line end, with a few bytes to spare for the words the formatters write whole.
constexpr std::size_t rowMax = 4 * 53 + 2;

// The header line: frequency_hz, p, erb_width_hz and erb_number.
std::string_view headerOf(const Format& format);

// The row of a word refused with -k: its four fields empty.
std::string_view emptyRowOf(const Format& format);

// Writes value at at (room for numbers::shortestRoom bytes, or for a fixed number of digits
// decimals), in the shortest text that reads back to it when digits is below 0: the end of it.
char* putValue(char* at, char* end, float value, int digits);

// The header of erbtable -b's rows: band, low_hz, centre_hz, high_hz, first_bin, last_bin, p,
// erb_width_hz and erb_number.
std::string_view bandHeaderOf(const Format& format);

// Appends the row of band number i, and its line end, to text.
void appendBand(std::string& text, std::size_t i, const erb::Band& band, const Format& format);

// Writes the row for values into row, which has room for rowMax bytes, and returns its length:
// freqHz, p, ERBwidth and ErbNo, separated by a tab (a comma in CSV), and the line end. frequency,
// when its digits are not 0, are the shortest digits of freqHz, known from the number typed.
std::size_t formatRow(char* row, const erb::ErbValues& values, const Format& format,
                      numbers::Decimal frequency = {});

// The row of values in double precision (-D), and its line end, appended to line: the same
// columns, each number the shortest text that reads back to the double, or with format.digits
// decimals as printf writes the double.
void appendRow64(std::string& line, const erb::ErbValues64& values, const Format& format);

} // namespace erbtable

#endif
