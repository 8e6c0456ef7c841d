// Tests of the result line: exactly the bytes printf writes, for any float.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "format.h"

namespace {

std::string formatted(const erb::ErbValues& v, const char* label)
{
    char line[calculator::resultLineMax];
    return {line, calculator::formatResult(line, v, label)};
}

std::string printed(const erb::ErbValues& v, const char* label)
{
    char line[512];
    int n = std::snprintf(line, sizeof line,
                          "Frequency %.1f Hz:  p = %.2f  %s = %.2f Hz, ERB-Number is %.2f\n",
                          static_cast<double>(v.freqHz), static_cast<double>(v.p), label,
                          static_cast<double>(v.ERBwidth), static_cast<double>(v.ErbNo));
    return {line, static_cast<std::size_t>(n)};
}

// Tests that the result line has the same bytes as printf's, for a million values: random bit
// patterns over the whole float range, and values on ties of the last printed decimal.
TEST(Format, matchesPrintfForManyValues)
{
    std::mt19937 random(20261222);
    auto anyFinite = [&] {
        for (;;) {
            auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
            if (std::isfinite(f)) {
                return f;
            }
        }
    };
    auto nearTie = [&] {
        auto k = static_cast<float>(static_cast<int>(random() % 2'000'000U) - 1'000'000);
        return k / static_cast<float>(1U << (random() % 12U));
    };
    int mismatches = 0;
    for (int i = 0; i < 500'000 && mismatches < 5; ++i) {
        erb::ErbValues v{anyFinite(), 0.0F, nearTie(), anyFinite(), nearTie()};
        const char* label = i % 2 == 0 ? "ERB width" : "ERBwidth";
        std::string want = printed(v, label);
        std::string got = formatted(v, label);
        EXPECT_EQ(got, want);
        mismatches += got != want ? 1 : 0;
        std::swap(v.freqHz, v.ErbNo);
        std::swap(v.ERBwidth, v.p);
        EXPECT_EQ(formatted(v, label), printed(v, label));
    }
}

// Tests the values at the edges of the fast path and of the sign: the widest, those that round to
// zero from below, minus zero, and the first magnitudes that take the general conversion.
TEST(Format, edgeValuesMatchPrintf)
{
    const float values[] = {-FLT_MAX,  FLT_MAX,    -0.0F,   -0.004F, -0.04F,  -0.005F,  -0.05F,
                            0x1p-149F, -0x1p-149F, 0x1p46F, 0x1p49F, 0x1p52F, -0x1p53F, 0.125F};
    for (float f : values) {
        erb::ErbValues v{f, 0.0F, f, f, f};
        EXPECT_EQ(formatted(v, "ERB width"), printed(v, "ERB width")) << f;
    }
}

} // namespace
