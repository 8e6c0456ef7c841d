// Numbers with a fixed count of decimals, as printf's "%.Nf" writes a float, without printf: the
// same bytes at a fraction of the cost. proofs/numbers.cpp checks that on every float
// (prove-numbers --fixed D, and --line for bandcalc's result line).
#ifndef BANDCALC_FIXED_H
#define BANDCALC_FIXED_H

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "digits.h"

namespace numbers {

// The most decimals putFixed writes exactly by its fast path.
constexpr int maxFixedDecimals = 9;

// Writes value as printf's "%.<decimals>f" writes it, by the general conversion of the standard
// library (std::to_chars, or snprintf where it has none for floating point).
char* putFixedWide(char* at, const char* end, double value, int decimals);

// Writes the number whose width decimal digits (8 or 4, leading zeros included) digits holds, as
// eightDigits and fourDigitsEach give them, with its last decimals of them after a point (decimals
// below width), at at, which has room for 16 bytes, and returns the end. Where the number starts
// and how long it is come from the count of leading zeros, without a branch, which would guess
// wrong as often as the count of digits changes.
[[gnu::always_inline]] inline char* putDigitsOf(char* at, std::uint64_t digits, int width,
                                                int decimals)
{
    // the zeros before the first digit, the one before the point kept
    const int zeros = std::min(lowZeroBytes(digits), width - 1 - decimals);
    const std::uint64_t text = digits | zeroDigits;
    putEight(at, text >> (8U * static_cast<unsigned>(zeros)));
    at += width - decimals - zeros;
    if (decimals > 0) {
        // the point and the last digits
        const auto last = static_cast<unsigned>(width - decimals);
        putEight(at, std::uint64_t{'.'} | (text >> (8U * last)) << 8U);
        at += 1 + decimals;
    }
    return at;
}

// Writes units / 10^decimals (units below 10^8, decimals below 8) with its decimals at at, which
// has room for 16 bytes, and returns the end.
[[gnu::always_inline]] inline char* putEightDigits(char* at, std::uint64_t units, int decimals)
{
    return putDigitsOf(at, eightDigits(static_cast<std::uint32_t>(units)), 8, decimals);
}

// The magnitude of a float in units of its last decimal as printf rounds it: scaled, the float's
// magnitude times 10^decimals (decimals at most maxFixedDecimals), rounded to an integer, ties to
// even. For a float that product is exact in a double: 24 bits times 5^decimals, at most 21 bits
// more, and a power of two. Below 2^52, where scaled must be, adding 2^52 leaves the sum no bits
// for a fraction, so the addition rounds the product to an integer the same way, and subtracting
// 2^52 again is exact.
constexpr double unitsLimit = 0x1p52;
inline std::uint64_t unitsOf(double scaled)
{
    // through the signed conversion, one instruction where the unsigned one is not
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>((scaled + unitsLimit) - unitsLimit));
}

// Writes value as printf's "%.<decimals>f" writes it, at at (with room up to end, and for at least
// 20 bytes) and returns the end, from its units (unitsOf). Larger magnitudes, infinities and NaN
// take the general conversion.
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
    if (!(scaled < unitsLimit)) {
        return putFixedWide(at, end, static_cast<double>(value), decimals);
    }
    const std::uint64_t units = unitsOf(scaled);
    if (std::signbit(value)) { // printf writes -0.00 for negatives that round to zero
        *at++ = '-';
    }
    if constexpr (decimals < 8) {
        if (units < 100000000U) {
            return putEightDigits(at, units, decimals);
        }
    }
    at = putInteger(at, end, units / unit);
    if constexpr (decimals > 0) {
        *at++ = '.';
        std::uint64_t fraction = units % unit;
        for (int i = decimals - 1; i > 0; --i) {
            at[i] = static_cast<char>('0' + fraction % 10U);
            fraction /= 10U;
        }
        at[0] = static_cast<char>('0' + fraction); // the first decimal: below 10 by now
        at += decimals;
    }
    return at;
}

// The same with the count of decimals chosen at run time, from 0 to maxFixedDecimals.
char* putFixed(char* at, char* end, float value, int decimals);

} // namespace numbers

#endif
