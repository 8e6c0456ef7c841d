// Decimal digits of integers, eight at a time: the halves, quarters and single digits of a number
// below 10^8 are split in the lanes of one 64-bit word, each split a division by multiplication
// that is exact for the lane's range (below 10^4, below 100) and carries into no other lane.
#ifndef BANDCALC_DIGITS_H
#define BANDCALC_DIGITS_H

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace numbers {

// The four decimal digits of each of a, b < 10^4, leading zeros included, as the values 0 to 9 of
// the bytes of a word, the first digit in the lowest byte: a's in the low four bytes, b's in the
// high four.
constexpr std::uint64_t fourDigitsEach(std::uint32_t a, std::uint32_t b)
{
    std::uint64_t v = a | std::uint64_t{b} << 32U;
    std::uint64_t q = (v * 10486U >> 20U) & 0x0000007f0000007fU;
    v = q | (v - q * 100U) << 16U;
    q = (v * 103U >> 10U) & 0x000f000f000f000fU;
    return q | (v - q * 10U) << 8U;
}

// The eight decimal digits of x < 10^8 in the same way: the first four are those of x / 10^4.
constexpr std::uint64_t eightDigits(std::uint32_t x)
{
    return fourDigitsEach(x / 10000U, x % 10000U);
}

constexpr std::uint64_t zeroDigits = 0x3030303030303030U; // "00000000"

// The zero bytes at the low end of x, 7 at most: where x holds digits, the zeros before the first
// (a word of eight zeros gives 7). The top bit set makes x non-zero, so the count needs no check
// for 0, which the processor's instruction (bsf) leaves undefined.
constexpr int lowZeroBytes(std::uint64_t x)
{
    return std::countr_zero(x | std::uint64_t{1} << 63U) / 8;
}

// The zero bytes at the high end of x, 7 at most: the zeros after the last digit.
constexpr int highZeroBytes(std::uint64_t x) { return std::countl_zero(x | 1U) / 8; }

// Writes the eight bytes of text at at, the lowest first.
inline void putEight(char* at, std::uint64_t text)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &text, 8);
    } else {
        for (int i = 0; i < 8; ++i, text >>= 8U) {
            at[i] = static_cast<char>(text & 0xffU);
        }
    }
}

// The decimal digits of two-digit numbers, "00" to "99".
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// Writes the two digits of x < 100 at at.
inline void putPair(char* at, std::uint64_t x) { std::memcpy(at, digitPairs + 2 * x, 2); }

// Writes x in decimal at at, which has room for 8 bytes or, from 10^8 on, up to end, and returns
// the end of the digits (the bytes after them up to at + 8 are of no meaning). Up to four digits
// go by pairs, up to eight all at once.
[[gnu::always_inline]] inline char* putInteger(char* at, char* end, std::uint64_t x)
{
    if (x < 100U) {
        if (x < 10U) {
            *at = static_cast<char>('0' + x);
            return at + 1;
        }
        putPair(at, x);
        return at + 2;
    }
    if (x < 1000U) {
        *at = static_cast<char>('0' + x / 100U);
        putPair(at + 1, x % 100U);
        return at + 3;
    }
    if (x < 10000U) {
        putPair(at, x / 100U);
        putPair(at + 2, x % 100U);
        return at + 4;
    }
    if (x >= 100000000U) {
        return std::to_chars(at, end, x).ptr;
    }
    const std::uint64_t digits = eightDigits(static_cast<std::uint32_t>(x));
    const int zeros = lowZeroBytes(digits); // the leading ones, 3 at most here
    putEight(at, (digits | zeroDigits) >> (8U * static_cast<unsigned>(zeros)));
    return at + 8 - zeros;
}

} // namespace numbers

#endif
