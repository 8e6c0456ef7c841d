// The conversions in double precision: the scale's rule over the profiles' correctly rounded
// fields (exact/profiles.h), one value and arrays of them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "bandcalc/erb.h"
#include "exact/profiles.h"
#include "scale/scale.h"

namespace erb {
namespace {

// A Kind cast from an integer can hold a value that none of its names has, so the calls here test
// it before they hand it to the profiles' functions.
bool knownKind(Kind kind)
{
    return kind == Kind::frequency || kind == Kind::erbNumber || kind == Kind::erbWidth;
}

// A profile counts as known when it has a name; the library's own passes this test like the
// others, and takes the same path through this file.
bool known(Profile profile) { return profileName(profile) != nullptr; }

// The row for a value with no conversion: all five fields not a number, so that it can't be taken
// for a result.
ErbValues64 none()
{
    const double n = std::numeric_limits<double>::quiet_NaN();
    return {n, n, n, n, n};
}

// freqkHz is not tested; the other four fields decide between ok and beyondScale.
bool allFinite64(const ErbValues64& v)
{
    return std::isfinite(v.freqHz) && std::isfinite(v.p) && std::isfinite(v.ERBwidth)
           && std::isfinite(v.ErbNo);
}

double fieldOf(const ErbValues64& v, Field field)
{
    // The order must be that of Field's enumerators, which index the array.
    const double fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    return fields[static_cast<int>(field)];
}

} // namespace

// Converts without the scale's rule: only an unknown profile or kind gives the empty row, and
// limits are left to onScale64.
ErbValues64 fromValue64(Kind kind, double typed, Profile profile)
{
    if (!known(profile) || !knownKind(kind)) {
        return none();
    }
    return profiles::valuesInDouble(profile, kind, typed);
}

// Not a number for an unknown profile or kind, so that a comparison with the limit is false.
double lowestOf64(Kind kind, Profile profile)
{
    return known(profile) && knownKind(kind) ? profiles::lowestInDouble(profile, kind)
                                             : std::numeric_limits<double>::quiet_NaN();
}

double highestOf64(Kind kind, Profile profile)
{
    return known(profile) && knownKind(kind) ? profiles::highestInDouble(profile, kind)
                                             : std::numeric_limits<double>::quiet_NaN();
}

Status onScale64(Kind kind, double typed, ErbValues64& values, Profile profile)
{
    // An unknown kind is reported as badProfile too.
    if (!known(profile) || !knownKind(kind)) {
        values = none();
        return Status::badProfile;
    }
    // Written as a negated >= so that a typed NaN, which fails every comparison, is refused here
    // as belowScale.
    if (!(typed >= profiles::lowestInDouble(profile, kind))) {
        values = none();
        return Status::belowScale;
    }
    // Converted before the upper limit is tested: above or beyond the scale, values keeps what the
    // conversion gave, while below it they are blanked.
    values = profiles::valuesInDouble(profile, kind, typed);
    if (typed > profiles::highestInDouble(profile, kind)) {
        return Status::aboveScale;
    }
    return allFinite64(values) ? Status::ok : Status::beyondScale;
}

std::size_t valuesOnScale64(Kind kind, std::span<const double> typed, std::span<ErbValues64> values,
                            Profile profile)
{
    const std::size_t n = std::min(typed.size(), values.size());
    std::size_t firstOff = n;
    for (std::size_t i = 0; i < n; ++i) {
        // onScale64 may leave numbers in a row it refuses, so each refused row is blanked here.
        // The result is the index of the first such row, or n when there is none.
        if (onScale64(kind, typed[i], values[i], profile) != Status::ok) {
            values[i] = none();
            firstOff = std::min(firstOff, i);
        }
    }
    return firstOff;
}

std::size_t fieldOnScale64(Kind kind, Field field, std::span<const double> typed,
                           std::span<double> out, Profile profile)
{
    const std::size_t n = std::min(typed.size(), out.size());
    std::size_t firstOff = n;
    if (!known(profile) || !knownKind(kind)) {
        std::fill_n(out.begin(), n, std::numeric_limits<double>::quiet_NaN());
        // Every value is off an unknown scale, so the first one off is row 0.
        return 0;
    }
    const double lowest = profiles::lowestInDouble(profile, kind);
    const double highest = profiles::highestInDouble(profile, kind);
    // Where every field is surely finite the one asked for is worked out alone; past that, all of
    // them, for the scale's rule.
    const double safe = kind == Kind::erbNumber ? 1000.0 : 1e15;
    // A part at a time: first the vector path, where one serves, for the values above the lowest
    // (which may stand for 0 Hz) up to the safe ones; then the rest one by one.
    constexpr std::size_t part = 4096;
    unsigned char done[part] = {};
    // The next double above the lowest, which keeps the lowest value itself out of the vector
    // path.
    const double above = std::nextafter(lowest, std::numeric_limits<double>::infinity());
    for (std::size_t start = 0; start < n; start += part) {
        const std::size_t m = std::min(part, n - start);
        const bool vector =
            profiles::vectorFieldInDouble(profile, kind, static_cast<int>(field), &typed[start],
                                          &out[start], done, m, above, std::min(highest, safe));
        // After a vector call only the places nextLeft finds are visited; without one, j walks
        // through all m.
        for (std::size_t j = vector ? profiles::nextLeft(done, 0, m) : 0; j < m;
             j = vector ? profiles::nextLeft(done, j + 1, m) : j + 1) {
            const std::size_t i = start + j;
            const double x = typed[i];
            // A NaN fails all three comparisons and so goes on to onScale64, which refuses it and
            // has it counted in firstOff.
            if (x >= lowest && x <= highest && x <= safe) {
                out[i] = profiles::fieldInDouble(profile, kind, static_cast<int>(field), x);
                continue;
            }
            ErbValues64 v{};
            if (onScale64(kind, x, v, profile) != Status::ok) {
                v = none();
                firstOff = std::min(firstOff, i);
            }
            out[i] = fieldOf(v, field);
        }
    }
    return firstOff;
}

// The spacings in double precision.
namespace {

// The two ends of a spacing in double, checked as the single-precision spacings check theirs.
struct Ends64 {
    Status status = Status::ok;
    ErbValues64 low{};
    ErbValues64 high{};
};

// Each call fills its own end, so their order of evaluation doesn't matter. A low of -0 is taken
// as 0; low < high is false for equal ends and for a NaN.
Ends64 endsOf64(Kind kind, double low, double high, Profile profile)
{
    Ends64 ends;
    ends.status = scale::endsStatus(onScale64(kind, low == 0.0 ? 0.0 : low, ends.low, profile),
                                    onScale64(kind, high, ends.high, profile), low < high);
    return ends;
}

// The status is dropped: callers ask only for rows counted from ends already found on the scale.
ErbValues64 rowAtNumber64(double number, Profile profile)
{
    ErbValues64 v{};
    static_cast<void>(onScale64(Kind::erbNumber, number, v, profile));
    return v;
}

// Multiplies instead of adding step again and again, so rounding errors don't pile up and a row is
// the same whichever window asks for it. From number 4 with step 0.5, row 3 is 5.5.
double stepNumber64(const Ends64& ends, double step, std::size_t i)
{
    return ends.low.ErbNo + static_cast<double>(i) * step;
}

Status steps64(Kind kind, double low, double high, double step, Profile profile, Ends64& ends,
               std::size_t& count)
{
    if (!known(profile) || !knownKind(kind)) {
        return Status::badProfile;
    }
    // The negated test refuses zero, negative and NaN steps; isfinite refuses infinity.
    if (!(step > 0.0) || !std::isfinite(step)) {
        return Status::badStep;
    }
    ends = endsOf64(kind, low, high, profile);
    if (ends.status != Status::ok) {
        return ends.status;
    }
    return scale::stepCount(ends.low.ErbNo, ends.high.ErbNo, step, count);
}

} // namespace

Status spaceByCountFrom64(Kind kind, double low, double high, std::size_t count, std::size_t first,
                          std::span<ErbValues64> rows, Profile profile)
{
    if (!known(profile) || !knownKind(kind)) {
        return Status::badProfile;
    }
    // Both ends are rows, so there are at least two; this also keeps last, the divisor below,
    // above 0.
    if (count < 2 || count > maxSpacedRows) {
        return Status::badCount;
    }
    const Ends64 ends = endsOf64(kind, low, high, profile);
    if (ends.status != Status::ok) {
        return ends.status;
    }
    // rows is a window on the whole spacing. Testing first > count beforehand keeps the unsigned
    // count - first from wrapping. With count 10 and first 7, at most 3 rows fit.
    if (first > count || rows.size() > count - first) {
        return Status::pastLastRow;
    }
    const double lowest = ends.low.ErbNo;
    const double span = ends.high.ErbNo - lowest;
    const std::size_t last = count - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // The ends are copied from their own conversions, so they don't pass through the ERB
        // number and back.
        if (row == 0 || row == last) {
            rows[i] = row == 0 ? ends.low : ends.high;
        } else {
            // Equal steps of ERB number: from 4 to 10 in 4 rows, last is 3 and row 1 is 4 + 6 * 1
            // / 3 = 6, row 2 is 8.
            rows[i] = rowAtNumber64(
                lowest + span * static_cast<double>(row) / static_cast<double>(last), profile);
        }
    }
    return Status::ok;
}

// Only counts the rows, by the same steps64 as spaceByStepFrom64, so a caller can size its array
// first. A refused profile, step or end leaves count untouched.
Status stepRows64(Kind kind, double low, double high, double step, std::size_t& count,
                  Profile profile)
{
    Ends64 ends;
    return steps64(kind, low, high, step, profile, ends, count);
}

Status spaceByStepFrom64(Kind kind, double low, double high, double step, std::size_t first,
                         std::span<ErbValues64> rows, Profile profile)
{
    Ends64 ends;
    std::size_t count = 0;
    const Status status = steps64(kind, low, high, step, profile, ends, count);
    if (status != Status::ok) {
        return status;
    }
    if (first > count || rows.size() > count - first) {
        return Status::pastLastRow;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // Only row 0 is a copied end; the others, the last included, are converted from their
        // number.
        rows[i] = row == 0 ? ends.low : rowAtNumber64(stepNumber64(ends, step, row), profile);
    }
    return Status::ok;
}

} // namespace erb
