// ERB spacing: rows equally spaced in ERB number between two ends, by count or by step.
#include <cmath>

#include "bandcalc/erb.h"
#include "exact/profiles.h"
#include "scale/scale.h"

namespace erb {
namespace {

// Makes rows evenly spaced in ERB number between two ends typed as a value of some kind. The
// public functions at the end wrap their constants or profile in a Scale and hand it to shared
// workers, which check the scale, then the count or step, then the ends, then the room or window,
// and write rows only after that. For Profile::bandcalc the rows are worked out in double from the
// ends' float ERB numbers; for other profiles the typed ends go to the profiles functions. No
// state is kept between calls, and a row depends on its index and not on the row before, so a
// spacing made in windows matches one made whole.
float toFloat(double x) { return static_cast<float>(x); }

double wide(float x) { return static_cast<double>(x); }

using scale::Scale;

// The spacing stays in double up to here and is rounded to float once, just before the conversion.
// No status comes back, so callers must have found the scale and both ends ok first.
ErbValues rowAtNumber(double ErbNo, const Scale& scale)
{
    return scale::convert(Kind::erbNumber, toFloat(ErbNo), scale);
}

// The two ends of a spacing, checked.
struct Ends {
    // low and high are for use only when this is ok.
    Status status = Status::ok;
    ErbValues low{};
    ErbValues high{};
    Kind kind = Kind::frequency;
    // The typed ends are kept beside the converted ones because the exact profiles start from
    // them, not from the ERB numbers already rounded to float in low and high.
    float typedLow = 0.0F; // -0 as 0
    float typedHigh = 0.0F;
};

Ends endsOf(Kind kind, float low, float high, const Scale& scale)
{
    Ends ends;
    ends.kind = kind;
    ends.typedLow = low == 0.0F ? 0.0F : low;
    ends.typedHigh = high;
    // The two onScale calls may run in either order, which is harmless as each fills its own set.
    // low < high compares the typed values, so equal ends are not ascending.
    ends.status = scale::endsStatus(scale::onScale(kind, low, ends.low, scale),
                                    scale::onScale(kind, high, ends.high, scale), low < high);
    return ends;
}

// The ERB number of row i of a spacing by step.
double stepNumber(const Ends& ends, float step, std::size_t i)
{
    // Multiplying by i, rather than adding step again and again, keeps rounding errors from piling
    // up and lets a window start at any row.
    return wide(ends.low.ErbNo) + static_cast<double>(i) * wide(step);
}

// Checks the arguments of a spacing by step; sets its ends and count of rows when they are ok.
Status steps(Kind kind, float low, float high, float step, const Scale& scale, Ends& ends,
             std::size_t& count)
{
    // The scale comes first because the conversions of the ends rely on one that check finds ok.
    if (const Status status = scale::check(scale); status != Status::ok) {
        return status;
    }
    // Written as a negation so that a NaN step fails too, along with 0 and negative ones; isfinite
    // then stops infinity.
    if (!(step > 0.0F) || !std::isfinite(step)) {
        return Status::badStep;
    }
    ends = endsOf(kind, low, high, scale);
    if (ends.status != Status::ok) {
        return ends.status;
    }
    if (scale.profile != Profile::bandcalc) {
        // the steps from the exact ERB number of low that do not pass that of high
        const double whole = profiles::stepsWithin(scale.profile, kind, ends.typedLow, high, step);
        // The negated test also turns a NaN away before the cast below, and leaves room for the
        // one row added there.
        if (!(whole < static_cast<double>(maxSpacedRows))) {
            return Status::tooManyRows;
        }
        // Steps lie between rows, so there is one row more than steps: 3 steps make 4 rows.
        count = static_cast<std::size_t>(whole) + 1;
        return Status::ok;
    }
    return scale::stepCount(wide(ends.low.ErbNo), wide(ends.high.ErbNo), wide(step), count);
}

// Rows first to first + rows.size() - 1 of the spacing by step that starts at ends.low.
void fillSteps(const Ends& ends, float step, std::size_t first, std::span<ErbValues> rows,
               const Scale& scale)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // Row 0 is the low end as already converted, so it keeps the typed value; going back
        // through its rounded ERB number might not return it. The high end gets no such copy, as
        // the steps need not land on it.
        if (row == 0) {
            rows[i] = ends.low;
        } else if (scale.profile != Profile::bandcalc) {
            // at the exact ERB number of low and row steps (a product exact in double)
            const double along = static_cast<double>(row) * wide(step);
            rows[i] = profiles::spacedValues(
                scale.profile, {ends.kind, ends.typedLow, ends.typedHigh, 1.0, 0.0, along, 1.0});
        } else {
            rows[i] = rowAtNumber(stepNumber(ends, step, row), scale);
        }
    }
}

