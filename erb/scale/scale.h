// A scale: a profile, and for the library's own profile its constants. What the spacings and the
// scale's rule take, whichever way a caller named the scale. Internal to the library.
#ifndef BANDCALC_ERB_SCALE_H
#define BANDCALC_ERB_SCALE_H

#include "bandcalc/erb.h"
#include "base/guarded.h"
#include "base/texts.h"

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

// A spacing's ends' status, of their own statuses on the scale and whether low is below high.
Status endsStatus(Status low, Status high, bool ascending);

// The rows of a spacing by step from the ERB number low to high in steps of step (in double, step
// above 0): row i at low + i step for as long as that does not pass high. Status::ok and count,
// or Status::tooManyRows.
Status stepCount(double low, double high, double step, std::size_t& count);

} // namespace erb::scale

#endif
