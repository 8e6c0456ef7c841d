// The console writer: result lines to standard output, written through at once on a terminal and
// otherwise in 512-byte blocks, and messages to standard error, each in one write.
#ifndef BANDCALC_WRITER_H
#define BANDCALC_WRITER_H

#include <cstddef>
#include <string_view>

#include "erb.h"
#include "reader.h"

namespace console {

constexpr std::size_t outputBlock = 512;

// The longest result line formatResult can make, with room to spare.
constexpr std::size_t resultLineMax = 320;

// Result lines are formatted straight into the block; a line that runs past the block's end stays
// behind it until the block is written.
struct Output {
    int fd = 1;
    bool direct = false; // each line is written at once (a terminal)
    char block[outputBlock + resultLineMax];
    std::size_t used = 0;
    int error = 0; // errno of the first failed write, 0 while none failed
};

// An output on fd: written through when fd is a terminal, in blocks otherwise.
Output makeOutput(int fd);

// Writes the result line for values into line and returns its length:
// "Frequency F Hz:  p = P  LABEL = W Hz, ERB-Number is N\n", F with one decimal, the others with
// two, as printf's "%.1f" and "%.2f" give them. widthLabel is "ERB width" or "ERBwidth". line has
// room for resultLineMax bytes.
std::size_t formatResult(char* line, const erb::ErbValues& values, std::string_view widthLabel);

// Adds the result line for values to out, and writes each block as it fills (each line at once,
// on a terminal). Returns false once a write has failed (Output::error tells why); nothing more is
// written after that.
bool putResult(Output& out, const erb::ErbValues& values, std::string_view widthLabel);

// Writes what is held back. Returns false once a write has failed.
bool flush(Output& out);

// Writes text to fd in one write.
void report(int fd, std::string_view text);

// Writes prefix, the word in double quotes and a newline to fd in one write. Bytes that are not
// printable ASCII are shown as \xHH; a cut word ends in "...".
void reportWord(int fd, std::string_view prefix, const Word& word);

// Writes prefix, the text of errno value error and a newline to fd in one write.
void reportError(int fd, std::string_view prefix, int error);

// True when fd is the null device, where nothing written can be seen.
bool isNullDevice(int fd);

} // namespace console

#endif
