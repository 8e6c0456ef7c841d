// The bands over a spectrum's bins: the rule of the bins, on a grid of sample rates, FFT lengths
// and counts, checked against a plain count of the bins from the spacing's edges; the empty band
// and the largest count that works, by trying every count; the centres; the weights and the way
// back; the refusals; the C calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "bandcalc/bands.h"
#include "bandcalc/erb_c.h"

namespace {

using erb::Band;
using erb::BandNormalize;
using erb::BandPlan;
using erb::BandShape;
using erb::BandSizes;
using erb::Status;

// The edges as the rule defines them: the rows of the spacing of count + 1 rows.
std::vector<double> edgesOf(const BandPlan& plan, std::size_t count)
{
    // Bands share their edges, so count bands need count + 1 rows: 8 bands take 9 edges, band i
    // lying between edges i and i + 1.
    std::vector<erb::ErbValues> rows(count + 1);
    // The helper returns a value, so it uses EXPECT: gtest's ASSERT macros return nothing and
    // compile only in functions that return void. After a failure here the edges are still
    // returned and the caller goes on.
    EXPECT_EQ(erb::spaceByCount(erb::Kind::frequency, plan.lowHz, plan.highHz, rows, plan.profile),
              Status::ok);
    std::vector<double> edges;
    // Widening a float to a double is exact, so the callers can compare these edges for equality
    // with the floats a band holds, and with bin frequencies without a second rounding.
    for (const auto& r : rows) {
        edges.push_back(static_cast<double>(r.freqHz));
    }
    return edges;
}

// How many bins each band holds, by testing every bin against every band's interval.
std::vector<std::size_t> binsPerBand(const BandPlan& plan, const std::vector<double>& edges)
{
    // Needs at least one edge, as the unsigned difference would wrap on an empty vector; edgesOf
    // gives count + 1 of them.
    const std::size_t n = edges.size() - 1;
    std::vector<std::size_t> held(n, 0);
    // The bins run from 0 Hz to half the sample rate, both included: nfft 512 gives bins 0 to 256,
    // 257 in all.
    for (std::size_t k = 0; k <= plan.nfft / 2; ++k) {
        const double hz =
            static_cast<double>(k) * plan.sampleRateHz / static_cast<double>(plan.nfft);
        for (std::size_t i = 0; i < n; ++i) {
            const bool last = i + 1 == n;
            // A band takes its lower edge and leaves its upper one to the next band, so a bin
            // exactly on a shared edge is counted once. The last band has no next one and takes
            // its upper edge too; without that a bin at exactly half the sample rate would be in
            // no band.
            if (edges[i] <= hz && (hz < edges[i + 1] || (last && hz == edges[i + 1]))) {
                ++held[i];
            }
        }
    }
    return held;
}

// The count is passed apart from the plan, whose own count is not read, so the search for the
// largest working count can try other counts on an unchanged plan.
bool noneEmpty(const BandPlan& plan, std::size_t count)
{
    for (const std::size_t held : binsPerBand(plan, edgesOf(plan, count))) {
        if (held == 0) {
            return false;
        }
    }
    return true;
}

// Goes through 900 plans (6 rates, 5 lengths, 15 counts, 2 profiles). Each is either refused, and
// then the first empty band and the largest count are checked by brute force, or made, and then
// each band is compared with the plain count of its bins.
TEST(Bands, everyBinInExactlyOneBandOrTheCountRefusedWithTheLargestThatWorks)
{
    int made = 0;
    int refused = 0;
    for (const double fs : {8000.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0}) {
        for (const std::size_t nfft : {256UL, 512UL, 960UL, 1024UL, 2048UL}) {
            for (std::size_t count = 8; count <= 64; count += 4) {
                for (const auto profile : {erb::Profile::bandcalc, erb::Profile::slaney}) {
                    BandPlan plan = erb::bandPlan(fs, nfft, count, profile);
                    // Takes the counts 12, 20, 28 and so on to 60, while 8, 16 and so on to 64
                    // keep the lowest edge bandPlan gave them, so both kinds of plan meet every
                    // rate and length.
                    if (count % 8 == 4) {
                        plan.lowHz = 50.0F; // and a lowest edge above 0 Hz
                    }
                    const std::string at = std::to_string(fs) + " Hz, " + std::to_string(nfft)
                                           + ", " + std::to_string(count);
                    BandSizes sizes;
                    const Status status = erb::bandSizes(plan, sizes);
                    // Counted before the status is looked at, because both outcomes are judged by
                    // it: a refusal needs a 0 in it, a success needs the same numbers as the bands
                    // made.
                    const std::vector<std::size_t> held = binsPerBand(plan, edgesOf(plan, count));
                    if (status == Status::emptyBand) {
                        ++refused;
                        // firstEmpty is an index from 0. The band it names must hold nothing and
                        // the ones before it something, which makes it the first and not just some
                        // empty band.
                        ASSERT_EQ(held[sizes.firstEmpty], 0U) << at;
                        for (std::size_t i = 0; i < sizes.firstEmpty; ++i) {
                            ASSERT_GT(held[i], 0U) << at;
                        }
                        // Searches downward one count at a time, so it does not assume that fewer
                        // bands than a working count work as well. It ends at 0 when no count
                        // does; the test for 0 comes first, so noneEmpty is not asked about 0
                        // bands and the unsigned count cannot wrap.
                        std::size_t largest = count - 1;
                        while (largest > 0 && !noneEmpty(plan, largest)) {
                            --largest;
                        }
                        ASSERT_EQ(sizes.largest, largest) << at;
                        continue;
                    }
                    ++made;
                    ASSERT_EQ(status, Status::ok) << at;
                    ASSERT_EQ(sizes.bands, count);
                    ASSERT_EQ(sizes.bins, nfft / 2 + 1);
                    std::vector<Band> bands(count);
                    ASSERT_EQ(erb::makeBands(plan, bands), Status::ok);
                    const std::vector<double> edges = edgesOf(plan, count);
                    for (std::size_t i = 0; i < count; ++i) {
                        // Both bins are included in the band, hence the + 1: bins 3 to 5 are three
                        // bins.
                        ASSERT_EQ(bands[i].lastBin - bands[i].firstBin + 1, held[i])
                            << at << " " << i;
                        // Exact equality is meant: a band's edges are the very floats of the
                        // spacing, not values near them.
                        ASSERT_EQ(static_cast<double>(bands[i].lowHz), edges[i]);
                        ASSERT_EQ(static_cast<double>(bands[i].highHz), edges[i + 1]);
                        ASSERT_LE(edges[i], erb::binFrequency(plan, bands[i].firstBin)) << at;
                        // Each band starts one bin after the one before ends. With the check that
                        // the last band ends at nfft / 2, this leaves no gap and no overlap from
                        // the first band's first bin upward.
                        if (i > 0) {
                            ASSERT_EQ(bands[i].firstBin, bands[i - 1].lastBin + 1) << at;
                        }
                    }
                    // the bins below the first edge are the ones before the first band's
                    ASSERT_TRUE(bands[0].firstBin == 0
                                || erb::binFrequency(plan, bands[0].firstBin - 1) < edges[0]);
                    ASSERT_EQ(bands.back().lastBin, nfft / 2) << at; // up to fs/2, closed
                }
            }
        }
    }
    // Guards the test itself: if nearly all plans fell on one side, the checks of the other would
    // pass without having run.
    EXPECT_GT(made, 200);
    EXPECT_GT(refused, 50);
}

TEST(Bands, centresAreTheOddRowsOfTwiceTheSteps)
{
    // The 8 bands are 8 steps, so 16 half steps and 17 rows. Even rows are the edges and odd rows
    // the centres: band 0 has row 1, band 7 has row 15.
    const BandPlan plan = erb::bandPlan(16000.0, 512, 8, erb::Profile::glasbergMoore1990);
    std::vector<Band> bands(8);
    ASSERT_EQ(erb::makeBands(plan, bands), Status::ok);
    std::vector<erb::ErbValues> halves(17);
    ASSERT_EQ(
        erb::spaceByCount(erb::Kind::frequency, plan.lowHz, plan.highHz, halves, plan.profile),
        Status::ok);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(bands[i].centre.freqHz, halves[2 * i + 1].freqHz);
        EXPECT_EQ(bands[i].centre.ErbNo, halves[2 * i + 1].ErbNo);
        const erb::ErbValues low =
            erb::fromValue(erb::Kind::frequency, bands[i].lowHz, plan.profile);
        const erb::ErbValues high =
            erb::fromValue(erb::Kind::frequency, bands[i].highHz, plan.profile);
        // The centre lies midway in ERB number, not in Hz. A tolerance is needed because the
        // edges' ERB numbers are computed again here from frequencies already rounded to floats.
        EXPECT_NEAR(bands[i].centre.ErbNo, (low.ErbNo + high.ErbNo) / 2.0F, 2e-5F);
    }
}

