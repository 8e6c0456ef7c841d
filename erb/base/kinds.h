// The three kinds of value typed, each with its field of ErbValues and its single conversion:
// what the calls by kind look up. Internal to the library.
#ifndef BANDCALC_ERB_KINDS_H
#define BANDCALC_ERB_KINDS_H

#include "bandcalc/erb.h"

namespace erb::kinds {

using Conversion = void (*)(ErbValues&, const ErbConstants&);

// The single conversion of kind, which is one of the three.
inline Conversion conversionOf(Kind kind)
{
    static constexpr Conversion conversions[] = {fromFrequency, fromErbNumber, fromErbWidth};
    static_assert(static_cast<int>(Kind::frequency) == 0 && static_cast<int>(Kind::erbNumber) == 1
                  && static_cast<int>(Kind::erbWidth) == 2);
    return conversions[static_cast<int>(kind)];
}

// typed in the field of kind of v, the others left as they are.
template <class Values, class T> Values withTyped(Kind kind, T typed, Values v)
{
    switch (kind) {
    case Kind::frequency:
        v.freqHz = typed;
        break;
    case Kind::erbNumber:
        v.ErbNo = typed;
        break;
    case Kind::erbWidth:
        v.ERBwidth = typed;
        break;
    }
    return v;
}

// A fresh set of values with typed in the field of kind (the others 0).
inline ErbValues typedAs(Kind kind, float typed) { return withTyped(kind, typed, ErbValues{}); }

} // namespace erb::kinds

#endif
