// erbtable's argument grammar.
#include "arguments.h"

#include <charconv>
#include <cmath>

#include "reader.h"
#include "table.h"

namespace erbtable {
namespace {

// Splits text at its commas into at most 3 fields; how many there are, or 0 when more.
int fieldsOf(std::string_view text, std::string_view fields[3])
{
    int n = 0;
    for (;;) {
        if (n == 3) {
            return 0;
        }
        const std::size_t comma = text.find(',');
        fields[n++] = text.substr(0, comma);
        if (comma == std::string_view::npos) {
            return n;
        }
        text.remove_prefix(comma + 1);
    }
}

bool positive(float x) { return std::isfinite(x) && x > 0.0F; }

// A count is decimal digits only: no sign, no white space.
bool countIn(std::string_view text, std::size_t& count)
{
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, count);
    return ec == std::errc() && ptr == last && !text.empty();
}

} // namespace

bool numberIn(std::string_view text, float& value)
{
    if (text.find_first_of(console::whiteSpace) != std::string_view::npos) {
        return false; // one word, as typed: " 5" and "5 " are not numbers
    }
    console::Input in = console::makeInput(text); // without white space: one word or none
    const console::ReadResult read = console::readWord(in);
    if (read.status != console::ReadStatus::number) {
        return false;
    }
    value = read.value == 0.0F ? 0.0F : read.value;
    return true;
}

bool spacingIn(std::string_view text, bool byCount, Spacing& spacing)
{
    std::string_view fields[3];
    spacing.byCount = byCount;
    return fieldsOf(text, fields) == 3 && numberIn(fields[0], spacing.low)
           && numberIn(fields[1], spacing.high)
           && (byCount ? countIn(fields[2], spacing.count) : numberIn(fields[2], spacing.step));
}

bool constantsIn(std::string_view text, erb::ErbConstants& constants)
{
    std::string_view fields[3];
    const int n = fieldsOf(text, fields);
    float c[3] = {};
    for (int i = 0; i < n; ++i) {
        if (!numberIn(fields[i], c[i])) {
            return false;
        }
    }
    if (n != 2 && n != 3) {
        return false;
    }
    erb::ErbConstants k = erb::makeErbConstants(c[0], c[1]);
    if (n == 3) {
        k.c3 = c[2];
    }
    if (!positive(k.c1) || !positive(k.c2) || !positive(k.c3)) {
        return false;
    }
    constants = k;
    return true;
}

bool digitsIn(std::string_view text, int& digits)
{
    if (text.size() != 1 || text[0] < '0' || text[0] > '0' + maxDigits) {
        return false;
    }
    digits = text[0] - '0';
    return true;
}

} // namespace erbtable
