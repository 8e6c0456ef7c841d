// ERB-scale conversions. Each assignment rounds to single precision exactly where the stored value
// is defined to be rounded, and the library is built without contraction of multiply and add, so
// that the arithmetic is the same wherever it is built; log10 and pow are the maths library's, and
// their last bit may differ from one library to another.
#include "erb.h"

#include <cmath>

namespace erb {
namespace {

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
    return toFloat(std::log10(wide(k.c2) * wide(freqkHz) + 1.0) * wide(k.c3));
}

float pOf(float freqkHz, float ERBwidth)
{
    return toFloat(wide(freqkHz) * wide(fourThousand) / wide(ERBwidth));
}

float toKiloHz(float freqHz) { return toFloat(wide(freqHz) / wide(kiloHz)); }

} // namespace

ErbConstants makeErbConstants()
{
    ErbConstants k{};
    k.c1 = 24.673F;
    k.c2 = 4.37F;
    k.c3 = toFloat(2302.6 / (wide(k.c1) * wide(k.c2)));
    return k;
}

void fromFrequency(ErbValues& values, const ErbConstants& constants)
{
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbNumber(ErbValues& values, const ErbConstants& constants)
{
    values.freqHz = toFloat((std::pow(wide(ten), wide(values.ErbNo) / wide(constants.c3)) - 1.0)
                            * wide(kiloHz) / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ERBwidth = widthAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

void fromErbWidth(ErbValues& values, const ErbConstants& constants)
{
    values.freqHz = toFloat((wide(values.ERBwidth) / wide(constants.c1) - 1.0) * wide(kiloHz)
                            / wide(constants.c2));
    values.freqkHz = toKiloHz(values.freqHz);
    values.ErbNo = numberAt(values.freqkHz, constants);
    values.p = pOf(values.freqkHz, values.ERBwidth);
}

} // namespace erb
