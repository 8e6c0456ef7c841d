// The shortest decimal digits that read back to a float, and the text erbtable writes of them.
// proofs/numbers.cpp checks both against std::to_chars on every float (prove-numbers).
#ifndef BANDCALC_SHORTEST_H
#define BANDCALC_SHORTEST_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace numbers {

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
// reads as the same value (prove-numbers --typed checks every such pair).
constexpr bool shortestAsTyped(std::uint32_t digits, int decimals)
{
    return digits != 0 && digits < 1000000U && decimals >= 0 && decimals <= 10;
}

// Writes at (with room up to end, at least shortestRoom bytes) the shortest text that reads back
// to value: the digits of std::to_chars's shortest scientific form (shortest.h), in fixed notation
// when 1e-4 <= |value| < 1e16 (zeros where the digits end before the point, no trailing point), as
// that scientific form otherwise (1e-05, 3.4028235e+38), and inf, -inf or nan. Returns the end.
char* putShortest(char* at, char* end, float value);

// The same for a value (finite, not 0) whose shortest digits are known: digits.digits times
// 10^digits.exponent, perhaps with zeros at the end.
char* putShortest(char* at, float value, Decimal digits);

// The longest text putShortest writes (17 characters: -1000000700000000 among them, by a count
// over every float) and the room it needs to write it, its digits being written eight at a time.
constexpr std::size_t shortestMax = 17;
constexpr std::size_t shortestRoom = 32;

// value as putShortest writes it.
std::string shortestText(float value);

// The same text of a double: the digits of std::to_chars's shortest scientific form of it, in
// fixed notation when 1e-4 <= |value| < 1e16, in that scientific form otherwise (1e-05,
// 1.7976931348623157e+308), inf, -inf, nan. Where the standard library has no to_chars of doubles
// (the page's WebAssembly module), the digits come from printf: the fewest that strtod reads
// back, the same. At most shortest64Max characters.
constexpr std::size_t shortest64Max = 24;
// The shortest digits of |value| (finite, not 0), without zeros at their end, and the exponent of
// the first: by std::to_chars where the standard library has it for doubles, by printf where it
// has not or byPrintf asks (the two give the same: the formatters' tests compare them).
struct Digits64 {
    char digits[17] = {};
    int count = 0;
    int exponent = 0;
};
Digits64 shortestDigits64(double value, bool byPrintf = false);
constexpr std::size_t shortest64Room = 32;
char* putShortest64(char* at, char* end, double value);
std::string shortestText64(double value);

} // namespace numbers

#endif
