// What erbgram writes beside its table (frames_table.h): numpy's .npy files, each whole or not at
// all.
#ifndef ERBGRAM_OUTPUT_H
#define ERBGRAM_OUTPUT_H

#include <cstddef>
#include <span>
#include <string>

namespace erbgram {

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
