// The scale a table is worked out on: one of the library's profiles, or for its own profile the
// constants of -C. Each call hands on to the library's call of that form.
#ifndef ERBTABLE_SCALES_H
#define ERBTABLE_SCALES_H

#include <cstddef>
#include <span>

#include "bandcalc/erb.h"

namespace erbtable {

// constants counts only while profile is bandcalc: under another profile every call below passes
// profile instead, and what constants holds has no effect on the result.
struct Scale {
    erb::Profile profile = erb::Profile::bandcalc;
    erb::ErbConstants constants = erb::makeErbConstants(); // the library's own profile's
};

// The single test that the wrappers below branch on, so one Scale leads a count of rows, the rows
// themselves and the text of a failure to the same choice of profile or constants.
inline bool ownProfile(const Scale& s) { return s.profile == erb::Profile::bandcalc; }

// The type of the last argument, ErbConstants or Profile, picks the library's overload; the status
// comes back unchanged for the caller to check.
inline erb::Status onScale(erb::Kind kind, float typed, erb::ErbValues& values, const Scale& s)
{
    return ownProfile(s) ? erb::onScale(kind, typed, values, s.constants)
                         : erb::onScale(kind, typed, values, s.profile);
}

inline std::size_t fromValues(erb::Kind kind, std::span<const float> typed,
                              std::span<erb::ErbValues> values, const Scale& s)
{
    return ownProfile(s) ? erb::fromValues(kind, typed, values, s.constants)
                         : erb::fromValues(kind, typed, values, s.profile);
}

// Needs the Scale that the failed call was given, since status alone does not carry the constants
// or profile it arose under. Here the scale comes before the buffer, not last as in the other
// wrappers.
inline std::size_t scaleReason(erb::Kind kind, erb::Status status, const Scale& s, char* text,
                               std::size_t size)
{
    return ownProfile(s) ? erb::scaleReason(kind, status, s.constants, text, size)
                         : erb::scaleReason(kind, status, s.profile, text, size);
}

inline float lowestOf(erb::Kind kind, const Scale& s)
{
    return ownProfile(s) ? erb::lowestOf(kind, s.constants) : erb::lowestOf(kind, s.profile);
}

inline erb::Status spaceByCountFrom(erb::Kind kind, float low, float high, std::size_t count,
                                    std::size_t first, std::span<erb::ErbValues> rows,
                                    const Scale& s)
{
    return ownProfile(s) ? erb::spaceByCountFrom(kind, low, high, count, first, rows, s.constants)
                         : erb::spaceByCountFrom(kind, low, high, count, first, rows, s.profile);
}

inline erb::Status spaceByStepFrom(erb::Kind kind, float low, float high, float step,
                                   std::size_t first, std::span<erb::ErbValues> rows,
                                   const Scale& s)
{
    return ownProfile(s) ? erb::spaceByStepFrom(kind, low, high, step, first, rows, s.constants)
                         : erb::spaceByStepFrom(kind, low, high, step, first, rows, s.profile);
}

// count is an output here, passed by reference, whereas spaceByCountFrom takes it by value as an
// input.
inline erb::Status stepRows(erb::Kind kind, float low, float high, float step, std::size_t& count,
                            const Scale& s)
{
    return ownProfile(s) ? erb::stepRows(kind, low, high, step, count, s.constants)
                         : erb::stepRows(kind, low, high, step, count, s.profile);
}

} // namespace erbtable

#endif
