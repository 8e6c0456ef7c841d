// Tests of the console writer: result lines exactly as printf formats them, output in 512-byte
// blocks, and the quoting of words in messages.
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "files.h"
#include "writer.h"

namespace {

std::string formatted(const erb::ErbValues& v, const char* label)
{
    char line[console::resultLineMax];
    return {line, console::formatResult(line, v, label)};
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

TEST(Format, widestValuesFitTheLine)
{
    erb::ErbValues v{-FLT_MAX, 0.0F, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    EXPECT_EQ(formatted(v, "ERB width"), printed(v, "ERB width"));
}

// Tests that a redirected output is written in whole 512-byte blocks and the rest at the flush;
// a sequenced-packet socket keeps each write apart.
TEST(Output, writesWholeBlocks)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    console::Output out = console::makeOutput(pair[0]);
    ASSERT_FALSE(out.direct);
    erb::ErbValues values{1000.0F, 1.0F, 15.59F, 132.49F, 30.19F}; // a line of 76 bytes
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(console::putResult(out, values, "ERB width"));
    }
    ASSERT_TRUE(console::flush(out));
    ::shutdown(pair[0], SHUT_WR);
    std::vector<ssize_t> writes;
    char block[2048];
    for (ssize_t n; (n = ::recv(pair[1], block, sizeof block, 0)) > 0;) {
        writes.push_back(n);
    }
    EXPECT_EQ(writes, (std::vector<ssize_t>{512, 324}));
    ::close(pair[0]);
    ::close(pair[1]);
}

// Tests that a failed write is kept: later writes are refused and the first reason stays.
TEST(Output, failureStays)
{
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    console::Output out = console::makeOutput(fd);
    erb::ErbValues values{};
    EXPECT_TRUE(console::putResult(out, values, "ERB width")); // held back
    EXPECT_FALSE(console::flush(out));
    EXPECT_EQ(out.error, ENOSPC);
    EXPECT_FALSE(console::putResult(out, values, "ERB width"));
    ::close(fd);
}

TEST(Messages, quoteTheWordReadably)
{
    struct {
        std::string word;
        bool cut;
        std::string message;
    } cases[] = {
        {"abc", false, "Not a number: \"abc\"\n"},
        {std::string("a\0\x7f\xff\t", 5), false, "Not a number: \"a\\x00\\x7f\\xff\\x09\"\n"},
        {std::string(40, 'y'), true, "Not a number: \"" + std::string(40, 'y') + "...\"\n"},
    };
    for (const auto& c : cases) {
        console::Word word;
        word.length = c.word.size();
        c.word.copy(word.bytes, word.length);
        word.cut = c.cut;
        int fd = fileWith("");
        console::reportWord(fd, "Not a number: ", word);
        EXPECT_EQ(contentsOf(fd), c.message);
        ::close(fd);
    }
}

} // namespace
