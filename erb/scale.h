// A scale: a profile, and for the library's own profile its constants. What the spacings and the
// scale's rule take, whichever way a caller named the scale. Internal to the library.
#ifndef BANDCALC_ERB_SCALE_H
#define BANDCALC_ERB_SCALE_H

#include <new>
#include <stdexcept>

#include "bandcalc/erb.h"

namespace erb::scale {

struct Scale {
    Profile profile = Profile::bandcalc;
    ErbConstants constants{}; // Profile::bandcalc's
};

inline Scale of(const ErbConstants& constants) { return {Profile::bandcalc, constants}; }
Scale of(Profile profile);

// Status::ok, badConstants (the library's own profile with constants that give no scale) or
// badProfile.
Status check(const Scale& scale);

// The conversion of kind of typed on scale (which check finds ok).
ErbValues convert(Kind kind, float typed, const Scale& scale);

float lowest(Kind kind, const Scale& scale);
float highest(Kind kind, const Scale& scale);

// The scale's rule: converts typed (-0 taken as 0) into values and returns its status.
Status onScale(Kind kind, float typed, ErbValues& values, const Scale& scale);

std::size_t reason(Kind kind, Status status, const Scale& scale, char* text, std::size_t size);

// The shortest text of value that reads back to it, written into text (size at least 32): its
// length.
std::size_t shortestOf(float value, char* text, std::size_t size);

// The same text by printf and strtof, for a standard library without floating-point to_chars
// (shortestOf's there): of the fewest digits that read back in scientific notation and in fixed,
// the shorter, fixed where both are as short, as to_chars chooses.
std::size_t shortestByPrintf(float value, char* text, std::size_t size);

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

// f(), or Status::noMemory where the memory it needs could not be had (a std::bad_alloc, or the
// std::length_error of a size beyond what a vector holds): no exception leaves the library's
// calls, which the C face and every other face call.
template <class F> Status guarded(const F& f) noexcept
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return Status::noMemory;
    } catch (const std::length_error&) {
        return Status::noMemory;
    }
}

} // namespace erb::scale

#endif
