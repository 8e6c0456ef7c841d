// erbtable's argument grammar.
#include "arguments.h"

#include <charconv>

#include "reader.h"
#include "table.h"

namespace erbtable {
namespace {

// Splits "LOW,HIGH,LAST" into its three fields.
bool threeFields(std::string_view text, std::string_view fields[3])
{
    for (int i = 0; i < 2; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return false;
        }
        fields[i] = text.substr(0, comma);
        text.remove_prefix(comma + 1);
    }
    fields[2] = text;
    return text.find(',') == std::string_view::npos;
}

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
    console::Input in = console::makeInput(text);
    const console::ReadResult first = console::readWord(in);
    if (first.status != console::ReadStatus::number
        || console::readWord(in).status != console::ReadStatus::end) {
        return false;
    }
    value = first.value == 0.0F ? 0.0F : first.value;
    return true;
}

bool spacingIn(std::string_view text, bool byCount, Spacing& spacing)
{
    std::string_view fields[3];
    spacing.byCount = byCount;
    return threeFields(text, fields) && numberIn(fields[0], spacing.low)
           && numberIn(fields[1], spacing.high)
           && (byCount ? countIn(fields[2], spacing.count) : numberIn(fields[2], spacing.step));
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
