// The ERB of a digital filter, and gammatone filters designed to have the ERB of the scale.
//
// The equivalent rectangular bandwidth of any filter is the width of the rectangle with the
// filter's peak power gain and the same total power gain: ERB = ∫|H(f)|² df / max|H(f)|², the
// integral over 0 to fs/2. It is computed exactly, not on a grid: for FIR taps by Parseval,
// ∫|H|² df = (fs/2)·Σh²; for second-order sections and b, a from the state-space form (the
// discrete Lyapunov equation P = APAᵀ + BBᵀ, solved by doubling: Σh² = D² + CPCᵀ). The peak is
// searched on a grid of 8·order points per ERB of the scale (and at the poles' angles), refined
// to double resolution by golden sections. Double precision throughout.
//
// The gammatone is the all-pole form (R. F. Lyon, "All-pole models of auditory filtering",
// 1997): order identical two-pole sections, H(z) = g / (1 − 2r·cos θ·z⁻¹ + r²·z⁻²)^order with
// r = exp(−2π·b/fs), g making the gain 1 at the peak. The bandwidth parameter b is solved for
// numerically so that the realised ERB of the digital filter is the ERB the profile gives for
// fc, to 1e-9 relative, and for each b the pole angle θ so that the peak lies at fc: cos θ =
// 2r·cos(2π·fc/fs) / (1 + r²), the peak of a two-pole section, which the cascade of alike
// sections shares. Near fs/2 and at low fc the digital filter departs from the analogue one,
// whose ERB b·π·(2n−2)!·2^−(2n−2)/((n−1)!)² a formula would give.
#ifndef BANDCALC_FILTERS_H
#define BANDCALC_FILTERS_H

#include <cstddef>
#include <limits>
#include <span>

#include "bandcalc/erb.h"

namespace erb {

// A second-order section, scipy's sos layout: H(z) = (b0 + b1 z⁻¹ + b2 z⁻²) / (a0 + a1 z⁻¹ +
// a2 z⁻²).
struct Section {
    double b0, b1, b2, a0, a1, a2;
};

// What a filter has: its ERB (Hz), the frequency of its peak (Hz) and the gain |H| there (an
// amplitude), its bandwidth between the −3 dB points around the peak (Hz; an edge that the
// response never falls to is 0 Hz or fs/2), whether it is stable, and its largest pole radius.
// For an unstable filter only stable and poleRadius are set, the rest not a number.
struct FilterErb {
    double erbHz;
    double peakHz;
    double peakGain;
    double bandwidth3dbHz;
    bool stable;
    double poleRadius;
};

// The most taps, coefficients and sections the calls take.
inline constexpr std::size_t maxFilterTerms = 1 << 20;
inline constexpr int maxGammatoneOrder = 8;

// The ERB of a filter given as second-order sections, as b and a, or as FIR taps, at sample
// rate fs. Status: badSampleRate; badFilter (no terms or too many, a coefficient not finite, a0
// or a[0] 0, a filter that is 0 everywhere); unstable (a pole on or outside the unit circle:
// no ERB; stable and poleRadius set).
BANDCALC_ERB_API Status sectionsErb(std::span<const Section> sections, double fs, FilterErb& out);
BANDCALC_ERB_API Status transferErb(std::span<const double> b, std::span<const double> a, double fs,
                                    FilterErb& out);
BANDCALC_ERB_API Status firErb(std::span<const double> taps, double fs, FilterErb& out);

// A gammatone of order sections (1 to maxGammatoneOrder) at centre frequency fc for sample rate
// fs, whose realised ERB is the ERB of profile at fc (fc as a float, as the library's conversions
// take it), unit gain at its peak: order sections into sections. Status: badSampleRate;
// badOrder; badFrequency (fc not above 0 or not below fs/2); tooFewRows (room for fewer than
// order sections); noDesign (the ERB asked for is beyond what the sample rate allows).
BANDCALC_ERB_API Status gammatone(double fc, double fs, int order, Profile profile,
                                  std::span<Section> sections);

// The gammatones of the rows of the spacing by count from low to high (of kind, as
// spaceByCount): count × order sections, channel by channel, into sections, and the rows into
// rows (count of them). The spacing's statuses, and gammatone's for each channel.
BANDCALC_ERB_API Status gammatoneBank(Kind kind, float low, float high, std::size_t count,
                                      double fs, int order, Profile profile,
                                      std::span<ErbValues> rows, std::span<Section> sections);

// Why a filter call refused, for its status, in a few words (for Status::unstable with the
// largest pole radius where it is given); the library's status text for the statuses of the
// spacings and the scale the design calls return: at most size - 1 bytes and a NUL into text;
// the length of the whole text.
BANDCALC_ERB_API std::size_t
filterReason(Status status, char* text, std::size_t size,
             double poleRadius = std::numeric_limits<double>::quiet_NaN());

} // namespace erb

#endif
