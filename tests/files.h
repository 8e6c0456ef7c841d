// Test helpers: in-memory files to stand for the standard streams.
#ifndef BANDCALC_TESTS_FILES_H
#define BANDCALC_TESTS_FILES_H

#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

// A file in memory holding text, open for reading from its start.
inline int fileWith(std::string_view text)
{
    int fd = ::memfd_create("bandcalc-test", 0);
    std::size_t done = 0;
    while (fd >= 0 && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
        ::lseek(fd, 0, SEEK_SET);
    }
    return fd;
}

// All that fd holds, from its start.
inline std::string contentsOf(int fd)
{
    std::string text;
    char block[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

#endif
