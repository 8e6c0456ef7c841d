// The shortest decimal digits of a float, by Giulietti's Schubfach method (2020), the digits
// std::to_chars gives in its shortest scientific form. The ends of the float's rounding interval
// and the float itself are scaled by a power of ten held to 64 bits, each rounded to odd so that
// no product lands on an end by error; the interval then holds either one number of one digit
// fewer than the scaled float, or the nearest of that float's own length.
#include "shortest.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "digits.h"

namespace numbers {
namespace {

// powers[e + lowestPower] = floor(10^e / 2^r) + 1, with r chosen so that 2^63 <= it < 2^64, for
// the powers that scale every float: 10^-31 to 10^45.
constexpr int lowestPower = 31;
constexpr std::uint64_t powers[] = {
    0x81ceb32c4b43fcf5u, 0xa2425ff75e14fc32u, 0xcad2f7f5359a3b3fu, 0xfd87b5f28300ca0eu,
    0x9e74d1b791e07e49u, 0xc612062576589ddbu, 0xf79687aed3eec552u, 0x9abe14cd44753b53u,
    0xc16d9a0095928a28u, 0xf1c90080baf72cb2u, 0x971da05074da7befu, 0xbce5086492111aebu,
    0xec1e4a7db69561a6u, 0x9392ee8e921d5d08u, 0xb877aa3236a4b44au, 0xe69594bec44de15cu,
    0x901d7cf73ab0acdau, 0xb424dc35095cd810u, 0xe12e13424bb40e14u, 0x8cbccc096f5088ccu,
    0xafebff0bcb24aaffu, 0xdbe6fecebdedd5bfu, 0x89705f4136b4a598u, 0xabcc77118461cefdu,
    0xd6bf94d5e57a42bdu, 0x8637bd05af6c69b6u, 0xa7c5ac471b478424u, 0xd1b71758e219652cu,
    0x83126e978d4fdf3cu, 0xa3d70a3d70a3d70bu, 0xcccccccccccccccdu, 0x8000000000000001u,
    0xa000000000000001u, 0xc800000000000001u, 0xfa00000000000001u, 0x9c40000000000001u,
    0xc350000000000001u, 0xf424000000000001u, 0x9896800000000001u, 0xbebc200000000001u,
    0xee6b280000000001u, 0x9502f90000000001u, 0xba43b74000000001u, 0xe8d4a51000000001u,
    0x9184e72a00000001u, 0xb5e620f480000001u, 0xe35fa931a0000001u, 0x8e1bc9bf04000001u,
    0xb1a2bc2ec5000001u, 0xde0b6b3a76400001u, 0x8ac7230489e80001u, 0xad78ebc5ac620001u,
    0xd8d726b7177a8001u, 0x878678326eac9001u, 0xa968163f0a57b401u, 0xd3c21bcecceda101u,
    0x84595161401484a1u, 0xa56fa5b99019a5c9u, 0xcecb8f27f4200f3bu, 0x813f3978f8940985u,
    0xa18f07d736b90be6u, 0xc9f2c9cd04674edfu, 0xfc6f7c4045812297u, 0x9dc5ada82b70b59eu,
    0xc5371912364ce306u, 0xf684df56c3e01bc7u, 0x9a130b963a6c115du, 0xc097ce7bc90715b4u,
    0xf0bdc21abb48db21u, 0x96769950b50d88f5u, 0xbc143fa4e250eb32u, 0xeb194f8e1ae525feu,
    0x92efd1b8d0cf37bfu, 0xb7abc627050305aeu, 0xe596b7b0c643c71au, 0x8f7e32ce7bea5c70u,
    0xb35dbf821ae4f38cu,
};

// floor(log10(2^e)), floor(log10(3/4 * 2^e)) and floor(log2(10^e)), for the exponents of floats.
constexpr int log10Pow2(int e) { return (e * 315653) >> 20; }
constexpr int log10ThreeQuartersPow2(int e) { return (e * 315653 - 131237) >> 20; }
constexpr int log2Pow10(int e) { return (e * 1741647) >> 19; }

// The top 32 bits of the 96-bit product g * x, with the lowest bit set when any bit below them
// beyond the lowest one is set: a rounding to odd that keeps an inexact product off an exact end.
std::uint32_t roundToOdd(std::uint64_t g, std::uint32_t x)
{
#ifdef __SIZEOF_INT128__
    __extension__ using Wide = unsigned __int128; // one multiplication where the processor has it
    const Wide product = Wide{g} * Wide{x};
    const auto middle = static_cast<std::uint64_t>(product >> 32U);
#else
    const std::uint64_t low = (g & 0xffffffffU) * x;
    const std::uint64_t middle = (g >> 32U) * x + (low >> 32U);
#endif
    const auto top = static_cast<std::uint32_t>(middle >> 32U);
    return top | (static_cast<std::uint32_t>(middle) > 1U ? 1U : 0U);
}

// The powers of ten between which a shortest number is written in fixed notation.
constexpr int lowestFixedExponent = -4;
constexpr int firstScientificExponent = 16;

// Where putDigits put the digits of a number: the first count of them, and the count of the zeros
// it ended in, which came after them.
struct Digits {
    int count = 0;
    int zeros = 0;
};

// Writes the decimal digits of x (0 < x < 10^9) at at, which has room for 9 bytes, without the
// zeros it ends in (written after them, but not counted). No branch: which of the nine places the
// number starts at is as hard to guess as the number is.
Digits putDigits(char* at, std::uint32_t x)
{
    const std::uint32_t first = x / 100000000U; // the ninth digit, 0 below 10^8
    const std::uint64_t digits = numbers::eightDigits(x % 100000000U);
    const int trailing = std::countl_zero(digits) / 8; // the highest bytes hold the last digits
    const int leading = std::countr_zero(digits) / 8;  // below 8 when first is 0
    at[0] = static_cast<char>('0' + first);
    const int from = first != 0 ? 1 : 0;
    const unsigned shift = first != 0 ? 0U : 8U * static_cast<unsigned>(leading);
    numbers::putEight(at + from, (digits | numbers::zeroDigits) >> shift);
    return {(first != 0 ? 9 : 8 - leading) - trailing, trailing};
}

} // namespace

Decimal shortestDigits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t fraction = bits & 0x7fffffU;
    const auto biased = static_cast<int>((bits >> 23U) & 0xffU);
    // value = c * 2^q
    const std::uint32_t c = biased == 0 ? fraction : fraction | (1U << 23U);
    const int q = (biased == 0 ? 1 : biased) - 150;
    // The interval of reals that round to value, at 4 times the scale: [cbl, cbr] around cb, its
    // ends taken when c is even (ties go to even). At a power of two the lower end is nearer.
    const bool even = (c & 1U) == 0;
    const bool lowerCloser = fraction == 0 && biased > 1;
    const std::uint32_t cb = 4 * c;
    const std::uint32_t cbl = cb - 2 + (lowerCloser ? 1U : 0U);
    const std::uint32_t cbr = cb + 2;
    const int k = lowerCloser ? log10ThreeQuartersPow2(q) : log10Pow2(q);
    const auto h = static_cast<unsigned>(q + log2Pow10(-k) + 1); // 1 to 4
    const std::uint64_t g = powers[lowestPower - k];
    const std::uint32_t vbl = roundToOdd(g, cbl << h);
    const std::uint32_t vb = roundToOdd(g, cb << h);
    const std::uint32_t vbr = roundToOdd(g, cbr << h);
    const std::uint32_t lower = vbl + (even ? 0U : 1U);
    const std::uint32_t upper = vbr - (even ? 0U : 1U);

