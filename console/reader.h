// The console reader of numbers: an input file descriptor read in 512-byte blocks and split into
// decimal numbers, each rounded correctly to the nearest single-precision float (and, where asked,
// to the nearest double).
#ifndef BANDCALC_READER_H
#define BANDCALC_READER_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "words.h"

namespace console {

constexpr std::size_t inputBlock = 512;

// The bytes that separate words: blank, tab, newline, carriage return, vertical tab, form feed.
constexpr std::string_view whiteSpace = " \t\n\r\v\f";

// Whether c is a byte of whiteSpace.
constexpr bool isSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The furthest a number's scan looks past the byte it stands on: an e, a sign and a digit.
constexpr std::size_t lookAhead = 2;

// An input file descriptor and the block read from it (512 bytes, or a larger block of the
// caller's). The bytes past the block give room for the
// look-ahead: when a block runs out inside an exponent, the unread bytes move to the front and the
// next block is read behind them.
struct Input {
    int fd = 0;
    bool mayBlock = false; // a read can wait (a pipe, terminal or socket)
    // Reads up to n bytes of the descriptor into into: how many, 0 at the end of input or when
    // error or interrupted is set (input.cpp); none for text in memory.
    std::size_t (*readBlock)(Input& in, unsigned char* into, std::size_t n) = nullptr;
    const unsigned char* text = nullptr; // or the text read, when it is in memory
    std::size_t textLeft = 0;
    std::size_t line = 1; // the line the reading is on, counting from 1
    unsigned char block[inputBlock + lookAhead] = {};
    unsigned char* larger = nullptr; // a block of the caller's, used in place of block when set
    std::size_t size = inputBlock;   // the bytes read into the block at a time
    std::size_t pos = 0;
    std::size_t end = 0;
    bool ended = false;       // the end of input was seen
    int error = 0;            // errno of a failed read, 0 while none failed
    bool interrupted = false; // a signal was caught while waiting for input
    bool starved = false;     // the current read found no byte where it looked for one
    bool wide = false;        // each number's double too (ReadResult::wide)
};

// The start of the text a read looked at, as much of it as a message shows.
struct Word {
    char bytes[shownWordBytes] = {};
    std::size_t length = 0;
    bool cut = false; // the text went on past bytes
};

enum class ReadStatus {
    number,      // value holds the number read
    notNumber,   // the text is no number; it was consumed up to the next white space
    end,         // the end of input: nothing more will come
    failed,      // reading failed; Input::error tells why
    interrupted, // a signal was caught (see signals.h) while waiting for input
};

struct ReadResult {
    ReadStatus status = ReadStatus::end;
    float value = 0.0F;
    Word word;            // the number as typed, or the rejected text
    std::size_t line = 0; // the line on which it starts
    // A plain number (digits with at most one point, at most seven significant digits, a value
    // not 0) as it was typed: value is the float nearest to digits / 10^decimals. digits is 0 for
    // any other number.
    std::uint32_t digits = 0;
    int decimals = 0;
    // Where the input is wide: the double nearest the number (as value is the float nearest it).
    double wide = 0.0;
};

// An input read from fd (input.cpp: it waits for data, and a signal caught stops it), or from
// text in memory (which must outlive it).
Input makeInput(int fd);
Input makeInput(std::string_view text);

// Makes in read blocks of up to size bytes into larger instead of 512 bytes; before its first
// read. larger, which must outlive in, has room for size + lookAhead bytes.
void useBlock(Input& in, unsigned char* larger, std::size_t size);

// The bytes of the block in use: those from pos to end are read and not yet taken.
inline const unsigned char* blockOf(const Input& in)
{
    return in.larger != nullptr ? in.larger : in.block;
}

// Skips white space and reads one number: an optional sign; digits with at most one decimal point,
// at least one digit in all; optionally e or E, an optional sign and digits. Directly after a sign
// the words INF and NAN (capitals only) stand for an infinity and a not-a-number. The value is the
// float nearest to the decimal text, ties to even; beyond the float range it is an infinity of its
// sign, below it zero. The byte that ends a number is left for the next read; an e or E without
// digits after it ends the number before it.
// A number or word that a failed or interrupted read cut short is not one: the read is failed or
// interrupted, with the text read so far dropped. A descriptor without data yet (O_NONBLOCK) is
// waited for.
ReadResult readNumber(Input& in);

// Reads the next number as readNumber and readWord do, but only where it needs no read of input:
// its white space, the number and the white space that ends it lie in the bytes at hand. False,
// with nothing taken, for anything else: a word that both reads would not take as the same number
// (INF, NAN, 12abc), or one that goes on past the bytes at hand.
bool readBuffered(Input& in, ReadResult& result);

// Whether in holds bytes not yet read, so that the next read starts without reading, and waiting
// for, more input.
inline bool buffered(const Input& in) { return in.pos < in.end; }

// Skips the UTF-8 byte-order mark (EF BB BF) that some editors put at the start of a text file,
// where the input starts with one; before the first read.
void skipByteOrderMark(Input& in);

// Skips white space and reads one word, up to white space or the end of input: a number when the
// whole word is one in the grammar of readNumber, without INF and NAN (so 1e5x, 10O0, 1,5 and +INF
// are no numbers), and rounded as it rounds.
ReadResult readWord(Input& in);

} // namespace console

#endif
