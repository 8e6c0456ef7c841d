// Tests of the C interface of the conversions: the same rows as the C++ functions, and a status
// for each argument that C can get wrong and C++ cannot.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "bandcalc/erb.h"
#include "bandcalc/erb_c.h"

namespace {

bool sameBytes(const bandcalc_erb_values& a, const bandcalc_erb_values& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CInterface, givesTheRowsOfCxx)
{
    const bandcalc_erb_constants k = bandcalc_erb_make_constants();
    std::vector<bandcalc_erb_values> c(5);
    std::vector<erb::ErbValues> cxx(5);
    ASSERT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_WIDTH, 30.0F, 900.0F, 5, c.data(), &k),
              BANDCALC_ERB_OK);
    ASSERT_EQ(erb::spaceByCount(erb::Kind::erbWidth, 30.0F, 900.0F, cxx, k),
              erb::SpacingStatus::ok);
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_TRUE(sameBytes(c[i], cxx[i])) << i;
    }

    std::size_t n = 0;
    ASSERT_EQ(bandcalc_erb_step_rows(BANDCALC_ERB_FREQUENCY, 50.0F, 300.0F, 1.0F, &n, &k),
              BANDCALC_ERB_OK);
    std::vector<bandcalc_erb_values> stepped(n);
    std::size_t filled = 0;
    ASSERT_EQ(bandcalc_erb_space_by_step(BANDCALC_ERB_FREQUENCY, 50.0F, 300.0F, 1.0F,
                                         stepped.data(), n, &filled, &k),
              BANDCALC_ERB_OK);
    EXPECT_EQ(filled, n);
    bandcalc_erb_values first{};
    ASSERT_EQ(bandcalc_erb_from_value(BANDCALC_ERB_FREQUENCY, 50.0F, &first, &k), BANDCALC_ERB_OK);
    EXPECT_TRUE(sameBytes(stepped.front(), first));

    const float typed[] = {100.0F, 1000.0F};
    bandcalc_erb_values many[2];
    bandcalc_erb_from_frequencies(typed, many, 2, &k);
    bandcalc_erb_values one{};
    one.freqHz = 1000.0F;
    bandcalc_erb_from_frequency(&one, &k);
    EXPECT_TRUE(sameBytes(many[1], one));
}

TEST(CInterface, badArgumentsGetTheirStatus)
{
    const bandcalc_erb_constants k = bandcalc_erb_make_constants();
    bandcalc_erb_values rows[3];
    std::size_t n = 0;
    EXPECT_EQ(bandcalc_erb_space_by_count(7, 1.0F, 2.0F, 3, rows, &k), BANDCALC_ERB_BAD_KIND);
    EXPECT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_NUMBER, 1.0F, 2.0F, 3, nullptr, &k),
              BANDCALC_ERB_NULL_POINTER);
    EXPECT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_NUMBER, 1.0F, 2.0F, 3, rows, nullptr),
              BANDCALC_ERB_NULL_POINTER);
    EXPECT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_NUMBER, 2.0F, 1.0F, 3, rows, &k),
              BANDCALC_ERB_NOT_ASCENDING);
    EXPECT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_NUMBER, 1.0F, 2.0F, 1, rows, &k),
              BANDCALC_ERB_BAD_COUNT);
    EXPECT_EQ(bandcalc_erb_step_rows(BANDCALC_ERB_NUMBER, 1.0F, 2.0F, 0.0F, &n, &k),
              BANDCALC_ERB_BAD_STEP);
    EXPECT_EQ(bandcalc_erb_step_rows(BANDCALC_ERB_NUMBER, 1.0F, 2.0F, 1.0F, nullptr, &k),
              BANDCALC_ERB_NULL_POINTER);
    EXPECT_EQ(bandcalc_erb_space_by_step(BANDCALC_ERB_NUMBER, 1.0F, 9.0F, 1.0F, rows, 3, &n, &k),
              BANDCALC_ERB_TOO_FEW_ROWS);
    EXPECT_EQ(bandcalc_erb_from_value(3, 1.0F, rows, &k), BANDCALC_ERB_BAD_KIND);
    EXPECT_STREQ(bandcalc_erb_status_text(BANDCALC_ERB_NOT_ASCENDING), "low is not below high");
    EXPECT_STREQ(bandcalc_erb_status_text(99), "unknown status");
}

} // namespace
