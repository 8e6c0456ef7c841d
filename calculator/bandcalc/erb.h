// ERB-scale conversions: the equivalent rectangular bandwidth of the auditory filter and the
// ERB-rate scale, after Glasberg and Moore (1990), in single precision.
#ifndef BANDCALC_ERB_H
#define BANDCALC_ERB_H

#include <cstddef>
#include <span>

#include "erb_export.h"
#include "erb_types.h"

namespace erb {

// The scale constants, c1, c2 and c3, and one set of values on the scale (freqHz, freqkHz, ErbNo,
// ERBwidth, p): the records of erb_types.h, which C shares.
using ErbConstants = bandcalc_erb_constants;
using ErbValues = bandcalc_erb_values;

// Returns c1 = 24.673, c2 = 4.37 and c3 computed from them (about 21.355764).
BANDCALC_ERB_API ErbConstants makeErbConstants();

// Every step below computes in double precision from the stored single-precision fields and rounds
// to single precision when it stores its field; later steps read the rounded fields. None of them
// checks its input: a value outside the scale gives negative, infinite or not-a-number fields.

// From values.freqHz (Hz): fills freqkHz, ErbNo, ERBwidth and p; freqHz is left as it is.
BANDCALC_ERB_API void fromFrequency(ErbValues& values, const ErbConstants& constants);

// From values.ErbNo: fills freqHz, freqkHz, ERBwidth and p; ErbNo is left as it is.
BANDCALC_ERB_API void fromErbNumber(ErbValues& values, const ErbConstants& constants);

// From values.ERBwidth (Hz): fills freqHz, freqkHz, ErbNo and p; ERBwidth is left as it is.
// A width below c1 gives a negative frequency, p and ERB number.
BANDCALC_ERB_API void fromErbWidth(ErbValues& values, const ErbConstants& constants);

// The same conversions over arrays: values[i] is what the single conversion makes of typed[i]
// (ErbValues' other fields start as 0). Converts min(typed.size(), values.size()) of them and
// returns that count.
BANDCALC_ERB_API std::size_t fromFrequencies(std::span<const float> freqHz,
                                             std::span<ErbValues> values,
                                             const ErbConstants& constants);
BANDCALC_ERB_API std::size_t fromErbNumbers(std::span<const float> ErbNo,
                                            std::span<ErbValues> values,
                                            const ErbConstants& constants);
BANDCALC_ERB_API std::size_t fromErbWidths(std::span<const float> ERBwidth,
                                           std::span<ErbValues> values,
                                           const ErbConstants& constants);

// ERB spacing: values equally spaced on the ERB-number scale between two ends of one kind.
enum class Kind {
    frequency, // Hz, from 0
    erbNumber, // from 0
    erbWidth,  // Hz, from c1
};

// The lowest value of kind on the scale: 0 for a frequency and an ERB number, c1 for an ERB width.
// Below it the conversions give negative values.
BANDCALC_ERB_API float lowestOf(Kind kind, const ErbConstants& constants);

// The conversion of kind: fromFrequency, fromErbNumber or fromErbWidth of typed, in a fresh set of
// values.
BANDCALC_ERB_API ErbValues fromValue(Kind kind, float typed, const ErbConstants& constants);

enum class SpacingStatus {
    ok,
    belowScale,   // an end is below the kind's lower limit, or not a number
    beyondScale,  // an end's values are not all finite
    notAscending, // low is not below high
    badCount,     // a count below 2, or above maxSpacedRows
    badStep,      // a step not above 0 or not finite
    tooManyRows,  // the steps would give more than maxSpacedRows rows
    tooFewRows,   // the rows given have room for fewer than the spacing makes
    pastLastRow,  // the rows asked for go on past the spacing's last
};

// The most rows one spacing makes.
constexpr std::size_t maxSpacedRows = 10'000'000;

// By count: rows.size() rows from low to high, both of kind. The first is the kind's conversion of
// low, the last that of high, and row i between them is fromErbNumber of
// e_i = e_low + (e_high - e_low) * i / (count - 1), worked out in double from the stored ERB
// numbers e_low and e_high of the first and last rows and rounded to float when stored. A low end
// of -0 is 0. rows is left as it was unless the result is ok.
BANDCALC_ERB_API SpacingStatus spaceByCount(Kind kind, float low, float high,
                                            std::span<ErbValues> rows,
                                            const ErbConstants& constants);

// Rows first to first + rows.size() - 1 of the spacing by count that spaceByCount makes with
// count rows, the same to the bit, into rows: so that a long spacing can be made and written a
// part at a time. rows is left as it was unless the result is ok.
BANDCALC_ERB_API SpacingStatus spaceByCountFrom(Kind kind, float low, float high,
                                                std::size_t count, std::size_t first,
                                                std::span<ErbValues> rows,
                                                const ErbConstants& constants);

// By step: rows from low upward in steps of step ERB numbers: the first row is the kind's
// conversion of low, row i is fromErbNumber of e_i = e_low + i * step (double, rounded to float
// when stored) for as long as e_i does not pass e_high, the ERB number of high. stepRows tells how
// many rows that is; spaceByStep fills them into rows (which must have room for them) and sets
// count. rows is left as it was unless the result is ok.
BANDCALC_ERB_API SpacingStatus stepRows(Kind kind, float low, float high, float step,
                                        std::size_t& count, const ErbConstants& constants);
BANDCALC_ERB_API SpacingStatus spaceByStep(Kind kind, float low, float high, float step,
                                           std::span<ErbValues> rows, std::size_t& count,
                                           const ErbConstants& constants);

// Rows first to first + rows.size() - 1 of the spacing by step that spaceByStep makes, the same to
// the bit, into rows. rows is left as it was unless the result is ok.
BANDCALC_ERB_API SpacingStatus spaceByStepFrom(Kind kind, float low, float high, float step,
                                               std::size_t first, std::span<ErbValues> rows,
                                               const ErbConstants& constants);

} // namespace erb

#endif
