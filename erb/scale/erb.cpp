// ERB-scale conversions of one value, and the scale's rule. Each assignment rounds to single
// precision exactly where the stored value is defined to be rounded, and the library is built
// without contraction of multiply and add, so that the arithmetic is the same wherever it is
// built; log10 and pow are the maths library's, and their last bit may differ from one library to
// another.
#include "bandcalc/erb.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <version>

#include "base/kinds.h"
#include "exact/profiles.h"
#include "scale/scale.h"

namespace erb {
namespace {

// These three are whole numbers that a float holds exactly, so widening them to double changes
// nothing in the arithmetic.
constexpr float kiloHz = 1000.0F;
constexpr float fourThousand = 4000.0F;
constexpr float ten = 10.0F;

// The one place where a double result is rounded to single precision; each stored field passes
// through it once.
float toFloat(double x) { return static_cast<float>(x); }

// Widens an operand before the arithmetic, so that products and quotients are worked out in double
// and not rounded early.
double wide(float x) { return static_cast<double>(x); }

// The ERB width at the stored frequency in kHz: c1 * (c2 * f + 1).
float widthAt(float freqkHz, const ErbConstants& k)
{
    // With the default constants, 1 kHz gives 24.673 * (4.37 + 1), about 132.49 Hz.
    return toFloat(wide(k.c1) * (wide(k.c2) * wide(freqkHz) + 1.0));
}

// The ERB number at the stored frequency in kHz: log10(c2 * f + 1) * c3.
float numberAt(float freqkHz, const ErbConstants& k)
{
    // With the default constants c3 is about 21.356, so 1 kHz gives log10(5.37) * 21.356, about
    // 15.59. At 0 kHz the logarithm is of 1 and the number is 0.
    return toFloat(std::log10(wide(k.c2) * wide(freqkHz) + 1.0) * wide(k.c3));
}

// Takes the stored, already rounded width. At 1 kHz with the default constants: 1 * 4000 / 132.49,
// about 30.19.
float pOf(float freqkHz, float ERBwidth)
{
    return toFloat(wide(freqkHz) * wide(fourThousand) / wide(ERBwidth));
}

float toKiloHz(float freqHz) { return toFloat(wide(freqHz) / wide(kiloHz)); }

} // namespace

ErbConstants makeErbConstants() { return makeErbConstants(24.673F, 4.37F); }

// c3 is worked out from c1 and c2 as stored in single precision. Nothing is checked here: a zero
// c1 or c2 goes through, and checkConstants refuses the result.
ErbConstants makeErbConstants(float c1, float c2)
{
    ErbConstants k{};
    k.c1 = c1;
    k.c2 = c2;
    k.c3 = toFloat(2302.6 / (wide(k.c1) * wide(k.c2)));
    return k;
}

const char* version() { return BANDCALC_ERB_VERSION_STRING; }

// Reads only freqHz. The order matters: the number and the width are taken from the rounded
// freqkHz, and p needs the width.
void fromFrequency(ErbValues& values, const ErbConstants& constants)
{
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbNumber(ErbValues& values, const ErbConstants& constants)
{
    // The inverse of numberAt, then from kHz to Hz. A number equal to c3, about 21.356 by default,
    // gives (10 - 1) * 1000 / 4.37, about 2059.5 Hz; number 0 gives 0 Hz.
    values.freqHz = toFloat((std::pow(wide(ten), wide(values.ErbNo) / wide(constants.c3)) - 1.0)
                            * wide(kiloHz) / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    // The width comes from the rounded frequency, not from the number, so it agrees with the
    // freqkHz stored beside it. The typed ErbNo is left as it was.
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbWidth(ErbValues& values, const ErbConstants& constants)
{
    // The inverse of widthAt. A width of c1 gives 0 Hz, and twice c1 gives 1000 / 4.37, about
    // 228.8 Hz, by default. A width below c1 comes out as a negative frequency; refusing it is
    // left to the scale's rule.
    values.freqHz = toFloat((wide(values.ERBwidth) / wide(constants.c1) - 1.0) * wide(kiloHz)
                            / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

float lowestOf(Kind kind, const ErbConstants& constants) { return rule::lowest(kind, constants); }

// Converts whatever is typed, with no check of the constants or the scale; onScale adds the rule.
ErbValues fromValue(Kind kind, float typed, const ErbConstants& constants)
{
    ErbValues v = kinds::typedAs(kind, typed);
    kinds::conversionOf(kind)(v, constants);
    return v;
}

// c3 has a test of its own because a caller can set it directly, and because very small c1 and c2,
// each positive, can push it beyond the range of a float.
Status checkConstants(const ErbConstants& constants)
{
    const auto positive = [](float c) { return std::isfinite(c) && c > 0.0F; };
    return positive(constants.c1) && positive(constants.c2) && positive(constants.c3)
               ? Status::ok
               : Status::badConstants;
}

Status onScale(Kind kind, float typed, ErbValues& values, const ErbConstants& constants)
{
    return scale::onScale(kind, typed, values, scale::of(constants));
}

std::size_t scaleReason(Kind kind, Status status, const ErbConstants& constants, char* text,
                        std::size_t size)
{
    return scale::reason(kind, status, scale::of(constants), text, size);
}

ErbValues fromValue(Kind kind, float typed, Profile profile)
{
    const scale::Scale s = scale::of(profile);
    // An unknown profile has no formulas to convert by, so it gives a row of NaN and no status;
    // onScale reports the status.
    if (scale::check(s) != Status::ok) {
        constexpr float none = std::numeric_limits<float>::quiet_NaN();
        return {none, none, none, none, none};
    }
    return scale::convert(kind, typed, s);
}

float lowestOf(Kind kind, Profile profile) { return scale::lowest(kind, scale::of(profile)); }

float highestOf(Kind kind, Profile profile) { return scale::highest(kind, scale::of(profile)); }

Status onScale(Kind kind, float typed, ErbValues& values, Profile profile)
{
    return scale::onScale(kind, typed, values, scale::of(profile));
}

std::size_t scaleReason(Kind kind, Status status, Profile profile, char* text, std::size_t size)
{
    return scale::reason(kind, status, scale::of(profile), text, size);
}

namespace {

// "WHERE: out of range: "V" (reason)": the value as the shortest text that reads back to the
// double given, and the scale's reason for it (which the rule works out from the value as the
// library takes it, rounded to single precision).
// "WHERE: out of range: "V" (why)" into text.
std::size_t refusalOf(std::string_view where, double given, const char* why, char* text,
                      std::size_t size)
{
    texts::ReasonText r;
    // An empty where drops the prefix and its colon. With where "freq" and given -5, the text
    // starts: freq: out of range: "-5" (
    if (!where.empty()) {
        texts::append(r, where);
        texts::append(r, ": ");
    }
    texts::append(r, "out of range: \"");
    texts::appendDouble(r, given);
    texts::append(r, "\" (");
    texts::append(r, why);
    texts::append(r, ")");
    return texts::copyOut(r, text, size);
}

std::size_t refusal(std::string_view where, double given, Kind kind, const scale::Scale& s,
                    char* text, std::size_t size)
{
    // The conversion is run again only for its status; the row in v is thrown away.
    ErbValues v{};
    const Status status = scale::onScale(kind, static_cast<float>(given), v, s);
    char why[192];
    scale::reason(kind, status, s, why, sizeof why);
    return refusalOf(where, given, why, text, size);
}

} // namespace

std::size_t refusalText(std::string_view where, double given, Kind kind,
                        const ErbConstants& constants, char* text, std::size_t size)
{
    return refusal(where, given, kind, scale::of(constants), text, size);
}

std::size_t refusalText(std::string_view where, double given, Kind kind, Profile profile,
                        char* text, std::size_t size)
{
    return refusal(where, given, kind, scale::of(profile), text, size);
}

namespace scale {

// Constants are worked out for the library's own profile alone. The others carry zeros, which
// check, convert and the limits don't read for them.
Scale of(Profile profile)
{
    return {profile, profile == Profile::bandcalc ? makeErbConstants() : ErbConstants{}};
}

// The profile decides what is tested: constants for the library's own, a name for the others.
Status check(const Scale& scale)
{
    if (scale.profile == Profile::bandcalc) {
        return checkConstants(scale.constants);
    }
    return profileName(scale.profile) != nullptr ? Status::ok : Status::badProfile;
}

ErbValues convert(Kind kind, float typed, const Scale& scale)
{
    return scale.profile == Profile::bandcalc ? fromValue(kind, typed, scale.constants)
                                              : profiles::exactValues(scale.profile, kind, typed);
}

float lowest(Kind kind, const Scale& scale)
{
    if (scale.profile == Profile::bandcalc) {
        return rule::lowest(kind, scale.constants);
    }
    // NaN for an unknown profile, so that a comparison with the limit fails instead of letting a
    // value pass.
    return check(scale) == Status::ok ? profiles::lowest(scale.profile, kind)
                                      : std::numeric_limits<float>::quiet_NaN();
}

float highest(Kind kind, const Scale& scale)
{
    if (scale.profile == Profile::bandcalc) {
        // The library's own scale has no upper limit of its own: its formulas go on until a field
        // leaves the range of a float.
        return std::numeric_limits<float>::infinity();
    }
    return check(scale) == Status::ok ? profiles::highest(scale.profile, kind)
                                      : std::numeric_limits<float>::quiet_NaN();
}

Status onScale(Kind kind, float typed, ErbValues& values, const Scale& scale)
{
    if (scale.profile == Profile::bandcalc) {
        values = fromValue(kind, typed == 0.0F ? 0.0F : typed, scale.constants); // -0 is 0
        return rule::scaleOf(kind, typed, values, scale.constants);
    }
    const Status status = check(scale);
    if (status != Status::ok) {
        // fromValue finds the same bad profile and gives a row of NaN, so values is set on this
        // path too.
        values = fromValue(kind, typed, scale.profile);
        return status;
    }
    // Converted before the limits are tested, so values holds the conversion's result even when
    // the status refuses it.
    values = convert(kind, typed == 0.0F ? 0.0F : typed, scale);
    // The negated >= sends a NaN to belowScale. The typed value can be compared as it is, since -0
    // equals 0.
    if (!(typed >= profiles::lowest(scale.profile, kind))) {
        return Status::belowScale;
    }
    if (typed > profiles::highest(scale.profile, kind)) {
        return Status::aboveScale;
    }
    return allFinite(values) ? Status::ok : Status::beyondScale;
}

} // namespace scale

namespace {

// The reason of a status, the scale's limits as doubles (a float's limits widened, or the double
// ones) and its numbers' precision named.
std::size_t reasonWith(Kind kind, Status status, bool known, bool own, double limit, double above,
                       const char* precision, char* text, std::size_t size)
{
    texts::ReasonText r;
    const auto add = [&r](std::string_view part) { texts::append(r, part); };
    // precision does two jobs: it names the type in the text and chooses how limits are printed. A
    // float limit widened to double, such as 24.673, would show extra digits if printed as a
    // double, so it is narrowed back first.
    const bool single = std::string_view(precision) == "float";
    const auto addNumber = [&r, single](double value) {
        if (single) { // a float's own shortest text
            texts::appendNumber(r, static_cast<float>(value));
        } else {
            texts::appendDouble(r, value);
        }
    };
    // For an unknown profile the limits passed in are only placeholders, so no sentence that
    // quotes one is built.
    if (status == Status::belowScale && known) {
        switch (kind) {
        case Kind::frequency:
            add("a frequency below 0 Hz, or not a number, is not on the scale");
            break;
        case Kind::erbNumber:
            // Where the scale starts at number 0 the plain wording serves; otherwise the text
            // names the number that stands for 0 Hz.
            if (limit == 0.0) {
                add("an ERB number below 0, or not a number, is not on the scale");
            } else {
                add("an ERB number below ");
                addNumber(limit);
                add(", its value at 0 Hz, or not a number, is not on the scale");
            }
            break;
        case Kind::erbWidth:
            add(own ? "an ERB width below c1 = " : "an ERB width below ");
            addNumber(limit);
            add(own ? " Hz has no frequency" : " Hz, its value at 0 Hz, has no frequency");
            break;
        }
    } else if (status == Status::aboveScale && known) {
        // above is the next value after the highest, hence the first one refused, which makes "or
        // more" exact.
        add("an ERB number of ");
        addNumber(above);
        add(" or more has no frequency");
    } else if (status == Status::beyondScale) {
        // A typed frequency is itself the value at fault; for a number or a width it may be the
        // frequency worked out from it that overflows.
        add(kind == Kind::frequency ? "beyond the range of a "
                                    : "it or its frequency is beyond the range of a ");
        // Finishes the sentence with "float" or "double". A status with no branch here, such as ok
        // or badConstants, leaves the text empty.
        add(precision);
    } else if (status == Status::badProfile) {
        add(statusText(status));
    }
    return texts::copyOut(r, text, size);
}

} // namespace

std::size_t scale::reason(Kind kind, Status status, const Scale& scale, char* text,
                          std::size_t size)
{
    // Bad constants still count as known: only a profile without a name leaves the limits out.
    const bool known = check(scale) != Status::badProfile;
    const double limit = known ? static_cast<double>(lowest(kind, scale)) : 0.0;
    // For the library's own profile highest is infinity, and nextafter from infinity towards
    // infinity stays there.
    const double above = known ? static_cast<double>(std::nextafter(
                             highest(kind, scale), std::numeric_limits<float>::infinity()))
                               : 0.0;
    return reasonWith(kind, status, known, scale.profile == Profile::bandcalc, limit, above,
                      "float", text, size);
}

// The double counterpart of scale::reason: limits come from lowestOf64 and highestOf64, and the
// neighbour above is a double's, much closer to the limit than a float's.
std::size_t scaleReason64(Kind kind, Status status, Profile profile, char* text, std::size_t size)
{
    const bool known = profileName(profile) != nullptr;
    const double limit = known ? lowestOf64(kind, profile) : 0.0;
    const double above =
        known ? std::nextafter(highestOf64(kind, profile), std::numeric_limits<double>::infinity())
              : 0.0;
    return reasonWith(kind, status, known, profile == Profile::bandcalc, limit, above, "double",
                      text, size);
}

std::size_t refusalText64(std::string_view where, double given, Kind kind, Profile profile,
                          char* text, std::size_t size)
{
    ErbValues64 v{};
    // The value is judged as the double given, with no rounding to float first, so the reason fits
    // the very number that the text quotes.
    const Status status = onScale64(kind, given, v, profile);
    char why[192];
    scaleReason64(kind, status, profile, why, sizeof why);
    return refusalOf(where, given, why, text, size);
}

} // namespace erb