Status byCountFrom(Kind kind, float low, float high, std::size_t count, std::size_t first,
                   std::span<ErbValues> rows, const Scale& scale)
{
    if (const Status status = scale::check(scale); status != Status::ok) {
        return status;
    }
    // Two rows are the least, one for each end; this also keeps last, the divisor below, above 0.
    if (count < 2 || count > maxSpacedRows) {
        return Status::badCount;
    }
    const Ends ends = endsOf(kind, low, high, scale);
    if (ends.status != Status::ok) {
        return ends.status;
    }
    // first is compared before the subtraction, which would otherwise wrap round, being unsigned.
    // An empty window at first == count passes and writes nothing.
    if (first > count || rows.size() > count - first) {
        return Status::pastLastRow;
    }
    const double lowest = wide(ends.low.ErbNo);
    const double span = wide(ends.high.ErbNo) - lowest;
    const auto last = count - 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t row = first + i;
        // Both ends are copied, so rounding in the formula below cannot shift them off the typed
        // values.
        if (row == 0 || row == last) {
            rows[i] = row == 0 ? ends.low : ends.high;
        } else if (scale.profile != Profile::bandcalc) {
            // at the exact ERB number between the exact ones of the ends
            const profiles::Spot spot{kind,
                                      low == 0.0F ? 0.0F : low,
                                      high,
                                      static_cast<double>(last - row),
                                      static_cast<double>(row),
                                      0.0,
                                      static_cast<double>(last)};
            // The spot's numbers are last - row, row, 0 and last: for row 1 of 5 they are 3, 1, 0
            // and 4, the first two adding up to the last.
            rows[i] = profiles::spacedValues(scale.profile, spot);
        } else {
            // With ERB numbers 0 to 10 and 5 rows, last is 4 and row 1 lies at 0 + 10 * 1 / 4 =
            // 2.5.
            rows[i] = rowAtNumber(
                lowest + span * static_cast<double>(row) / static_cast<double>(last), scale);
        }
    }
    return Status::ok;
}

Status byCount(Kind kind, float low, float high, std::span<ErbValues> rows, const Scale& scale)
{
    // The size of rows is the count, so a span of fewer than two rows gives badCount.
    return byCountFrom(kind, low, high, rows.size(), 0, rows, scale);
}

Status rowsOfSteps(Kind kind, float low, float high, float step, std::size_t& count,
                   const Scale& scale)
{
    Ends ends;
    // The ends are worked out only to find the count and then dropped. On a failure count is left
    // as it was.
    return steps(kind, low, high, step, scale, ends, count);
}

Status bySteps(Kind kind, float low, float high, float step, std::span<ErbValues> rows,
               std::size_t& count, const Scale& scale)
{
    Ends ends;
    std::size_t n = 0;
    const Status status = steps(kind, low, high, step, scale, ends, n);
    if (status != Status::ok) {
        return status;
    }
    // Nothing is written when the room is short: 8 rows for a spacing of 10 give tooFewRows with
    // count 10. Other failures leave count alone.
    if (rows.size() < n) {
        count = n; // the room it takes, as snprintf tells the length it needed
        return Status::tooFewRows;
    }
    // Rows of the span past the first n are left untouched.
    fillSteps(ends, step, 0, rows.first(n), scale);
    count = n;
    return Status::ok;
}

Status byStepsFrom(Kind kind, float low, float high, float step, std::size_t first,
                   std::span<ErbValues> rows, const Scale& scale)
{
    Ends ends;
    std::size_t count = 0;
    const Status status = steps(kind, low, high, step, scale, ends, count);
    if (status != Status::ok) {
        return status;
    }
    // The count is worked out afresh on each call, and the window must lie wholly within it.
    if (first > count || rows.size() > count - first) {
        return Status::pastLastRow;
    }
    fillSteps(ends, step, first, rows, scale);
    return Status::ok;
}

} // namespace

