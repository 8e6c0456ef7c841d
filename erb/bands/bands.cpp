// ERB bands over the bins of a spectrum: the edges and centres (rows of the library's spacings),
// the bins of each band, the weight matrices and the way back. The rules are in bands.h.
#include "bandcalc/bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

#include "scale/scale.h"

namespace erb {

namespace {

std::size_t binCount(const BandPlan& plan) { return plan.nfft / 2 + 1; }

// The first bin at or above hz (above, when after), binCount when there is none.
std::size_t firstBin(const BandPlan& plan, double hz, bool after = false)
{
    const std::size_t bins = binCount(plan);
    const auto past = [&](std::size_t k) {
        const double at = binFrequency(plan, k);
        return after ? at > hz : at >= hz;
    };
    const double guess = std::ceil(hz * static_cast<double>(plan.nfft) / plan.sampleRateHz);
    std::size_t k = 0;
    if (guess >= static_cast<double>(bins)) {
        k = bins;
    } else if (guess > 0.0) {
        k = static_cast<std::size_t>(guess);
    }
    while (k > 0 && past(k - 1)) {
        --k;
    }
    while (k < bins && !past(k)) {
        ++k;
    }
    return k;
}

// The bins of the band from low to high, the last band's closed at high: [begin, end).
struct BinRange {
    std::size_t begin;
    std::size_t end;
};

BinRange binsOf(const BandPlan& plan, float low, float high, bool last)
{
    return {firstBin(plan, static_cast<double>(low)),
            firstBin(plan, static_cast<double>(high), last)};
}

Status checkPlan(const BandPlan& plan)
{
    if (profileName(plan.profile) == nullptr) {
        return Status::badProfile;
    }
    if (!(std::isfinite(plan.sampleRateHz) && plan.sampleRateHz > 0.0)) {
        return Status::badSampleRate;
    }
    if (plan.nfft < 2 || plan.nfft > maxFftLength) {
        return Status::badFftLength;
    }
    if (!(plan.lowHz >= 0.0F)) {
        return Status::belowScale;
    }
    if (!std::isfinite(plan.highHz)) {
        return Status::beyondScale;
    }
    if (!(plan.lowHz < plan.highHz)) {
        return Status::notAscending;
    }
    if (static_cast<double>(plan.highHz) > plan.sampleRateHz / 2.0) {
        return Status::aboveNyquist;
    }
    if (plan.count > maxBands || (plan.count == 0 && plan.step == 0.0F)) {
        return Status::badCount;
    }
    return Status::ok;
}

// The bands of a plan that checkPlan passed: count, or the edges the step makes less one. By step,
// the centres need a spacing by half the step of twice as many rows.
Status bandCount(const BandPlan& plan, std::size_t& n)
{
    if (plan.count > 0) {
        n = plan.count;
        return Status::ok;
    }
    std::size_t edges = 0;
    if (const Status s =
            stepRows(Kind::frequency, plan.lowHz, plan.highHz, plan.step, edges, plan.profile);
        s != Status::ok) {
        return s;
    }
    if (edges < 2) {
        return Status::badStep; // no band between one edge and none
    }
    std::size_t halves = 0;
    if (const Status s = stepRows(Kind::frequency, plan.lowHz, plan.highHz, plan.step / 2.0F,
                                  halves, plan.profile);
        s != Status::ok) {
        return s;
    }
    if (halves < 2 * (edges - 1)) {
        return Status::badStep; // a step too fine to halve
    }
    n = edges - 1;
    return Status::ok;
}

// Edges first to first + rows.size() - 1 of a plan of n bands.
Status edgesFrom(const BandPlan& plan, std::size_t n, std::size_t first, std::span<ErbValues> rows)
{
    if (plan.count > 0) {
        return spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, n + 1, first, rows,
                                plan.profile);
    }
    return spaceByStepFrom(Kind::frequency, plan.lowHz, plan.highHz, plan.step, first, rows,
                           plan.profile);
}

// Rows first to first + rows.size() - 1 of the spacing of twice as many steps, whose odd rows
// are the centres.
Status halvesFrom(const BandPlan& plan, std::size_t n, std::size_t first, std::span<ErbValues> rows)
{
    if (plan.count > 0) {
        return spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, 2 * n + 1, first, rows,
                                plan.profile);
    }
    return spaceByStepFrom(Kind::frequency, plan.lowHz, plan.highHz, plan.step / 2.0F, first, rows,
                           plan.profile);
}

