// The ERB of a digital filter, and gammatone filters designed to have the ERB of the scale.
//
// The equivalent rectangular bandwidth of any filter is the width of the rectangle with the
// filter's peak power gain and the same total power gain: ERB = ∫|H(f)|² df / max|H(f)|², the
// integral over 0 to fs/2. Its figures are those of the coefficients as given, each taken as the
// exact binary number it is, within these bounds: the ERB and the peak's gain to 1e-9 relative,
// the peak's frequency to 1e-9·fs (for an equiripple filter, that of one of its maxima within
// 1e-9 of the highest), the stability decision right, and the largest pole radius r to 1e-6 of
// its distance from the unit circle, |1 − r| (or to the doubles' resolution, 2^-52, where that is
// coarser).
//
// How: the power integral of FIR taps by Parseval, (fs/2)·Σh² in double-double; of sections and
// of b, a by the Schur-Cohn recursion on the denominator multiplied out, with Åström's sum for the
// numerator (K. J. Åström, Introduction to Stochastic Control Theory, 1970), which also decides
// stability (every pivot above 0). The recursion runs at rising precision, double,
// double-double, 256, 1024 and 4096 bits, and its result is taken from the first two precisions
// in a row that agree: the same decision, every pivot to 2^-20 and the energy to 2^-40 relative.
// Its error falls with the precision at least as fast as the bits rise, so two that agree bound
// the more precise one's error far inside the bounds. A filter that no two precisions agree on is
// Status::illConditioned: never a figure that the criterion cannot stand behind. The radius of
// sections is each section's closed form; of b, a of degree above 2, bisection on the same
// recursion run on a(ρz), started from the roots' estimate, to 1e-8 of |1 − r|. The peak: a grid
// of 8·order points per unit of the ERB scale (the bins of an 8-times transform for long FIR
// filters) with every pole's angle and points around it out to 16 times its distance from the
// circle; the local maxima within a factor of 16 of the highest refined by golden sections and
// then bisection on the slope's sign, the response evaluated in double-double on points exactly
// on the circle; the peak's power checked in 256 and 1024 bits (Status::illConditioned where
// they and the search's own power do not agree), and the ERB checked against its own bound,
// fs/2 (a larger ratio is a peak the search missed: Status::illConditioned).
//
// The gammatone is the all-pole form (R. F. Lyon, "All-pole models of auditory filtering",
// 1997): order identical two-pole sections, H(z) = g / (1 − 2r·cos θ·z⁻¹ + r²·z⁻²)^order with
// r = exp(−2π·b/fs), g making the gain 1 at the peak. The bandwidth parameter b is solved for
// numerically so that the realised ERB of the digital filter, measured as above, is the ERB the
// profile gives for fc, to 1e-9 relative (or Status::noDesign: an ERB above fs/2, or fc/fs below
// about 1e-5, as 20 Hz at 10 MHz, where a1 = −2r·cos θ in double holds the pole angle in too
// few bits for the realised ERB to come within 1e-9), and for each b the pole angle θ
// so that the peak lies at fc: cos θ = 2r·cos(2π·fc/fs) / (1 + r²), the peak of a two-pole
// section, which the cascade of alike sections shares. Near fs/2 and at low fc the digital
// filter departs from the analogue one, whose ERB b·π·(2n−2)!·2^−(2n−2)/((n−1)!)² a formula
// would give.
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

// The most sections, coefficients of b and of a (a's trailing zeros left out; with a single one
// in a, b is FIR taps), and FIR taps the calls take: what is measured within seconds at the most
// (bench-filters prints the times). The cost grows as the square of the sections or of the
// coefficients where a filter needs the highest precisions, and as n log n in the taps (which an
// impulse response run out to 600,000 samples needs).
inline constexpr std::size_t maxFilterSections = 256;
inline constexpr std::size_t maxFilterCoefficients = 2 * maxFilterSections + 1;
inline constexpr std::size_t maxFirTaps = std::size_t{1} << 20;
inline constexpr std::size_t maxFilterTerms = maxFirTaps; // the name of release 1.2, for the taps
inline constexpr int maxGammatoneOrder = 8;

// The ERB of a filter given as second-order sections, as b and a, or as FIR taps, at sample
// rate fs, within the bounds above. Status: badSampleRate; badFilter (no terms or too many, a
// coefficient not finite, a0 or a[0] 0, a filter that is 0 everywhere); unstable (a pole on or
// outside the unit circle: no ERB; stable and poleRadius set); illConditioned (no two precisions
// agree: poleRadius set where it is known); noMemory.
BANDCALC_ERB_API Status sectionsErb(std::span<const Section> sections, double fs, FilterErb& out);
BANDCALC_ERB_API Status transferErb(std::span<const double> b, std::span<const double> a, double fs,
                                    FilterErb& out);
BANDCALC_ERB_API Status firErb(std::span<const double> taps, double fs, FilterErb& out);

// The power gain of sections at hz, in dB (10·log10 |H|², at fs; −inf at a zero of the
// response), evaluated as the measurement evaluates it: on a point exactly on the unit circle, in
// double-double, the coefficients as given (since 1.3). NaN for an fs not finite and above 0, hz
// not finite, no sections or more than maxFilterSections, or coefficients not finite or a0 of 0.
BANDCALC_ERB_API double sectionsPowerDb(std::span<const Section> sections, double fs,
                                        double hz) noexcept;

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

// Why gammatoneBank refuses those arguments, in a few words: for a channel that cannot be made,
// "the channel at F Hz: " and the design's reason; the spacing's or the order's reason; "" where
// the bank can be made (which it works out by designing its channels up to the first refused).
// At most size - 1 bytes and a NUL into text; the length of the whole text.
BANDCALC_ERB_API std::size_t gammatoneBankReason(Kind kind, float low, float high,
                                                 std::size_t count, double fs, int order,
                                                 Profile profile, char* text, std::size_t size);

// Why a filter call refused, for its status, in a few words (for Status::unstable with the
// largest pole radius where it is given); the library's status text for the statuses of the
// spacings and the scale the design calls return: at most size - 1 bytes and a NUL into text;
// the length of the whole text.
BANDCALC_ERB_API std::size_t
filterReason(Status status, char* text, std::size_t size,
             double poleRadius = std::numeric_limits<double>::quiet_NaN());

} // namespace erb

#endif
