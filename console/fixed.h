// Numbers with a fixed count of decimals, as printf's "%.Nf" writes a float, without printf: the
// same bytes at a fraction of the cost.
#ifndef BANDCALC_FIXED_H
#define BANDCALC_FIXED_H

#include <charconv>
#include <cmath>
#include <cstdint>

#include "digits.h"

namespace console {

// The most decimals putFixed writes exactly by its fast path.
constexpr int maxFixedDecimals = 9;

// Writes value as printf's "%.<decimals>f" writes it, by the general conversion of the standard
// library (std::to_chars, or snprintf where it has none for floating point).
char* putFixedWide(char* at, const char* end, double value, int decimals);

// Writes value as printf's "%.<decimals>f" writes it, at at (with room up to end, and for at least
// 9 + decimals bytes) and returns the end. printf rounds the exact value times 10^decimals to an
// integer, ties to even. For a float that product is exact in a double: 24 bits times 5^decimals,
// at most 21 bits more, and a power of two. Below 2^52, adding 2^52 leaves the sum no bits for a
// fraction, so the addition rounds the product to an integer the same way, and subtracting 2^52
// again is exact. Larger magnitudes, infinities and NaN take the general conversion.
template <int decimals> char* putFixed(char* at, char* end, float value)
{
    static_assert(decimals >= 0 && decimals <= maxFixedDecimals);
    constexpr std::uint64_t unit = [] {
        std::uint64_t u = 1;
        for (int i = 0; i < decimals; ++i) {
            u *= 10;
        }
        return u;
    }();
    const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(unit);
    constexpr double twoTo52 = 0x1p52;
    if (!(scaled < twoTo52)) {
        return putFixedWide(at, end, static_cast<double>(value), decimals);
    }
    // below 2^52: through the signed conversion, one instruction where the unsigned one is not
    const auto units =
        static_cast<std::uint64_t>(static_cast<std::int64_t>((scaled + twoTo52) - twoTo52));
    if (std::signbit(value)) { // printf writes -0.00 for negatives that round to zero
        *at++ = '-';
    }
    at = putInteger(at, end, units / unit);
    if constexpr (decimals > 0) {
        *at++ = '.';
        std::uint64_t fraction = units % unit;
        if constexpr (decimals == 2) {
            putPair(at, fraction);
        } else {
            for (int i = decimals - 1; i > 0; --i) {
                at[i] = static_cast<char>('0' + fraction % 10U);
                fraction /= 10U;
            }
            at[0] = static_cast<char>('0' + fraction); // the first decimal: below 10 by now
        }
        at += decimals;
    }
    return at;
}

// The same with the count of decimals chosen at run time, from 0 to maxFixedDecimals.
char* putFixed(char* at, char* end, float value, int decimals);

} // namespace console

#endif
