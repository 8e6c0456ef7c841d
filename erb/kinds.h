// The three kinds of value typed, each with its field of ErbValues and its single conversion:
// what the calls by kind look up. Internal to the library.
#ifndef BANDCALC_ERB_KINDS_H
#define BANDCALC_ERB_KINDS_H

#include "bandcalc/erb.h"

namespace erb::kinds {

struct Conversion {
    float ErbValues::*field;
    void (*convert)(ErbValues&, const ErbConstants&);
};

// The conversion of kind, which is one of the three.
inline const Conversion& of(Kind kind)
{
    static constexpr Conversion conversions[] = {
        {&ErbValues::freqHz, fromFrequency},
        {&ErbValues::ErbNo, fromErbNumber},
        {&ErbValues::ERBwidth, fromErbWidth},
    };
    static_assert(static_cast<int>(Kind::frequency) == 0 && static_cast<int>(Kind::erbNumber) == 1
                  && static_cast<int>(Kind::erbWidth) == 2);
    return conversions[static_cast<int>(kind)];
}

} // namespace erb::kinds

#endif