Status scale::endsStatus(Status low, Status high, bool ascending)
{
    // The order decides which status wins when the ends fail differently: one below and one above
    // the scale give belowScale. Failures other than these two become beyondScale, and the order
    // of the ends matters only once both are ok.
    if (low == Status::belowScale || high == Status::belowScale) {
        return Status::belowScale;
    }
    if (low == Status::aboveScale || high == Status::aboveScale) {
        return Status::aboveScale;
    }
    if (low != Status::ok || high != Status::ok) {
        return Status::beyondScale;
    }
    return ascending ? Status::ok : Status::notAscending;
}

Status scale::stepCount(double low, double high, double step, std::size_t& count)
{
    // From 3 to 10 in steps of 2 this is floor(3.5) = 3, so the count is 4: rows at 3, 5, 7 and 9.
    const double quotient = std::floor((high - low) / step);
    // Must come before the cast to an integer, which is undefined for a NaN or a value too large;
    // the negation catches the NaN.
    if (!(quotient < static_cast<double>(maxSpacedRows))) {
        return Status::tooManyRows;
    }
    // The quotient may be one off the sum that decides; the sum is the rule.
    const auto at = [low, step](std::size_t i) { return low + static_cast<double>(i) * step; };
    // at uses the same formula as stepNumber, so the rows counted here are those fillSteps makes.
    // Counting by another formula could let in a last row that passes high.
    auto n = static_cast<std::size_t>(quotient);
    while (n > 0 && at(n) > high) {
        --n;
    }
    while (at(n + 1) <= high) {
        ++n;
    }
    // Asked again because the correction upwards may have taken n past the limit that the quotient
    // met.
    if (n + 1 > maxSpacedRows) {
        return Status::tooManyRows;
    }
    count = n + 1;
    return Status::ok;
}

Status spaceByCount(Kind kind, float low, float high, std::span<ErbValues> rows,
                    const ErbConstants& constants)
{
    return byCount(kind, low, high, rows, scale::of(constants));
}

// rows is a window on a spacing of count rows, starting at row first, so a long spacing can be
// made in pieces.
Status spaceByCountFrom(Kind kind, float low, float high, std::size_t count, std::size_t first,
                        std::span<ErbValues> rows, const ErbConstants& constants)
{
    return byCountFrom(kind, low, high, count, first, rows, scale::of(constants));
}

// Gives the number of rows to make room for before spaceByStep, by the same checks and count.
Status stepRows(Kind kind, float low, float high, float step, std::size_t& count,
                const ErbConstants& constants)
{
    return rowsOfSteps(kind, low, high, step, count, scale::of(constants));
}

Status spaceByStep(Kind kind, float low, float high, float step, std::span<ErbValues> rows,
                   std::size_t& count, const ErbConstants& constants)
{
    return bySteps(kind, low, high, step, rows, count, scale::of(constants));
}

Status spaceByStepFrom(Kind kind, float low, float high, float step, std::size_t first,
                       std::span<ErbValues> rows, const ErbConstants& constants)
{
    return byStepsFrom(kind, low, high, step, first, rows, scale::of(constants));
}

// From here on the same workers are called with a named profile in place of constants.
Status spaceByCount(Kind kind, float low, float high, std::span<ErbValues> rows, Profile profile)
{
    return byCount(kind, low, high, rows, scale::of(profile));
}

Status spaceByCountFrom(Kind kind, float low, float high, std::size_t count, std::size_t first,
                        std::span<ErbValues> rows, Profile profile)
{
    return byCountFrom(kind, low, high, count, first, rows, scale::of(profile));
}

Status stepRows(Kind kind, float low, float high, float step, std::size_t& count, Profile profile)
{
    return rowsOfSteps(kind, low, high, step, count, scale::of(profile));
}

Status spaceByStep(Kind kind, float low, float high, float step, std::span<ErbValues> rows,
                   std::size_t& count, Profile profile)
{
    return bySteps(kind, low, high, step, rows, count, scale::of(profile));
}

Status spaceByStepFrom(Kind kind, float low, float high, float step, std::size_t first,
                       std::span<ErbValues> rows, Profile profile)
{
    return byStepsFrom(kind, low, high, step, first, rows, scale::of(profile));
}

} // namespace erb
