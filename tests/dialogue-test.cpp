// Tests of how the dialogues look at their streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dialogue.h"
#include "files.h"

namespace {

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
        EXPECT_EQ(calculator::isNullDevice(c.fd), c.isNull) << c.fd;
        ::close(c.fd);
    }
}

} // namespace
