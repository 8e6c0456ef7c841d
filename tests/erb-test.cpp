// Tests of the ERB-scale conversions, to the bit.
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "erb.h"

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

} // namespace