TEST(Bands, byStepTheBinsAboveTheLastEdgeAreInNone)
{
    // The count is 0 so that the step set next decides the edges.
    BandPlan plan = erb::bandPlan(16000.0, 512, 0);
    plan.step = 5.0F; // edges at ERB numbers 0, 5, ..., 30: the last below 8000 Hz
    BandSizes sizes;
    ASSERT_EQ(erb::bandSizes(plan, sizes), Status::ok);
    // The edges 0, 5 and so on to 30 are seven, so there are six bands. The leftover above 30
    // makes no band of its own and does not widen the last one.
    ASSERT_EQ(sizes.bands, 6U);
    std::vector<Band> bands(6);
    ASSERT_EQ(erb::makeBands(plan, bands), Status::ok);
    EXPECT_LT(bands.back().highHz, 8000.0F);
    // Together with the next check this pins the last bin: it is at or below the last edge and its
    // successor is above it.
    EXPECT_LE(erb::binFrequency(plan, bands.back().lastBin), bands.back().highHz);
    EXPECT_GT(erb::binFrequency(plan, bands.back().lastBin + 1), bands.back().highHz);
    std::vector<float> w(6 * sizes.bins);
    ASSERT_EQ(erb::bandWeights(plan, BandShape::triangular, BandNormalize::none, w), Status::ok);
    // Weights are stored a band after the other, sizes.bins floats each, so band i at bin k is at
    // i * sizes.bins + k. Bins above the last edge must be 0 in all six rows, even for triangles.
    for (std::size_t k = bands.back().lastBin + 1; k < sizes.bins; ++k) {
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(w[i * sizes.bins + k], 0.0F);
        }
    }
    // ERB numbers 0 to 33.2 in steps of 4: 8.3 steps, the part left over under half a step,
    // where the centres' spacing by half the step ends just past the last centre
    plan.step = 4.0F;
    ASSERT_EQ(erb::bandSizes(plan, sizes), Status::ok);
    // 8 whole steps of 4 reach ERB number 32, and the 0.3 of a step left over is dropped.
    EXPECT_EQ(sizes.bands, 8U);
    plan.step = 0.3F; // near 0 Hz bands narrower than a bin
    EXPECT_EQ(erb::bandSizes(plan, sizes), Status::emptyBand);
    // A refused plan by step reports 0 here: there is no count to lower, unlike in the plans by
    // count above.
    EXPECT_EQ(sizes.largest, 0U);
}

