// Tests of the ERB-scale conversions, to the bit.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "bandcalc/erb.h"
#include "base/texts.h"
#include "scale/erb_arrays.h"

namespace {

using erb::ErbValues;

// Bits of the five fields, in the order freqHz, freqkHz, ErbNo, ERBwidth, p.
struct Bits {
    std::uint32_t freqHz, freqkHz, ErbNo, ERBwidth, p;
};

Bits bitsOf(const ErbValues& v)
{
    return {std::bit_cast<std::uint32_t>(v.freqHz), std::bit_cast<std::uint32_t>(v.freqkHz),
            std::bit_cast<std::uint32_t>(v.ErbNo), std::bit_cast<std::uint32_t>(v.ERBwidth),
            std::bit_cast<std::uint32_t>(v.p)};
}

struct Case {
    const char* name;
    void (*convert)(ErbValues&, const erb::ErbConstants&);
    float ErbValues::*typed;
    float value;
    Bits expected;
};

// Expected bits worked out apart from this code, with IEEE double arithmetic rounded to single
// precision at each stored step.
const Case cases[] = {
    {"freq1000",
     erb::fromFrequency,
     &ErbValues::freqHz,
     1000.0F,
     {0x447A0000, 0x3F800000, 0x41796D32, 0x43047E77, 0x41F18537}},
    {"freq100",
     erb::fromFrequency,
     &ErbValues::freqHz,
     100.0F,
     {0x42C80000, 0x3DCCCCCD, 0x405734FF, 0x420DD206, 0x4134828F}},
    {"freq440",
     erb::fromFrequency,
     &ErbValues::freqHz,
     440.0F,
     {0x43DC0000, 0x3EE147AE, 0x411F28F1, 0x42903A7E, 0x41C33EEA}},
    {"freq4000",
     erb::fromFrequency,
     &ErbValues::freqHz,
     4000.0F,
     {0x457A0000, 0x40800000, 0x41D8693E, 0x43E3FA80, 0x420C5D36}},
    {"freq1",
     erb::fromFrequency,
     &ErbValues::freqHz,
     1.0F,
     {0x3F800000, 0x3A83126F, 0x3D25A69D, 0x41C63F1F, 0x3E254A04}},
    {"number1",
     erb::fromErbNumber,
     &ErbValues::ErbNo,
     1.0F,
     {0x41D06AA8, 0x3CD56B2B, 0x3F800000, 0x41DBDB0F, 0x4072AE2B}},
    {"number10",
     erb::fromErbNumber,
     &ErbValues::ErbNo,
     10.0F,
     {0x43DDE605, 0x3EE3395D, 0x41200000, 0x42910C1B, 0x41C3D1A8}},
    {"number30",
     erb::fromErbNumber,
     &ErbValues::ErbNo,
     30.0F,
     {0x45AE75B0, 0x40B2A591, 0x41F00000, 0x441CA6D1, 0x420E8D0D}},
    {"number0_5",
     erb::fromErbNumber,
     &ErbValues::ErbNo,
     0.5F,
     {0x414ACCD3, 0x3C4FAAD4, 0x3F000000, 0x41D0512B, 0x3FF93860}},
    {"width100",
     erb::fromErbWidth,
     &ErbValues::ERBwidth,
     100.0F,
     {0x442EA853, 0x3F32D96C, 0x414FAC4C, 0x42C80000, 0x41DF8FC7}},
    {"width1000",
     erb::fromErbWidth,
     &ErbValues::ERBwidth,
     1000.0F,
     {0x460D5731, 0x4110BB97, 0x42095761, 0x447A0000, 0x4210BB97}},
    // A width of exactly c1 is the frequency 0: all of it exactly 0.
    {"widthC1",
     erb::fromErbWidth,
     &ErbValues::ERBwidth,
     24.673F,
     {0x00000000, 0x00000000, 0x00000000, 0x41C5624E, 0x00000000}},
    // Below c1 the frequency, p and the ERB number are negative.
    {"width10",
     erb::fromErbWidth,
     &ErbValues::ERBwidth,
     10.0F,
     {0xC308162F, 0xBE0B5A4D, 0xC10604EA, 0x41200000, 0xC259BD18}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Conversion : public testing::TestWithParam<Case> {};

// Tests that each conversion fills the four other fields with exactly the expected floats and
// leaves the typed one as it was.
TEST_P(Conversion, fillsEveryFieldToTheBit)
{
    const Case& c = GetParam();
    constexpr float unset = -1234.5F;
    ErbValues values{unset, unset, unset, unset, unset};
    values.*c.typed = c.value;
    c.convert(values, erb::makeErbConstants());
    Bits got = bitsOf(values);
    EXPECT_EQ(got.freqHz, c.expected.freqHz);
    EXPECT_EQ(got.freqkHz, c.expected.freqkHz);
    EXPECT_EQ(got.ErbNo, c.expected.ErbNo);
    EXPECT_EQ(got.ERBwidth, c.expected.ERBwidth);
    EXPECT_EQ(got.p, c.expected.p);
}

INSTANTIATE_TEST_SUITE_P(Table, Conversion, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

TEST(Constants, areTheScaleOfHearing)
{
    erb::ErbConstants k = erb::makeErbConstants();
    EXPECT_EQ(k.c1, 24.673F);
    EXPECT_EQ(k.c2, 4.37F);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(k.c3), 0x41AAD89BU);
}

// The single conversion of kind for the typed value.
ErbValues single(erb::Kind kind, float typed)
{
    ErbValues v{};
    const erb::ErbConstants k = erb::makeErbConstants();
    switch (kind) {
    case erb::Kind::frequency:
        v.freqHz = typed;
        erb::fromFrequency(v, k);
        break;
    case erb::Kind::erbNumber:
        v.ErbNo = typed;
        erb::fromErbNumber(v, k);
        break;
    case erb::Kind::erbWidth:
        v.ERBwidth = typed;
        erb::fromErbWidth(v, k);
        break;
    }
    return v;
}

bool sameBits(const ErbValues& a, const ErbValues& b)
{
    const Bits x = bitsOf(a);
    const Bits y = bitsOf(b);
    return x.freqHz == y.freqHz && x.freqkHz == y.freqkHz && x.ErbNo == y.ErbNo
           && x.ERBwidth == y.ERBwidth && x.p == y.p;
}

struct Spacing {
    const char* name;
    erb::Kind kind;
    float low;
    float high;
    std::size_t count; // by count; 0: by step
    float step;
    std::vector<float> numbers; // the ERB numbers of the rows after the first, worked out apart
                                // from this code with floats rounded at each stored step
    std::size_t rows;           // the number of rows
};

constexpr auto hz = erb::Kind::frequency;
constexpr auto number = erb::Kind::erbNumber;
constexpr auto width = erb::Kind::erbWidth;

const Spacing spacings[] = {
    {"countTwoHz", hz, 100.0F, 8000.0F, 2, 0.0F, {}, 2},
    {"countThreeHz", hz, 100.0F, 8000.0F, 3, 0.0F, {0x1.24b4e6p+4F}, 3},
    {"countFromZeroHz", hz, 0.0F, 1000.0F, 3, 0.0F, {0x1.f2da64p+2F}, 3},
    {"countNumbers", number, 1.0F, 4.0F, 4, 0.0F, {2.0F, 3.0F}, 4},
    {"countWidthsFromC1", width, 24.673F, 1000.0F, 3, 0.0F, {0x1.12aec2p+4F}, 3},
    {"stepOneFrom50Hz", hz, 50.0F, 300.0F, 0, 1.0F, {}, 6},
    {"stepLandsOnHigh", number, 2.0F, 5.0F, 0, 0.5F, {2.5F, 3.0F, 3.5F, 4.0F, 4.5F, 5.0F}, 7},
    {"stepFromZeroNumber", number, 0.0F, 1.0F, 0, 0.25F, {0.25F, 0.5F, 0.75F, 1.0F}, 5},
    {"stepWidthsFromC1", width, 24.673F, 100.0F, 0, 4.0F, {4.0F, 8.0F, 12.0F}, 4},
};

void PrintTo(const Spacing& c, std::ostream* os) { *os << c.name; }

class Spaced : public testing::TestWithParam<Spacing> {};

// Tests that the first row is the kind's conversion of low, the last of high (by count), and each
// row between is the ERB-number conversion of its e_i, to the bit.
TEST_P(Spaced, rowsAreTheSingleConversions)
{
    const Spacing& c = GetParam();
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<ErbValues> rows(c.rows);
    if (c.count > 0) {
        ASSERT_EQ(erb::spaceByCount(c.kind, c.low, c.high, rows, k), erb::SpacingStatus::ok);
    } else {
        std::size_t n = 0;
        ASSERT_EQ(erb::stepRows(c.kind, c.low, c.high, c.step, n, k), erb::SpacingStatus::ok);
        ASSERT_EQ(n, c.rows);
        std::size_t filled = 0;
        ASSERT_EQ(erb::spaceByStep(c.kind, c.low, c.high, c.step, rows, filled, k),
                  erb::SpacingStatus::ok);
        ASSERT_EQ(filled, c.rows);
    }
    EXPECT_TRUE(sameBits(rows.front(), single(c.kind, c.low)));
    if (c.count > 0) {
        EXPECT_TRUE(sameBits(rows.back(), single(c.kind, c.high)));
    }
    // Rows named in the table, and for steps of 1 from 50 Hz the rule itself.
    const std::size_t named = c.numbers.size();
    for (std::size_t i = 0; i < named; ++i) {
        EXPECT_TRUE(sameBits(rows[1 + i], single(number, c.numbers[i]))) << i;
    }
    for (std::size_t i = 1; i + (c.count > 0 ? 1 : 0) < rows.size(); ++i) {
        const double e =
            static_cast<double>(rows.front().ErbNo)
            + (c.count > 0 ? (static_cast<double>(rows.back().ErbNo)
                              - static_cast<double>(rows.front().ErbNo))
                                 * static_cast<double>(i) / static_cast<double>(c.count - 1)
                           : static_cast<double>(i) * static_cast<double>(c.step));
        EXPECT_TRUE(sameBits(rows[i], single(number, static_cast<float>(e)))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Spaced, testing::ValuesIn(spacings),
                         [](const testing::TestParamInfo<Spacing>& param) {
                             return param.param.name;
                         });

// Tests that rows first to first + n - 1 of a spacing, asked for a part at a time, are the same
// rows of the whole spacing to the bit, and that a part past the last row is refused.
TEST(Spacing, partsAreTheRowsOfTheWhole)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    for (const Spacing& c : spacings) {
        std::vector<ErbValues> whole(c.rows);
        std::size_t filled = 0;
        ASSERT_EQ(c.count > 0 ? erb::spaceByCount(c.kind, c.low, c.high, whole, k)
                              : erb::spaceByStep(c.kind, c.low, c.high, c.step, whole, filled, k),
                  erb::SpacingStatus::ok)
            << c.name;
        auto part = [&](std::size_t first, std::span<ErbValues> rows) {
            return c.count > 0
                       ? erb::spaceByCountFrom(c.kind, c.low, c.high, c.count, first, rows, k)
                       : erb::spaceByStepFrom(c.kind, c.low, c.high, c.step, first, rows, k);
        };
        for (std::size_t first = 0; first < c.rows; ++first) {
            for (std::size_t n = 0; first + n <= c.rows; ++n) {
                std::vector<ErbValues> rows(n + 1, ErbValues{7, 7, 7, 7, 7});
                ASSERT_EQ(part(first, std::span(rows).first(n)), erb::SpacingStatus::ok);
                for (std::size_t i = 0; i < n; ++i) {
                    EXPECT_TRUE(sameBits(rows[i], whole[first + i])) << c.name << first << i;
                }
                EXPECT_TRUE(sameBits(rows[n], ErbValues{7, 7, 7, 7, 7})) << c.name;
            }
        }
        std::vector<ErbValues> one(1);
        EXPECT_EQ(part(c.rows, one), erb::SpacingStatus::pastLastRow) << c.name;
        EXPECT_EQ(part(c.rows + 1, {}), erb::SpacingStatus::pastLastRow) << c.name;
        EXPECT_EQ(part(c.rows, {}), erb::SpacingStatus::ok) << c.name;
    }
}

// Tests that a low end of -0 is the end 0: its row is the row of 0, not of -0.
TEST(Spacing, minusZeroLowIsZero)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    for (erb::Kind kind : {hz, number}) {
        std::vector<ErbValues> rows(3);
        ASSERT_EQ(erb::spaceByCount(kind, -0.0F, 10.0F, rows, k), erb::SpacingStatus::ok);
        EXPECT_TRUE(sameBits(rows[0], single(kind, 0.0F)));
        std::size_t n = 0;
        ASSERT_EQ(erb::spaceByStep(kind, -0.0F, 10.0F, 5.0F, rows, n, k), erb::SpacingStatus::ok);
        EXPECT_TRUE(sameBits(rows[0], single(kind, 0.0F)));
    }
}

// Tests the most rows a spacing makes: exactly maxSpacedRows are made, one more is refused, by
// count and by step (steps of 2^-20 ERB numbers, exact, so the count is known to the row).
TEST(Spacing, rowCountLimitIsExact)
{
    static_assert(erb::maxSpacedRows == 10'000'000);
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<ErbValues> last(2);
    EXPECT_EQ(erb::spaceByCountFrom(hz, 0.0F, 20000.0F, erb::maxSpacedRows, erb::maxSpacedRows - 2,
                                    last, k),
              erb::SpacingStatus::ok);
    EXPECT_TRUE(sameBits(last[1], single(hz, 20000.0F)));
    EXPECT_EQ(erb::spaceByCountFrom(hz, 0.0F, 20000.0F, erb::maxSpacedRows + 1, 0, {}, k),
              erb::SpacingStatus::badCount);

    constexpr float step = 0x1p-20F;
    std::size_t n = 0;
    EXPECT_EQ(erb::stepRows(number, 0.0F, 9'999'999 * step, step, n, k), erb::SpacingStatus::ok);
    EXPECT_EQ(n, erb::maxSpacedRows);
    EXPECT_EQ(erb::stepRows(number, 0.0F, 10'000'000 * step, step, n, k),
              erb::SpacingStatus::tooManyRows);
    // A step so small that counting its rows one by one would take years is refused at once.
    EXPECT_EQ(erb::stepRows(hz, 0.0F, 1.0F, 0x1p-149F, n, k), erb::SpacingStatus::tooManyRows);
}

// Tests that each invalid argument gets its own status and leaves the rows as they were.
TEST(Spacing, invalidArgumentsAreRefused)
{
    using erb::SpacingStatus;
    const erb::ErbConstants k = erb::makeErbConstants();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct {
        erb::Kind kind;
        float low, high;
        std::size_t count;
        SpacingStatus status;
    } byCount[] = {
        {hz, -1.0F, 100.0F, 3, SpacingStatus::belowScale},
        {number, nan, 10.0F, 3, SpacingStatus::belowScale},
        {width, 24.0F, 100.0F, 3, SpacingStatus::belowScale},
        {hz, 100.0F, 100.0F, 3, SpacingStatus::notAscending},
        {hz, 200.0F, 100.0F, 3, SpacingStatus::notAscending},
        {hz, 100.0F, inf, 3, SpacingStatus::beyondScale},
        {number, 1.0F, 800.0F, 3, SpacingStatus::beyondScale},
        {hz, 100.0F, 200.0F, 1, SpacingStatus::badCount},
        {hz, 100.0F, 200.0F, 0, SpacingStatus::badCount},
    };
    for (const auto& c : byCount) {
        std::vector<ErbValues> rows(c.count, ErbValues{1, 2, 3, 4, 5});
        EXPECT_EQ(erb::spaceByCount(c.kind, c.low, c.high, rows, k), c.status) << c.low;
        for (const ErbValues& r : rows) {
            EXPECT_TRUE(sameBits(r, ErbValues{1, 2, 3, 4, 5}));
        }
    }
    // A count beyond the limit is refused before anything is looked at.
    EXPECT_EQ(erb::spaceByCount(hz, 1.0F, 2.0F,
                                {static_cast<ErbValues*>(nullptr), erb::maxSpacedRows + 1}, k),
              SpacingStatus::badCount);

    struct {
        float low, high, step;
        SpacingStatus status;
    } byStep[] = {
        {100.0F, 200.0F, 0.0F, SpacingStatus::badStep},
        {100.0F, 200.0F, -1.0F, SpacingStatus::badStep},
        {100.0F, 200.0F, nan, SpacingStatus::badStep},
        {100.0F, 200.0F, inf, SpacingStatus::badStep},
        {1.0F, 20000.0F, 1e-7F, SpacingStatus::tooManyRows},
        {-5.0F, 200.0F, 1.0F, SpacingStatus::belowScale},
        {300.0F, 200.0F, 1.0F, SpacingStatus::notAscending},
    };
    for (const auto& c : byStep) {
        std::size_t n = 99;
        EXPECT_EQ(erb::stepRows(hz, c.low, c.high, c.step, n, k), c.status) << c.step;
        EXPECT_EQ(n, 99U);
    }
    std::vector<ErbValues> two(2);
    std::size_t n = 99;
    EXPECT_EQ(erb::spaceByStep(number, 1.0F, 5.0F, 1.0F, two, n, k), SpacingStatus::tooFewRows);
    EXPECT_EQ(n, 5U); // the rows it needs room for
}

// Tests the array conversions and fromValue against the single ones, to the bit, on random values
// that include ones outside the scale (negative, subnormal, huge, infinite, not a number).
TEST(Arrays, matchSingleConversions)
{
    std::mt19937 random(9);
    std::vector<float> typed(20'000);
    for (float& f : typed) {
        f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    }
    typed.insert(typed.end(),
                 {0.0F, -0.0F, 1000.0F, 24.673F, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN(), 0x1p-149F});
    const erb::ErbConstants k = erb::makeErbConstants();
    using Array =
        std::size_t (*)(std::span<const float>, std::span<ErbValues>, const erb::ErbConstants&);
    const struct {
        erb::Kind kind;
        Array convert;
    } directions[] = {
        {hz, erb::fromFrequencies}, {number, erb::fromErbNumbers}, {width, erb::fromErbWidths}};
    for (const auto& d : directions) {
        std::vector<ErbValues> out(typed.size() + 1, ErbValues{7, 7, 7, 7, 7});
        EXPECT_EQ(d.convert(typed, out, k), typed.size());
        int mismatches = 0;
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const ErbValues want = single(d.kind, typed[i]);
            mismatches += sameBits(out[i], want) ? 0 : 1;
            mismatches += sameBits(erb::fromValue(d.kind, typed[i], k), want) ? 0 : 1;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_TRUE(sameBits(out.back(), ErbValues{7, 7, 7, 7, 7})); // past the values: untouched

        // An output shorter than the input: as many as it holds, and nothing past it.
        std::vector<ErbValues> shorter(4, ErbValues{7, 7, 7, 7, 7});
        EXPECT_EQ(d.convert(typed, std::span(shorter).first(3), k), 3U);
        EXPECT_TRUE(sameBits(shorter[2], single(d.kind, typed[2])));
        EXPECT_TRUE(sameBits(shorter[3], ErbValues{7, 7, 7, 7, 7}));
    }
}

// Tests the last row of spacings by step: the last step that does not pass the ERB number of
// high, landing on it exactly or not (the count of the second is what the rule gives).
TEST(Spacing, stepsEndAtTheLastOneNotPastHigh)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    const struct {
        erb::Kind kind;
        float low, high, step;
        std::size_t count;
    } steps[] = {
        {number, 1.0F, 5.0F, 1.0F, 5},
        {number, 1.0F, 5.0F, 0.5F, 9},
        {number, 1.0F, 4.9999995F, 1.0F, 4},
        {number, 10.444195F, 10.4442F, 2.461921e-11F, 193686},
    };
    for (const auto& c : steps) {
        std::size_t n = 0;
        ASSERT_EQ(erb::stepRows(c.kind, c.low, c.high, c.step, n, k), erb::Status::ok) << c.high;
        EXPECT_EQ(n, c.count) << c.high;
        const double low = static_cast<double>(single(c.kind, c.low).ErbNo);
        const double high = static_cast<double>(single(c.kind, c.high).ErbNo);
        const double step = static_cast<double>(c.step);
        EXPECT_LE(low + static_cast<double>(n - 1) * step, high) << c.high;
        EXPECT_GT(low + static_cast<double>(n) * step, high) << c.high;
    }
}

// Tests the scale's rule: the status of each value, and its values, those of the single
// conversion (of 0 for -0), also when the values were converted before (onScaleConverted).
TEST(Scale, onScaleTellsWhereAValueIs)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        erb::Kind kind;
        float typed;
        erb::Status status;
    } values[] = {
        {hz, 1000.0F, erb::Status::ok},
        {hz, 0.0F, erb::Status::ok},
        {hz, -0.0F, erb::Status::ok},
        {hz, -0x1p-149F, erb::Status::belowScale},
        {hz, nan, erb::Status::belowScale},
        {hz, -nan, erb::Status::belowScale},
        {hz, inf, erb::Status::beyondScale},
        {hz, 3.4028235e38F, erb::Status::ok},
        {number, -0.0F, erb::Status::ok},
        {number, 772.4F, erb::Status::ok},
        {number, 772.5F, erb::Status::beyondScale},
        {number, -1.0F, erb::Status::belowScale},
        {width, 24.673F, erb::Status::ok},
        {width, std::nextafter(24.673F, 0.0F), erb::Status::belowScale},
        {width, 0.0F, erb::Status::belowScale},
        {width, 3.6e37F, erb::Status::ok},
        {width, inf, erb::Status::beyondScale},
    };
    for (const auto& c : values) {
        const ErbValues want = single(c.kind, c.typed == 0.0F ? 0.0F : c.typed);
        ErbValues v{7, 7, 7, 7, 7};
        EXPECT_EQ(erb::onScale(c.kind, c.typed, v, k), c.status) << c.typed;
        EXPECT_TRUE(sameBits(v, want)) << c.typed;
        ErbValues converted{};
        erb::fromValues(c.kind, {&c.typed, 1}, {&converted, 1}, k);
        EXPECT_EQ(erb::onScaleConverted(c.kind, c.typed, converted, k), c.status) << c.typed;
        EXPECT_TRUE(sameBits(converted, want)) << c.typed;
    }
}

// Tests the array conversion by kind: the conversion of that kind's own array call.
TEST(Arrays, byKindIsTheKindsOwnCall)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<float> typed;
    for (int i = 0; i < 37; ++i) {
        typed.push_back(static_cast<float>(i) * 31.5F);
    }
    for (erb::Kind kind : {hz, number, width}) {
        std::vector<ErbValues> byKind(typed.size());
        ASSERT_EQ(erb::fromValues(kind, typed, byKind, k), typed.size());
        for (std::size_t i = 0; i < typed.size(); ++i) {
            EXPECT_TRUE(sameBits(byKind[i], single(kind, typed[i]))) << typed[i];
        }
    }
}

