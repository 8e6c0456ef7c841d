// The rows of a cochleagram's table, as erbgram writes them (and the page saves them): a header
// line, time_s and then each channel's centre (Hz) as its shortest text, and a row per frame, its
// start time and its values, tab-separated or CSV, lines ended by LF.
#ifndef ERBGRAM_FRAMES_TABLE_H
#define ERBGRAM_FRAMES_TABLE_H

#include <span>
#include <string>

#include "table.h" // erbtable's Format and how it writes a number

namespace erbgram {

// The header line: time_s, then each channel's centre (Hz) as its shortest text.
std::string headerLine(std::span<const float> centresHz, const erbtable::Format& format);

// A time as std::to_chars writes a double in its shortest form (the fewest digits that read back
// to it, fixed or scientific whichever is shorter, fixed on a tie), made with printf alone so that
// every build writes it the same (WebAssembly's library has no to_chars of doubles).
std::string timeText(double seconds);

// Appends the row of a frame that starts at timeS seconds, its values (each written as the float
// nearest it), and the line end, to line.
void appendRow(std::string& line, double timeS, std::span<const double> values,
               const erbtable::Format& format);

} // namespace erbgram

#endif