// The weights of 20 bands from 100 Hz to 7 kHz at 16 kHz, 1024, each way.
struct Weights {
    // The plan is built by a lambda called at once, since the edges have to be changed after
    // bandPlan has filled in the rest.
    BandPlan plan = [] {
        BandPlan p = erb::bandPlan(16000.0, 1024, 20);
        p.lowHz = 100.0F;
        p.highHz = 7000.0F;
        return p;
    }();
    // Only sized here. A test has to call makeBands on it before it uses inBand or reads a band.
    std::vector<Band> bands = std::vector<Band>(20);
    // 1024 / 2 + 1, the bins from 0 Hz to 8000 Hz with both ends.
    std::size_t bins = 513;
    // Returns 20 rows of 513 weights, band by band. It checks the status with EXPECT because it
    // returns a value.
    std::vector<float> of(BandShape shape, BandNormalize normalize)
    {
        std::vector<float> w(20 * bins);
        EXPECT_EQ(erb::bandWeights(plan, shape, normalize, w), Status::ok);
        return w;
    }
    // The first and last bands are enough because the bands follow each other without gaps. Bins
    // are 15.625 Hz apart: 100 Hz lies between bins 6 and 7, and 7000 Hz is exactly bin 448, so
    // the range is bins 7 to 448.
    bool inBand(std::size_t k) const
    {
        return k >= bands.front().firstBin && k <= bands.back().lastBin;
    }
};

