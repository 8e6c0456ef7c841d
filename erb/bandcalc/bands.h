// ERB bands over the bins of a one-sided spectrum: from a sample rate fs and an FFT length nfft
// (bins 0 to nfft/2, bin k at k·fs/nfft Hz), count + 1 band edges equally spaced in ERB number
// from low to high (or edges a step of ERB numbers apart), the bins of each band, and the
// matrices that pool the bins into bands and spread band values back over the bins.
//
// The rules, one for every face of the library:
// - Edge i is the frequency of row i of the spacing by count of count + 1 rows from low to high
//   (spaceByCount; erbtable -s LOW,HIGH,COUNT+1), or of row i of the spacing by step
//   (spaceByStep; erbtable -d LOW,HIGH,STEP). Band i runs from edge i to edge i + 1.
// - Band i's centre lies halfway in ERB number between its edges: row 2i + 1 of the spacing of
//   2·count + 1 rows (by step: of the spacing by step / 2). Its p, ERB width and ERB number are
//   that row's.
// - Bin k lies at binFrequency(plan, k) = k·fs/nfft, computed in double (k·fs first, then the
//   division), and is in band i when edge_i <= binFrequency < edge_{i+1}, the last band's interval
//   closed at its top. A bin below the first edge or above the last is in no band; every other bin
//   is in exactly one.
// - A band with no bin is refused (Status::emptyBand): bandSizes tells which band and the largest
//   count that leaves none empty. So are triangular weights with a band whose weights are all 0
//   (its bins and its neighbours' centres the same ERB numbers as floats).
// - Every call that makes a matrix checks the room given before it makes anything large; a call
//   that cannot have the memory it needs returns Status::noMemory.
#ifndef BANDCALC_BANDS_H
#define BANDCALC_BANDS_H

#include <cstddef>
#include <span>

#include "bandcalc/erb.h"

