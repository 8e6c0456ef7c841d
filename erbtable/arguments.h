// erbtable's argument grammar: value words, the fields of -s and -d, the decimals of -p.
#ifndef ERBTABLE_ARGUMENTS_H
#define ERBTABLE_ARGUMENTS_H

#include <cstddef>
#include <string_view>

#include "bandcalc/erb.h"

namespace erbtable {

// The ends and the count or step of -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP.
struct Spacing {
    bool byCount = true; // -s; false for -d
    float low = 0.0F;
    float high = 0.0F;
    float step = 0.0F;     // -d
    std::size_t count = 0; // -s
};

// The float that text is, when text is one number word and nothing else, no white space either
// (-0 is read as 0).
bool numberIn(std::string_view text, float& value);

// The fields of -s (byCount) or -d in text: three fields split at commas, the ends and a step as
// number words, a count as decimal digits. False when text is not of that form.
bool spacingIn(std::string_view text, bool byCount, Spacing& spacing);

// The constants of -C C1,C2[,C3] in text, C3 left out worked out as for the defaults. False when
// text is not of that form, or a constant, given or worked out, is not a finite number above 0.
bool constantsIn(std::string_view text, erb::ErbConstants& constants);

// The decimals of -p: one digit from 0 to maxDigits.
bool digitsIn(std::string_view text, int& digits);

} // namespace erbtable

#endif
