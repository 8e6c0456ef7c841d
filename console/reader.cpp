// The console reader of numbers. A number is scanned byte by byte and kept as at most a fixed count
// of significant digits, a sticky digit for any non-zero digit past them, and a decimal exponent;
// that is enough for exact rounding to float, so a number of any length is read in fixed memory.
#include "reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <version>

namespace console {
namespace {

// The block in use, to be read into.
// cppcheck-suppress constParameter ; the block it gives is to be written in
unsigned char* bytesOf(Input& in) { return in.larger != nullptr ? in.larger : in.block; }

// The rounding of a decimal number turns at the midpoints between adjacent floats, and each of
// them has at most 113 significant digits. So the first 113 digits, and whether any digit after
// them is non-zero, decide which float a number is nearest to.
constexpr std::size_t keptDigits = 800; // a tie of doubles has at most 767
// Any decimal exponent beyond this is far outside the float range either way.
constexpr std::int64_t exponentLimit = 100000;
// The written exponent stops growing once it passes this (and so stays below 10^18, well inside
// int64). The exponent of the digits, one step per digit, stays far below it for any input that
// can exist, so their sum is outside the float range exactly when it must be.
constexpr std::int64_t writtenExponentLimit = 100'000'000'000'000'000;

// isSpace is the set that whiteSpace lists.
constexpr bool spaceIsWhiteSpace()
{
    for (int c = 0; c < 256; ++c) {
        if (isSpace(c) != (whiteSpace.find(static_cast<char>(c)) != std::string_view::npos)) {
            return false;
        }
    }
    return true;
}
static_assert(spaceIsWhiteSpace());

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Makes the byte at pos + ahead available if input has it. Bytes not yet consumed move to the
// front of the block, and a whole block is read behind them: from the text in memory, or by the
// input's own read of its descriptor (which waits for data, and stops at a signal caught).
bool fill(Input& in, std::size_t ahead)
{
    while (in.pos + ahead >= in.end) {
        if (in.ended) {
            return false;
        }
        if (in.error != 0 || in.interrupted) {
            in.starved = true;
            return false;
        }
        unsigned char* const block = bytesOf(in);
        std::size_t kept = in.end - in.pos;
        for (std::size_t i = 0; i < kept; ++i) {
            block[i] = block[in.pos + i];
        }
        in.pos = 0;
        in.end = kept;
        std::size_t got = 0;
        if (in.text != nullptr) {
            got = std::min(in.textLeft, in.size);
            std::copy_n(in.text, got, block + kept);
            in.text += got;
            in.textLeft -= got;
        } else if (in.readBlock != nullptr) {
            got = in.readBlock(in, block + kept, in.size);
        }
        in.end += got;
        if (got == 0 && in.error == 0 && !in.interrupted) {
            in.ended = true;
        }
    }
    return true;
}

// The byte at pos + ahead, or -1 past the end of input.
inline int peek(Input& in, std::size_t ahead = 0)
{
    if (in.pos + ahead < in.end || fill(in, ahead)) {
        return blockOf(in)[in.pos + ahead];
    }
    return -1;
}

// Takes the current byte into the word read.
inline void take(Input& in, Word& word)
{
    unsigned char c = blockOf(in)[in.pos++];
    if (word.length < shownWordBytes) {
        word.bytes[word.length++] = static_cast<char>(c);
    } else {
        word.cut = true;
    }
}

// Takes the rest of a word that is no number, up to white space.
void reject(Input& in, ReadResult& result)
{
    for (int c = peek(in); c != -1 && !isSpace(c); c = peek(in)) {
        take(in, result.word);
    }
    result.status = ReadStatus::notNumber;
}

// Matches the rest of INF or NAN after its first letter; a mismatch rejects the whole word.
bool takeWord(Input& in, Word& word, const char* letters)
{
    for (const char* l = letters; *l != '\0'; ++l) {
        if (peek(in) != *l) {
            return false;
        }
        take(in, word);
    }
    return true;
}

// Powers of ten that are exact in a float.
constexpr float exactPowers[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F, 1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
constexpr auto maxExactPower = static_cast<std::int64_t>(std::size(exactPowers) - 1);
constexpr double exactWidePowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
constexpr std::size_t fastDigits = 7; // any 7-digit integer is exact in a float

// The digits of a number: value = 0.digits x 10^exponent, with sticky standing for non-zero digits
// that did not fit.
struct Decimal {
    char digits[keptDigits]; // the first count of them are set
    std::size_t count = 0;
    std::uint32_t leading = 0; // the digits as an integer, while there are at most fastDigits
    bool sticky = false;
    std::int64_t exponent = 0;
};

// "0." digits, a sticky 1, "e" and the exponent (held to the limit): the text the standard
// library's conversions read; its end.
constexpr std::size_t decimalTextRoom =
    2 + keptDigits + 1 + 1 + std::numeric_limits<std::int64_t>::digits10 + 2;

char* decimalText(const Decimal& d, char* text)
{
    const std::int64_t e = std::clamp(d.exponent, -exponentLimit, exponentLimit);
    std::size_t n = 0;
    text[n++] = '0';
    text[n++] = '.';
    for (std::size_t i = 0; i < d.count; ++i) {
        text[n++] = d.digits[i];
    }
    if (d.sticky) {
        text[n++] = '1';
    }
    text[n++] = 'e';
    return std::to_chars(text + n, text + decimalTextRoom, e).ptr;
}

float toFloat(const Decimal& d, bool negative)
{
    constexpr float zero = 0.0F;
    if (d.count == 0) {
        return negative ? -zero : zero;
    }
    // Short numbers: the digits as an integer and a power of ten are both exact floats, so one
    // correctly rounded multiplication or division gives the nearest float.
    const std::int64_t power = d.exponent - static_cast<std::int64_t>(d.count);
    if (d.count <= fastDigits && !d.sticky && power >= -maxExactPower && power <= maxExactPower) {
        const auto m = static_cast<float>(d.leading);
        const float value = power >= 0 ? m * exactPowers[power] : m / exactPowers[-power];
        return negative ? -value : value;
    }
    char text[decimalTextRoom];
    char* last = decimalText(d, text);
    float value = 0.0F;
#ifdef __cpp_lib_to_chars
    if (std::from_chars(text, last, value).ec == std::errc::result_out_of_range) {
        value = d.exponent > 0 ? std::numeric_limits<float>::infinity() : zero;
    }
#else // a standard library without floating-point from_chars: strtof rounds as correctly
    *last = '\0';
    value = std::strtof(text, nullptr);
#endif
    return negative ? -value : value;
}

// The double nearest 0.digits x 10^exponent, as toFloat's float: the digits kept and a sticky 1
// after them decide it as all of them would.
double toDouble(const Decimal& d, bool negative)
{
    constexpr double zero = 0.0;
    if (d.count == 0) {
        return negative ? -zero : zero;
    }
    char text[decimalTextRoom];
    char* last = decimalText(d, text);
    *last = '\0';
    const double value =
        std::strtod(text, nullptr); // correctly rounded; beyond the range, inf or 0
    return negative ? -value : value;
}

// Scans the digits with at most one point, and the exponent if digits follow its e or E, into d,
// keeping the bytes taken as the word read. Returns false when there was no digit.
bool scanDecimal(Input& in, Word& word, Decimal& d)
{
    bool sawDigit = false;
    bool sawPoint = false;
    int c = peek(in);
    for (;; c = peek(in)) {
        if (isDigit(c)) {
            sawDigit = true;
            if (d.count == 0 && c == '0') {
                if (sawPoint) {
                    --d.exponent;
                }
            } else {
                if (d.count < fastDigits) {
                    d.leading = d.leading * 10U + static_cast<std::uint32_t>(c - '0');
                }
                if (d.count < keptDigits) {
                    d.digits[d.count++] = static_cast<char>(c);
                } else if (c != '0') {
                    d.sticky = true;
                }
                if (!sawPoint) {
                    ++d.exponent;
                }
            }
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        take(in, word);
    }
    if (!sawDigit) {
        return false;
    }

    if (c == 'e' || c == 'E') {
        const int next = peek(in, 1);
        const std::size_t digitsAt = next == '+' || next == '-' ? 2 : 1;
        if (isDigit(peek(in, digitsAt))) {
            for (std::size_t i = 0; i < digitsAt; ++i) {
                take(in, word);
            }
            std::int64_t power = 0;
            for (c = peek(in); isDigit(c); c = peek(in)) {
                if (power < writtenExponentLimit) {
                    power = power * 10 + (c - '0');
                }
                take(in, word);
            }
            d.exponent += next == '-' ? -power : power;
        }
    }
    return true;
}

// What a read takes: a number at the start of the text (readNumber), or whole words only, where a
// number must end at white space or the end of input and INF and NAN are not numbers (readWord).
enum class Words { numbersFirst, whole };

// Takes the plain number of length bytes at pos, whose digits make digits (below 2^24, exact in a
// float) and of which the last fraction (at most maxExactPower) follow the point: its value, the
// float nearest to digits / 10^fraction (both exact floats, so one division rounds it), its word
// and its digits as typed.
[[gnu::always_inline]] inline void takePlain(Input& in, ReadResult& result, std::size_t length,
                                             std::uint32_t digits, std::size_t fraction)
{
    const unsigned char* const start = blockOf(in) + in.pos;
    const auto m = static_cast<float>(digits);
    result.value = fraction == 0 ? m : m / exactPowers[fraction];
    if (in.wide) { // both exact doubles: one division rounds it
        const auto w = static_cast<double>(digits);
        result.wide = fraction == 0 ? w : w / exactWidePowers[fraction];
    }
    result.digits = digits;
    result.decimals = static_cast<int>(fraction);
    if (in.end - in.pos >= shownWordBytes) { // a copy of fixed size is the fastest
        std::memcpy(result.word.bytes, start, shownWordBytes);
    } else {
        std::copy(start, start + length, result.word.bytes);
    }
    result.word.length = length;
    result.status = ReadStatus::number;
    in.pos += length;
}

// Reads a number of at most seven digits and one point, ended by white space within the eight
// bytes at pos, from one load of those bytes: which are digits, where the point and the end are,
// and the digits' value come from the lanes of one word, without a branch on a byte. Its words are
// some of those scanPlain's loop takes, with the same value and length; false for any other.
[[gnu::always_inline]] inline bool scanEight(Input& in, ReadResult& result)
{
    if (in.end - in.pos < 8) {
        return false;
    }
    const unsigned char* const start = blockOf(in) + in.pos;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, start, 8);
    if constexpr (std::endian::native != std::endian::little) {
        bytes = 0;
        for (int i = 7; i >= 0; --i) {
            bytes = bytes << 8U | start[i];
        }
    }
    constexpr std::uint64_t ones = 0x0101010101010101U;
    constexpr std::uint64_t highs = 0x80U * ones;
    const std::uint64_t values = bytes ^ (0x30U * ones); // a digit's byte is 0 to 9
    // the high bit of each byte that is no digit: one above 9, or not 0x30 to 0x3f at all
    const std::uint64_t other = (((values & ~highs) + 0x76U * ones) | values) & highs;
    const auto firstOther = static_cast<unsigned>(std::countr_zero(other)) / 8U; // 8 when none
    if (firstOther == 8) {
        return false;
    }
    const bool point = start[firstOther] == '.';
    unsigned last = firstOther; // where the number ends
    std::uint64_t digits = values;
    if (point) {
        // the fraction's digits close up over the point
        const std::uint64_t below = (std::uint64_t{1} << (8U * firstOther)) - 1U;
        digits = (values & below) | ((values >> 8U) & ~below);
        const std::uint64_t after = (other >> (8U * firstOther)) >> 8U;
        last =
            after == 0 ? 8U : firstOther + 1U + static_cast<unsigned>(std::countr_zero(after)) / 8U;
    }
    const unsigned count = point ? last - 1U : last;
    if (last == 8 || !isSpace(start[last]) || count == 0) {
        return false;
    }
    // the digits at the top of the word, the first in the lowest of them; then pairs, fours, eight
    std::uint64_t v = digits << (8U * (8U - count));
    v = (v * 10U + (v >> 8U)) & 0x00ff00ff00ff00ffU;
    v = (v * 100U + (v >> 16U)) & 0x0000ffff0000ffffU;
    v = (v * 10000U + (v >> 32U)) & 0xffffffffU;
    takePlain(in, result, last, static_cast<std::uint32_t>(v), point ? last - firstOther - 1U : 0U);
    return true;
}

// Reads the commonest number at pos, where scanEight does not take it (it is longer, or near the
// end of the block): digits with at most one point and at most fastDigits significant digits,
// ended by white space inside the block. It gets the value and word that the scan byte by byte
// gives it; false, with nothing taken, for any other text.
bool scanPlain(Input& in, ReadResult& result)
{
    const unsigned char* const start = blockOf(in) + in.pos;
    const unsigned char* const stop = start + std::min(in.end - in.pos, shownWordBytes);
    const auto isDigitAt = [stop](const unsigned char* at) {
        return at != stop && static_cast<unsigned>(*at) - '0' <= 9U;
    };
    const unsigned char* at = start;
    while (at != stop && *at == '0') { // zeros before the first significant digit
        ++at;
    }
    std::uint32_t leading = 0;
    const unsigned char* first = at;
    for (; isDigitAt(at); ++at) {
        if (static_cast<std::size_t>(at - first) == fastDigits) {
            return false; // too many digits: known at once, whatever follows
        }
        leading = leading * 10U + (*at - '0');
    }
    auto count = static_cast<std::size_t>(at - first);
    std::size_t fraction = 0;
    const bool point = at != stop && *at == '.';
    if (point) {
        const unsigned char* const fractionAt = ++at;
        while (count == 0 && at != stop && *at == '0') {
            ++at;
        }
        first = at;
        for (; isDigitAt(at); ++at) {
            if (count + static_cast<std::size_t>(at - first) == fastDigits) {
                return false;
            }
            leading = leading * 10U + (*at - '0');
        }
        count += static_cast<std::size_t>(at - first);
        fraction = static_cast<std::size_t>(at - fractionAt);
    }
    const auto length = static_cast<std::size_t>(at - start);
    if (at == stop || !isSpace(*at) || length == (point ? 1U : 0U) || count > fastDigits
        || fraction > static_cast<std::size_t>(maxExactPower)) {
        return false;
    }
    takePlain(in, result, length, leading, fraction);
    return true;
}

// The number at pos, whose first byte c is no white space, by the general scan.
ReadResult scanGeneral(Input& in, Words words, int c);

// readNumber or readWord without the check for a read cut short.
ReadResult scanNumber(Input& in, Words words)
{
    ReadResult result;
    int c = peek(in);
    while (c != -1 && isSpace(c)) {
        if (c == '\n') {
            ++in.line;
        }
        ++in.pos;
        c = peek(in);
    }
    result.line = in.line;
    if (c == -1 || scanEight(in, result) || scanPlain(in, result)) {
        return result;
    }
    return scanGeneral(in, words, c);
}

ReadResult scanGeneral(Input& in, Words words, int c)
{
    ReadResult result;
    result.line = in.line;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        take(in, result.word);
        c = peek(in);
        if ((c == 'I' || c == 'N') && words == Words::numbersFirst) {
            take(in, result.word);
            bool infinity = c == 'I';
            if (!takeWord(in, result.word, infinity ? "NF" : "AN")) {
                reject(in, result);
                return result;
            }
            float value = infinity ? std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::quiet_NaN();
            result.value = negative ? -value : value;
            result.wide = static_cast<double>(result.value);
            result.status = ReadStatus::number;
            return result;
        }
    }

    Decimal d;
    if (!scanDecimal(in, result.word, d)) {
        reject(in, result);
        return result;
    }
    if (words == Words::whole && (c = peek(in)) != -1 && !isSpace(c)) {
        reject(in, result);
        return result;
    }
    result.value = toFloat(d, negative);
    if (in.wide) {
        result.wide = toDouble(d, negative);
    }
    result.status = ReadStatus::number;
    return result;
}

// A read of either kind, with the check for a read cut short.
ReadResult read(Input& in, Words words)
{
    in.starved = false;
    ReadResult result = scanNumber(in, words);
    if (in.starved) {
        result.status = in.interrupted ? ReadStatus::interrupted : ReadStatus::failed;
    }
    return result;
}

#ifdef __cpp_lib_to_chars
// readBuffered for any number but a plain one: the whole-word grammar (readWord's, which is
// readNumber's for a number ended by white space, without INF and NAN) over the bytes from at to
// end, a pure scan that reads nothing. Returns the length of the number that starts at at and
// ends at white space before end, with its value and word in result (its other fields as set);
// 0 for any other text, for a number that the bytes do not finish, and for one beyond the float
// range (a read that reads on takes those). Apart, so that the plain number's read stays short;
// only where the standard library reads floats with from_chars, which rounds as the reader does.
[[gnu::noinline]] std::size_t scanAtHand(const unsigned char* at, const unsigned char* end,
                                         ReadResult& result, bool wide)
{
    const auto digitAt = [end](const unsigned char* p) {
        return p != end && static_cast<unsigned>(*p) - '0' <= 9U;
    };
    const unsigned char* p = at;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || negative)) {
        ++p;
    }
    const unsigned char* const number = p; // the text from_chars reads: no sign
    const unsigned char* run = p;          // the digits before the point, then those after it
    while (digitAt(p)) {
        ++p;
    }
    std::size_t count = static_cast<std::size_t>(p - run);
    if (p != end && *p == '.') {
        run = ++p;
        while (digitAt(p)) {
            ++p;
        }
        count += static_cast<std::size_t>(p - run);
    }
    if (count == 0) {
        return 0;
    }
    if (p != end && (*p == 'e' || *p == 'E')) { // digits must follow, or the two reads differ
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (!digitAt(p)) {
            return 0;
        }
        while (digitAt(p)) {
            ++p;
        }
    }
    if (p == end || !isSpace(*p)) {
        return 0;
    }
    // from_chars rounds as the reader does, correctly, for any count of digits
    float value = 0.0F;
    const auto* const from = reinterpret_cast<const char*>(number);
    const auto* const to = reinterpret_cast<const char*>(p);
    const std::from_chars_result parsed = std::from_chars(from, to, value);
    if (parsed.ec != std::errc() || parsed.ptr != to) {
        return 0;
    }
    if (wide) {
        double w = 0.0;
        if (std::from_chars(from, to, w).ec != std::errc()) {
            return 0;
        }
        result.wide = negative ? -w : w;
    }
    const auto length = static_cast<std::size_t>(p - at);
    result.status = ReadStatus::number;
    result.value = negative ? -value : value;
    result.digits = 0;
    result.decimals = 0;
    result.word.length = std::min(length, shownWordBytes);
    result.word.cut = length > shownWordBytes;
    std::memcpy(result.word.bytes, at, result.word.length);
    return length;
}