// The profiles of the field. Each field is the float nearest the exact value of the profile's
// formulas: the references were worked out apart, in decimal arithmetic of 60 digits, from the
// formulas as their sources print them (ERB number, ERB width, p).
struct ProfileCase {
    erb::Profile profile;
    float freqHz;
    float ErbNo;
    float ERBwidth;
    float p;
};

const ProfileCase profileCases[] = {
    {erb::Profile::glasbergMoore1990, 1000.0F, 15.62144947052002F, 132.63900756835938F,
     30.15704345703125F},
    {erb::Profile::glasbergMoore1990, 100.0F, 3.369574785232544F, 35.493900299072266F,
     11.26954174041748F},
    {erb::Profile::ansiS34_2007, 1000.0F, 15.59317398071289F, 132.4446563720703F,
     30.201292037963867F},
    {erb::Profile::ansiS34_2007, 100.0F, 3.3629298210144043F, 35.450164794921875F,
     11.283445358276367F},
    {erb::Profile::slaney, 1000.0F, 15.572014808654785F, 132.63902282714844F, 30.15703773498535F},
    {erb::Profile::slaney, 100.0F, 3.3589119911193848F, 35.49390411376953F, 11.26954174041748F},
    {erb::Profile::ltfat, 1000.0F, 15.572030067443848F, 132.63308715820312F, 30.158388137817383F},
    {erb::Profile::ltfat, 100.0F, 3.358914852142334F, 35.493309020996094F, 11.269729614257812F},
    {erb::Profile::mooreGlasberg1983, 1000.0F, 15.292654037475586F, 128.13999938964844F,
     31.215858459472656F},
    {erb::Profile::mooreGlasberg1983, 100.0F, 3.0151028633117676F, 37.92129898071289F,
     10.548161506652832F},
    {erb::Profile::praat, 1000.0F, 15.289092063903809F, 128.13999938964844F, 31.215858459472656F},
    {erb::Profile::praat, 100.0F, 3.0113234519958496F, 37.92129898071289F, 10.548161506652832F},
    {erb::Profile::voicebox, 1000.0F, 15.314448356628418F, 128.13999938964844F,
     31.215858459472656F},
    {erb::Profile::voicebox, 100.0F, 3.031463861465454F, 37.92129898071289F, 10.548161506652832F},
};

