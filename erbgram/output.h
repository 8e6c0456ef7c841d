// What erbgram writes: the cochleagram's table (a row per frame, time_s and a column per channel,
// tab-separated or CSV) and numpy's .npy files.
#ifndef ERBGRAM_OUTPUT_H
#define ERBGRAM_OUTPUT_H

#include <cstddef>
#include <span>
#include <string>

#include "table.h" // erbtable's Format and how it writes a number

namespace erbgram {

// The header line: time_s, then each channel's centre (Hz) as its shortest text.
std::string headerLine(std::span<const float> centresHz, const erbtable::Format& format);

// Appends the row of a frame that starts at timeS seconds, its values (each written as the float
// nearest it), and the line end, to line.
void appendRow(std::string& line, double timeS, std::span<const double> values,
               const erbtable::Format& format);

// An array for a .npy file: rows × columns values in row-major order, of floats or doubles; a
// single row is written as a vector, of shape (columns,).
struct Array {
    std::span<const float> floats;
    std::span<const double> doubles;
    std::size_t rows;
    std::size_t columns;
};

// numpy's format, version 1.0, of array a: its header and its values.
std::string npyOf(const Array& a);

// Writes each file's bytes, whole or not at all: each to a new file beside it, then each renamed
// to its name once all are written. 0, or the errno of the first failure (the file's name into
// failed); then none of the files is left, whole or in part (those renamed already removed).
int writeFiles(std::span<const std::string> names, std::span<const std::string> contents,
               std::string& failed);

} // namespace erbgram

#endif
