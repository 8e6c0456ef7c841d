// Tests of the console reader of numbers: the number grammar, exact rounding, what is left unread,
// and numbers that straddle input blocks or run for megabytes.
#include <bit>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "files.h"
#include "reader.h"

namespace {

using console::ReadStatus;

struct Read {
    ReadStatus status;
    float value;
    std::string word; // as shown in messages, "..." added when cut
    std::string rest; // what the read left unread
};

Read readFrom(const std::string& text)
{
    int fd = fileWith(text);
    console::Input in = console::makeInput(fd);
    console::ReadResult r = console::readNumber(in);
    Read got{r.status, r.value, std::string(r.word.bytes, r.word.length), {}};
    if (r.word.cut) {
        got.word += "...";
    }
    got.rest.assign(reinterpret_cast<const char*>(console::blockOf(in)) + in.pos, in.end - in.pos);
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        got.rest.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
}

// The same float, telling -0 from 0 and any NaN equal to any NaN.
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

struct Case {
    const char* name;
    const char* input;
    ReadStatus status;
    float value;
    const char* word;
    const char* rest;
};

constexpr float inf = HUGE_VALF;
constexpr auto number = ReadStatus::number;
constexpr auto notNumber = ReadStatus::notNumber;
constexpr auto end = ReadStatus::end;

const Case grammar[] = {
    {"integer", "1000\n", number, 1000.0F, "1000", "\n"},
    {"leadingWhiteSpace", " \t\r\n\v\f42 ", number, 42.0F, "42", " "},
    {"plusSign", "+5", number, 5.0F, "+5", ""},
    {"minusSign", "-2.5", number, -2.5F, "-2.5", ""},
    {"minusZero", "-0", number, -0.0F, "-0", ""},
    {"pointFirst", ".5", number, 0.5F, ".5", ""},
    {"pointLast", "5.", number, 5.0F, "5.", ""},
    {"oneTenth", "0.1", number, 0.1F, "0.1", ""},
    {"plainBeforeSpace", "0012.50 7", number, 12.5F, "0012.50", " 7"},
    {"zerosBeforeSpace", "00.000\t7", number, 0.0F, "00.000", "\t7"},
    {"pointLastBeforeSpace", "5.\n", number, 5.0F, "5.", "\n"},
    {"tieOfEightDigits", "16777217 ", number, 16777216.0F, "16777217", " "},
    {"tenDecimals", "0.0000000001 ", number, 1e-10F, "0.0000000001", " "},
    {"elevenDecimals", "0.00000000001 ", number, 1e-11F, "0.00000000001", " "},
    {"lonePointBeforeSpace", ". 7", notNumber, 0.0F, ".", " 7"},
    {"longWithZeros", "000000000000000000000000000012.50000000000000000000000", number, 12.5F,
     "000000000000000000000000000012.500000000...", ""},
    {"secondPointEnds", "1.2.3", number, 1.2F, "1.2", ".3"},
    {"exponent", "1e3", number, 1000.0F, "1e3", ""},
    {"capitalNegativeExponent", "25E-1", number, 2.5F, "25E-1", ""},
    {"signedExponent", "1e+3x", number, 1000.0F, "1e+3", "x"},
    {"eWithoutDigits", "1e", number, 1.0F, "1", "e"},
    {"eSignWithoutDigits", "5e+", number, 5.0F, "5", "e+"},
    {"eMinusLetter", "5e-x", number, 5.0F, "5", "e-x"},
    {"numberThenLetters", "100abc 7", number, 100.0F, "100", "abc 7"},
    {"hexReadsZero", "0x10", number, 0.0F, "0", "x10"},
    {"plusInfinity", "+INF", number, inf, "+INF", ""},
    {"minusInfinity", "-INF\n", number, -inf, "-INF", "\n"},
    {"plusNan", "+NAN", number, NAN, "+NAN", ""},
    {"infinityWordCut", "+INFINITY", number, inf, "+INF", "INITY"},
    {"beyondRange", "1e39", number, inf, "1e39", ""},
    {"negativeBeyondRange", "-1e39", number, -inf, "-1e39", ""},
    {"largestFloat", "3.4028235e38", number, FLT_MAX, "3.4028235e38", ""},
    {"smallestSubnormal", "1e-45", number, 0x1p-149F, "1e-45", ""},
    {"smallestNormal", "1.17549435e-38", number, FLT_MIN, "1.17549435e-38", ""},
    {"belowRange", "1e-50", number, 0.0F, "1e-50", ""},
    {"negativeBelowRange", "-1e-50", number, -0.0F, "-1e-50", ""},
    {"hugeExponent", "1e99999999999999999999", number, inf, "1e99999999999999999999", ""},
    {"hugeNegativeExponent", "1e-99999999999999999999", number, 0.0F, "1e-99999999999999999999",
     ""},
    {"letters", "abc def", notNumber, 0.0F, "abc", " def"},
    {"minusLetters", "-abc", notNumber, 0.0F, "-abc", ""},
    {"infinityWithoutSign", "INF", notNumber, 0.0F, "INF", ""},
    {"lowerCaseInfinity", "+inf", notNumber, 0.0F, "+inf", ""},
    {"partialInfinity", "+IN 5", notNumber, 0.0F, "+IN", " 5"},
    {"lonePoint", ".", notNumber, 0.0F, ".", ""},
    {"pointWithoutDigits", "-.e5 1", notNumber, 0.0F, "-.e5", " 1"},
    {"exponentWithoutDigits", "e5", notNumber, 0.0F, "e5", ""},
    {"empty", "", end, 0.0F, "", ""},
    {"onlyWhiteSpace", " \n\t ", end, 0.0F, "", ""},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Grammar : public testing::TestWithParam<Case> {};

// Tests that a read takes exactly its number or rejected word and leaves the rest.
TEST_P(Grammar, readsOneNumberAndLeavesTheRest)
{
    const Case& c = GetParam();
    Read got = readFrom(c.input);
    EXPECT_EQ(got.status, c.status);
    if (c.status == number) {
        EXPECT_TRUE(same(got.value, c.value)) << got.value << " for " << c.value;
    }
    EXPECT_EQ(got.word, c.word);
    EXPECT_EQ(got.rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(Table, Grammar, testing::ValuesIn(grammar),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

// What readWord gives where readNumber gives want: the number when it ends at white space or
// the end of the text, and else the word up to white space as no number; INF and NAN are no
// numbers to it.
Read wholeWordOf(const Read& want)
{
    const bool special = want.word.find_first_of("IN") != std::string::npos;
    if (want.status != number
        || ((want.rest.empty() || console::isSpace(want.rest[0])) && !special)) {
        return want;
    }
    const std::size_t space = want.rest.find_first_of(console::whiteSpace);
    return {notNumber, 0.0F, want.word + want.rest.substr(0, space),
            space == std::string::npos ? "" : want.rest.substr(space)};
}

// What a read of in gives, and what it leaves of the text in memory.
Read readOf(console::Input& in, console::ReadResult r)
{
    Read got{r.status, r.value, std::string(r.word.bytes, r.word.length), {}};
    if (r.word.cut) {
        got.word += "...";
    }
    got.rest.assign(reinterpret_cast<const char*>(console::blockOf(in)) + in.pos, in.end - in.pos);
    got.rest.append(reinterpret_cast<const char*>(in.text), in.textLeft);
    return got;
}

void expectRead(const Read& got, const Read& want, const std::string& path)
{
    EXPECT_EQ(got.status, want.status) << path;
    if (want.status == number) {
        EXPECT_TRUE(same(got.value, want.value)) << got.value << " for " << want.value << path;
    }
    EXPECT_EQ(got.word, want.word) << path;
    EXPECT_EQ(got.rest, want.rest) << path;
}

// Tests each case through every path a read takes: from a file and from memory, as it is and
// padded with white space so that the scans of eight bytes at a time see it, by readNumber and by
// readWord, and after a first number as a read of the bytes at hand, which takes it exactly as
// both reads do or leaves it as it was.
TEST_P(Grammar, readsTheSameOnEveryPath)
{
    const Case& c = GetParam();
    for (const std::string pad : {"", "        ", "\n        \n"}) {
        const std::string input = c.input + pad;
        const Read want{c.status, c.value, c.word, c.status == end ? "" : c.rest + pad};
        const Read wantWhole = wholeWordOf(want);
        const std::string path = " (padded by " + std::to_string(pad.size()) + ")";
        expectRead(readFrom(input), want, " readNumber from a file" + path);
        console::Input text = console::makeInput(input);
        expectRead(readOf(text, console::readNumber(text)), want, " readNumber" + path);
        console::Input words = console::makeInput(input);
        expectRead(readOf(words, console::readWord(words)), wantWhole, " readWord" + path);

        const std::string after = "9 " + input; // read by one read: the whole text in the block
        console::Input held = console::makeInput(after);
        ASSERT_EQ(console::readNumber(held).value, 9.0F);
        const std::size_t pos = held.pos;
        console::ReadResult atHand;
        if (console::readBuffered(held, atHand)) {
            EXPECT_EQ(wantWhole.status, number) << path;
            expectRead(readOf(held, atHand), want, " readBuffered" + path);
        } else {
            EXPECT_EQ(held.pos, pos) << path;
            EXPECT_EQ(held.line, 1U) << path;
        }
    }
}

// Tests that a NUL byte is a word of its own kind, not the end of the text.
TEST(Grammar, nulByteIsRejectedWithItsWord)
{
    Read got = readFrom(std::string("\0x 1", 4));
    EXPECT_EQ(got.status, notNumber);
    EXPECT_EQ(got.word, std::string("\0x", 2));
    EXPECT_EQ(got.rest, " 1");
}

// The exact decimal text of a double, trailing zeros dropped.
std::string exactText(double x)
{
    char text[1200];
    std::snprintf(text, sizeof text, "%.1000e", x);
    std::string s = text;
    std::size_t e = s.find('e');
    std::string digits = s.substr(0, e);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits + s.substr(e);
}

// Tests rounding at the midpoint of two adjacent floats: a hair below goes down, a hair above goes
// up, the midpoint itself goes to the even one. Reading the text as a double first would land on
// the midpoint exactly and break the hair-above cases.
TEST(Rounding, isExactAtMidpoints)
{
    const float lows[] = {
        1.0F,      0.1F, 3.0F,        1e-3F,  123456.7F, 7e37F, 2e-38F, FLT_MIN, 0x1.fffffcp-127F,
        0x1p-148F, 0.0F, 16777216.0F, FLT_MAX};
    for (float low : lows) {
        float high = std::nextafter(low, inf);
        double mid =
            (static_cast<double>(low) + (high == inf ? 0x1p128 : static_cast<double>(high))) / 2;
        std::string text = exactText(mid);
        std::size_t e = text.find('e');
        std::string digits = text.substr(0, e);
        std::string power = text.substr(e);
        ASSERT_TRUE(digits.back() > '0' && digits.back() <= '9') << text;
        bool lowIsEven = (std::bit_cast<std::uint32_t>(low) & 1U) == 0;

        std::string below = digits;
        below.back() = static_cast<char>(below.back() - 1);
        below += "9999999999999999" + power;
        std::string above = digits + "00000000000000000000000000001" + power;
        EXPECT_TRUE(same(readFrom(below).value, low)) << below;
        EXPECT_TRUE(same(readFrom(above).value, high)) << above;
        EXPECT_TRUE(same(readFrom(text).value, lowIsEven ? low : high)) << text;
    }
}

// Tests the short-number paths against the general conversion: many numbers of up to nine digits,
// zeros among them, with a point anywhere (first and last too) and exponents, read one after the
// other from one input.
TEST(Rounding, shortNumbersMatchGeneralConversion)
{
    std::mt19937 random(7);
    std::vector<std::string> words;
    std::string input;
    for (int i = 0; i < 200'000; ++i) {
        std::string w = random() % 4 == 0 ? "-" : "";
        std::size_t digits = 1 + random() % 9;
        std::size_t point = random() % (digits + 2); // before the digits, after them, or none
        for (std::size_t d = 0; d < digits; ++d) {
            if (d == point) {
                w += '.';
            }
            w += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
        }
        if (point == digits) {
            w += '.';
        }
        if (random() % 3 == 0) {
            w += "e" + std::to_string(static_cast<int>(random() % 31) - 15);
        }
        input += w + (i % 7 == 0 ? "\n" : " ");
        words.push_back(std::move(w));
    }
    int fd = fileWith(input);
    console::Input in = console::makeInput(fd);
    int mismatches = 0;
    for (const std::string& w : words) {
        console::ReadResult r = console::readNumber(in);
        float want = 0.0F;
        std::from_chars(w.data(), w.data() + w.size(), want);
        if (!same(r.value, want) && ++mismatches <= 5) {
            ADD_FAILURE() << w << " read as " << r.value << ", not " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(console::readNumber(in).status, end);
    ::close(fd);
}

// Tests numbers whose bytes straddle the 512-byte input blocks, the exponent's look-ahead included.
TEST(Blocks, numberStraddlesBlocks)
{
    const std::string pad510(510, ' ');
    const std::string pad511(511, ' ');
    struct {
        std::string input;
        float value;
        std::string rest;
    } cases[] = {
        {pad510 + "12345 ", 12345.0F, " "}, {pad510 + "1e+5 ", 1e5F, " "},
        {pad511 + "1e+5", 1e5F, ""},        {pad510 + "1e+", 1.0F, "e+"},
        {pad511 + "2e x", 2.0F, "e x"},     {std::string(1023, ' ') + "3.25", 3.25F, ""},
    };
    for (const auto& c : cases) {
        Read got = readFrom(c.input);
        EXPECT_EQ(got.status, number);
        EXPECT_TRUE(same(got.value, c.value)) << got.value;
        EXPECT_EQ(got.rest, c.rest);
    }
}

// Tests a block of the caller's, of any size: numbers and words read from it, across its ends, as
// from the 512-byte block.
TEST(Blocks, largerBlockReadsTheSame)
{
    std::mt19937 random(11);
    std::string input;
    const char* const words[] = {"1000", "2704.6", "1e+5", "-0.5", ".25", "abc", "1e", "7.", "0"};
    for (int i = 0; i < 20'000; ++i) {
        input += words[random() % std::size(words)];
        input += random() % 5 == 0 ? "\n" : " ";
    }
    const int fd = fileWith(input);
    console::Input small = console::makeInput(fd);
    std::vector<console::ReadResult> want;
    for (console::ReadResult r; (r = console::readNumber(small)).status != end;) {
        want.push_back(r);
    }
    for (std::size_t size : {std::size_t{100}, std::size_t{65536}}) {
        std::vector<unsigned char> block(size + console::lookAhead);
        ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        console::Input in = console::makeInput(fd);
        console::useBlock(in, block.data(), size);
        for (const console::ReadResult& w : want) {
            const console::ReadResult r = console::readNumber(in);
            ASSERT_EQ(r.status, w.status) << size;
            ASSERT_TRUE(same(r.value, w.value)) << size;
            ASSERT_EQ(r.line, w.line) << size;
        }
        EXPECT_EQ(console::readNumber(in).status, end);
    }
    ::close(fd);
}

// Tests words of a megabyte: read to the end in fixed memory, every digit counting.
TEST(Blocks, megabyteWords)
{
    const std::string zeros(1'000'000, '0');
    // 1 + 2^-24, the midpoint between 1 and the next float up.
    const std::string mid = "1.000000059604644775390625";
    struct {
        std::string input;
        float value;
    } cases[] = {
        {"1" + zeros + "e-1000000", 1.0F},
        {mid + zeros + "1", std::nextafter(1.0F, 2.0F)},
        {mid + zeros, 1.0F},
        {"0." + zeros + "1", 0.0F},
        {zeros + "7", 7.0F},
    };
    for (const auto& c : cases) {
        Read got = readFrom(c.input + " next");
        EXPECT_EQ(got.status, number);
        EXPECT_TRUE(same(got.value, c.value)) << got.value;
        EXPECT_EQ(got.rest, " next");
    }

    Read junk = readFrom(std::string(1'000'000, 'x') + " 5");
    EXPECT_EQ(junk.status, notNumber);
    EXPECT_EQ(junk.word, std::string(40, 'x') + "...");
    EXPECT_EQ(junk.rest, " 5");
}

// Tests that the exponent of ten million digits and the written exponent combine exactly, however
// far each of them alone is outside the float range.
TEST(Blocks, exponentsOfLongNumbersCombine)
{
    const std::string zeros(10'000'000, '0');
    struct {
        std::string input;
        float value;
    } cases[] = {
        {"0." + zeros + "1e10000001", 1.0F},
        {"1" + zeros + "e-10000000", 1.0F},
        {"25" + zeros + "e-10000001", 2.5F},
        {"0." + zeros + "1e10000000", 0.1F},
        {"0." + zeros + "1e99999999999999999999999", HUGE_VALF},
        {"1" + zeros + "e-99999999999999999999999", 0.0F},
    };
    for (const auto& c : cases) {
        Read got = readFrom(c.input + " next");
        EXPECT_EQ(got.status, number);
        EXPECT_TRUE(same(got.value, c.value)) << got.value << " for " << c.value;
        EXPECT_EQ(got.rest, " next");
    }
}

// Tests that a read error is told apart from the end of input.
TEST(Errors, readFailureIsReported)
{
    console::Input in = console::makeInput(-1);
    EXPECT_EQ(console::readNumber(in).status, ReadStatus::failed);
    EXPECT_EQ(in.error, EBADF);
}

} // namespace

namespace {

// Tests that a read of the bytes at hand takes a number ended by white space exactly as readNumber
// does, line and all, and takes nothing of any other text (nor INF or NAN, which only readNumber
// takes), nor of a number that its bytes do not finish.
TEST(Buffered, readsNumbersAtHandAsReadNumberDoes)
{
    struct {
        std::string rest; // after a first number, which brings the whole text into the block
        bool taken;
    } cases[] = {
        {" 12.5 7", true},
        {" \n\n 0.0005\n", true},
        {" 1234567 ", true},
        {" 0 ", true},
        {" 12345678 ", true},
        {" -5 ", true},
        {" 1e5 ", true},
        {" 1760.9698704875054\n", true},
        {" 0000000000000000000000000000000000000000000012.5e-1 ", true},
        {" 12.5", false}, // it might go on in the next block
        {" 1e5", false},
        {"   ", false},
        {" abc 1", false},
        {" 5x ", false},
        {" . ", false},
        {" 1e ", false}, // readNumber takes the 1 and leaves the e
        {" -INF ", false},
        {" +NAN ", false},
    };
    for (const auto& c : cases) {
        const std::string text = "9" + c.rest;
        console::Input in = console::makeInput(text);
        console::Input copy = console::makeInput(text);
        ASSERT_EQ(console::readNumber(in).value, 9.0F);
        ASSERT_EQ(console::readNumber(copy).value, 9.0F);
        const std::size_t pos = in.pos;
        console::ReadResult got;
        const bool taken = console::readBuffered(in, got);
        EXPECT_EQ(taken, c.taken) << c.rest;
        if (!taken) {
            EXPECT_EQ(in.pos, pos) << c.rest;
            EXPECT_EQ(in.line, 1U) << c.rest;
            continue;
        }
        const console::ReadResult want = console::readNumber(copy);
        EXPECT_EQ(got.status, want.status) << c.rest;
        EXPECT_TRUE(same(got.value, want.value)) << c.rest;
        EXPECT_EQ(std::string(got.word.bytes, got.word.length),
                  std::string(want.word.bytes, want.word.length));
        EXPECT_EQ(got.line, want.line) << c.rest;
        EXPECT_EQ(in.pos, copy.pos) << c.rest;
        EXPECT_EQ(in.line, copy.line) << c.rest;
    }
}

// The exact decimal digits of a double, as glibc's printf writes them: "d.ddd...e-XXX".
std::string exactDigits(double x)
{
    char text[1200];
    std::snprintf(text, sizeof text, "%.1100e", x);
    return text;
}

// The midpoint of two doubles a < b of one exponent of ten in their exact texts, as a decimal:
// (a + b) / 2, digit by digit.
std::string midpointOf(double a, double b)
{
    const std::string x = exactDigits(a);
    const std::string y = exactDigits(b);
    const std::size_t e = x.find('e');
    std::string digits = x.substr(0, 1) + x.substr(2, e - 2);
    const std::string other = y.substr(0, 1) + y.substr(2, e - 2);
    int carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) { // the sum
        const int d = (digits[i] - '0') + (other[i] - '0') + carry;
        digits[i] = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::string half = carry != 0 ? "1" : "";
    half += digits;
    std::string out;
    int rest = 0;
    for (const char c : half) { // halved
        const int d = rest * 10 + (c - '0');
        out += static_cast<char>('0' + d / 2);
        rest = d % 2;
    }
    if (rest != 0) {
        out += '5';
    }
    // one digit more before the point where the sum carried; printf's zeros at the end dropped
    const std::size_t before = carry != 0 ? 2 : 1;
    std::string mantissa = out.substr(0, before) + "." + out.substr(before);
    if (before == 2 && mantissa[0] == '0') {
        mantissa = mantissa.substr(1, 1) + "." + mantissa.substr(3);
    }
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    return mantissa + x.substr(e);
}

// text, a decimal d.ddd...e-X, a little below: its last digit less one, then 9999.
std::string justBelow(const std::string& text)
{
    const std::size_t e = text.find('e');
    std::string below = text.substr(0, e);
    below.back() = static_cast<char>(below.back() - 1); // the last digit is not 0
    return below + "9999" + text.substr(e);
}

// Where the input is wide, each number's double too: correctly rounded, however many digits it
// takes to tell (a subnormal midpoint's 750, a normal one's 54), as strtod rounds the whole text.
TEST(Wide, numbersAreTheNearestDoubleHoweverLong)
{
    const double tiny = 0x1p-1074;
    const struct {
        double low, high;
    } pairs[] = {{tiny, 2 * tiny},
                 {3 * tiny, 4 * tiny},
                 {1.0, std::nextafter(1.0, 2.0)},
                 {0x1.fffffffffffffp-1023, 0x1p-1022},
                 {1e300, std::nextafter(1e300, 1e301)}};
    int checked = 0;
    for (const auto& p : pairs) {
        const std::string mid = midpointOf(p.low, p.high);
        const std::size_t e = mid.find('e');
        for (const std::string& text :
             {mid, mid.substr(0, e) + "1" + mid.substr(e), justBelow(mid)}) {
            const double want = std::strtod(text.c_str(), nullptr);
            const std::string word = text + " "; // the input reads it in place
            console::Input in = console::makeInput(word);
            in.wide = true;
            const console::ReadResult r = console::readWord(in);
            ASSERT_EQ(r.status, console::ReadStatus::number) << text.substr(0, 40);
            EXPECT_EQ(r.wide, want) << text.substr(0, 40) << " length " << text.size();
            ++checked;
        }
        // the midpoint itself is a tie: to the even double
        const double tie = std::strtod(mid.c_str(), nullptr);
        EXPECT_TRUE(tie == p.low || tie == p.high);
    }
    EXPECT_EQ(checked, 15);
    // plain numbers take their own scan: their doubles too
    console::Input in = console::makeInput("0.1 1234567 12.5e-1\n");
    in.wide = true;
    for (const double want : {0.1, 1234567.0, 1.25}) {
        EXPECT_EQ(console::readWord(in).wide, want);
    }
}

} // namespace
