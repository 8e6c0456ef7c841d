// ERB-scale conversions. Each assignment rounds to single precision exactly where the stored value
// is defined to be rounded, and the library is built without contraction of multiply and add, so
// that the arithmetic is the same wherever it is built; log10 and pow are the maths library's, and
// their last bit may differ from one library to another.
#include "bandcalc/erb.h"

#include <algorithm>
#include <cmath>

#include "erb_arrays.h"

namespace erb {
namespace {

constexpr float kiloHz = 1000.0F;
constexpr float fourThousand = 4000.0F;
constexpr float ten = 10.0F;

float toFloat(double x) { return static_cast<float>(x); }

// Widening a float to double is exact, so an expression built from wide values is evaluated in
// double and loses bits to single precision once, in the toFloat around it.
double wide(float x) { return static_cast<double>(x); }

// The ERB width at the stored frequency in kHz: c1 * (c2 * f + 1).
float widthAt(float freqkHz, const ErbConstants& k)
{
    return toFloat(wide(k.c1) * (wide(k.c2) * wide(freqkHz) + 1.0));
}

// The ERB number at the stored frequency in kHz: log10(c2 * f + 1) * c3.
float numberAt(float freqkHz, const ErbConstants& k)
{
    return toFloat(std::log10(wide(k.c2) * wide(freqkHz) + 1.0) * wide(k.c3));
}

// The frequency comes in kHz, hence 4000 rather than 4. At 1 kHz with the default constants the
// width is 132.494, so p is 4000 / 132.494, about 30.19.
float pOf(float freqkHz, float ERBwidth)
{
    return toFloat(wide(freqkHz) * wide(fourThousand) / wide(ERBwidth));
}

float toKiloHz(float freqHz) { return toFloat(wide(freqHz) / wide(kiloHz)); }

bool finite(const ErbValues& v)
{
    return std::isfinite(v.freqHz) && std::isfinite(v.freqkHz) && std::isfinite(v.ErbNo)
           && std::isfinite(v.ERBwidth) && std::isfinite(v.p);
}

using Conversion = void (*)(ErbValues&, const ErbConstants&);
using ArrayConversion = std::size_t (*)(const float*, ErbValues*, std::size_t, const ErbConstants&);

// The vector path of the array conversion of kind, where this machine takes one; none else.
ArrayConversion vectorPath([[maybe_unused]] Kind kind)
{
#ifdef BANDCALC_ERB_AVX2
    if (arrays::haveAvx2()) {
        switch (kind) {
        case Kind::frequency:
            return arrays::frequenciesAvx2;
        case Kind::erbNumber:
            return arrays::erbNumbersAvx2;
        case Kind::erbWidth:
            return arrays::erbWidthsAvx2;
        }
    }
#endif
    // Reached when the build has no vector code or the machine lacks AVX2; convertAll then starts
    // its scalar loop at 0.
    return nullptr;
}

// The array conversion of kind: its vector path as far as it goes, then convert of each value
// left into a fresh set.
std::size_t convertAll(Kind kind, Conversion convert, float ErbValues::*field,
                       std::span<const float> typed, std::span<ErbValues> values,
                       const ErbConstants& constants)
{
    // The shorter span decides, so surplus inputs are ignored and surplus rows keep their
    // contents.
    const std::size_t n = std::min(typed.size(), values.size());
    const ArrayConversion vector = vectorPath(kind);
    // A vector path returns how many leading values it converted. The loop below picks up from
    // there, so it may stop short of n.
    const std::size_t done =
        vector != nullptr ? vector(typed.data(), values.data(), n, constants) : 0;
    for (std::size_t i = done; i < n; ++i) {
        ErbValues v{};
        v.*field = typed[i];
        convert(v, constants);
        values[i] = v;
    }
    return n;
}

// Rounds the number to single precision before converting, so the other fields follow from the
// ErbNo the row stores, not from the double passed in.
ErbValues rowAtNumber(double ErbNo, const ErbConstants& constants)
{
    ErbValues v{};
    v.ErbNo = toFloat(ErbNo);
    fromErbNumber(v, constants);
    return v;
}

// The two ends of a spacing, checked.
struct Ends {
    SpacingStatus status = SpacingStatus::ok;
    ErbValues low{};
    ErbValues high{};
};

Ends endsOf(Kind kind, float low, float high, const ErbConstants& constants)
{
    Ends ends;
    const float lowest = lowestOf(kind, constants);
    // Written as negated comparisons so that NaN, which compares false with everything, is refused
    // here too.
    if (!(low >= lowest) || !(high >= lowest)) {
        ends.status = SpacingStatus::belowScale;
        return ends;
    }
    // A typed -0 passes the check above, and its sign would otherwise carry into the row and show
    // as a minus.
    ends.low = fromValue(kind, low == 0.0F ? 0.0F : low, constants); // -0 is 0
    ends.high = fromValue(kind, high, constants);
    // Tested before the order of the ends, so an infinite end is reported as beyondScale. A finite
    // input can land here too: with the default constants, ERB number 1000 needs 10 to the power
    // 46.8, which no float holds.
    if (!finite(ends.low) || !finite(ends.high)) {
        ends.status = SpacingStatus::beyondScale;
    } else if (!(low < high)) {
        // Equal ends are refused as well as reversed ones.
        ends.status = SpacingStatus::notAscending;
    }
    return ends;
}

// The ERB number of row i of a spacing by step.
double stepNumber(const Ends& ends, float step, std::size_t i)
{
    // Multiplies instead of adding step repeatedly, so rounding errors do not pile up and row i is
    // the same number whichever row a caller starts from.
    return wide(ends.low.ErbNo) + static_cast<double>(i) * wide(step);
}

// Checks the arguments of a spacing by step; sets its ends and count of rows when they are ok.
SpacingStatus steps(Kind kind, float low, float high, float step, const ErbConstants& constants,
                    Ends& ends, std::size_t& count)
{
    // Refuses zero, negative, NaN and infinite steps, before the division by step below.
    if (!(step > 0.0F) || !std::isfinite(step)) {
        return SpacingStatus::badStep;
    }
    ends = endsOf(kind, low, high, constants);
    if (ends.status != SpacingStatus::ok) {
        return ends.status;
    }
    const double highest = wide(ends.high.ErbNo);
    const double quotient = std::floor((highest - wide(ends.low.ErbNo)) / wide(step));
    // Must come before the cast, since converting a double too large for the integer type is
    // undefined. A tiny step over a wide range ends here.
    if (!(quotient < static_cast<double>(maxSpacedRows))) {
        return SpacingStatus::tooManyRows;
    }
    // The quotient may be one off the sum that decides; the sum is the rule.
    auto n = static_cast<std::size_t>(quotient);
    // Steps back while the last row would pass the high end; n > 0 keeps the unsigned count from
    // wrapping. From 0 to 1 by 0.1F, the stored step is slightly above 0.1, so ten steps make
    // 1.0000000149 and the last row is row 9.
    while (n > 0 && stepNumber(ends, step, n) > highest) {
        --n;
    }
    while (stepNumber(ends, step, n + 1) <= highest) {
        ++n;
    }
    // Checked again because the loop above may have raised n past the limit the quotient met.
    if (n + 1 > maxSpacedRows) {
        return SpacingStatus::tooManyRows;
    }
    // Row 0 is the low end itself, so n steps make n + 1 rows. From 0 to 10 by 3 gives 0, 3, 6 and
    // 9: four rows, with the high end not among them.
    count = n + 1;
    return SpacingStatus::ok;
}

// Rows first to first + rows.size() - 1 of the spacing by step that starts at ends.low.
void fillSteps(const Ends& ends, float step, std::size_t first, std::span<ErbValues> rows,
               const ErbConstants& constants)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // Row 0 is copied from the converted low end, which keeps the typed value exact; going
        // through its rounded ERB number could shift a typed frequency or width slightly.
        rows[i] = row == 0 ? ends.low : rowAtNumber(stepNumber(ends, step, row), constants);
    }
}

} // namespace