// The bands are made a block at a time, in a fixed room.
constexpr std::size_t bandBlock = 256;

// Bands first to first + out.size() - 1 of a plan of n bands; Status::emptyBand, with its index in
// empty, at the first of them without a bin.
Status bandsFrom(const BandPlan& plan, std::size_t n, std::size_t first, std::span<Band> out,
                 std::size_t& empty)
{
    std::array<ErbValues, bandBlock + 1> edges{};
    std::array<ErbValues, 2 * bandBlock> halves{};
    for (std::size_t done = 0; done < out.size(); done += bandBlock) {
        const std::size_t made = std::min(bandBlock, out.size() - done);
        const std::size_t i0 = first + done;
        if (const Status s = edgesFrom(plan, n, i0, std::span(edges).first(made + 1));
            s != Status::ok) {
            return s;
        }
        if (const Status s = halvesFrom(plan, n, 2 * i0 + 1, std::span(halves).first(2 * made - 1));
            s != Status::ok) {
            return s;
        }
        for (std::size_t j = 0; j < made; ++j) {
            const BinRange r = binsOf(plan, edges[j].freqHz, edges[j + 1].freqHz, i0 + j + 1 == n);
            if (r.begin >= r.end) {
                empty = i0 + j;
                return Status::emptyBand;
            }
            out[done + j] = {edges[j].freqHz, edges[j + 1].freqHz, halves[2 * j], r.begin,
                             r.end - 1};
        }
    }
    return Status::ok;
}

// The largest count of bands below below that leaves none empty (0 for none). Every band needs a
// bin of its own, so the first j bands of a count that works hold at least j bins between them; for
// a fixed j that holds for the counts up to some count and fails above it (the edges move down as
// the count grows). The largest count that passes for j = 1, 2, 4, … (found by halving, a few
// edges per count) bounds the answer, and the counts from there down are tried in turn.
std::size_t largestCount(const BandPlan& plan, std::size_t below)
{
    const std::size_t lowBin = firstBin(plan, static_cast<double>(plan.lowHz));
    const std::size_t inRange = firstBin(plan, static_cast<double>(plan.highHz), true) - lowBin;
    if (inRange == 0 || below == 0) {
        return 0;
    }
    // Whether the first j bands of count bands hold j bins, for j = 1, 2, 4, … below count and
    // for count itself.
    const auto enoughBins = [&](std::size_t count) {
        for (std::size_t j = 1;; j = j < count / 2 ? 2 * j : count) {
            ErbValues edge{};
            if (spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, count + 1, j,
                                 std::span<ErbValues>(&edge, 1), plan.profile)
                != Status::ok) {
                return false;
            }
            const std::size_t end = firstBin(plan, static_cast<double>(edge.freqHz), j == count);
            if (end - lowBin < j) {
                return false;
            }
            if (j == count) {
                return true;
            }
        }
    };
    std::size_t low = 1; // passes: the range has a bin
    std::size_t high = std::min(below, inRange) + 1;
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        (enoughBins(mid) ? low : high) = mid;
    }
    // Bands at least two bins wide always hold one, and the bands widen upward (in Hz, the
    // frequency being convex in the ERB number): a count is checked up to its first such band,
    // where a float's spacing is fine enough for that to hold (up to 2^22 bins).
    const double twoBins = 2.0 * plan.sampleRateHz / static_cast<double>(plan.nfft);
    const bool widening = plan.nfft <= (std::size_t{1} << 22);
    const auto noneEmpty = [&](std::size_t count) {
        std::array<ErbValues, 256> chunk{};
        float previous = 0.0F;
        for (std::size_t first = 0; first <= count; first += chunk.size()) {
            const std::size_t n = std::min(chunk.size(), count + 1 - first);
            if (spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, count + 1, first,
                                 std::span<ErbValues>(chunk.data(), n), plan.profile)
                != Status::ok) {
                return false;
            }
            for (std::size_t j = 0; j < n; ++j) {
                const float edge = chunk[j].freqHz;
                if (first + j > 0) {
                    const BinRange r = binsOf(plan, previous, edge, first + j == count);
                    if (r.begin >= r.end) {
                        return false;
                    }
                    if (widening
                        && static_cast<double>(edge) - static_cast<double>(previous) >= twoBins) {
                        return true;
                    }
                }
                previous = edge;
            }
        }
        return true;
    };
    for (std::size_t count = low; count > 0; --count) {
        if (noneEmpty(count)) {
            return count;
        }
    }
    return 0;
}

