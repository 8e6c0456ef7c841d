// The result line, formatted without printf: the values are the same bytes at a fraction of the
// cost, which is most of the program's time in batch use.
#include "format.h"

#include <cstring>

#include "fixed.h"

namespace calculator {
namespace {

char* append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace

std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel)
{
    char* end = line + resultLineMax;
    char* at = append(line, "Frequency ");
    at = console::putFixed<1>(at, end, values.freqHz);
    at = append(at, " Hz:  p = ");
    at = console::putFixed<2>(at, end, values.p);
    at = append(at, "  ");
    at = append(at, widthLabel);
    at = append(at, " = ");
    at = console::putFixed<2>(at, end, values.ERBwidth);
    at = append(at, " Hz, ERB-Number is ");
    at = console::putFixed<2>(at, end, values.ErbNo);
    *at++ = '\n';
    return static_cast<std::size_t>(at - line);
}

bool putResult(console::Output& out, const erb::ErbValues& values, std::string_view widthLabel)
{
    // resultLineMax is at most lineRoom: there is no room only once a write has failed
    char* const room = console::roomFor(out, resultLineMax);
    return room != nullptr && console::addLine(out, formatResult(room, values, widthLabel));
}

} // namespace calculator