ErbConstants makeErbConstants() { return makeErbConstants(24.673F, 4.37F); }

ErbConstants makeErbConstants(float c1, float c2)
{
    ErbConstants k{};
    k.c1 = c1;
    k.c2 = c2;
    // Uses the stored, already rounded c1 and c2, so c3 has to be recomputed whenever either
    // changes; the inverse conversions rely on the three matching.
    k.c3 = toFloat(2302.6 / (wide(k.c1) * wide(k.c2)));
    return k;
}

const char* version() { return BANDCALC_ERB_VERSION_STRING; }

// The order matters: freqkHz feeds the number and the width, and p needs the width. With the
// default constants 1000 Hz gives 1 kHz, number 15.589, width 132.494 and p 30.19.
void fromFrequency(ErbValues& values, const ErbConstants& constants)
{
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbNumber(ErbValues& values, const ErbConstants& constants)
{
    // Solves numberAt for the frequency. A number equal to c3 gives 10 - 1 = 9, and 9 * 1000 /
    // 4.37 is about 2059.5 Hz.
    values.freqHz = toFloat((std::pow(wide(ten), wide(values.ErbNo) / wide(constants.c3)) - 1.0)
                            * wide(kiloHz) / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbWidth(ErbValues& values, const ErbConstants& constants)
{
    // Solves widthAt for the frequency. A width of c1 gives ratio 1 and so 0 Hz; twice c1 gives
    // 1000 / 4.37, about 228.8 Hz.
    values.freqHz = toFloat((wide(values.ERBwidth) / wide(constants.c1) - 1.0) * wide(kiloHz)
                            / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

std::size_t fromFrequencies(std::span<const float> freqHz, std::span<ErbValues> values,
                            const ErbConstants& constants)
{
    // The kind, the scalar conversion and the field must name the same quantity, because the kind
    // picks the vector path and the other two handle the values it leaves.
    return convertAll(Kind::frequency, fromFrequency, &ErbValues::freqHz, freqHz, values,
                      constants);
}

std::size_t fromErbNumbers(std::span<const float> ErbNo, std::span<ErbValues> values,
                           const ErbConstants& constants)
{
    return convertAll(Kind::erbNumber, fromErbNumber, &ErbValues::ErbNo, ErbNo, values, constants);
}

std::size_t fromErbWidths(std::span<const float> ERBwidth, std::span<ErbValues> values,
                          const ErbConstants& constants)
{
    return convertAll(Kind::erbWidth, fromErbWidth, &ErbValues::ERBwidth, ERBwidth, values,
                      constants);
}

const char* arrays::path()
{
#ifdef BANDCALC_ERB_AVX2
    // The same test as in vectorPath, so the name agrees with the path the array conversions take;
    // the two must change together.
    if (haveAvx2()) {
        return "avx2";
    }
#endif
    return "scalar";
}

float lowestOf(Kind kind, const ErbConstants& constants)
{
    // c1 is the width at 0 Hz, where the other two quantities are 0.
    return kind == Kind::erbWidth ? constants.c1 : 0.0F;
}

ErbValues fromValue(Kind kind, float typed, const ErbConstants& constants)
{
    ErbValues v{};
    switch (kind) {
    case Kind::frequency:
        v.freqHz = typed;
        fromFrequency(v, constants);
        break;
    case Kind::erbNumber:
        v.ErbNo = typed;
        fromErbNumber(v, constants);
        break;
    case Kind::erbWidth:
        v.ERBwidth = typed;
        fromErbWidth(v, constants);
        break;
    }
    return v;
}

SpacingStatus spaceByCount(Kind kind, float low, float high, std::span<ErbValues> rows,
                           const ErbConstants& constants)
{
    // The whole spacing is the window that starts at row 0 and has as many rows as the span.
    return spaceByCountFrom(kind, low, high, rows.size(), 0, rows, constants);
}

SpacingStatus spaceByCountFrom(Kind kind, float low, float high, std::size_t count,
                               std::size_t first, std::span<ErbValues> rows,
                               const ErbConstants& constants)
{
    // Two rows are the least that hold both ends, and a count of 1 would make the divisor count -
    // 1 zero below.
    if (count < 2 || count > maxSpacedRows) {
        return SpacingStatus::badCount;
    }
    const Ends ends = endsOf(kind, low, high, constants);
    if (ends.status != SpacingStatus::ok) {
        return ends.status;
    }
    // Subtracting after first is known to be within count avoids the overflow that first +
    // rows.size() could have. With count 5 and first 3, up to two rows fit; an empty span at first
    // 5 is accepted.
    if (first > count || rows.size() > count - first) {
        return SpacingStatus::pastLastRow;
    }
    const double lowest = wide(ends.low.ErbNo);
    const double span = wide(ends.high.ErbNo) - lowest;
    const auto last = count - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // Both ends are copied as converted from the typed values, and rows between are evenly
        // spaced in ERB number: five rows from 0 to 10 put row 1 at 0 + 10 * 1 / 4 = 2.5.
        rows[i] =
            row == 0 ? ends.low
            : row == last
                ? ends.high
                : rowAtNumber(lowest + span * static_cast<double>(row) / static_cast<double>(last),
                              constants);
    }
    return SpacingStatus::ok;
}

// Runs the same checks and count as the filling functions, so a caller can size its rows first.
// count is left alone unless the status is ok.
SpacingStatus stepRows(Kind kind, float low, float high, float step, std::size_t& count,
                       const ErbConstants& constants)
{
    Ends ends;
    return steps(kind, low, high, step, constants, ends, count);
}

SpacingStatus spaceByStep(Kind kind, float low, float high, float step, std::span<ErbValues> rows,
                          std::size_t& count, const ErbConstants& constants)
{
    Ends ends;
    std::size_t n = 0;
    const SpacingStatus status = steps(kind, low, high, step, constants, ends, n);
    if (status != SpacingStatus::ok) {
        return status;
    }
    // rows may be longer than needed, and the surplus is not touched. When it is too short,
    // neither rows nor count is written.
    if (rows.size() < n) {
        return SpacingStatus::tooFewRows;
    }
    fillSteps(ends, step, 0, rows.first(n), constants);
    count = n;
    return SpacingStatus::ok;
}

SpacingStatus spaceByStepFrom(Kind kind, float low, float high, float step, std::size_t first,
                              std::span<ErbValues> rows, const ErbConstants& constants)
{
    Ends ends;
    std::size_t count = 0;
    const SpacingStatus status = steps(kind, low, high, step, constants, ends, count);
    if (status != SpacingStatus::ok) {
        return status;
    }
    // The count is worked out afresh from the same arguments on each call, so windows filled
    // separately join into the same table that spaceByStep makes.
    if (first > count || rows.size() > count - first) {
        return SpacingStatus::pastLastRow;
    }
    fillSteps(ends, step, first, rows, constants);
    return SpacingStatus::ok;
}

} // namespace erb