// The frequency whose ERB number is 10 in each profile, its width and p, the same way.
const ProfileCase numberTenCases[] = {
    {erb::Profile::glasbergMoore1990, 442.299560546875F, 10.0F, 72.44137573242188F,
     24.422483444213867F},
    {erb::Profile::ansiS34_2007, 443.6527099609375F, 10.0F, 72.48619079589844F,
     24.482053756713867F},
    {erb::Profile::slaney, 444.5959167480469F, 10.0F, 72.68924713134766F, 24.465566635131836F},
    {erb::Profile::ltfat, 444.59521484375F, 10.0F, 72.68653106689453F, 24.466442108154297F},
    {erb::Profile::mooreGlasberg1983, 477.64910888671875F, 10.0F, 74.54901885986328F,
     25.628726959228516F},
    {erb::Profile::praat, 477.9239807128906F, 10.0F, 74.57632446289062F, 25.63408660888672F},
    {erb::Profile::voicebox, 476.1795959472656F, 10.0F, 74.40304565429688F, 25.600006103515625F},
};

TEST(Profiles, fieldsAreTheNearestFloats)
{
    for (const ProfileCase& c : profileCases) {
        const erb::ErbValues v = erb::fromValue(erb::Kind::frequency, c.freqHz, c.profile);
        EXPECT_EQ(v.freqHz, c.freqHz);
        EXPECT_EQ(v.freqkHz, c.freqHz / 1000.0F);
        EXPECT_EQ(v.ErbNo, c.ErbNo) << erb::profileName(c.profile) << " " << c.freqHz;
        EXPECT_EQ(v.ERBwidth, c.ERBwidth) << erb::profileName(c.profile) << " " << c.freqHz;
        EXPECT_EQ(v.p, c.p) << erb::profileName(c.profile) << " " << c.freqHz;
    }
    // From an ERB number the width and p are those of the exact frequency, not of the float.
    for (const ProfileCase& c : numberTenCases) {
        const erb::ErbValues v = erb::fromValue(erb::Kind::erbNumber, 10.0F, c.profile);
        EXPECT_EQ(v.freqHz, c.freqHz) << erb::profileName(c.profile);
        EXPECT_EQ(v.ErbNo, 10.0F);
        EXPECT_EQ(v.ERBwidth, c.ERBwidth) << erb::profileName(c.profile);
        EXPECT_EQ(v.p, c.p) << erb::profileName(c.profile);
    }
}