    // One digit fewer than s when the interval holds one such number, else s or s + 1: the one
    // inside, or the nearer when both are, ties to even. Chosen without a branch, which would
    // guess wrong about one time in three.
    const std::uint32_t s = vb / 4; // value * 10^-k, to the integer below
    const std::uint32_t sp = s / 10;
    const auto spDown = static_cast<std::uint32_t>(lower <= 40 * sp);
    const auto spUp = static_cast<std::uint32_t>(40 * sp + 40 <= upper);
    const auto sDown = static_cast<std::uint32_t>(lower <= 4 * s);
    const auto sUp = static_cast<std::uint32_t>(4 * s + 4 <= upper);
    const std::uint32_t middle = 4 * s + 2;
    const auto nearerUp = static_cast<std::uint32_t>(vb > middle)
                          | (static_cast<std::uint32_t>(vb == middle) & s & 1U);
    const std::uint32_t oneInside = sDown ^ sUp;
    const std::uint32_t sDigits = s + ((oneInside & sUp) | (~oneInside & nearerUp & 1U));
    // all ones when one digit fewer will do, else 0
    const std::uint32_t fewer = 0U - (static_cast<std::uint32_t>(s >= 10) & (spDown ^ spUp));
    Decimal d;
    d.digits = ((sp + spUp) & fewer) | (sDigits & ~fewer);
    d.exponent = k + static_cast<int>(fewer & 1U);
    return d;
}

char* putShortest(char* at, [[maybe_unused]] char* end, float value)
{
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                      : value < 0.0F    ? "-inf"
                                                        : "inf";
        return std::copy(word.begin(), word.end(), at);
    }
    if (value == 0.0F) {
        return std::copy_n(std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1, at);
    }
    return putShortest(at, value, shortestDigits(value));
}

