// The library's texts: every status's words (statusText, in bandcalc/erb.h) and the builder of
// the reasons, which add a call's own figures to them. Internal to the library.
#ifndef BANDCALC_ERB_TEXTS_H
#define BANDCALC_ERB_TEXTS_H

#include <cstddef>
#include <string_view>

#include "bandcalc/erb.h"

namespace erb::texts {

// The shortest text of value that reads back to it, written into text (size at least 32): its
// length.
std::size_t shortestOf(float value, char* text, std::size_t size);

// The same text by printf and strtof, for a standard library without floating-point to_chars
// (shortestOf's there): of the fewest digits that read back in scientific notation and in fixed,
// the shorter, fixed where both are as short, as to_chars chooses.
std::size_t shortestByPrintf(float value, char* text, std::size_t size);
std::size_t shortestDoubleByPrintf(double value, char* text, std::size_t size);

// A message's text as the reasons build it, without allocation (the C interface hands them on,
// and nothing it calls may throw): parts added, cut at its room.
struct ReasonText {
    char text[256] = {};
    std::size_t length = 0;
};

void append(ReasonText& r, std::string_view part);
void appendNumber(ReasonText& r, float value);

// Writes at most size - 1 bytes of r and a NUL into text: r's whole length.
std::size_t copyOut(const ReasonText& r, char* text, std::size_t size);

// The shortest text of a double that reads back to it (to_chars's shortest form).
void appendDouble(ReasonText& r, double value);

} // namespace erb::texts

#endif
