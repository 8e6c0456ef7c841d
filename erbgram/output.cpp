// What erbgram writes.
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace erbgram {

// Makes .npy contents in memory and puts sets of files on disk together. npyOf returns a complete
// file as one string: magic, version, header length, padded header, then the values in the
// machine's own byte order, which the header names. writeFiles takes such strings with their
// names, writes them all to temporary files first and renames them afterwards, so a failed write
// is found before any name is touched.
std::string npyOf(const Array& a)
{
    const bool floats = !a.floats.empty() || a.doubles.empty();
    const char order = std::endian::native == std::endian::little ? '<' : '>';
    std::string header = "{'descr': '";
    header += order;
    header += floats ? "f4" : "f8";
    header += "', 'fortran_order': False, 'shape': (";
    header += a.rows == 1 ? std::to_string(a.columns) + ",)"
                          : std::to_string(a.rows) + ", " + std::to_string(a.columns) + ")";
    header += ", }";
    // padded with spaces to a line end, the whole preamble a multiple of 64 bytes
    constexpr std::size_t preamble = 10;
    // The 1 is the line end and the 63 rounds up. A header of 61 characters needs 72 bytes with
    // the preamble, so total is 128 and 56 spaces are added.
    const std::size_t total = (preamble + header.size() + 1 + 63) / 64 * 64;
    header.append(total - preamble - header.size() - 1, ' ');
    header += '\n';
    std::string bytes = "\x93NUMPY";
    bytes += '\x01';
    bytes += '\x00';
    const auto length = static_cast<std::uint16_t>(header.size());
    // The length is stored low byte first on every machine, unlike the values, whose order follows
    // the machine.
    bytes += static_cast<char>(length & 0xFFU);
    bytes += static_cast<char>(length >> 8U);
    bytes += header;
    const std::size_t n = a.rows * a.columns;
    const std::size_t size = n * (floats ? sizeof(float) : sizeof(double));
    const std::size_t at = bytes.size();
    bytes.resize(at + size);
    // An empty span may have a null pointer, which memcpy must not be given.
    if (size > 0) {
        std::memcpy(bytes.data() + at,
                    floats ? static_cast<const void*>(a.floats.data()) : a.doubles.data(), size);
    }
    return bytes;
}

namespace {

// Writes all of bytes to fd: 0, or errno.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

int writeFiles(std::span<const std::string> names, std::span<const std::string> contents,
               std::string& failed)
{
    std::vector<std::string> made;
    int error = 0;
    for (std::size_t i = 0; i < names.size() && error == 0; ++i) {
        std::string temporary = names[i] + ".XXXXXX";
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            error = errno;
        } else {
            // Recorded as soon as it exists, so that the clean-up below also removes a file whose
            // writing fails.
            made.push_back(temporary);
            error = writeAll(fd, contents[i]);
            // a file made by mkstemp is the owner's alone: given the modes a new file has
            const mode_t mask = ::umask(0);
            ::umask(mask);
            if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0) {
                error = errno;
            }
            // close can report a write error that came late, but an earlier error is kept as the
            // cause.
            if (::close(fd) != 0 && error == 0) {
                error = errno;
            }
        }
        if (error != 0) {
            failed = names[i];
        }
    }
    std::size_t renamed = 0;
    for (; renamed < made.size() && error == 0; ++renamed) {
        if (::rename(made[renamed].c_str(), names[renamed].c_str()) != 0) {
            error = errno;
            failed = names[renamed];
            break;
        }
    }
    if (error != 0) { // none of the files, rather than some of them
        // Files before renamed already have their final names and the rest still have temporary
        // ones. If the second of three renames fails, renamed is 1: the first final name and the
        // last two temporaries are removed.
        for (std::size_t i = 0; i < made.size(); ++i) {
            ::unlink(i < renamed ? names[i].c_str() : made[i].c_str());
        }
    }
    return error;
}

} // namespace erbgram
