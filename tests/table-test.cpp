// Tests of erbtable's rows and argument grammar, in-process: the row text for given values and
// formats, which switches, -s, -d, -p and value words are read, with what they are read as.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arguments.h"
#include "getopt.h"
#include "shortest.h"
#include "table.h"

namespace {

// Runs formatRow into a buffer of exactly rowMax bytes and makes the string from pointer and
// length, so the row needs no terminating null.
std::string rowOf(const erb::ErbValues& v, const erbtable::Format& format)
{
    char row[erbtable::rowMax];
    // A byte that formatRow counts but does not write comes out as '#' and fails the comparison,
    // where an unset buffer might hold anything.
    std::memset(row, '#', sizeof row);
    const std::size_t length = erbtable::formatRow(row, v, format);
    // The longestRow case gives the greatest length: four numbers of 1 + 39 + 1 + 9 = 50
    // characters, three separators and the newline, 204 in all.
    EXPECT_LE(length, erbtable::rowMax);
    return {row, length};
}

// One set of values and a format with the exact text expected. The name also becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores, as GoogleTest
// demands.
struct RowCase {
    const char* name;
    erb::ErbValues values;
    erbtable::Format format;
    const char* row;
};

// Values in the order of a row: frequency, p, ERB width, ERB number.
erb::ErbValues valuesOf(float freqHz, float p, float width, float number)
{
    // The struct's order is not the row's: number comes before width, and p is last. All five are
    // floats, so a swap here would still compile. The second field, the frequency over 1000,
    // appears in no row.
    return {freqHz, freqHz / 1000.0F, number, width, p};
}

// Shared by the first four cases, so that their rows differ by format alone. It must stay above
// rowCases, which copies it while the file's objects are initialised in order of definition.
const erb::ErbValues at1000 = valuesOf(1000.0F, 30.190046F, 132.494F, 15.589159F);

// A Format here is the comma flag, then the number of decimals; -1 asks for the shortest digits,
// as {} does, with tabs. Shortest means just enough digits to read back as the same float:
// 123456792 is written 123456790, because floats of that size lie 8 apart and the nearest to both
// is the same.
const RowCase rowCases[] = {
    {"shortest", at1000, {}, "1000\t30.190046\t132.494\t15.589159\n"},
    {"csv", at1000, {true, -1}, "1000,30.190046,132.494,15.589159\n"},
    {"twoDecimals", at1000, {false, 2}, "1000.00\t30.19\t132.49\t15.59\n"},
    {"noDecimals", at1000, {true, 0}, "1000,30,132,16\n"},
    {"shortestExtremes",
     valuesOf(FLT_MAX, -0.0F, 0x1p-149F, -FLT_MAX),
     {},
     "3.4028235e+38\t-0\t1e-45\t-3.4028235e+38\n"},
    // Shortest digits, in fixed notation from 1e-4 to below 1e16, scientific beyond.
    {"fixedNotation",
     valuesOf(100000.0F, 1000000.0F, 123456792.0F, 0.0001F),
     {},
     "100000\t1000000\t123456790\t0.0001\n"},
    {"fixedNotationEdges",
     valuesOf(9999999e8F, -0.00012345678F, 0.5F, 24.673F),
     {},
     "999999900000000\t-0.00012345678\t0.5\t24.673\n"},
    {"scientificNotation",
     valuesOf(1e-5F, 1e16F, 9.9e-5F, 1e38F),
     {},
     "1e-05\t1e+16\t9.9e-05\t1e+38\n"},
    {"notFinite", valuesOf(INFINITY, -INFINITY, NAN, 0.0F), {true, 3}, "inf,-inf,nan,0.000\n"},
    // The longest row of all: four numbers of 39 integer digits, a sign and nine decimals.
    {"longestRow",
     valuesOf(-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX),
     {true, 9},
     "-340282346638528859811704183484516925440.000000000,"
     "-340282346638528859811704183484516925440.000000000,"
     "-340282346638528859811704183484516925440.000000000,"
     "-340282346638528859811704183484516925440.000000000\n"},
};

class Row : public testing::TestWithParam<RowCase> {};

TEST_P(Row, isTheNumbersAndSeparators)
{
    EXPECT_EQ(rowOf(GetParam().values, GetParam().format), GetParam().row);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in RowCase's namespace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, Row, testing::ValuesIn(rowCases),
                         [](const testing::TestParamInfo<RowCase>& c) {
                             return std::string(c.param.name);
                         });

// Four columns give three separators and a newline. The number of decimals has no effect on the
// header, as the last check shows with 2.
TEST(Header, namesTheColumnsInEachFormat)
{
    EXPECT_EQ(erbtable::emptyRowOf({}), "\t\t\t\n");
    EXPECT_EQ(erbtable::emptyRowOf({true, -1}), ",,,\n");
    EXPECT_EQ(erbtable::headerOf({}), "frequency_hz\tp\terb_width_hz\terb_number\n");
    EXPECT_EQ(erbtable::headerOf({true, 2}), "frequency_hz,p,erb_width_hz,erb_number\n");
}

// A -s or -d argument and what it is read as. The numbers matter only where read is true, and then
// just one of step and count is compared, chosen by byCount.
struct SpacingCase {
    const char* text;
    bool byCount;
    bool read;
    float low = 0.0F;
    float high = 0.0F;
    float step = 0.0F;
    std::size_t count = 0;
};

// The third field is a whole number when byCount is set, so 2.5 is refused there, while 0.25 is a
// good step. Signs on a count, spaces, hexadecimal and inf are refused too, though strtod would
// take some of these. The step 1e-45 rounds to 2^-149, the smallest float above zero.
const SpacingCase spacingCases[] = {
    {"0,40,100", true, true, 0.0F, 40.0F, 0.0F, 100},
    {"-0,1e3,2", true, true, 0.0F, 1000.0F, 0.0F, 2},
    {"1.5,.5e1,0.25", false, true, 1.5F, 5.0F, 0.25F, 0},
    {"0,1,1e-45", false, true, 0.0F, 1.0F, 0x1p-149F, 0},
    {"-1,2,3", true, true, -1.0F, 2.0F, 0.0F, 3}, // the range is checked later
    {"1,2", true, false},
    {"1,2,", true, false},
    {",1,2", true, false},
    {"1,2,3,4", true, false},
    {"1,2,2.5", true, false},
    {"1,2,+3", true, false},
    {"1,2,-3", true, false},
    {"1,2,99999999999999999999999", true, false},
    {"1, 2,3", true, false},
    {"1,2,3 ", false, false},
    {"1O,100,3", true, false},
    {"1,2,0x1", false, false},
    {"1,2,inf", false, false},
    {"", true, false},
};

TEST(Spacing, fieldsAreReadStrictly)
{
    for (const SpacingCase& c : spacingCases) {
        erbtable::Spacing s;
        ASSERT_EQ(erbtable::spacingIn(c.text, c.byCount, s), c.read) << c.text;
        if (!c.read) {
            continue;
        }
        EXPECT_EQ(s.byCount, c.byCount) << c.text;
        // Equality treats -0 and 0 as the same, so the "-0,1e3,2" case passes with either sign.
        EXPECT_EQ(s.low, c.low) << c.text;
        EXPECT_EQ(s.high, c.high) << c.text;
        if (c.byCount) {
            EXPECT_EQ(s.count, c.count) << c.text;
        } else {
            EXPECT_EQ(s.step, c.step) << c.text;
        }
    }
}

TEST(ValueWord, isOneNumberAndNothingElse)
{
    const struct {
        const char* text;
        bool read;
        float value;
    } cases[] = {
        {"1000", true, 1000.0F}, {"-0", true, -0.0F},  {"1e-45", true, 0x1p-149F},
        {"-5", true, -5.0F},     {"1 2", false, 0.0F}, {"", false, 0.0F},
        {"1000Hz", false, 0.0F}, {"1e", false, 0.0F},  {"nan", false, 0.0F},
    };
    for (const auto& c : cases) {
        // No case expects 123, so a call that returned true without storing a number would fail.
        float value = 123.0F;
        ASSERT_EQ(erbtable::numberIn(c.text, value), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
            // The comparison above cannot tell -0 from 0; the sign bit can.
            EXPECT_EQ(std::signbit(value), c.text[0] == '-')
                << c.text; // -0 stays: the scale's rule reads it as 0
        }
    }
}

TEST(Constants, areTwoOrThreeFieldsAboveZero)
{
    erb::ErbConstants k{};
    ASSERT_TRUE(erbtable::constantsIn("24.7,4.37", k));
    EXPECT_EQ(k.c1, 24.7F);
    // With two fields the third constant is derived: 2302.6 / (24.7 * 4.37) is about 21.33. The
    // check is for exact equality, so the expected value is worked out in double from the
    // constants already rounded to float, and rounded once at the end.
    EXPECT_EQ(k.c3, static_cast<float>(
                        2302.6 / (static_cast<double>(24.7F) * static_cast<double>(4.37F))));
    ASSERT_TRUE(erbtable::constantsIn("24.7,4.37,21.4", k));
    EXPECT_EQ(k.c3, 21.4F);
    // Two of these look valid field by field: 1e30,1e30 makes the derived third constant too small
    // for a float, so it becomes 0, and 1e39 is above the largest float.
    for (const char* text : {"24.7", "1,2,3,4", "a,4.37", "24.7,", "0,4.37", "-1,4.37", "1e30,1e30",
                             "24.7,4.37,0", "24.7,4.37,1e39", " 24.7,4.37", ""}) {
        // Starts from the library's constants, whose c1 is 24.673. Had "24.7,4.37,0" been stored
        // before its last field was refused, c1 would read 24.7.
        erb::ErbConstants before = erb::makeErbConstants();
        EXPECT_FALSE(erbtable::constantsIn(text, before)) << text;
        EXPECT_EQ(before.c1, 24.673F) << text; // left as it was
    }
}

TEST(Digits, areOneDigitUpToNine)
{
    for (int d = 0; d <= erbtable::maxDigits; ++d) {
        int digits = -1;
        EXPECT_TRUE(erbtable::digitsIn(std::to_string(d), digits));
        EXPECT_EQ(digits, d);
    }
    // -1 is refused as a word although Format uses it for shortest digits, and 01 is refused
    // although its value is in range: the text must be a single digit.
    for (const char* text : {"10", "x", "", "-1", "1 ", "01"}) {
        int digits = -1;
        EXPECT_FALSE(erbtable::digitsIn(text, digits)) << text;
    }
}

// Words for one command line and the outcome. source is compared only when the result is table,
// and firstWord only when the source is words. firstWord is an index into argv, where 0 is the
// program: for -n 1 2 it is 2.
struct SwitchCase {
    const char* name;
    std::vector<std::string> words; // after the program's name
    erbtable::Switches result;
    std::string problem;
    erbtable::Source source = erbtable::Source::input;
    int firstWord = 0;
};

const std::string kindsWanted = "-n and -e cannot be used together";

// Position decides several of these. A lone dash means input, but beside another value it counts
// as the first value word; after a value, -5 is a number while -c is an error; --version is
// answered before the unknown -x is reached.
const SwitchCase switchCases[] = {
    {"none", {}, erbtable::Switches::table, ""},
    {"values", {"-n", "1", "2"}, erbtable::Switches::table, "", erbtable::Source::words, 2},
    {"endOfSwitches", {"--", "-5"}, erbtable::Switches::table, "", erbtable::Source::words, 2},
    {"help", {"-c", "--help"}, erbtable::Switches::help, ""},
    {"version", {"--version", "-x"}, erbtable::Switches::version, ""},
    {"longWordUnknown", {"--csv"}, erbtable::Switches::usage, "unknown switch --csv"},
    {"longWordAfterSwitches", {"-c", "--hel"}, erbtable::Switches::usage, "unknown switch --hel"},
    {"longWordEscaped", {"--\x01"}, erbtable::Switches::usage, "unknown switch --\\x01"},
    {"loneDashIsInput", {"-c", "-"}, erbtable::Switches::table, "", erbtable::Source::input},
    {"loneDashAmongValues", {"-", "5"}, erbtable::Switches::table, "", erbtable::Source::words, 1},
    {"switchAfterValue",
     {"5", "-c"},
     erbtable::Switches::usage,
     "switch -c after a value: switches come before the values"},
    {"negativeValueAfterValue",
     {"5", "-5"},
     erbtable::Switches::table,
     "",
     erbtable::Source::words,
     1},
    {"bothKinds", {"-n", "-e"}, erbtable::Switches::usage, kindsWanted},
    {"unknownLetter", {"-x"}, erbtable::Switches::usage, "unknown switch -x"},
    {"digitsMissing", {"-p"}, erbtable::Switches::usage, "-p wants DIGITS from 0 to 9"},
    {"spacingTwice",
     {"-s", "1,2,3", "-d", "1,2,1"},
     erbtable::Switches::usage,
     "-s and -d cannot be used together, nor either twice"},
    {"spacingOfWidths",
     {"-e", "-s", "1,2"},
     erbtable::Switches::usage,
     "-s wants LOW,HIGH,COUNT with 24.673 <= LOW < HIGH and COUNT >= 2"},
    {"valuesAfterSpacing",
     {"-s", "1,2,3", "4"},
     erbtable::Switches::usage,
     "VALUE words cannot follow -s or -d"},
    {"spacing", {"-s", "1,2,3"}, erbtable::Switches::table, "", erbtable::Source::spacing},
    {"spacingThenEnd",
     {"-s", "1,2,3", "--"},
     erbtable::Switches::table,
     "",
     erbtable::Source::spacing},
    {"loneDashAfterSpacing",
     {"-s", "1,2,3", "-"},
     erbtable::Switches::usage,
     "VALUE words cannot follow -s or -d"},
};

TEST(Switches, areReadAsTheGrammarSays)
{
    for (const SwitchCase& c : switchCases) {
        std::vector<std::string> words{"erbtable"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        // These pointers lead into the strings of words, so words must not grow or change once
        // they are taken.
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        // Ends the array as main's argv ends. The count passed below is words.size(), which leaves
        // this null out.
        argv.push_back(nullptr);
        // Each case is a new argv, so the scan has to begin afresh; constants and settings are new
        // for each case as well.
        options::resetScan();
        erb::ErbConstants k = erb::makeErbConstants();
        erbtable::Settings settings;
        std::string problem;
        EXPECT_EQ(erbtable::readSwitches(static_cast<int>(words.size()), argv.data(), k, settings,
                                         problem),
                  c.result)
            << c.name;
        // Compared for successful cases too, where the message must stay empty.
        EXPECT_EQ(problem, c.problem) << c.name;
        if (c.result == erbtable::Switches::table) {
            EXPECT_EQ(settings.source, c.source) << c.name;
            if (c.source == erbtable::Source::words) {
                EXPECT_EQ(settings.firstWord, c.firstWord) << c.name;
            }
        }
    }
}

// The rows of -D: each number the shortest text of the double (its digits by to_chars, and by
// printf where a library has no to_chars of doubles: the same), laid out as a float's, and -p's
// decimals as printf's.
TEST(Row64, numbersAreTheShortestTextOfTheDouble)
{
    // A fixed seed gives the same numbers on every run. It must not be zero, since the shifts and
    // exclusive-ors below would then yield zero for ever.
    std::uint64_t state = 0x9e3779b97f4a7c15U;
    std::size_t compared = 0;
    for (int i = 0; i < 100000; ++i) {
        state ^= state << 13U;
        state ^= state >> 7U;
        state ^= state << 17U;
        double x = 0.0;
        // Taking the random bits as a double spreads the sample over the whole range of exponents,
        // both signs and subnormals included.
        std::memcpy(&x, &state, sizeof x);
        if (!std::isfinite(x) || x == 0.0) {
            continue;
        }
        const numbers::Digits64 a = numbers::shortestDigits64(x);
        const numbers::Digits64 b = numbers::shortestDigits64(x, true);
        ASSERT_EQ(std::string(a.digits, static_cast<std::size_t>(a.count)),
                  std::string(b.digits, static_cast<std::size_t>(b.count)))
            << x;
        ASSERT_EQ(a.exponent, b.exponent) << x;
        const std::string text = numbers::shortestText64(x);
        // The text must read back as exactly the same double, so too few digits would fail here.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
        const double size = std::fabs(x);
        EXPECT_EQ(text.find('e') == std::string::npos, size >= 1e-4 && size < 1e16) << text;
        ++compared;
    }
    // Guards against a loop that skips nearly everything and so proves nothing. Only about one
    // pattern in 2048 is infinite or NaN.
    EXPECT_GT(compared, 90000U);
    // Values on both sides of the change of notation: 0.0001 is fixed and 9.5e-05 is not;
    // 9999999999999998 is the last double below 1e16.
    const struct {
        double value;
        const char* text;
    } table[] = {{1000.0, "1000"},
                 {0.1, "0.1"},
                 {1e-4, "0.0001"},
                 {9.5e-5, "9.5e-05"},
                 {1e16, "1e+16"},
                 {9999999999999998.0, "9999999999999998"},
                 {-1.7976931348623157e308, "-1.7976931348623157e+308"},
                 {5e-324, "5e-324"},
                 {-0.0, "-0"},
                 {HUGE_VAL, "inf"}};
    for (const auto& c : table) {
        EXPECT_EQ(numbers::shortestText64(c.value), c.text);
    }
    std::string line;
    erbtable::Format format;
    format.csv = true;
    format.digits = 2;
    // The fields are in the order of valuesOf, so 1e300 is the ERB number. With two decimals it
    // takes 301 digits before the point, far more than the 39 of the longest float.
    erbtable::appendRow64(line, {1000.0, 1.0, 1e300, 132.49401, 30.190044063124063}, format);
    // Twelve characters cover the frequency and the start of p; the newline checked next shows
    // that the row was finished after the long number.
    EXPECT_EQ(line.substr(0, 12), "1000.00,30.1");
    EXPECT_EQ(line.back(), '\n');
}

} // namespace