namespace erb {

// What the bands are made of. By count when count is above 0, else by step.
struct BandPlan {
    Profile profile = Profile::bandcalc;
    double sampleRateHz = 0.0;
    std::size_t nfft = 0;
    float lowHz = 0.0F;    // the first edge, Hz
    float highHz = 0.0F;   // the last edge (by step: the edges go no higher), Hz, at most fs/2
    std::size_t count = 0; // the bands
    float step = 0.0F;     // ERB numbers from one edge to the next, with count 0
};

// A plan of count bands from 0 Hz to fs/2 (as a float, rounded down where fs/2 is not one).
BANDCALC_ERB_API BandPlan bandPlan(double sampleRateHz, std::size_t nfft, std::size_t count,
                                   Profile profile = Profile::bandcalc);

struct Band {
    float lowHz;          // its lower edge
    float highHz;         // its upper edge
    ErbValues centre;     // its centre's values: centre.freqHz the centre in Hz
    std::size_t firstBin; // the bins in it, firstBin to lastBin, both inclusive
    std::size_t lastBin;
};

// The sizes of what the calls below fill, for a caller to allocate: bands, and bins = nfft/2 + 1
// (the columns of a weight matrix). With Status::emptyBand, firstEmpty is the first band without a
// bin and largest the largest count (by count; 0 by step, or where none works) that leaves none
// empty.
struct BandSizes {
    std::size_t bands = 0;
    std::size_t bins = 0;
    std::size_t firstEmpty = 0;
    std::size_t largest = 0;
};

// The weights of a bin in a band:
// - rectangular: 1 for the bins in the band, else 0 (a row sums the power of its bins);
// - triangular: in ERB number, 1 at the band's centre falling linearly to 0 at the neighbouring
//   centres; below the first centre the first band's weight is 1, above the last centre the last
//   band's, so that every column of a bin in a band sums to 1. A bin in no band is 0 in every row.
enum class BandShape { rectangular = 0, triangular = 1 };

// Each row scaled after: none; so that it sums to 1 (rowSum); so that its sum times fs/nfft is 1
// (area: a unit area over frequency).
enum class BandNormalize { none = 0, rowSum = 1, area = 2 };

// The largest FFT length the calls take.
inline constexpr std::size_t maxFftLength = std::size_t{1} << 30;

// The most bands by count: their centres' spacing of 2·count + 1 rows is one the library makes.
inline constexpr std::size_t maxBands = (maxSpacedRows - 1) / 2;

// The frequency of bin k, in double, as the rule above computes it.
BANDCALC_ERB_API double binFrequency(const BandPlan& plan, std::size_t bin);

// Checks the plan and sets sizes. Status: badProfile; badSampleRate (fs not finite and above 0);
// badFftLength (nfft below 2 or above maxFftLength); belowScale (low below 0 Hz or not a
// number); beyondScale (high not finite); notAscending (low not below high); aboveNyquist (high
// above fs/2); badCount (a count whose spacing of 2·count + 1 rows is beyond maxSpacedRows); the
// spacing by step's statuses (badStep also for a step that leaves fewer than two edges);
// emptyBand.
BANDCALC_ERB_API Status bandSizes(const BandPlan& plan, BandSizes& sizes);

// Why a plan is refused, for the status bandSizes gave it, as a few words for a message (the
// empty band and its edges, the largest count that works): at most size - 1 bytes and a NUL into
// text; the length of the whole text.
BANDCALC_ERB_API std::size_t bandReason(const BandPlan& plan, Status status, char* text,
                                        std::size_t size);

// The bands, into bands (room for sizes.bands of them; tooFewRows otherwise).
BANDCALC_ERB_API Status makeBands(const BandPlan& plan, std::span<Band> bands);

// Bands first to first + bands.size() - 1, the same to the bit as makeBands makes them, into
// bands (pastLastRow for bands past the last): so that many bands can be made and written a part
// at a time, in the memory of a part, once bandSizes has checked the plan. Only these bands are
// checked for a bin (emptyBand).
BANDCALC_ERB_API Status makeBandsFrom(const BandPlan& plan, std::size_t first,
                                      std::span<Band> bands);

// The weight matrix, bands × bins, row by row (row i band i, column k bin k), into weights:
// spectrum · Wᵀ pools a spectrum's bins into bands.
BANDCALC_ERB_API Status bandWeights(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                                    std::span<float> weights);

// Rows first to first + rows - 1 of that matrix, the same to the bit, into weights (room for
// rows × bins floats; pastLastRow for rows past the last): a row at a time in the memory of a row.
// emptyBand for a band among them without a bin or with triangular weights all 0.
BANDCALC_ERB_API Status bandWeightsFrom(const BandPlan& plan, BandShape shape,
                                        BandNormalize normalize, std::size_t first,
                                        std::size_t rows, std::span<float> weights);

// Gains by band spread over the bins, bins × bands, row by row: band gains · Gᵀ gives each bin's
// gain. G is the transpose of the weights of shape unnormalized, whose weights of each bin sum to
// 1: a bin takes its band's gain (rectangular), or the gains of the two centres around it
// interpolated linearly in ERB number (triangular; below the first centre and above the last,
// the end band's). So unit gains give unit bins, gains within [lo, hi] bins within it; a bin in no
// band is 0.
BANDCALC_ERB_API Status bandGains(const BandPlan& plan, BandShape shape, std::span<float> gains);

// The way back for band values, bins × bands, row by row: band values · Pᵀ spreads them over the
// bins (for gains, bandGains). For
// rectangular bands the transpose of the rectangular weights (each bin takes its band's value,
// whatever normalize is); for triangular ones the least-squares (Moore-Penrose) pseudo-inverse of
// the triangular weights as normalized, W⁺ = Wᵀ(WWᵀ)⁻¹, computed in double: it reconstructs the
// values the weights pooled, and may give a bin values outside its bands' values, below 0 among
// them.
BANDCALC_ERB_API Status bandInverse(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                                    std::span<float> inverse);

} // namespace erb

#endif