// Tests values where the nearest float is hard to find: an ERB width exactly halfway between two
// floats (a tie, which goes to the even one), and the frequency of a tiny ERB number whose first
// term, 24.7 e, lies exactly halfway while the exact value is just above (so the float above).
// Rounding the double result, or the double-double one, gets either wrong.
TEST(Profiles, tiesAndNearTiesAreDecidedExactly)
{
    const erb::ErbValues tie =
        erb::fromValue(erb::Kind::frequency, 0x1.1de95cp+18F, erb::Profile::glasbergMoore1990);
    // 24.7 + 0.107939 * 292773.4375 = 32385405 / 1024 exactly, halfway between 31626.37109375
    // (an even significand) and 31626.373046875
    EXPECT_EQ(tie.ERBwidth, 0x1.ee297cp+14F);
    const erb::ErbValues nearTie =
        erb::fromValue(erb::Kind::erbNumber, 0x1.c014cp-107F, erb::Profile::slaney);
    EXPECT_EQ(nearTie.freqHz, 0x1.59dcd2p-102F);
}

TEST(Profiles, areNamedAndCited)
{
    for (int i = 0; i < erb::profileCount; ++i) {
        const auto p = static_cast<erb::Profile>(i);
        erb::Profile found{};
        ASSERT_TRUE(erb::profileNamed(erb::profileName(p), found));
        EXPECT_EQ(found, p);
        EXPECT_NE(std::string(erb::profileSource(p)), "");
        EXPECT_EQ(std::string(erb::profileFormulas(p)).rfind("ERB = ", 0), 0U);
    }
    erb::Profile p{};
    EXPECT_FALSE(erb::profileNamed("Slaney", p));
    EXPECT_FALSE(erb::profileNamed("", p));
    EXPECT_EQ(erb::profileName(static_cast<erb::Profile>(erb::profileCount)), nullptr);
}

