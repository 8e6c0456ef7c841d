// The profiles other than the library's own: their conversions, correctly rounded, and the limits
// of their scales. Internal to the library.
#ifndef BANDCALC_ERB_PROFILES_H
#define BANDCALC_ERB_PROFILES_H

#include "bandcalc/erb.h"

namespace erb::profiles {

// The conversion of kind of typed in profile (not Profile::bandcalc): each field the float nearest
// the exact value of the profile's formulas at typed, the field typed left as it is.
ErbValues exactValues(Profile profile, Kind kind, float typed);

// The lowest float of kind on profile's scale, and the highest (infinity where only the range of
// a float ends it). Profile::bandcalc's are those of the default constants.
float lowest(Profile profile, Kind kind);
float highest(Profile profile, Kind kind);

} // namespace erb::profiles

#endif
