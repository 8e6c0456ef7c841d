// Tests of the console writer: lines written in 512-byte blocks or at once, a failed write kept,
// and the quoting of words in messages.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "files.h"
#include "writer.h"

namespace {

// The sizes of the writes made to a sequenced-packet socket, which keeps each write apart, as far
// as they have arrived.
std::vector<ssize_t> writesArrived(int fd)
{
    std::vector<ssize_t> writes;
    char block[2048];
    for (ssize_t n; (n = ::recv(fd, block, sizeof block, MSG_DONTWAIT)) > 0;) {
        writes.push_back(n);
    }
    return writes;
}

// Tests that a redirected output is written in whole 512-byte blocks, each as soon as it is full,
// and the rest at the flush.
TEST(Output, writesWholeBlocks)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    console::Output out = console::makeOutput(pair[0]);
    ASSERT_FALSE(out.direct);
    const std::string line(76, 'x');
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(console::putLine(out, line));
    }
    EXPECT_EQ(writesArrived(pair[1]), std::vector<ssize_t>{512});
    ASSERT_TRUE(console::flush(out));
    EXPECT_EQ(writesArrived(pair[1]), std::vector<ssize_t>{324});

    // A block filled exactly is written at once, not with the next line.
    ASSERT_TRUE(console::putLine(out, std::string(256, 'y')));
    EXPECT_TRUE(writesArrived(pair[1]).empty());
    ASSERT_TRUE(console::putLine(out, std::string(256, 'z')));
    EXPECT_EQ(writesArrived(pair[1]), std::vector<ssize_t>{512});
    ::close(pair[0]);
    ::close(pair[1]);
}

// The writes arrived at fd, each as its bytes.
std::vector<std::string> packetsArrived(int fd)
{
    std::vector<std::string> packets;
    char block[2048];
    for (ssize_t n; (n = ::recv(fd, block, sizeof block, MSG_DONTWAIT)) > 0;) {
        packets.emplace_back(block, static_cast<std::size_t>(n));
    }
    return packets;
}

// The writes made for lines of many lengths, up to the longest a line in place may have, in a
// block of blockSize bytes (0: the 512 of every output), each line put by putLine or, when
// inPlace, two in three of them written at roomFor and added by addLine.
std::vector<std::string> writesOfLines(bool inPlace, std::size_t blockSize)
{
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    console::Output out = console::makeOutput(pair[0]);
    std::vector<char> larger(blockSize + console::lineRoom);
    if (blockSize != 0) {
        console::useBlock(out, larger.data(), blockSize);
    }
    const std::size_t lengths[] = {76, 1, 300, 511, console::lineRoom, 77, 200, 435, 3};
    std::vector<std::string> packets;
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            std::string line(lengths[i] - 1, static_cast<char>('a' + static_cast<int>(i) + round));
            line += '\n';
            char* room = inPlace && i % 3 != 2 ? console::roomFor(out, line.size()) : nullptr;
            if (room != nullptr) {
                std::copy(line.begin(), line.end(), room);
                EXPECT_TRUE(console::addLine(out, line.size()));
            } else {
                EXPECT_TRUE(console::putLine(out, line));
            }
            for (std::string& p : packetsArrived(pair[1])) { // as they come: the socket never fills
                packets.push_back(std::move(p));
            }
        }
    }
    EXPECT_TRUE(console::flush(out));
    for (std::string& p : packetsArrived(pair[1])) {
        packets.push_back(std::move(p));
    }
    EXPECT_EQ(console::roomFor(out, console::lineRoom + 1), nullptr);
    ::close(pair[0]);
    ::close(pair[1]);
    return packets;
}

// Tests that lines written in place go out in the very blocks that putLine makes of them, in the
// 512-byte block and in one of the caller's.
TEST(Output, linesInPlaceMakeTheSameBlocks)
{
    for (const std::size_t blockSize : {std::size_t{0}, std::size_t{700}}) {
        const std::vector<std::string> byPutLine = writesOfLines(false, blockSize);
        EXPECT_EQ(writesOfLines(true, blockSize), byPutLine) << blockSize;
        EXPECT_GT(byPutLine.size(), 10U);
    }
}

// Tests that a failed write is kept: later writes are refused and the first reason stays.
TEST(Output, failureStays)
{
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    console::Output out = console::makeOutput(fd);
    EXPECT_TRUE(console::putLine(out, "held back\n"));
    EXPECT_FALSE(console::flush(out));
    EXPECT_EQ(out.error, ENOSPC);
    EXPECT_FALSE(console::putLine(out, "refused\n"));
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
        int fd = fileWith("");
        console::reportWord(fd, "Not a number: ", c.word, c.cut);
        EXPECT_EQ(contentsOf(fd), c.message);
        ::close(fd);
    }
}

TEST(Messages, errorGetsItsReason)
{
    int fd = fileWith("");
    console::reportError(fd, "Cannot read input: ", EIO);
    EXPECT_EQ(contentsOf(fd), "Cannot read input: Input/output error\n");
    ::close(fd);
}

// Tests that only the null device counts as one: not another character device, not a file.
TEST(Streams, nullDeviceIsToldApart)
{
    struct {
        int fd;
        bool isNull;
    } cases[] = {
        {::open("/dev/null", O_WRONLY), true},
        {::open("/dev/full", O_WRONLY), false},
        {fileWith(""), false},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.fd, 0);
        EXPECT_EQ(console::isNullDevice(c.fd), c.isNull) << c.fd;
        ::close(c.fd);
    }
}

} // namespace