// Without normalization the sums over the bands are checked for each bin; with it, the sums over
// the bins for each band. The two cannot both be 1 in general, as each band holds a different
// number of bins.
TEST(Bands, weightsColumnsAndRowsSumAsTheirShapeAndNormalizationSay)
{
    Weights t;
    ASSERT_EQ(erb::makeBands(t.plan, t.bands), Status::ok);
    const double binHz = 16000.0 / 1024.0;
    for (const BandShape shape : {BandShape::rectangular, BandShape::triangular}) {
        const std::vector<float> w = t.of(shape, BandNormalize::none);
        for (std::size_t k = 0; k < t.bins; ++k) {
            double column = 0.0;
            for (std::size_t i = 0; i < 20; ++i) {
                const float x = w[i * t.bins + k];
                ASSERT_TRUE(x >= 0.0F && x <= 1.0F);
                column += static_cast<double>(x);
                if (shape == BandShape::rectangular) {
                    ASSERT_EQ(x, k >= t.bands[i].firstBin && k <= t.bands[i].lastBin ? 1.0F : 0.0F);
                }
            }
            // Each bin's weights share out a total of 1. For triangles this means that where one
            // falls towards the next centre the neighbour rises by as much; bins outside the bands
            // get nothing.
            ASSERT_NEAR(column, t.inBand(k) ? 1.0 : 0.0, 1e-6) << k;
        }
        // For the area the sum times the bin width has to be 1, so the row sums to 1 / 15.625 =
        // 0.064.
        for (const auto& [normalize, target] :
             {std::pair{BandNormalize::rowSum, 1.0}, std::pair{BandNormalize::area, 1.0 / binHz}}) {
            const std::vector<float> n = t.of(shape, normalize);
            for (std::size_t i = 0; i < 20; ++i) {
                double row = 0.0;
                for (std::size_t k = 0; k < t.bins; ++k) {
                    row += static_cast<double>(n[i * t.bins + k]);
                }
                // The tolerance is relative, as the two targets differ in size by more than ten
                // times.
                ASSERT_NEAR(row, target, 1e-5 * target);
            }
        }
    }
    // A triangle peaks at its centre's bin and reaches the neighbouring centres at 0.
    const std::vector<float> w = t.of(BandShape::triangular, BandNormalize::none);
    // Leaves out the first and last bands, which lack a neighbour on one side; it also keeps the i
    // + 1 below within the bands.
    for (std::size_t i = 1; i + 1 < 20; ++i) {
        // The nearest bin is usually a little off the centre, so its weight is below the peak of
        // 1; the check therefore asks for more than 0.8.
        const auto centreBin = static_cast<std::size_t>(
            std::lround(static_cast<double>(t.bands[i].centre.freqHz) / binHz));
        // Rounds up to the first bin at or past the next centre. The bin below it could still have
        // some weight in this band.
        const auto nextBin = static_cast<std::size_t>(
            std::ceil(static_cast<double>(t.bands[i + 1].centre.freqHz) / binHz));
        EXPECT_GT(w[i * t.bins + centreBin], 0.8F) << i;
        EXPECT_EQ(w[i * t.bins + nextBin], 0.0F) << i;
    }
}

// Rectangular bands are undone by the transpose of their 0 and 1 weights, triangular ones by a
// matrix whose product with the weights must be the identity.
TEST(Bands, theWayBackIsTheTransposeOrThePseudoInverse)
{
    Weights t;
    ASSERT_EQ(erb::makeBands(t.plan, t.bands), Status::ok);
    // Taken without normalization on purpose: the way back from area-normalized bands is compared
    // with these plain 0 and 1 weights, so each bin gets its band's value unscaled.
    const std::vector<float> rect = t.of(BandShape::rectangular, BandNormalize::none);
    // The way back has a row for each bin and a column for each band, so bin k and band i are at k
    // * 20 + i, the other way round from the weights.
    std::vector<float> back(t.bins * 20);
    ASSERT_EQ(erb::bandInverse(t.plan, BandShape::rectangular, BandNormalize::area, back),
              Status::ok);
    for (std::size_t i = 0; i < 20; ++i) {
        for (std::size_t k = 0; k < t.bins; ++k) {
            ASSERT_EQ(back[k * 20 + i], rect[i * t.bins + k]);
        }
    }
    for (const BandNormalize normalize : {BandNormalize::none, BandNormalize::rowSum}) {
        const std::vector<float> w = t.of(BandShape::triangular, normalize);
        ASSERT_EQ(erb::bandInverse(t.plan, BandShape::triangular, normalize, back), Status::ok);
        // W W⁺ is the identity.
        for (std::size_t i = 0; i < 20; ++i) {
            // The product is taken in the order bands to bins to bands, 20 by 20. The other order,
            // 513 by 513, could not be the identity, since 20 values cannot carry 513 free ones.
            for (std::size_t j = 0; j < 20; ++j) {
                double x = 0.0;
                for (std::size_t k = 0; k < t.bins; ++k) {
                    x += static_cast<double>(w[i * t.bins + k])
                         * static_cast<double>(back[k * 20 + j]);
                }
                // Looser than the other tolerances because 513 products of rounded floats add up
                // here.
                ASSERT_NEAR(x, i == j ? 1.0 : 0.0, 1e-4) << i << " " << j;
            }
        }
    }
}