// The library's own profile is the conversions with the default constants, to the bit.
TEST(Profiles, ownProfileIsTheDefaultConstants)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7f7fffffU);
    for (int i = 0; i < 20000; ++i) {
        const auto x = std::bit_cast<float>(bits(random));
        for (erb::Kind kind : {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
            const erb::ErbValues a = erb::fromValue(kind, x, k);
            const erb::ErbValues b = erb::fromValue(kind, x, erb::Profile::bandcalc);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x;
        }
    }
}

// The values 0 Hz gives, each profile's lowest ERB number and width, go back to 0 Hz: the float
// nearest a value at 0 Hz may lie below the exact value, and is on the scale all the same.
TEST(Profiles, theValuesOfZeroHertzGoBackToIt)
{
    for (int i = 0; i < erb::profileCount; ++i) {
        const auto profile = static_cast<erb::Profile>(i);
        const char* name = erb::profileName(profile);
        erb::ErbValues zero{};
        ASSERT_EQ(erb::onScale(erb::Kind::frequency, 0.0F, zero, profile), erb::Status::ok);
        for (const auto& [kind, value] : {std::pair{erb::Kind::erbNumber, zero.ErbNo},
                                          std::pair{erb::Kind::erbWidth, zero.ERBwidth}}) {
            EXPECT_EQ(erb::lowestOf(kind, profile), value) << name;
            erb::ErbValues back{};
            ASSERT_EQ(erb::onScale(kind, value, back, profile), erb::Status::ok) << name;
            EXPECT_GE(back.freqHz, 0.0F) << name;
            EXPECT_LT(back.freqHz, 1e-5F) << name;
        }
    }
}

// The reasons' numbers where the standard library has no floating-point to_chars (the browser's
// module): by printf, the same text as to_chars's shortest form, on random floats and on whole
// numbers, powers of ten and the ends of the range, where fixed and scientific notation compete.
TEST(Reasons, numbersByPrintfAreToCharsShortestForm)
{
    std::vector<float> values = {
        1073741824.0F, 4999999.0F, 123456792.0F, 1e10F,    1e-4F,         0.1F,
        -0.018329738F, 24.673F,    1e16F,        1e15F,    3.4028235e38F, 1.17549435e-38F,
        1e-45F,        -1.0F,      100.0F,       65536.0F, 1e7F};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::uint32_t> bits(0, 0xff7fffffU);
    for (int i = 0; i < 200000; ++i) {
        const auto x = std::bit_cast<float>(bits(random));
        if (std::isfinite(x)) {
            values.push_back(x);
        }
    }
    for (int i = 0; i < 40; ++i) {
        values.push_back(std::ldexp(1.0F, i));
        values.push_back(std::pow(10.0F, static_cast<float>(i - 20)));
    }
    for (const float x : values) {
        char expected[64];
        const std::size_t n = static_cast<std::size_t>(
            std::to_chars(expected, expected + sizeof expected, x).ptr - expected);
        char got[64];
        const std::size_t m = erb::texts::shortestByPrintf(x, got, sizeof got);
        ASSERT_EQ(std::string(got, m), std::string(expected, n)) << x;
        // and the double of it, and a double that is no float
        for (const double d : {static_cast<double>(x), static_cast<double>(x) * (1.0 + 0x1p-40)}) {
            char wanted[400];
            const std::size_t k = static_cast<std::size_t>(
                std::to_chars(wanted, wanted + sizeof wanted, d).ptr - wanted);
            char made[400];
            const std::size_t j = erb::texts::shortestDoubleByPrintf(d, made, sizeof made);
            ASSERT_EQ(std::string(made, j), std::string(wanted, k)) << d;
        }
    }
}