// Checks the plan and sets sizes: every band holds a bin. The edges are made a block at a time
// and the first band without a bin ends the work, so that the check takes no more memory than a
// block and a refusal costs no more than the bands up to it.
Status checkBands(const BandPlan& plan, BandSizes& sizes)
{
    sizes = {};
    if (const Status s = checkPlan(plan); s != Status::ok) {
        return s;
    }
    std::size_t n = 0;
    if (const Status s = bandCount(plan, n); s != Status::ok) {
        return s;
    }
    sizes.bins = binCount(plan);
    sizes.bands = n;
    std::array<ErbValues, bandBlock + 1> edges{};
    for (std::size_t first = 0; first < n; first += bandBlock) {
        const std::size_t made = std::min(bandBlock, n - first);
        if (const Status s = edgesFrom(plan, n, first, std::span(edges).first(made + 1));
            s != Status::ok) {
            return s;
        }
        for (std::size_t j = 0; j < made; ++j) {
            const BinRange r =
                binsOf(plan, edges[j].freqHz, edges[j + 1].freqHz, first + j + 1 == n);
            if (r.begin >= r.end) {
                sizes.firstEmpty = first + j;
                sizes.largest = plan.count > 0 ? largestCount(plan, plan.count - 1) : 0;
                return Status::emptyBand;
            }
        }
    }
    return Status::ok;
}

// The bands of a plan that checkBands passed.
Status allBands(const BandPlan& plan, const BandSizes& sizes, std::vector<Band>& bands)
{
    bands.resize(sizes.bands);
    std::size_t empty = 0;
    return bandsFrom(plan, sizes.bands, 0, bands, empty);
}

// Room for rows × columns floats in out.
Status roomFor(std::size_t rows, std::size_t columns, std::span<float> out)
{
    if (columns != 0 && rows > std::numeric_limits<std::size_t>::max() / columns) {
        return Status::tooManyRows;
    }
    return out.size() < rows * columns ? Status::tooFewRows : Status::ok;
}

bool knownShape(BandShape shape, BandNormalize normalize)
{
    return (shape == BandShape::rectangular || shape == BandShape::triangular)
           && (normalize == BandNormalize::none || normalize == BandNormalize::rowSum
               || normalize == BandNormalize::area);
}

// What a row of weights needs of the bands: its band, the centres' ERB numbers around it and at
// the ends, and the bins of all the bands.
struct RowBands {
    std::size_t n = 0; // the bands
    std::size_t i = 0; // the row's band
    Band band{};
    double first = 0.0; // the first band's centre, and the last's
    double last = 0.0;
    double below = 0.0; // band i − 1's centre (i > 0), and band i + 1's (i + 1 < n)
    double above = 0.0;
    std::size_t fromBin = 0; // the first band's first bin, and the last band's last
    std::size_t toBin = 0;
};

RowBands rowBands(const Band& band, std::size_t i, std::size_t n, const Band& first,
                  const Band& last, const Band& below, const Band& above)
{
    return {n,
            i,
            band,
            static_cast<double>(first.centre.ErbNo),
            static_cast<double>(last.centre.ErbNo),
            static_cast<double>(below.centre.ErbNo),
            static_cast<double>(above.centre.ErbNo),
            first.firstBin,
            last.lastBin};
}