// Gains by band: unit gains give unit bins, gains within [0, 1] bins within [0, 1] (the
// pseudo-inverse of the values' way gives neither), each bin between its two centres' gains.
TEST(Bands, theWayBackForGainsKeepsUnitGainsAndTheirRange)
{
    // 512 / 2 + 1 = 257 bins for 32 bands; both matrices below have a row for each bin.
    const BandPlan plan = erb::bandPlan(16000.0, 512, 32);
    const std::size_t bins = 257;
    std::vector<float> gains(bins * 32);
    std::vector<float> values(bins * 32);
    std::vector<Band> bands(32);
    ASSERT_EQ(erb::makeBands(plan, bands), Status::ok);
    ASSERT_EQ(erb::bandInverse(plan, BandShape::triangular, BandNormalize::none, values),
              Status::ok);
    std::vector<double> random(32);
    // Gains in [0, 1) that look random but are the same on each run: the fractional part for i = 0
    // is that of 1.854, so 0.854, and for i = 1 that of 2.472, so 0.472.
    for (std::size_t i = 0; i < 32; ++i) {
        random[i] = std::fmod(0.6180339887 * static_cast<double>(i * i + 3), 1.0);
    }
    double lowest = 1.0;
    for (const BandShape shape : {BandShape::rectangular, BandShape::triangular}) {
        ASSERT_EQ(erb::bandGains(plan, shape, gains), Status::ok);
        for (std::size_t k = 0; k < bins; ++k) {
            // Three sums for each bin: unit gains through the gains' matrix, the uneven gains
            // through it, and unit gains through the values' matrix for contrast.
            double unit = 0.0;
            double spread = 0.0;
            double unitByValues = 0.0;
            for (std::size_t i = 0; i < 32; ++i) {
                unit += static_cast<double>(gains[k * 32 + i]);
                spread += static_cast<double>(gains[k * 32 + i]) * random[i];
                unitByValues += static_cast<double>(values[k * 32 + i]);
            }
            // Keeps the lowest result that unit gains give through the pseudo-inverse; the matrix
            // is the same for both shapes, so the second pass changes nothing.
            lowest = std::min(lowest, unitByValues);
            EXPECT_NEAR(unit, 1.0, 1e-6) << k;
            // A row that sums to 1 could still leave [0, 1] if it had negative entries; this and
            // the next check look for that. The slack of 1e-7 is for float rounding.
            EXPECT_GE(spread, -1e-7) << k;
            EXPECT_LE(spread, 1.0 + 1e-7) << k;
        }
    }
    EXPECT_LT(lowest, 0.5); // the values' way is no way for gains
    // a bin in no band has no gain
    BandPlan above = plan;
    // Bin 0, at 0 Hz, is now below the lowest edge. The loop below reads the first 32 entries,
    // which are its row.
    above.lowHz = 1000.0F;
    ASSERT_EQ(erb::bandGains(above, BandShape::triangular, gains), Status::ok);
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(gains[i], 0.0F);
    }
    // The matrix needs 257 * 32 = 8224 floats, and 10 are offered.
    EXPECT_EQ(erb::bandGains(plan, BandShape::triangular, std::span<float>(gains).first(10)),
              Status::tooFewRows);
    EXPECT_EQ(erb::bandGains(plan, static_cast<BandShape>(7), gains), Status::badShape);
}

// A plan whose centres and bins are alike in ERB number as floats, so that a band's triangular
// weights are all 0: refused, where a row normalized would be NaN; rectangular bands still made.
TEST(Bands, aBandWithoutWeightIsRefusedNotNaN)
{
    // The bins are about 7.4e-9 Hz apart, and all 204 bands lie below 5.4e-6 Hz. Frequencies that
    // small are still distinct floats, while their ERB numbers are not.
    const BandPlan plan = erb::bandPlan(1.07759e-05, 1448, 204, erb::Profile::mooreGlasberg1983);
    BandSizes sizes;
    // The plan itself is accepted: each band holds bins by frequency. The refusal comes later,
    // from the weights.
    ASSERT_EQ(erb::bandSizes(plan, sizes), Status::ok);
    std::vector<float> w(sizes.bands * sizes.bins);
    for (const BandNormalize normalize :
         {BandNormalize::none, BandNormalize::rowSum, BandNormalize::area}) {
        // Refused without normalization too, although no division by a zero sum would happen
        // there.
        EXPECT_EQ(erb::bandWeights(plan, BandShape::triangular, normalize, w), Status::emptyBand);
        EXPECT_EQ(erb::bandInverse(plan, BandShape::triangular, normalize, w), Status::emptyBand);
    }
    // Rectangular weights depend on which bins a band holds, not on distances in ERB number, so
    // each row has a sum above 0 to divide by.
    EXPECT_EQ(erb::bandWeights(plan, BandShape::rectangular, BandNormalize::rowSum, w), Status::ok);
    char why[256];
    // The plan and the status are all that is passed, so the reason is worked out from them; here
    // it has to differ from the text for a band without a bin.
    erb::bandReason(plan, Status::emptyBand, why, sizeof why);
    EXPECT_STREQ(why, "a band's triangular weights are all 0 (its bins and its neighbours' "
                      "centres have the same ERB numbers as floats): fewer bands, or rectangular "
                      "ones");
}

