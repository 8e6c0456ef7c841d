// The shortest decimal digits that read back to a float.
#ifndef ERBTABLE_SHORTEST_H
#define ERBTABLE_SHORTEST_H

#include <cstdint>

namespace erbtable {

// A positive decimal: digits times 10^exponent, digits below 10^9.
struct Decimal {
    std::uint32_t digits = 0;
    int exponent = 0;
};

// The fewest decimal digits that read back to |value| (which is finite and not 0), the nearest
// such when several are as short: the digits of std::to_chars's shortest form, perhaps followed by
// zeros (1000 may come as 1000 x 10^0, or 1 x 10^3), which the caller drops as it writes them.
Decimal shortestDigits(float value);

// Whether the value read from digits / 10^decimals, correctly rounded (as the reader gives the
// digits of a plain number), has those digits for its shortest ones, perhaps followed by zeros:
// when there are at most six of them and at most ten decimals, so that the value is a normal
// float. Any two decimals of six digits read as two floats, so no shorter one, and none as short,
// reads as the same value (bench-shortest --typed checks every such pair).
constexpr bool shortestAsTyped(std::uint32_t digits, int decimals)
{
    return digits != 0 && digits < 1000000U && decimals >= 0 && decimals <= 10;
}

} // namespace erbtable

#endif
