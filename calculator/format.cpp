// The result line, formatted without printf: the values are the same bytes at a fraction of the
// cost, which is most of the program's time in batch use.
#include "format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace calculator {
namespace {

char* append(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The value as printf's "%.1f" or "%.2f" writes it. printf rounds the exact value times 10 or 100
// to an integer, ties to even. For a float that product is exact in a double (24 bits times at
// most 7). Below 2^52, adding 2^52 leaves the sum no bits for a fraction, so the addition rounds
// the product to an integer the same way, and subtracting 2^52 again is exact. Larger magnitudes
// take the general conversion.
template <int decimals> char* appendFixed(char* at, char* end, float value)
{
    static_assert(decimals == 1 || decimals == 2);
    constexpr std::uint64_t unit = decimals == 1 ? 10U : 100U;
    const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(unit);
    constexpr double twoTo52 = 0x1p52;
    if (!(scaled < twoTo52)) {
        return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed,
                             decimals)
            .ptr;
    }
    const auto units = static_cast<std::uint64_t>((scaled + twoTo52) - twoTo52);
    if (std::signbit(value)) { // printf writes -0.00 for negatives that round to zero
        *at++ = '-';
    }
    at = std::to_chars(at, end, units / unit).ptr;
    *at++ = '.';
    const std::uint64_t fraction = units % unit;
    if constexpr (decimals == 2) {
        *at++ = static_cast<char>('0' + fraction / 10U);
    }
    *at++ = static_cast<char>('0' + fraction % 10U);
    return at;
}

} // namespace

std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel)
{
    char* end = line + resultLineMax;
    char* at = append(line, "Frequency ");
    at = appendFixed<1>(at, end, values.freqHz);
    at = append(at, " Hz:  p = ");
    at = appendFixed<2>(at, end, values.p);
    at = append(at, "  ");
    at = append(at, widthLabel);
    at = append(at, " = ");
    at = appendFixed<2>(at, end, values.ERBwidth);
    at = append(at, " Hz, ERB-Number is ");
    at = appendFixed<2>(at, end, values.ErbNo);
    *at++ = '\n';
    return static_cast<std::size_t>(at - line);
}

} // namespace calculator