#endif

} // namespace

void useBlock(Input& in, unsigned char* larger, std::size_t size)
{
    in.larger = larger;
    in.size = size;
}

Input makeInput(std::string_view text)
{
    Input in;
    in.fd = -1;
    in.text = reinterpret_cast<const unsigned char*>(text.data());
    in.textLeft = text.size();
    return in;
}

ReadResult readNumber(Input& in) { return read(in, Words::numbersFirst); }

bool readBuffered(Input& in, ReadResult& result)
{
    std::size_t pos = in.pos;
    std::size_t line = in.line;
    const unsigned char* const block = blockOf(in);
    if (pos < in.end && block[pos] == '\n') { // the commonest: one line end
        ++pos;
        ++line;
    }
    for (; pos < in.end && isSpace(block[pos]); ++pos) {
        line += block[pos] == '\n' ? 1 : 0;
    }
    if (pos == in.end) {
        return false;
    }
    const std::size_t from = in.pos;
    in.pos = pos;
    // the scans set every other field of a number
    result.word.cut = false;
    result.line = line;
    if (scanEight(in, result) || scanPlain(in, result)) {
        in.line = line;
        return true;
    }
    in.pos = from;
#ifdef __cpp_lib_to_chars
    if (const std::size_t n = scanAtHand(block + pos, block + in.end, result, in.wide); n > 0) {
        in.pos = pos + n;
        in.line = line;
        return true;
    }
#endif
    return false;
}

ReadResult readWord(Input& in) { return read(in, Words::whole); }

void skipByteOrderMark(Input& in)
{
    if (peek(in) == 0xef && peek(in, 1) == 0xbb && peek(in, 2) == 0xbf) {
        in.pos += 3;
    }
}

} // namespace console
