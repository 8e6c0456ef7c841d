// ERB bands over the bins of a spectrum: the edges and centres (rows of the library's spacings),
// the bins of each band, the weight matrices and the way back. The rules are in bands.h.
#include "bandcalc/bands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "scale.h"

namespace erb {

using scale::guarded;

namespace {

std::size_t binCount(const BandPlan& plan) { return plan.nfft / 2 + 1; }

// The most bands: their centres' spacing of 2·count + 1 rows is one the library makes.
constexpr std::size_t maxBands = (maxSpacedRows - 1) / 2;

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

// The edges of the plan's bands, by count or by step.
Status edgesOf(const BandPlan& plan, std::vector<ErbValues>& edges)
{
    if (plan.count > 0) {
        edges.resize(plan.count + 1);
        return spaceByCount(Kind::frequency, plan.lowHz, plan.highHz, edges, plan.profile);
    }
    std::size_t n = 0;
    if (const Status s =
            stepRows(Kind::frequency, plan.lowHz, plan.highHz, plan.step, n, plan.profile);
        s != Status::ok) {
        return s;
    }
    if (n < 2) {
        return Status::badStep; // no band between one edge and none
    }
    edges.resize(n);
    return spaceByStep(Kind::frequency, plan.lowHz, plan.highHz, plan.step, edges, n, plan.profile);
}

// The centres of bands bands: the odd rows of the spacing of twice as many steps.
Status centresOf(const BandPlan& plan, std::size_t bands, std::vector<ErbValues>& centres)
{
    std::vector<ErbValues> halves;
    if (plan.count > 0) {
        halves.resize(2 * bands + 1);
        if (const Status s =
                spaceByCount(Kind::frequency, plan.lowHz, plan.highHz, halves, plan.profile);
            s != Status::ok) {
            return s;
        }
    } else {
        const float half = plan.step / 2.0F;
        std::size_t n = 0;
        if (const Status s =
                stepRows(Kind::frequency, plan.lowHz, plan.highHz, half, n, plan.profile);
            s != Status::ok) {
            return s;
        }
        if (n < 2 * bands) {
            return Status::badStep; // a step too fine to halve
        }
        halves.resize(n);
        if (const Status s = spaceByStep(Kind::frequency, plan.lowHz, plan.highHz, half, halves, n,
                                         plan.profile);
            s != Status::ok) {
            return s;
        }
    }
    centres.resize(bands);
    for (std::size_t i = 0; i < bands; ++i) {
        centres[i] = halves[2 * i + 1];
    }
    return Status::ok;
}

// The largest count of bands below below that leaves none empty (0 for none). Band 0 is the
// narrowest and the first to lose its bins as the count grows: the largest count that keeps one
// in it, found by halving, bounds the answer, and the counts from there down are tried in turn.
std::size_t largestCount(const BandPlan& plan, std::size_t below)
{
    const std::size_t inRange = firstBin(plan, static_cast<double>(plan.highHz), true)
                                - firstBin(plan, static_cast<double>(plan.lowHz));
    if (inRange == 0 || below == 0) {
        return 0;
    }
    const double firstBinHz = binFrequency(plan, firstBin(plan, static_cast<double>(plan.lowHz)));
    // Whether band 0 of count bands holds a bin: its upper edge above the first bin in range.
    const auto firstHolds = [&](std::size_t count) {
        ErbValues edge{};
        if (spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, count + 1, 1,
                             std::span<ErbValues>(&edge, 1), plan.profile)
            != Status::ok) {
            return false;
        }
        return count == 1 || static_cast<double>(edge.freqHz) > firstBinHz;
    };
    std::size_t low = 1; // holds: the range has a bin
    std::size_t high = std::min(below, inRange) + 1;
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        (firstHolds(mid) ? low : high) = mid;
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

// The bands of the plan, checked: every one holds a bin.
Status bandsOf(const BandPlan& plan, std::vector<Band>& bands, BandSizes& sizes)
{
    sizes = {};
    if (const Status s = checkPlan(plan); s != Status::ok) {
        return s;
    }
    sizes.bins = binCount(plan);
    // Each band's bins are looked at as its edges are made (by count, a block of edges at a
    // time), and the first band without one ends the work: a refusal costs no more than the
    // bands up to it, and the centres are made only for bands that all hold a bin.
    std::vector<ErbValues> edges;
    std::vector<BinRange> bins;
    const auto empty = [&](std::size_t i) {
        sizes.firstEmpty = i;
        sizes.largest = plan.count > 0 ? largestCount(plan, plan.count - 1) : 0;
        return Status::emptyBand;
    };
    if (plan.count > 0) {
        const std::size_t n = plan.count;
        sizes.bands = n;
        edges.resize(n + 1);
        bins.resize(n);
        constexpr std::size_t block = 4096;
        for (std::size_t first = 0; first <= n; first += block) {
            const std::size_t made = std::min(block, n + 1 - first);
            if (const Status s =
                    spaceByCountFrom(Kind::frequency, plan.lowHz, plan.highHz, n + 1, first,
                                     std::span(edges).subspan(first, made), plan.profile);
                s != Status::ok) {
                return s;
            }
            for (std::size_t i = first == 0 ? 0 : first - 1; i + 1 < first + made; ++i) {
                bins[i] = binsOf(plan, edges[i].freqHz, edges[i + 1].freqHz, i + 1 == n);
                if (bins[i].begin >= bins[i].end) {
                    return empty(i);
                }
            }
        }
    } else {
        if (const Status s = edgesOf(plan, edges); s != Status::ok) {
            return s;
        }
        const std::size_t n = edges.size() - 1;
        sizes.bands = n;
        bins.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            bins[i] = binsOf(plan, edges[i].freqHz, edges[i + 1].freqHz, i + 1 == n);
            if (bins[i].begin >= bins[i].end) {
                return empty(i);
            }
        }
    }
    const std::size_t n = sizes.bands;
    std::vector<ErbValues> centres;
    if (const Status s = centresOf(plan, n, centres); s != Status::ok) {
        return s;
    }
    bands.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        bands[i] = {edges[i].freqHz, edges[i + 1].freqHz, centres[i], bins[i].begin,
                    bins[i].end - 1};
    }
    return Status::ok;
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

// The weights of the bands as double, bands × bins, normalized: what bandWeights rounds to float.
// Status::emptyBand where a band's triangular weights are all 0 (its bins and its neighbours'
// centres alike in ERB number as floats), which no normalization can scale.
Status weightsOf(const BandPlan& plan, BandShape shape, BandNormalize normalize,
                 const std::vector<Band>& bands, std::vector<double>& w)
{
    const std::size_t n = bands.size();
    const std::size_t m = binCount(plan);
    w.assign(n * m, 0.0);
    if (shape == BandShape::rectangular) {
        for (std::size_t i = 0; i < n; ++i) {
            std::fill(w.begin() + static_cast<std::ptrdiff_t>(i * m + bands[i].firstBin),
                      w.begin() + static_cast<std::ptrdiff_t>(i * m + bands[i].lastBin + 1), 1.0);
        }
    } else {
        const std::size_t from = bands.front().firstBin;
        const std::size_t to = bands.back().lastBin + 1;
        std::vector<float> hz(to - from);
        for (std::size_t k = from; k < to; ++k) {
            hz[k - from] = static_cast<float>(binFrequency(plan, k));
        }
        std::vector<ErbValues> values(hz.size());
        fromValues(Kind::frequency, hz, values, plan.profile);
        std::vector<double> centre(n);
        for (std::size_t i = 0; i < n; ++i) {
            centre[i] = static_cast<double>(bands[i].centre.ErbNo);
        }
        for (std::size_t k = from; k < to; ++k) {
            const double e = static_cast<double>(values[k - from].ErbNo);
            if (e <= centre.front()) {
                w[k] = 1.0;
            } else if (e >= centre.back()) {
                w[(n - 1) * m + k] = 1.0;
            } else {
                const std::size_t j = static_cast<std::size_t>(
                    std::upper_bound(centre.begin(), centre.end(), e) - centre.begin() - 1);
                const double t = (e - centre[j]) / (centre[j + 1] - centre[j]);
                w[j * m + k] = 1.0 - t;
                w[(j + 1) * m + k] = t;
            }
        }
    }
    const double binHz = plan.sampleRateHz / static_cast<double>(plan.nfft);
    for (std::size_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t k = 0; k < m; ++k) {
            sum += w[i * m + k];
        }
        if (!(sum > 0.0)) {
            return Status::emptyBand;
        }
        if (normalize != BandNormalize::none) {
            const double scale = normalize == BandNormalize::area ? sum * binHz : sum;
            for (std::size_t k = 0; k < m; ++k) {
                w[i * m + k] /= scale;
            }
        }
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
    if (const Status s = bandsOf(plan, bands, sizes); s != Status::ok) {
        return s;
    }
    if (const Status s = transposed ? roomFor(sizes.bins, sizes.bands, out)
                                    : roomFor(sizes.bands, sizes.bins, out);
        s != Status::ok) {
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
    return guarded([&] {
        std::vector<Band> bands;
        return bandsOf(plan, bands, sizes);
    });
}

Status makeBands(const BandPlan& plan, std::span<Band> bands)
{
    return guarded([&] {
        std::vector<Band> made;
        BandSizes sizes;
        if (const Status s = bandsOf(plan, made, sizes); s != Status::ok) {
            return s;
        }
        if (bands.size() < made.size()) {
            return Status::tooFewRows;
        }
        std::copy(made.begin(), made.end(), bands.begin());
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
    scale::ReasonText r;
    const auto add = [&r](std::string_view part) { scale::append(r, part); };
    const auto addNumber = [&](double value) {
        const auto single = static_cast<float>(value);
        if (static_cast<double>(single) == value) {
            scale::appendNumber(r, single);
        } else {
            char number[40];
            const int n = std::snprintf(number, sizeof number, "%.10g", value);
            add(std::string_view(number, n < 0 ? 0 : static_cast<std::size_t>(n)));
        }
    };
    switch (status) {
    case Status::emptyBand: {
        BandSizes sizes;
        std::vector<Band> bands;
        std::vector<ErbValues> edges;
        const Status made = guarded([&] {
            const Status s = bandsOf(plan, bands, sizes);
            return s == Status::emptyBand ? edgesOf(plan, edges) : Status::ok;
        });
        if (made == Status::noMemory) {
            add("out of memory");
            break;
        }
        if (made != Status::ok || edges.empty()) {
            add("a band's triangular weights are all 0 (its bins and its neighbours' centres have "
                "the same ERB numbers as floats): fewer bands, or rectangular ones");
            break;
        }
        add("band ");
        addNumber(static_cast<double>(sizes.firstEmpty));
        add(" (");
        addNumber(static_cast<double>(edges[sizes.firstEmpty].freqHz));
        add(" to ");
        addNumber(static_cast<double>(edges[sizes.firstEmpty + 1].freqHz));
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
    case Status::badSampleRate:
        add("the sample rate is not a finite number above 0");
        break;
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
        add("the count of bands is 0 or above ");
        addNumber(static_cast<double>(maxBands));
        break;
    case Status::badStep:
        add("the step is not above 0, not finite, or leaves no band");
        break;
    case Status::tooManyRows:
        add("the step makes more than ");
        addNumber(static_cast<double>(maxBands));
        add(" bands");
        break;
    case Status::badProfile:
        add("the profile is not known");
        break;
    case Status::badShape:
        add("the shape or normalization of the weights is not known");
        break;
    default:
        break;
    }
    return scale::copyOut(r, text, size);
}

} // namespace erb
