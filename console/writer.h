// The console writer: lines to an output file descriptor, written through at once on a terminal
// and otherwise in blocks (512 bytes, or a larger block of the caller's), and messages to
// standard error, each in one write.
#ifndef BANDCALC_WRITER_H
#define BANDCALC_WRITER_H

#include <cstddef>
#include <string>
#include <string_view>

#include "words.h" // the words that messages quote

namespace console {

constexpr std::size_t outputBlock = 512;

// The longest line that is written in place (roomFor): the room a block has past its end, which
// such a line may run into; that part is moved to the front once the block is written.
constexpr std::size_t lineRoom = 512;

struct Output {
    int fd = 1;
    bool direct = false; // each line is written at once (a terminal)
    char block[outputBlock + lineRoom];
    char* larger = nullptr;         // a block of the caller's, used in place of block when set
    std::size_t size = outputBlock; // the bytes of the block in use
    std::size_t used = 0;
    int error = 0;           // errno of the first failed write, 0 while none failed
    std::size_t partial = 0; // the bytes written since the last line end written
};

// An output on fd: written through when fd is a terminal, in blocks otherwise.
Output makeOutput(int fd);

// True when fd is the null device, where nothing written can be seen and no write waits.
bool isNullDevice(int fd);

// Makes out write in blocks of size bytes from larger instead of 512 bytes. larger, which must
// outlive out, has room for size + lineRoom bytes.
void useBlock(Output& out, char* larger, std::size_t size);

// Adds a line to out and writes each block as soon as it is full (each line at once, on a
// terminal). Returns false once a write has failed (Output::error tells why); nothing more is
// written after that, and a regular file is cut back to the end of its last whole line.
bool putLine(Output& out, std::string_view line);

// The block in use: the caller's larger one, or out's own.
// cppcheck-suppress constParameter ; the block it gives is to be written in
inline char* blockOf(Output& out) { return out.larger != nullptr ? out.larger : out.block; }

// Where a line of at most n bytes (n at most lineRoom) can be written straight into out's block:
// nullptr for a longer one, or once a write has failed (the caller's run then ends: nothing more
// is written). addLine adds the length bytes written there as putLine adds a line: the blocks
// written are the same.
// cppcheck-suppress constParameter ; the room it gives is to be written in
inline char* roomFor(Output& out, std::size_t n)
{
    if (out.error != 0 || n > lineRoom) {
        return nullptr;
    }
    return blockOf(out) + out.used;
}

// Writes the full blocks of out, then all of it when it is direct; false once a write has failed.
bool passOn(Output& out);

inline bool addLine(Output& out, std::size_t length)
{
    out.used += length;
    if (out.used >= out.size || out.direct) {
        return passOn(out);
    }
    return out.error == 0;
}

// Writes what is held back. Returns false once a write has failed.
bool flush(Output& out);

// Writes text to fd in one write. Once a message to fd could not be written, later ones to it are
// dropped: a failure to show a message never stops the run.
void report(int fd, std::string_view text);

// Writes prefix, the bytes of a word in double quotes, after (a reason, say) and a newline to fd in
// one write. Bytes that are not printable ASCII are shown as \xHH; a word that was cut (it went on
// past bytes) ends in "...".
void reportWord(int fd, std::string_view prefix, std::string_view bytes, bool cut,
                std::string_view after = {});

// Writes prefix, the text of errno value error and a newline to fd in one write.
void reportError(int fd, std::string_view prefix, int error);

} // namespace console

#endif
