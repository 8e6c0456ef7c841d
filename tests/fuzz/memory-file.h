// Fuzz helpers: the fuzzer's bytes as a file, for the code that reads file descriptors.
#ifndef BANDCALC_FUZZ_MEMORY_FILE_H
#define BANDCALC_FUZZ_MEMORY_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

// A file in memory holding size bytes of data, open for reading from its start.
inline int memoryFile(const std::uint8_t* data, std::size_t size)
{
    int fd = ::memfd_create("fuzz", 0);
    if (fd < 0 || (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

inline std::string contents(int fd)
{
    std::string text;
    char block[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(n));
    }
    return text;
}

// Stops the run as a finding when a property does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

#endif