// Each profile's limits, and the rule with them: below, at and above each.
TEST(Profiles, scaleRuleHasEachProfilesLimits)
{
    using erb::Kind;
    using erb::Profile;
    using erb::Status;
    constexpr float up = std::numeric_limits<float>::infinity();
    const struct {
        Profile profile;
        Kind kind;
        float lowest;
        float highest;
    } limits[] = {
        {Profile::glasbergMoore1990, Kind::erbNumber, 0.0F, up},
        {Profile::glasbergMoore1990, Kind::erbWidth, 24.7F, up},
        {Profile::ansiS34_2007, Kind::erbWidth, 24.673F, up},
        {Profile::mooreGlasberg1983, Kind::erbNumber, -0.014524593F, std::nextafter(43.0F, 0.0F)},
        {Profile::praat, Kind::erbNumber, -0.018329738F, std::nextafter(43.0F, 0.0F)},
        {Profile::voicebox, Kind::erbNumber, 0.0F, 43.0319977F},
        {Profile::voicebox, Kind::erbWidth, 28.52F, up},
        {Profile::slaney, Kind::frequency, 0.0F, up},
    };
    for (const auto& l : limits) {
        const char* name = erb::profileName(l.profile);
        EXPECT_EQ(erb::lowestOf(l.kind, l.profile), l.lowest) << name;
        EXPECT_EQ(erb::highestOf(l.kind, l.profile), l.highest) << name;
        erb::ErbValues v{};
        EXPECT_EQ(erb::onScale(l.kind, l.lowest, v, l.profile), Status::ok) << name;
        EXPECT_EQ(erb::onScale(l.kind, std::nextafter(l.lowest, -up), v, l.profile),
                  Status::belowScale)
            << name;
        if (l.highest < up) {
            EXPECT_EQ(erb::onScale(l.kind, l.highest, v, l.profile), Status::ok) << name;
            EXPECT_TRUE(std::isfinite(v.freqHz)) << name;
            EXPECT_EQ(erb::onScale(l.kind, std::nextafter(l.highest, up), v, l.profile),
                      Status::aboveScale)
                << name;
        }
    }
    erb::ErbValues v{};
    EXPECT_EQ(erb::onScale(Kind::frequency, 3e38F, v, Profile::praat), Status::beyondScale);
    EXPECT_EQ(erb::onScale(Kind::frequency, std::nanf(""), v, Profile::ltfat), Status::belowScale);
    EXPECT_EQ(erb::onScale(Kind::frequency, -0.0F, v, Profile::ltfat), Status::ok);
    EXPECT_FALSE(std::signbit(v.freqHz));
    EXPECT_EQ(erb::onScale(Kind::frequency, 1.0F, v, static_cast<Profile>(99)), Status::badProfile);
    const struct {
        Profile profile;
        Kind kind;
        Status status;
        const char* reason;
    } reasons[] = {
        {Profile::praat, Kind::erbNumber, Status::belowScale,
         "an ERB number below -0.018329738, its value at 0 Hz, or not a number, is not on the "
         "scale"},
        {Profile::praat, Kind::erbNumber, Status::aboveScale,
         "an ERB number of 43 or more has no frequency"},
        {Profile::voicebox, Kind::erbNumber, Status::aboveScale,
         "an ERB number of 43.032 or more has no frequency"},
        {Profile::slaney, Kind::erbWidth, Status::belowScale,
         "an ERB width below 24.7 Hz, its value at 0 Hz, has no frequency"},
        {Profile::slaney, Kind::erbNumber, Status::belowScale,
         "an ERB number below 0, or not a number, is not on the scale"},
        {Profile::bandcalc, Kind::erbWidth, Status::belowScale,
         "an ERB width below c1 = 24.673 Hz has no frequency"},
    };
    for (const auto& r : reasons) {
        char text[200];
        const std::size_t n = erb::scaleReason(r.kind, r.status, r.profile, text, sizeof text);
        EXPECT_EQ(std::string(text, n), r.reason);
    }
}

// A spacing in a profile: its ends are the ends' conversions, and each row between them the
// values at the exact ERB number between the ends' exact ones, each the nearest float. In the
// slaney profile that is Slaney's ERBSpace: f_j = (low + c)^(1 - j/N) (high + c)^(j/N) - c with
// c = 9.26449 * 24.7, which double works out well within a float's rounding.
TEST(Profiles, spacingsAreInTheProfile)
{
    constexpr std::size_t n = 33;
    constexpr double low = 50.0;
    constexpr double high = 8000.0;
    constexpr double c = 9.26449 * 24.7;
    std::vector<erb::ErbValues> rows(n);
    ASSERT_EQ(erb::spaceByCount(erb::Kind::frequency, 50.0F, 8000.0F, rows, erb::Profile::slaney),
              erb::Status::ok);
    EXPECT_EQ(rows.front().freqHz, 50.0F);
    EXPECT_EQ(rows.back().freqHz, 8000.0F);
    for (std::size_t j = 1; j + 1 < n; ++j) {
        const double t = static_cast<double>(j) / static_cast<double>(n - 1);
        const double f = std::exp((1.0 - t) * std::log(low + c) + t * std::log(high + c)) - c;
        EXPECT_EQ(rows[j].freqHz, static_cast<float>(f)) << j;
        const erb::ErbValues v =
            erb::fromValue(erb::Kind::frequency, rows[j].freqHz, erb::Profile::slaney);
        EXPECT_NEAR(v.ErbNo, rows[j].ErbNo, 4e-6) << j; // of the float frequency, not the exact
    }
    // By step: the ERB numbers of ERB-number ends are low + i step, exactly.
    std::size_t count = 0;
    ASSERT_EQ(
        erb::spaceByStep(erb::Kind::erbNumber, 1.0F, 3.0F, 0.25F, rows, count, erb::Profile::ltfat),
        erb::Status::ok);
    EXPECT_EQ(count, 9U);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(rows[i].ErbNo, 1.0F + 0.25F * static_cast<float>(i));
    }
    EXPECT_EQ(erb::stepRows(erb::Kind::erbNumber, 40.0F, 43.0F, 1.0F, count, erb::Profile::praat),
              erb::Status::aboveScale);
    EXPECT_EQ(erb::stepRows(erb::Kind::erbNumber, 40.0F, 42.5F, 1.0F, count, erb::Profile::praat),
              erb::Status::ok);
    EXPECT_EQ(count, 3U);
}

// The conversions in double precision. Their values against MPFR: erb.doublesAreCorrectlyRounded
// (prove-doubles); here the scale's rule, the limits, the arrays and what a user sees.
TEST(Doubles, scaleRuleHasEachProfilesLimits)
{
    using erb::Kind;
    using erb::Profile;
    using erb::Status;
    const double up = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Profile profile;
        Kind kind;
        double typed;
        Status status;
        double freqHz; // what the conversion gives (NaN: not checked)
    } table[] = {
        {Profile::ltfat, Kind::frequency, -1.0, Status::belowScale, nan},
        {Profile::ltfat, Kind::frequency, nan, Status::belowScale, nan},
        {Profile::ltfat, Kind::frequency, -0.0, Status::ok, 0.0},
        {Profile::ltfat, Kind::erbWidth, 24.7, Status::ok, 0.0}, // 24.7 lies below 247/10
        {Profile::ltfat, Kind::erbWidth, std::nextafter(24.7, 0.0), Status::belowScale, nan},
        {Profile::bandcalc, Kind::erbWidth, 24.673, Status::ok, 0.0},
        {Profile::glasbergMoore1990, Kind::erbNumber, 0.0, Status::ok, 0.0},
        {Profile::praat, Kind::erbNumber, 43.0, Status::aboveScale, nan},
        {Profile::praat, Kind::erbNumber, std::nextafter(43.0, 0.0), Status::ok, nan},
        {Profile::mooreGlasberg1983, Kind::frequency, 1e160, Status::beyondScale, 1e160},
        {Profile::slaney, Kind::erbNumber, 1e6, Status::beyondScale, up},
        {static_cast<Profile>(99), Kind::frequency, 1000.0, Status::badProfile, nan},
    };
    for (const auto& c : table) {
        erb::ErbValues64 v{};
        EXPECT_EQ(erb::onScale64(c.kind, c.typed, v, c.profile), c.status)
            << erb::profileName(c.profile) << " " << c.typed;
        if (!std::isnan(c.freqHz)) {
            EXPECT_EQ(v.freqHz, c.freqHz) << erb::profileName(c.profile) << " " << c.typed;
            EXPECT_FALSE(std::signbit(v.freqHz));
        }
    }
    // the quadratic profiles' ERB numbers start below 0 and end below 43; voicebox's below
    // 11.17268 ln(1 + 46.06538) = 43.0320...
    for (const Profile p : {Profile::mooreGlasberg1983, Profile::praat}) {
        EXPECT_LT(erb::lowestOf64(Kind::erbNumber, p), 0.0);
        EXPECT_EQ(erb::highestOf64(Kind::erbNumber, p), std::nextafter(43.0, 0.0));
    }
    const double top = erb::highestOf64(Kind::erbNumber, Profile::voicebox);
    EXPECT_NEAR(top, 43.0320, 1e-4);
    erb::ErbValues64 v{};
    EXPECT_EQ(erb::onScale64(Kind::erbNumber, top, v, Profile::voicebox), Status::ok);
    EXPECT_GT(v.freqHz, 1e10); // the inverse's pole: far above any sound
    EXPECT_EQ(erb::onScale64(Kind::erbNumber, std::nextafter(top, up), v, Profile::voicebox),
              Status::aboveScale);
    // the single-precision limits are the double ones' floats
    for (int p = 0; p < erb::profileCount; ++p) {
        const auto profile = static_cast<Profile>(p);
        EXPECT_EQ(erb::highestOf64(Kind::frequency, profile), up);
        EXPECT_NEAR(erb::lowestOf64(Kind::erbWidth, profile),
                    static_cast<double>(erb::lowestOf(Kind::erbWidth, profile)), 1e-5);
    }
}