// The ERB number of bin k: of its frequency as a float.
double binErb(const BandPlan& plan, std::size_t k)
{
    const auto hz = static_cast<float>(binFrequency(plan, k));
    ErbValues v{};
    fromValues(Kind::frequency, std::span<const float>(&hz, 1), std::span<ErbValues>(&v, 1),
               plan.profile);
    return static_cast<double>(v.ErbNo);
}

// The first bin from `from` below `to` whose ERB number is at least e (to for none); the bins' ERB
// numbers rise with k, each conversion being correctly rounded.
std::size_t firstBinFrom(const BandPlan& plan, std::size_t from, std::size_t to, double e)
{
    while (from < to) {
        const std::size_t mid = from + (to - from) / 2;
        if (binErb(plan, mid) >= e) {
            to = mid;
        } else {
            from = mid + 1;
        }
    }
    return from;
}

// The row of weights of band r.i, normalized, as the bins lo to lo + values.size() - 1 (every other
// bin 0). A bin in a band takes weight 1 in its band (rectangular); or, with e its ERB number and
// c_j the centres: 1 in band 0 for e <= c_0, else 1 in the last band for e >= c_{n-1}, else 1 − t
// in band j and t in band j + 1 where c_j <= e < c_{j+1}, t = (e − c_j)/(c_{j+1} − c_j)
// (triangular). Status::emptyBand where the row's weights are all 0 (its bins and its neighbours'
// centres alike in ERB number as floats), which no normalization can scale.
Status weightRow(const BandPlan& plan, BandShape shape, BandNormalize normalize, const RowBands& r,
                 std::size_t& lo, std::vector<double>& values)
{
    std::size_t hi = 0;
    if (shape == BandShape::rectangular) {
        lo = r.band.firstBin;
        hi = r.band.lastBin + 1;
        values.assign(hi - lo, 1.0);
    } else {
        const std::size_t end = r.toBin + 1;
        lo = r.i == 0 ? r.fromBin : firstBinFrom(plan, r.fromBin, end, r.below);
        hi = r.i + 1 == r.n ? end : firstBinFrom(plan, lo, end, r.above);
        values.assign(hi - lo, 0.0);
        const double centre = static_cast<double>(r.band.centre.ErbNo);
        const auto weightAt = [&](double e) {
            if (e <= r.first) {
                return r.i == 0 ? 1.0 : 0.0;
            }
            if (e >= r.last) {
                return r.i + 1 == r.n ? 1.0 : 0.0;
            }
            if (r.i + 1 < r.n && centre <= e && e < r.above) {
                return 1.0 - (e - centre) / (r.above - centre);
            }
            if (r.i > 0 && r.below <= e && e < centre) {
                return (e - r.below) / (centre - r.below);
            }
            return 0.0;
        };
        std::array<float, 1024> hz{};
        std::array<ErbValues, hz.size()> erb{};
        for (std::size_t k0 = lo; k0 < hi; k0 += hz.size()) {
            const std::size_t made = std::min(hz.size(), hi - k0);
            for (std::size_t j = 0; j < made; ++j) {
                hz[j] = static_cast<float>(binFrequency(plan, k0 + j));
            }
            fromValues(Kind::frequency, std::span<const float>(hz.data(), made),
                       std::span(erb).first(made), plan.profile);
            for (std::size_t j = 0; j < made; ++j) {
                values[k0 + j - lo] = weightAt(static_cast<double>(erb[j].ErbNo));
            }
        }
    }
    const double sum = std::accumulate(values.begin(), values.end(), 0.0); // in order, bin by bin
    if (!(sum > 0.0)) {
        return Status::emptyBand;
    }
    if (normalize != BandNormalize::none) {
        const double binHz = plan.sampleRateHz / static_cast<double>(plan.nfft);
        const double scale = normalize == BandNormalize::area ? sum * binHz : sum;
        std::transform(values.begin(), values.end(), values.begin(),
                       [scale](double x) { return x / scale; });
    }
    return Status::ok;
}

