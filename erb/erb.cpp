// ERB-scale conversions of one value, and the scale's rule. Each assignment rounds to single
// precision exactly where the stored value is defined to be rounded, and the library is built
// without contraction of multiply and add, so that the arithmetic is the same wherever it is
// built; log10 and pow are the maths library's, and their last bit may differ from one library to
// another.
#include "bandcalc/erb.h"

#include <cmath>

#include "kinds.h"

namespace erb {
namespace {

// Turns one typed frequency, ERB number or ERB width into a full set of values, and tells whether
// it lies on the scale and why not. Public calls taking constants or a profile mostly become a
// Scale, and the functions in namespace scale branch on it: the bandcalc profile uses the float
// formulas and constants here, the others go to the profiles functions. The three from...
// conversions each start from one field already set in the ErbValues and fill in the rest. Reasons
// are gathered in a bounded ReasonText and copied out last. No state is kept between calls.
constexpr float kiloHz = 1000.0F;
constexpr float fourThousand = 4000.0F;
constexpr float ten = 10.0F;

float toFloat(double x) { return static_cast<float>(x); }

double wide(float x) { return static_cast<double>(x); }

// The ERB width at the stored frequency in kHz: c1 * (c2 * f + 1).
float widthAt(float freqkHz, const ErbConstants& k)
{
    return toFloat(wide(k.c1) * (wide(k.c2) * wide(freqkHz) + 1.0));
}

// The ERB number at the stored frequency in kHz: log10(c2 * f + 1) * c3.
float numberAt(float freqkHz, const ErbConstants& k)
{
    // At 0 Hz the logarithm of 1 gives exactly 0. An argument of 0 or below gives minus infinity
    // or not-a-number, which is passed on rather than caught here.
    return toFloat(std::log10(wide(k.c2) * wide(freqkHz) + 1.0) * wide(k.c3));
}

float pOf(float freqkHz, float ERBwidth)
{
    return toFloat(wide(freqkHz) * wide(fourThousand) / wide(ERBwidth));
}

float toKiloHz(float freqHz) { return toFloat(wide(freqHz) / wide(kiloHz)); }

} // namespace

ErbConstants makeErbConstants() { return makeErbConstants(24.673F, 4.37F); }

ErbConstants makeErbConstants(float c1, float c2)
{
    ErbConstants k{};
    k.c1 = c1;
    k.c2 = c2;
    k.c3 = toFloat(2302.6 / (wide(k.c1) * wide(k.c2)));
    return k;
}

const char* version() { return BANDCALC_ERB_VERSION_STRING; }

// Needs freqHz set. Each step reads fields already rounded to float, so the order matters: 1000 Hz
// gives 1 kHz, then about 15.59 for ErbNo, 132.49 for ERBwidth and 30.19 for p. The AVX2 path
// repeats these roundings and must be changed along with them.
void fromFrequency(ErbValues& values, const ErbConstants& constants)
{
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbNumber(ErbValues& values, const ErbConstants& constants)
{
    // The inverse of numberAt. With ErbNo equal to c3 the power is 10, and a c2 of 4.37 gives 9 *
    // 1000 / 4.37, about 2059.5 Hz. ErbNo itself stays as typed and is not worked out again from
    // the rounded frequency.
    values.freqHz = toFloat((std::pow(wide(ten), wide(values.ErbNo) / wide(constants.c3)) - 1.0)
                            * wide(kiloHz) / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbWidth(ErbValues& values, const ErbConstants& constants)
{
    // The inverse of widthAt: twice c1 gives 1000 / c2, about 228.8 Hz for 4.37. A width below c1
    // gives a negative frequency, which is not refused here.
    values.freqHz = toFloat((wide(values.ERBwidth) / wide(constants.c1) - 1.0) * wide(kiloHz)
                            / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

float lowestOf(Kind kind, const ErbConstants& constants)
{
    return kind == Kind::erbWidth ? constants.c1 : 0.0F;
}

ErbValues fromValue(Kind kind, float typed, const ErbConstants& constants)
{
    const kinds::Conversion& c = kinds::of(kind);
    ErbValues v{};
    v.*c.field = typed;
    c.convert(v, constants);
    return v;
}

Status checkConstants(const ErbConstants& constants)
{
    // c3 needs its own test: c1 and c2 of 1e30 are both good, but their c3 rounds to 0. So do c1
    // and c2, since two negative ones make a positive c3.
    const auto positive = [](float c) { return std::isfinite(c) && c > 0.0F; };
    return positive(constants.c1) && positive(constants.c2) && positive(constants.c3)
               ? Status::ok
               : Status::badConstants;
}

namespace {

// The scale's rule for typed and values, those of typed.
Status scaleOf(Kind kind, float typed, const ErbValues& values, const ErbConstants& constants)
{
    if (!(typed >= lowestOf(kind, constants))) {
        return Status::belowScale;
    }
    return allFinite(values) ? Status::ok : Status::beyondScale;
}

} // namespace

Status onScale(Kind kind, float typed, ErbValues& values, const ErbConstants& constants)
{
    values = fromValue(kind, typed == 0.0F ? 0.0F : typed, constants); // -0 is 0
    return scaleOf(kind, typed, values, constants);
}

Status onScaleConverted(Kind kind, float typed, ErbValues& values, const ErbConstants& constants)
{
    if (typed == 0.0F && std::signbit(typed)) {
        return onScale(kind, typed, values, constants);
    }
    return scaleOf(kind, typed, values, constants);
}

} // namespace erb