TEST(Doubles, roundTripsKeepDoublePrecision)
{
    // frequency -> ERB number -> frequency and -> ERB width -> frequency over 20 Hz to 20 kHz,
    // each way correctly rounded: a few ulp, where single precision is off by up to 0.005 Hz
    for (int p = 0; p < erb::profileCount; ++p) {
        const auto profile = static_cast<erb::Profile>(p);
        double worst = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const double f = 20.0 * std::pow(1000.0, i / 2000.0);
            const erb::ErbValues64 v = erb::fromValue64(erb::Kind::frequency, f, profile);
            const double viaNumber =
                erb::fromValue64(erb::Kind::erbNumber, v.ErbNo, profile).freqHz;
            const double viaWidth =
                erb::fromValue64(erb::Kind::erbWidth, v.ERBwidth, profile).freqHz;
            const double ulp = std::nextafter(f, 1e300) - f;
            worst =
                std::max({worst, std::fabs(viaNumber - f) / ulp, std::fabs(viaWidth - f) / ulp});
        }
        EXPECT_LE(worst, 16.0) << erb::profileName(profile);
    }
}

TEST(Doubles, ownProfileIsItsFormulasInDouble)
{
    // the default profile in double: its decimal constants rounded once, within the single
    // precision results' rounding of them, and not equal to their widened floats
    int differ = 0;
    for (const float f : {0.5F, 20.0F, 440.0F, 1000.0F, 4000.0F, 16000.0F}) {
        const erb::ErbValues single =
            erb::fromValue(erb::Kind::frequency, f, erb::Profile::bandcalc);
        const erb::ErbValues64 wide =
            erb::fromValue64(erb::Kind::frequency, static_cast<double>(f), erb::Profile::bandcalc);
        EXPECT_NEAR(wide.ErbNo, static_cast<double>(single.ErbNo), 4e-6 * wide.ErbNo) << f;
        EXPECT_NEAR(wide.ERBwidth, static_cast<double>(single.ERBwidth), 4e-6 * wide.ERBwidth) << f;
        differ += wide.ErbNo != static_cast<double>(single.ErbNo) ? 1 : 0;
    }
    EXPECT_GT(differ, 0);
}