// The weights of the bands as double, bands × bins, normalized: what bandWeights rounds to float.
Status weightsOf(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                 const std::vector<Band>& bands, std::vector<double>& w)
{
    const std::size_t n = bands.size();
    const std::size_t m = binCount(plan);
    w.assign(n * m, 0.0);
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) {
        const RowBands r = rowBands(bands[i], i, n, bands.front(), bands.back(),
                                    bands[i > 0 ? i - 1 : i], bands[i + 1 < n ? i + 1 : i]);
        std::size_t lo = 0;
        if (const Status s = weightRow(plan, shape, normalize, r, lo, values); s != Status::ok) {
            return s;
        }
        std::copy(values.begin(), values.end(),
                  w.begin() + static_cast<std::ptrdiff_t>(i * m + lo));
    }
    return Status::ok;
}

// The bands of the plan and their weights (weightsOf), room for the matrix in out (bands × bins,
// transposed bins × bands) checked before anything large is made.
Status weightsWithRoom(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                       bool transposed, std::span<float> out, std::vector<Band>& bands,
                       std::vector<double>& w)
{
    if (!knownShape(shape, normalize)) {
        return Status::badShape;
    }
    BandSizes sizes;
    if (const Status s = checkBands(plan, sizes); s != Status::ok) {
        return s;
    }
    if (const Status s = transposed ? roomFor(sizes.bins, sizes.bands, out)
                                    : roomFor(sizes.bands, sizes.bins, out);
        s != Status::ok) {
        return s;
    }
    if (const Status s = allBands(plan, sizes, bands); s != Status::ok) {
        return s;
    }
    return weightsOf(plan, shape, normalize, bands, w);
}

// W⁺ = Wᵀ(WWᵀ)⁻¹ of the triangular weights as normalized, bins × bands, into inverse.
Status pseudoInverse(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                     std::span<float> inverse)
{
    std::vector<Band> bands;
    std::vector<double> w;
    if (const Status s = weightsWithRoom(plan, shape, normalize, true, inverse, bands, w);
        s != Status::ok) {
        return s;
    }
    const std::size_t n = bands.size();
    const std::size_t m = binCount(plan);
    // W as the caller has it, in float, and its Gram matrix WWᵀ: tridiagonal, as a triangular
    // band overlaps only its neighbours. Its Cholesky factor L (diagonal d, below it l), and for
    // each bin k row k of W⁺ = Wᵀ(WWᵀ)⁻¹: the solution x of LLᵀx = W[:, k].
    std::transform(w.begin(), w.end(), w.begin(),
                   [](double x) { return static_cast<double>(static_cast<float>(x)); });
    std::vector<double> d(n, 0.0);
    std::vector<double> l(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < m; ++k) {
            d[i] += w[i * m + k] * w[i * m + k];
            if (i + 1 < n) {
                l[i] += w[i * m + k] * w[(i + 1) * m + k];
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            l[i - 1] /= d[i - 1];
            d[i] -= l[i - 1] * l[i - 1];
        }
        if (!(d[i] > 0.0)) {
            return Status::emptyBand; // a band with no weight of its own
        }
        d[i] = std::sqrt(d[i]);
    }
    std::vector<double> x(n);
    for (std::size_t k = 0; k < m; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = (w[i * m + k] - (i > 0 ? l[i - 1] * x[i - 1] : 0.0)) / d[i];
        }
        for (std::size_t i = n; i-- > 0;) {
            x[i] = (x[i] - (i + 1 < n ? l[i] * x[i + 1] : 0.0)) / d[i];
        }
        for (std::size_t i = 0; i < n; ++i) {
            inverse[k * n + i] = static_cast<float>(x[i]);
        }
    }
    return Status::ok;
}

} // namespace

BandPlan bandPlan(double sampleRateHz, std::size_t nfft, std::size_t count, Profile profile)
{
    BandPlan plan;
    plan.profile = profile;
    plan.sampleRateHz = sampleRateHz;
    plan.nfft = nfft;
    plan.count = count;
    const double half = sampleRateHz / 2.0;
    float high = static_cast<float>(half);
    if (static_cast<double>(high) > half) {
        high = std::nextafter(high, 0.0F);
    }
    plan.highHz = high;
    return plan;
}

double binFrequency(const BandPlan& plan, std::size_t bin)
{
    return static_cast<double>(bin) * plan.sampleRateHz / static_cast<double>(plan.nfft);
}