char* putShortest(char* at, float value, Decimal d)
{
    if (std::signbit(value)) {
        *at++ = '-';
    }
    if (d.digits < 100000000U) {
        // The commonest, ddd.ddd of at most eight digits, from one word of them: the point goes
        // in by a shift, with no branch on where it goes.
        const std::uint64_t word = numbers::eightDigits(d.digits);
        const int leading = numbers::lowZeroBytes(word); // d.digits is not 0
        const int n = 8 - leading - numbers::highZeroBytes(word);
        const int integer = d.exponent + 8 - leading; // digits before the point
        if (integer > 0 && integer < n) {
            const std::uint64_t text =
                (word >> (8U * static_cast<unsigned>(leading))) | numbers::zeroDigits;
            const auto cut = 8U * static_cast<unsigned>(integer);
            const std::uint64_t below = (std::uint64_t{1} << cut) - 1U;
            numbers::putEight(at, (text & below) | std::uint64_t{'.'} << cut);
            numbers::putEight(at + integer + 1, text >> cut);
            return at + n + 1;
        }
    }
    char digits[16] = {};
    const Digits put = putDigits(digits, d.digits);
    const int n = put.count;
    const int exponent = d.exponent + put.zeros + n - 1; // of the first digit
    if (exponent < lowestFixedExponent || exponent >= firstScientificExponent) {
        // d.ddde+XX
        at[0] = digits[0];
        if (n > 1) {
            at[1] = '.';
            std::memcpy(at + 2, digits + 1, 8);
            at += n + 1;
        } else {
            at += 1;
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int tens = exponent < 0 ? -exponent : exponent; // two digits for any float
        numbers::putPair(at, static_cast<std::uint64_t>(tens));
        return at + 2;
    }
    if (exponent < 0) { // 0.000ddd
        const int zeros = -exponent - 1;
        std::memcpy(at, "0.0000", 2 + static_cast<std::size_t>(zeros));
        at += 2 + zeros;
        std::memcpy(at, digits, 9);
        return at + n;
    }
    const int integer = exponent + 1;
    std::memcpy(at, digits, 9);
    if (n <= integer) { // ddd000
        std::memset(at + n, '0', static_cast<std::size_t>(integer - n));
        return at + integer;
    }
    // ddd.ddd: the fraction's digits (at most 8) one place on.
    at[integer] = '.';
    std::memcpy(at + integer + 1, digits + integer, 8);
    return at + n + 1;
}

std::string shortestText(float value)
{
    char text[shortestRoom];
    return {text, putShortest(text, text + sizeof text, value)};
}

Digits64 shortestDigits64(double value, [[maybe_unused]] bool byPrintf)
{
    // d.ddde±X: the shortest digits and the exponent of the first
    char text[40];
    std::size_t length = 0;
#if defined(__cpp_lib_to_chars) && !defined(__EMSCRIPTEN__)
    if (!byPrintf) {
        length = static_cast<std::size_t>(
            std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific)
                .ptr
            - text);
    }
#endif
    for (int precision = 0; length == 0 && precision <= 16; ++precision) {
        const int n = std::snprintf(text, sizeof text, "%.*e", precision, std::fabs(value));
        if (std::strtod(text, nullptr) == std::fabs(value)) {
            length = static_cast<std::size_t>(n);
        }
    }
    const std::string_view e(text, length);
    const std::size_t mark = e.find('e');
    Digits64 d;
    for (const char c : e.substr(0, mark)) {
        if (c != '.') {
            d.digits[d.count++] = c;
        }
    }
    while (d.count > 1 && d.digits[d.count - 1] == '0') { // printf's form may end in zeros
        --d.count;
    }
    std::from_chars(e.data() + mark + (e[mark + 1] == '+' ? 2 : 1), e.data() + e.size(),
                    d.exponent);
    return d;
}

char* putShortest64(char* at, [[maybe_unused]] char* end, double value)
{
    if (!std::isfinite(value)) {
        const std::string_view word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                                      : value < 0.0     ? "-inf"
                                                        : "inf";
        return std::copy(word.begin(), word.end(), at);
    }
    if (value == 0.0) {
        return std::copy_n(std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1, at);
    }
    const Digits64 d = shortestDigits64(value);
    const char* const digits = d.digits;
    const int n = d.count;
    const int exponent = d.exponent;
    if (value < 0.0) {
        *at++ = '-';
    }
    if (exponent < lowestFixedExponent || exponent >= firstScientificExponent) {
        *at++ = digits[0];
        if (n > 1) {
            *at++ = '.';
            at = std::copy(digits + 1, digits + n, at);
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) {
            *at++ = '0';
        }
        return std::to_chars(at, at + 4, magnitude).ptr;
    }
    if (exponent < 0) { // 0.000ddd
        at = std::copy_n("0.000", 1 - exponent, at);
        return std::copy(digits, digits + n, at);
    }
    const int integer = exponent + 1;
    if (n <= integer) { // ddd000
        at = std::copy(digits, digits + n, at);
        return std::fill_n(at, integer - n, '0');
    }
    at = std::copy(digits, digits + integer, at);
    *at++ = '.';
    return std::copy(digits + integer, digits + n, at);
}

std::string shortestText64(double value)
{
    char text[shortest64Room];
    return {text, putShortest64(text, text + sizeof text, value)};
}

} // namespace numbers
