// Fuzz helpers: the fuzzer's bytes as a file, for the code that reads file descriptors, and the
// check of a property.
#ifndef BANDCALC_FUZZ_CHECK_H
#define BANDCALC_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files.h"

// Stops the run as a finding when a property does not hold.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A file in memory holding the size bytes at data, open for reading from its start.
inline int memoryFile(const std::uint8_t* data, std::size_t size)
{
    int fd = fileWith(std::string_view(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(fd >= 0);
    return fd;
}

#endif