Status bandSizes(const BandPlan& plan, BandSizes& sizes)
{
    return guarded([&] { return checkBands(plan, sizes); });
}

Status makeBands(const BandPlan& plan, std::span<Band> bands)
{
    return guarded([&] {
        BandSizes sizes;
        if (const Status s = checkBands(plan, sizes); s != Status::ok) {
            return s;
        }
        if (bands.size() < sizes.bands) {
            return Status::tooFewRows;
        }
        std::size_t empty = 0;
        return bandsFrom(plan, sizes.bands, 0, bands.first(sizes.bands), empty);
    });
}

Status makeBandsFrom(const BandPlan& plan, std::size_t first, std::span<Band> bands)
{
    return guarded([&] {
        if (const Status s = checkPlan(plan); s != Status::ok) {
            return s;
        }
        std::size_t n = 0;
        if (const Status s = bandCount(plan, n); s != Status::ok) {
            return s;
        }
        if (first > n || bands.size() > n - first) {
            return Status::pastLastRow;
        }
        std::size_t empty = 0;
        return bandsFrom(plan, n, first, bands, empty);
    });
}

Status bandWeightsFrom(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                       std::size_t first, std::size_t rows, std::span<float> weights)
{
    return guarded([&] {
        if (!knownShape(shape, normalize)) {
            return Status::badShape;
        }
        if (const Status s = checkPlan(plan); s != Status::ok) {
            return s;
        }
        std::size_t n = 0;
        if (const Status s = bandCount(plan, n); s != Status::ok) {
            return s;
        }
        if (first > n || rows > n - first) {
            return Status::pastLastRow;
        }
        const std::size_t m = binCount(plan);
        if (const Status s = roomFor(rows, m, weights); s != Status::ok) {
            return s;
        }
        if (rows == 0) {
            return Status::ok;
        }
        // The bands of the rows and one on either side, and the two ends.
        const std::size_t from = first > 0 ? first - 1 : 0;
        const std::size_t to = std::min(n, first + rows + 1);
        std::vector<Band> bands(to - from);
        Band ends[2]{};
        std::size_t empty = 0;
        const Status made[] = {bandsFrom(plan, n, from, bands, empty),
                               bandsFrom(plan, n, 0, std::span(ends, 1), empty),
                               bandsFrom(plan, n, n - 1, std::span(ends + 1, 1), empty)};
        if (const Status* s = std::find_if(std::begin(made), std::end(made),
                                           [](Status one) { return one != Status::ok; });
            s != std::end(made)) {
            return *s;
        }
        std::vector<double> values;
        for (std::size_t i = first; i < first + rows; ++i) {
            const RowBands r =
                rowBands(bands[i - from], i, n, ends[0], ends[1], bands[(i > 0 ? i - 1 : i) - from],
                         bands[(i + 1 < n ? i + 1 : i) - from]);
            std::size_t lo = 0;
            if (const Status s = weightRow(plan, shape, normalize, r, lo, values);
                s != Status::ok) {
                return s;
            }
            const std::span<float> row = weights.subspan((i - first) * m, m);
            std::fill(row.begin(), row.end(), 0.0F);
            std::transform(values.begin(), values.end(),
                           row.begin() + static_cast<std::ptrdiff_t>(lo),
                           [](double x) { return static_cast<float>(x); });
        }
        return Status::ok;
    });
}

Status bandWeights(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                   std::span<float> weights)
{
    return guarded([&] {
        std::vector<Band> bands;
        std::vector<double> w;
        if (const Status s = weightsWithRoom(plan, shape, normalize, false, weights, bands, w);
            s != Status::ok) {
            return s;
        }
        std::transform(w.begin(), w.end(), weights.begin(),
                       [](double x) { return static_cast<float>(x); });
        return Status::ok;
    });
}

Status bandGains(const BandPlan& plan, BandShape shape, std::span<float> gains)
{
    return guarded([&] {
        std::vector<Band> bands;
        std::vector<double> w;
        if (const Status s =
                weightsWithRoom(plan, shape, BandNormalize::none, true, gains, bands, w);
            s != Status::ok) {
            return s;
        }
        // Each bin's weights sum to 1 already (or it is in no band): their transpose.
        const std::size_t n = bands.size();
        const std::size_t m = binCount(plan);
        for (std::size_t k = 0; k < m; ++k) {
            for (std::size_t i = 0; i < n; ++i) {
                gains[k * n + i] = static_cast<float>(w[i * m + k]);
            }
        }
        return Status::ok;
    });
}