// The plain arrays work out the field asked for alone where every field is surely finite: the
// same bits as the whole conversion's, on log-uniform values of every profile and kind, the
// scale's lowest value (which may stand for 0 Hz), its neighbour and zeros among them; in double
// and in single precision; and the same again with the array converted in place.
template <class T> void expectFieldsAloneAsWholeConversions(erb::Profile profile)
{
    std::mt19937_64 random(44);
    std::uniform_real_distribution<double> exponent(-8.0, 7.0);
    for (const erb::Kind kind : {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
        std::vector<T> typed(3000);
        for (T& x : typed) {
            x = static_cast<T>(std::pow(10.0, exponent(random))
                                   / (kind == erb::Kind::erbNumber ? 1e5 : 1.0)
                               + (kind == erb::Kind::erbWidth ? 30.0 : 0.0));
        }
        T lowest{};
        if constexpr (std::is_same_v<T, double>) {
            lowest = erb::lowestOf64(kind, profile);
        } else {
            lowest = erb::lowestOf(kind, profile);
        }
        typed.insert(typed.end(), {lowest, std::nextafter(lowest, T(1e30)), T(0), T(-0.0), T(1000),
                                   T(299.5), T(1e15)});
        for (const erb::Field field : {erb::Field::freqHz, erb::Field::freqkHz, erb::Field::ErbNo,
                                       erb::Field::ERBwidth, erb::Field::p}) {
            std::vector<T> out(typed.size());
            if constexpr (std::is_same_v<T, double>) {
                erb::fieldOnScale64(kind, field, typed, out, profile);
            } else {
                erb::fieldOnScale(kind, field, typed, out, profile);
            }
            int differ = 0;
            for (std::size_t i = 0; i < typed.size(); ++i) {
                bool on = false;
                T fields[5] = {};
                if constexpr (std::is_same_v<T, double>) {
                    erb::ErbValues64 v{};
                    on = erb::onScale64(kind, typed[i], v, profile) == erb::Status::ok;
                    fields[0] = v.freqHz, fields[1] = v.freqkHz, fields[2] = v.ErbNo;
                    fields[3] = v.ERBwidth, fields[4] = v.p;
                } else {
                    erb::ErbValues v{};
                    on = erb::onScale(kind, typed[i], v, profile) == erb::Status::ok;
                    fields[0] = v.freqHz, fields[1] = v.freqkHz, fields[2] = v.ErbNo;
                    fields[3] = v.ERBwidth, fields[4] = v.p;
                }
                const T want =
                    on ? fields[static_cast<int>(field)] : std::numeric_limits<T>::quiet_NaN();
                differ += std::memcmp(&out[i], &want, sizeof want) != 0
                          && !(std::isnan(want) && std::isnan(out[i]));
            }
            EXPECT_EQ(differ, 0) << erb::profileName(profile) << " kind " << static_cast<int>(kind)
                                 << " field " << static_cast<int>(field) << " in " << sizeof(T) * 8
                                 << " bits";
            // in place, the array its own output: the same bits
            std::vector<T> inPlace = typed;
            if constexpr (std::is_same_v<T, double>) {
                erb::fieldOnScale64(kind, field, inPlace, inPlace, profile);
            } else {
                erb::fieldOnScale(kind, field, inPlace, inPlace, profile);
            }
            EXPECT_EQ(std::memcmp(inPlace.data(), out.data(), out.size() * sizeof(T)), 0)
                << erb::profileName(profile) << " kind " << static_cast<int>(kind) << " field "
                << static_cast<int>(field) << " in " << sizeof(T) * 8 << " bits, in place";
        }
    }
}

TEST(Doubles, oneFieldAloneIsThatOfTheWholeConversion)
{
    erb::arrays::useVectorsAtOnce(); // the library's own floats' vector path too, at any length
    for (int p = 0; p < erb::profileCount; ++p) {
        expectFieldsAloneAsWholeConversions<double>(static_cast<erb::Profile>(p));
        expectFieldsAloneAsWholeConversions<float>(static_cast<erb::Profile>(p));
    }
}

// The spacings in double: a part made alone is those rows of the whole, the steps stop at HIGH's
// ERB number; the ends' and arguments' faults have the single-precision spacings' statuses and
// leave the rows as they were.
TEST(Doubles, spacingsInParts)
{
    const erb::Profile praat = erb::Profile::praat;
    erb::ErbValues64 whole[9];
    ASSERT_EQ(erb::spaceByCountFrom64(erb::Kind::frequency, 50.0, 9000.0, 9, 0, whole, praat),
              erb::Status::ok);
    erb::ErbValues64 part[3];
    ASSERT_EQ(erb::spaceByCountFrom64(erb::Kind::frequency, 50.0, 9000.0, 9, 6, part, praat),
              erb::Status::ok);
    EXPECT_EQ(std::memcmp(part, whole + 6, sizeof part), 0);
    std::size_t count = 0;
    ASSERT_EQ(erb::stepRows64(erb::Kind::frequency, 50.0, 9000.0, 0.25, count, praat),
              erb::Status::ok);
    std::vector<erb::ErbValues64> steps(count);
    ASSERT_EQ(erb::spaceByStepFrom64(erb::Kind::frequency, 50.0, 9000.0, 0.25, 0, steps, praat),
              erb::Status::ok);
    ASSERT_EQ(erb::spaceByStepFrom64(erb::Kind::frequency, 50.0, 9000.0, 0.25, count - 2,
                                     std::span<erb::ErbValues64>(part, 2), praat),
              erb::Status::ok);
    EXPECT_EQ(std::memcmp(part, &steps[count - 2], 2 * sizeof part[0]), 0);
    EXPECT_LE(steps.back().ErbNo, whole[8].ErbNo);
    EXPECT_GT(steps.back().ErbNo + 0.25, whole[8].ErbNo);
    struct Fault {
        double low, high, step;
        erb::Status status;
    };
    const Fault faults[] = {
        {-1.0, 100.0, 1.0, erb::Status::belowScale},
        {100.0, 50.0, 1.0, erb::Status::notAscending},
        {100.0, 1e300, 1.0, erb::Status::beyondScale}, // the width past a double's range
        {100.0, 200.0, 0.0, erb::Status::badStep},
        {0.0, 1e4, 1e-9, erb::Status::tooManyRows},
    };
    for (const Fault& c : faults) {
        erb::ErbValues64 rows[3] = {};
        EXPECT_EQ(
            erb::spaceByStepFrom64(erb::Kind::frequency, c.low, c.high, c.step, 0, rows, praat),
            c.status)
            << c.low << " " << c.high << " " << c.step;
        if (c.step == 1.0) {
            EXPECT_EQ(
                erb::spaceByCountFrom64(erb::Kind::frequency, c.low, c.high, 3, 0, rows, praat),
                c.status)
                << c.low << " " << c.high;
        }
        EXPECT_EQ(rows[0].freqHz, 0.0) << "rows untouched";
    }
    EXPECT_EQ(erb::spaceByCountFrom64(erb::Kind::frequency, 50.0, 9000.0, 9, 8, part, praat),
              erb::Status::pastLastRow);
    EXPECT_EQ(erb::spaceByCountFrom64(erb::Kind::frequency, 50.0, 9000.0, 1, 0, {}, praat),
              erb::Status::badCount);
}

// Widths exactly halfway between two doubles go to the even one, on the array's path and the
// single conversion's alike: frequencies for which 24.7 + 0.107939 f of glasberg-moore-1990 is,
// in exact rationals (found with Python's fractions), the midpoint of the two doubles given.
TEST(Doubles, tiesGoToTheEvenDouble)
{
    struct Tie {
        double f, even, odd;
    };
    const Tie ties[] = {
        {0x1.2d1a01d483bbcp+13, 0x1.0a2e09c4abe02p+10, 0x1.0a2e09c4abe03p+10}, // 9635.25 Hz
        {0x1.5a99a40e30000p-7, 0x1.8b37e05fa3740p+4, 0x1.8b37e05fa3741p+4},    // 0.0106 Hz
        {0x1.338cc66423000p-3, 0x1.8b7597dfbe120p+4, 0x1.8b7597dfbe121p+4},    // 0.150 Hz
    };
    for (const Tie& t : ties) {
        const erb::ErbValues64 one =
            erb::fromValue64(erb::Kind::frequency, t.f, erb::Profile::glasbergMoore1990);
        EXPECT_EQ(std::nextafter(t.even, t.odd), t.odd); // neighbours
        EXPECT_EQ(one.ERBwidth, t.even) << t.f;
        std::vector<double> typed(64, t.f);
        std::vector<double> out(typed.size());
        erb::fieldOnScale64(erb::Kind::frequency, erb::Field::ERBwidth, typed, out,
                            erb::Profile::glasbergMoore1990);
        EXPECT_EQ(std::count(out.begin(), out.end(), t.even), 64) << t.f;
    }
}

TEST(Doubles, arraysAreTheSingleConversions)
{
    const std::vector<double> typed = {
        1000.0, 0.0, -3.0, 1e-310, 2e4, std::numeric_limits<double>::quiet_NaN(), 1e150};
    for (const erb::Profile profile : {erb::Profile::ltfat, erb::Profile::praat}) {
        std::vector<erb::ErbValues64> rows(typed.size());
        std::vector<double> widths(typed.size());
        const std::size_t off = erb::valuesOnScale64(erb::Kind::frequency, typed, rows, profile);
        EXPECT_EQ(
            erb::fieldOnScale64(erb::Kind::frequency, erb::Field::ERBwidth, typed, widths, profile),
            off);
        EXPECT_EQ(off, 2U);
        for (std::size_t i = 0; i < typed.size(); ++i) {
            erb::ErbValues64 one{};
            const bool on =
                erb::onScale64(erb::Kind::frequency, typed[i], one, profile) == erb::Status::ok;
            if (on) {
                EXPECT_EQ(std::memcmp(&rows[i], &one, sizeof one), 0) << i;
                EXPECT_EQ(widths[i], one.ERBwidth) << i;
            } else {
                EXPECT_TRUE(std::isnan(rows[i].freqHz) && std::isnan(rows[i].p)) << i;
                EXPECT_TRUE(std::isnan(widths[i])) << i;
            }
        }
    }
}

} // namespace