TEST(Bands, nonsenseIsRefusedWithItsStatusAndReason)
{
    const BandPlan good = erb::bandPlan(16000.0, 512, 8);
    // Each case spoils one thing in a good plan. The change is a lambda without captures, so it
    // converts to a plain function pointer; a null reason means the text is not compared. The
    // limit (maxSpacedRows - 1) / 2 is the largest count whose 2 * count + 1 rows of edges and
    // centres still fit.
    const struct {
        const char* name;
        void (*change)(BandPlan&);
        Status status;
        const char* reason;
    } cases[] = {
        {"fs 0", [](BandPlan& p) { p.sampleRateHz = 0.0; }, Status::badSampleRate,
         "the sample rate is not a finite number above 0"},
        {"fs NaN", [](BandPlan& p) { p.sampleRateHz = std::nan(""); }, Status::badSampleRate,
         nullptr},
        {"fs infinite", [](BandPlan& p) { p.sampleRateHz = HUGE_VAL; }, Status::badSampleRate,
         nullptr},
        {"nfft 1", [](BandPlan& p) { p.nfft = 1; }, Status::badFftLength,
         "the FFT length is below 2 or above 1073741824"},
        {"nfft too long", [](BandPlan& p) { p.nfft = erb::maxFftLength + 1; }, Status::badFftLength,
         nullptr},
        {"low below 0", [](BandPlan& p) { p.lowHz = -1.0F; }, Status::belowScale, nullptr},
        {"low NaN", [](BandPlan& p) { p.lowHz = std::nanf(""); }, Status::belowScale, nullptr},
        {"high infinite", [](BandPlan& p) { p.highHz = HUGE_VALF; }, Status::beyondScale, nullptr},
        {"low at high", [](BandPlan& p) { p.lowHz = p.highHz; }, Status::notAscending, nullptr},
        {"high above fs/2", [](BandPlan& p) { p.highHz = 8000.001F; }, Status::aboveNyquist,
         "the highest edge, 8000.001 Hz, is above half the sample rate, 8000 Hz"},
        {"no count, no step", [](BandPlan& p) { p.count = 0; }, Status::badCount,
         "neither the count of bands nor the step is above 0"},
        {"count too large", [](BandPlan& p) { p.count = (erb::maxSpacedRows - 1) / 2 + 1; },
         Status::badCount, "the count of bands is above 4999999"},
        {"the largest count, taken: its bands too narrow",
         [](BandPlan& p) { p.count = (erb::maxSpacedRows - 1) / 2; }, Status::emptyBand, nullptr},
        {"step below 0",
         [](BandPlan& p) {
             // The count goes to 0 first so that the step is the one in use.
             p.count = 0;
             p.step = -1.0F;
         },
         Status::badStep, nullptr},
        {"step past high",
         [](BandPlan& p) {
             p.count = 0;
             // Half the sample rate, 8000 Hz, is at about ERB number 33.2, so a single step of 40
             // already passes the highest edge.
             p.step = 40.0F;
         },
         Status::badStep, nullptr},
        {"profile", [](BandPlan& p) { p.profile = static_cast<erb::Profile>(99); },
         Status::badProfile, nullptr},
        {"64 bands", [](BandPlan& p) { p.count = 64; }, Status::emptyBand,
         "band 1 (13.174226 to 27.106909 Hz) has no bin (the bins are 31.25 Hz apart): at most 41 "
         "bands leave none empty"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that one change does not carry over into the next.
        BandPlan plan = good;
        c.change(plan);
        BandSizes sizes;
        EXPECT_EQ(erb::bandSizes(plan, sizes), c.status) << c.name;
        std::vector<float> w(8 * 257);
        // The weights must refuse with the same status as the sizes. For 64 bands w is also too
        // small (2056 floats for 16448), yet emptyBand is expected: the plan is judged before the
        // room.
        EXPECT_EQ(erb::bandWeights(plan, BandShape::rectangular, BandNormalize::none, w), c.status)
            << c.name;
        char reason[256];
        const std::size_t n = erb::bandReason(plan, c.status, reason, sizeof reason);
        // Each status has to give some text, also where the table does not spell it out.
        EXPECT_GT(n, 0U) << c.name;
        if (c.reason != nullptr) {
            EXPECT_STREQ(reason, c.reason) << c.name;
        }
    }
    // One float short of the 8 * 257 = 2056 needed, the closest size that must be refused.
    std::vector<float> small(8 * 257 - 1);
    EXPECT_EQ(erb::bandWeights(good, BandShape::triangular, BandNormalize::none, small),
              Status::tooFewRows);
    EXPECT_EQ(erb::bandInverse(good, BandShape::triangular, BandNormalize::none, small),
              Status::tooFewRows);
    // Exactly enough room, so that the bad shape or normalization is the sole reason to refuse.
    std::vector<float> room(8 * 257);
    EXPECT_EQ(erb::bandWeights(good, static_cast<BandShape>(2), BandNormalize::none, room),
              Status::badShape);
    EXPECT_EQ(erb::bandInverse(good, BandShape::rectangular, static_cast<BandNormalize>(3), room),
              Status::badShape);
    std::vector<Band> few(7);
    EXPECT_EQ(erb::makeBands(good, few), Status::tooFewRows);
}

// Bands and weight rows made a part at a time are those of the whole, to the bit, for plans by
// count and by step, in a profile, of one band; parts of one row and of seven, over the ends.
TEST(Bands, partsAreTheWholeToTheBit)
{
    // A count of 0 makes a plan by step; the plans with a count pass a step of 0.
    const auto planOf = [](double fs, std::size_t nfft, float low, float high, std::size_t count,
                           float step, erb::Profile profile) {
        BandPlan p = erb::bandPlan(fs, nfft, count, profile);
        p.lowHz = low;
        p.highHz = high;
        p.step = step;
        return p;
    };
    const BandPlan plans[] = {
        planOf(16000.0, 1024, 100.0F, 7000.0F, 20, 0.0F, erb::Profile::bandcalc),
        planOf(44100.0, 1024, 100.0F, 22050.0F, 0, 1.0F, erb::Profile::bandcalc),
        planOf(22050.0, 960, 0.0F, 11025.0F, 24, 0.0F, erb::Profile::ltfat),
        planOf(8000.0, 64, 0.0F, 4000.0F, 1, 0.0F, erb::Profile::praat),
    };
    for (const BandPlan& plan : plans) {
        BandSizes sizes;
        ASSERT_EQ(erb::bandSizes(plan, sizes), Status::ok);
        const std::size_t n = sizes.bands;
        const std::size_t m = sizes.bins;
        std::vector<Band> whole(n);
        ASSERT_EQ(erb::makeBands(plan, whole), Status::ok);
        // Parts of 7 do not divide 20 evenly, so the last is shorter: bands 0 to 6, 7 to 13, then
        // 14 to 19.
        for (const std::size_t part : {std::size_t{1}, std::size_t{7}}) {
            for (std::size_t first = 0; first < n; first += part) {
                const std::size_t k = std::min(part, n - first);
                std::vector<Band> some(k);
                ASSERT_EQ(erb::makeBandsFrom(plan, first, some), Status::ok);
                // Compares the bytes, which is stricter than ==: 0 and -0 would differ. A part
                // must therefore be computed from the same positions in the plan, not counted
                // afresh from its own start.
                EXPECT_EQ(std::memcmp(some.data(), whole.data() + first, k * sizeof(Band)), 0)
                    << n << " bands, from " << first;
            }
        }
        // Two bands from n - 1 would need band n, which does not exist; the call refuses rather
        // than making the one that does.
        std::vector<Band> past(2);
        EXPECT_EQ(erb::makeBandsFrom(plan, n - 1, past), Status::pastLastRow);
        for (const BandShape shape : {BandShape::rectangular, BandShape::triangular}) {
            for (const BandNormalize normalize :
                 {BandNormalize::none, BandNormalize::rowSum, BandNormalize::area}) {
                std::vector<float> all(n * m);
                ASSERT_EQ(erb::bandWeights(plan, shape, normalize, all), Status::ok);
                for (const std::size_t part : {std::size_t{1}, std::size_t{7}}) {
                    for (std::size_t first = 0; first < n; first += part) {
                        const std::size_t k = std::min(part, n - first);
                        // Filled with -1, so a weight left unwritten differs from the whole; a
                        // fill of 0 would hide it, as most weights far from a band are 0.
                        std::vector<float> rows(k * m, -1.0F);
                        ASSERT_EQ(erb::bandWeightsFrom(plan, shape, normalize, first, k, rows),
                                  Status::ok);
                        // Row first of the whole starts first * m floats in. The normalized cases
                        // also show that a row's scale does not depend on which other rows are
                        // made with it.
                        EXPECT_EQ(std::memcmp(rows.data(), all.data() + first * m,
                                              rows.size() * sizeof(float)),
                                  0)
                            << n << " bands, row " << first;
                    }
                }
                std::vector<float> row(m);
                EXPECT_EQ(erb::bandWeightsFrom(plan, shape, normalize, n, 1, row),
                          Status::pastLastRow);
                // Asks for two rows with room for one. The plan of a single band has no second
                // row, and that is reported ahead of the lack of room; the others report the room.
                EXPECT_EQ(erb::bandWeightsFrom(plan, shape, normalize, 0, 2, row),
                          n < 2 ? Status::pastLastRow : Status::tooFewRows);
            }
        }
    }
}

TEST(Bands, theCCallsAreTheCppOnes)
{
    // The same plan goes through both interfaces, and the results are compared field by field
    // because the two band types are separate.
    bandcalc_erb_band_plan plan =
        bandcalc_erb_make_band_plan(BANDCALC_ERB_PROFILE_LTFAT, 22050.0, 960, 24);
    // The highest edge is filled in as half the sample rate, 22050 / 2.
    EXPECT_EQ(plan.high_hz, 11025.0F);
    size_t bands = 0;
    size_t bins = 0;
    // The last two outputs are null: a caller may leave out the ones it does not want.
    ASSERT_EQ(bandcalc_erb_band_sizes(&plan, &bands, &bins, nullptr, nullptr), BANDCALC_ERB_OK);
    ASSERT_EQ(bands, 24U);
    ASSERT_EQ(bins, 481U);
    std::vector<bandcalc_erb_band> c(bands);
    ASSERT_EQ(bandcalc_erb_bands(&plan, c.data(), c.size()), BANDCALC_ERB_OK);
    std::vector<Band> cpp(bands);
    ASSERT_EQ(erb::makeBands(erb::bandPlan(22050.0, 960, 24, erb::Profile::ltfat), cpp),
              Status::ok);
    for (std::size_t i = 0; i < bands; ++i) {
        EXPECT_EQ(c[i].low_hz, cpp[i].lowHz);
        EXPECT_EQ(c[i].centre.ErbNo, cpp[i].centre.ErbNo);
        EXPECT_EQ(c[i].first_bin, cpp[i].firstBin);
        EXPECT_EQ(c[i].last_bin, cpp[i].lastBin);
    }
    std::vector<float> w(bands * bins);
    EXPECT_EQ(bandcalc_erb_band_weights(&plan, BANDCALC_ERB_TRIANGULAR, BANDCALC_ERB_NORMALIZE_AREA,
                                        w.data(), w.size()),
              BANDCALC_ERB_OK);
    // 9 is no normalization. The call must also leave w as it was, since the weights in it are
    // compared again below.
    EXPECT_EQ(bandcalc_erb_band_inverse(&plan, BANDCALC_ERB_TRIANGULAR, 9, w.data(), w.size()),
              BANDCALC_ERB_BAD_SHAPE);
    std::vector<float> rows(2 * bins);
    EXPECT_EQ(bandcalc_erb_band_weights_from(&plan, BANDCALC_ERB_TRIANGULAR,
                                             BANDCALC_ERB_NORMALIZE_AREA, 22, 2, rows.data(),
                                             rows.size()),
              BANDCALC_ERB_OK);
    // Rows 22 and 23 are the last two of 24; in w they start at float 22 * 481 = 10582.
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(),
                           w.begin() + std::ptrdiff_t{22} * std::ptrdiff_t(bins)));
    std::vector<bandcalc_erb_band> last(3);
    ASSERT_EQ(bandcalc_erb_bands_from(&plan, 21, last.data(), 3), BANDCALC_ERB_OK);
    // Starting from band 21, the third one made is band 23, the last.
    EXPECT_EQ(last[2].first_bin, c[23].first_bin);
    // Even a request for no bands is refused when it starts past the end, 25 of 24.
    EXPECT_EQ(bandcalc_erb_bands_from(&plan, 25, last.data(), 0), BANDCALC_ERB_PAST_LAST_ROW);
    EXPECT_EQ(bandcalc_erb_band_weights(&plan, 0, 0, nullptr, 1), BANDCALC_ERB_NULL_POINTER);
    EXPECT_EQ(bandcalc_erb_bands(nullptr, c.data(), 1), BANDCALC_ERB_NULL_POINTER);
    // Bin 480 is 480 * 22050 / 960 = 11025 Hz, the last of the 481.
    EXPECT_EQ(bandcalc_erb_bin_frequency(&plan, 480), 11025.0);
    // 200 bands over 481 bins leave the narrow ones near 0 Hz without a bin.
    plan.count = 200;
    size_t empty = 0;
    size_t largest = 0;
    ASSERT_EQ(bandcalc_erb_band_sizes(&plan, nullptr, nullptr, &empty, &largest),
              BANDCALC_ERB_EMPTY_BAND);
    char why[256];
    EXPECT_GT(bandcalc_erb_band_reason(&plan, BANDCALC_ERB_EMPTY_BAND, why, sizeof why), 0U);
    // The reason is given the plan and the status but not the largest count, so the number in its
    // text has to be found anew and agree with the one from the sizes.
    EXPECT_NE(std::string(why).find("at most " + std::to_string(largest) + " bands"),
              std::string::npos)
        << why;
}

} // namespace