Status bandInverse(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                   std::span<float> inverse)
{
    // The rectangular way back is the membership itself, whatever the normalization.
    if (shape == BandShape::rectangular && knownShape(shape, normalize)) {
        return bandGains(plan, shape, inverse);
    }
    return guarded([&] { return pseudoInverse(plan, shape, normalize, inverse); });
}

std::size_t bandReason(const BandPlan& plan, Status status, char* text, std::size_t size)
{
    texts::ReasonText r;
    const auto add = [&r](std::string_view part) { texts::append(r, part); };
    const auto addNumber = [&](double value) {
        const auto single = static_cast<float>(value);
        if (static_cast<double>(single) == value) {
            texts::appendNumber(r, single);
        } else {
            char number[40];
            const int n = std::snprintf(number, sizeof number, "%.10g", value);
            add(std::string_view(number, n < 0 ? 0 : static_cast<std::size_t>(n)));
        }
    };
    switch (status) {
    case Status::emptyBand: {
        BandSizes sizes;
        std::array<ErbValues, 2> edges{};
        const Status made = guarded([&] {
            const Status s = checkBands(plan, sizes);
            return s == Status::emptyBand
                       ? edgesFrom(plan, sizes.bands, sizes.firstEmpty, edges)
                       : Status::badShape; // every band holds a bin: its triangular weights are 0
        });
        if (made == Status::noMemory) {
            add("out of memory");
            break;
        }
        if (made != Status::ok) {
            add("a band's triangular weights are all 0 (its bins and its neighbours' centres have "
                "the same ERB numbers as floats): fewer bands, or rectangular ones");
            break;
        }
        add("band ");
        addNumber(static_cast<double>(sizes.firstEmpty));
        add(" (");
        addNumber(static_cast<double>(edges[0].freqHz));
        add(" to ");
        addNumber(static_cast<double>(edges[1].freqHz));
        add(" Hz) has no bin (the bins are ");
        addNumber(plan.sampleRateHz / static_cast<double>(plan.nfft));
        add(" Hz apart)");
        if (plan.count == 0) {
            add(": a larger step makes fewer, wider bands");
        } else if (sizes.largest == 0) {
            add(": no bin lies from the lowest edge to the highest");
        } else {
            add(": at most ");
            addNumber(static_cast<double>(sizes.largest));
            add(sizes.largest == 1 ? " band leaves" : " bands leave");
            add(" none empty");
        }
        break;
    }
    case Status::badFftLength:
        add("the FFT length is below 2 or above ");
        addNumber(static_cast<double>(maxFftLength));
        break;
    case Status::aboveNyquist:
        add("the highest edge, ");
        addNumber(static_cast<double>(plan.highHz));
        add(" Hz, is above half the sample rate, ");
        addNumber(plan.sampleRateHz / 2.0);
        add(" Hz");
        break;
    case Status::belowScale:
        add("the lowest edge is below 0 Hz or not a number");
        break;
    case Status::beyondScale:
        add("the highest edge is not finite");
        break;
    case Status::notAscending:
        add("the lowest edge is not below the highest");
        break;
    case Status::badCount:
        if (plan.count == 0) { // by step, with a step of 0: neither way makes bands
            add("neither the count of bands nor the step is above 0");
        } else {
            add("the count of bands is above ");
            addNumber(static_cast<double>(maxBands));
        }
        break;
    case Status::badStep:
        add("the step is not above 0, not finite, or leaves no band");
        break;
    case Status::tooManyRows:
        add("the step makes more than ");
        addNumber(static_cast<double>(maxBands));
        add(" bands");
        break;
    case Status::badSampleRate: // the status's own words say it all
    case Status::badProfile:
    case Status::badShape:
        add(statusText(status));
        break;
    default:
        break;
    }
    return texts::copyOut(r, text, size);
}

} // namespace erb
