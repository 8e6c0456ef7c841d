// erbtable's rows: the table of the values of the argument words, of standard input or of a
// spacing, written to standard output, with a message on standard error for each word refused.
#ifndef ERBTABLE_ROWS_H
#define ERBTABLE_ROWS_H

#include <cstddef>
#include <span>
#include <string>

#include "arguments.h"
#include "bandcalc/erb.h"
#include "table.h"

namespace erbtable {

enum class Source {
    input,   // the words of standard input
    words,   // the argument words from Settings::firstWord on
    spacing, // the rows of -s or -d
};

// What the switches asked for.
struct Settings {
    erb::Kind kind = erb::Kind::frequency;
    Format format;
    bool header = true;
    bool lineBuffered = false; // each row is written at once
    bool rowPerWord = false;   // -k: a word refused gets a row of empty fields
    Source source = Source::input;
    Spacing spacing;
    int firstWord = 0; // of the argument words, with Source::words
};

enum class Outcome {
    written,     // a row for every value
    someRefused, // as written, but some words were no numbers or outside the scale
    readFailed,  // reading standard input failed; the rows so far are written
    writeFailed, // writing the rows failed
    outOfMemory, // memory ran out; the rows so far are written
};

// The values of typed, a value of kind, into values; false when typed is outside the scale: below
// the kind's lowest value, or any of the four values not finite.
bool onScale(erb::Kind kind, float typed, const erb::ErbConstants& constants,
             erb::ErbValues& values);

// How many rows the spacing of settings makes, into rows; or, when it makes none, the message
// that tells why, as the usage error shows it.
std::string checkSpacing(const Settings& settings, const erb::ErbConstants& constants,
                         std::size_t& rows);

// Rows first to first + rows.size() - 1 of the spacing of settings, of count rows as checkSpacing
// found it, into rows.
void spacingRows(const Settings& settings, std::size_t count, std::size_t first,
                 std::span<erb::ErbValues> rows, const erb::ErbConstants& constants);

// The message of a -s or -d whose argument does not have the switch's form.
std::string spacingWants(bool byCount, erb::Kind kind, const erb::ErbConstants& constants);

// Writes the table that settings ask for: the header, then the rows of the spacing (of rows rows,
// as checkSpacing gave it), of the argument words argv[firstWord] to argv[argc - 1] or of the
// words of standard input. A caught signal ends the run, with every complete row written.
Outcome writeTable(const Settings& settings, const erb::ErbConstants& constants, std::size_t rows,
                   int argc, const char* const argv[]);

} // namespace erbtable

#endif
