// The ERB of filters against closed forms (a one-pole lowpass, a constant-peak-gain resonator, a
// moving average, a sampled gammatone), in each of the three forms; the refusals; and the
// gammatones designed to the scale's ERB over the range of sample rates and centre frequencies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "bandcalc/erb_c.h"
#include "bandcalc/filters.h"

namespace {

using erb::FilterErb;
using erb::Section;
using erb::Status;

constexpr double pi = std::numbers::pi;

TEST(FilterErb, closedFormsInEachForm)
{
    const double fs = 16000.0;
    for (const double a : {0.3, 0.9, 0.995}) {
        // (1 − a) / (1 − a z⁻¹): Σh² = (1 − a)/(1 + a), the peak 1 at 0 Hz, −3 dB where
        // cos ω = (1 + a² − 2(1 − a)²) / 2a.
        const double erb = fs / 2.0 * (1.0 - a) / (1.0 + a);
        const double bw =
            std::acos((1.0 + a * a - 2.0 * (1.0 - a) * (1.0 - a)) / (2.0 * a)) * fs / (2.0 * pi);
        const double b[] = {1.0 - a};
        const double den[] = {1.0, -a};
        const Section s{1.0 - a, 0.0, 0.0, 1.0, -a, 0.0};
        FilterErb tf{};
        FilterErb sos{};
        ASSERT_EQ(erb::transferErb(b, den, fs, tf), Status::ok);
        ASSERT_EQ(erb::sectionsErb({&s, 1}, fs, sos), Status::ok);
        for (const FilterErb& e : {tf, sos}) {
            EXPECT_NEAR(e.erbHz / erb, 1.0, 1e-9) << a;
            EXPECT_NEAR(e.bandwidth3dbHz / bw, 1.0, 1e-9) << a;
            EXPECT_EQ(e.peakHz, 0.0);
            EXPECT_NEAR(e.peakGain, 1.0, 1e-12);
            EXPECT_TRUE(e.stable);
            EXPECT_NEAR(e.poleRadius, a, 1e-12);
        }
    }
    for (const double r : {0.8, 0.99, 0.9995}) {
        // (1 − r²)/2 · (1 − z⁻²) / (1 − 2r cos θ z⁻¹ + r² z⁻²) = (1 − allpass)/2: Σh² = (1 − r²)/2,
        // its peak 1: ERB = fs (1 − r²) / 4 whatever θ.
        for (const double hz : {300.0, 2500.0, 7000.0}) {
            const double g = (1.0 - r * r) / 2.0;
            const Section s{g, 0.0, -g, 1.0, -2.0 * r * std::cos(2.0 * pi * hz / fs), r * r};
            FilterErb e{};
            ASSERT_EQ(erb::sectionsErb({&s, 1}, fs, e), Status::ok);
            EXPECT_NEAR(e.erbHz / (fs * (1.0 - r * r) / 4.0), 1.0, 1e-9) << r << " " << hz;
            EXPECT_NEAR(e.peakGain, 1.0, 1e-12);
            EXPECT_NEAR(e.poleRadius, r, 1e-12);
            const double b[] = {g, 0.0, -g};
            const double a[] = {1.0, s.a1, s.a2};
            FilterErb tf{};
            ASSERT_EQ(erb::transferErb(b, a, fs, tf), Status::ok);
            EXPECT_NEAR(tf.erbHz / e.erbHz, 1.0, 1e-9);
        }
    }
    for (const std::size_t n : {2UL, 7UL, 64UL, 1000UL}) {
        const std::vector<double> taps(n, 1.0 / static_cast<double>(n));
        FilterErb e{};
        ASSERT_EQ(erb::firErb(taps, fs, e), Status::ok);
        EXPECT_NEAR(e.erbHz / (fs / (2.0 * static_cast<double>(n))), 1.0, 1e-9) << n;
        EXPECT_EQ(e.poleRadius, 0.0);
        FilterErb tf{};
        const double one[] = {1.0};
        ASSERT_EQ(erb::transferErb(taps, one, fs, tf), Status::ok);
        EXPECT_EQ(tf.erbHz, e.erbHz);
    }
}

// A sampled real gammatone of order n and bandwidth b has about the analogue ERB,
// b·π·(2n−2)!·2^−(2n−2)/((n−1)!)², to 1e-4 where fc >= 8b and fs >= 48 kHz, from order 4 (below
// it the real filter's image at −fc reaches too far: at fc = 8b, 1.1e-4 for order 3, and more
// for orders 1 and 2).
TEST(FilterErb, aSampledGammatoneHasTheAnalogueErb)
{
    const double fs = 48000.0;
    for (const int n : {4, 6, 8}) {
        for (const double b : {50.0, 200.0}) {
            const double fc = 8.0 * b;
            std::vector<double> taps;
            for (int k = 0;; ++k) {
                const double t = k / fs;
                const double envelope = std::pow(t, n - 1) * std::exp(-2.0 * pi * b * t);
                if (t > 0.01 && envelope < 1e-14 * std::pow((n - 1) / (2.0 * pi * b), n - 1)) {
                    break;
                }
                taps.push_back(envelope * std::cos(2.0 * pi * fc * t));
            }
            double factorial = 1.0;
            double square = 1.0;
            for (int i = 1; i <= 2 * n - 2; ++i) {
                factorial *= i;
            }
            for (int i = 1; i <= n - 1; ++i) {
                square *= i;
            }
            const double analogue =
                b * pi * factorial * std::pow(2.0, -(2 * n - 2)) / (square * square);
            FilterErb e{};
            ASSERT_EQ(erb::firErb(taps, fs, e), Status::ok);
            EXPECT_NEAR(e.erbHz / analogue, 1.0, 1e-4) << n << " " << b;
            EXPECT_NEAR(e.peakHz / fc, 1.0, 1e-2);
        }
    }
}

// The power gain of sections at a frequency, in dB: a one-pole lowpass against its closed form,
// (1 − a)²/(1 − 2a·cos ω + a²), a zero of the response, and the refusals.
TEST(FilterErb, thePowerOfSectionsAtAFrequency)
{
    const double a = 0.9;
    const Section lowpass{1.0 - a, 0.0, 0.0, 1.0, -a, 0.0};
    for (const double hz : {0.0, 100.0, 1000.0, 3999.0, 4000.0}) {
        const double omega = 2.0 * std::numbers::pi * hz / 8000.0;
        const double exact =
            10.0 * std::log10((1.0 - a) * (1.0 - a) / (1.0 - 2.0 * a * std::cos(omega) + a * a));
        EXPECT_NEAR(erb::sectionsPowerDb({&lowpass, 1}, 8000.0, hz), exact, 1e-12) << hz;
    }
    const Section cascade[] = {lowpass, lowpass};
    EXPECT_NEAR(erb::sectionsPowerDb(cascade, 8000.0, 1000.0),
                2.0 * erb::sectionsPowerDb({&lowpass, 1}, 8000.0, 1000.0), 1e-12);
    const Section zeroAtNyquist{1.0, 1.0, 0.0, 1.0, 0.0, 0.0};
    EXPECT_EQ(erb::sectionsPowerDb({&zeroAtNyquist, 1}, 8000.0, 4000.0),
              -std::numeric_limits<double>::infinity());
    const Section noA0{1.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_TRUE(std::isnan(erb::sectionsPowerDb({&noA0, 1}, 8000.0, 1000.0)));
    EXPECT_TRUE(std::isnan(erb::sectionsPowerDb({&lowpass, 1}, 0.0, 1000.0)));
    EXPECT_TRUE(std::isnan(erb::sectionsPowerDb({}, 8000.0, 1000.0)));
    EXPECT_TRUE(std::isnan(erb::sectionsPowerDb({&lowpass, 1}, 8000.0, std::nan(""))));
    EXPECT_TRUE(std::isnan(bandcalc_erb_sections_power_db(nullptr, 1, 8000.0, 1000.0)));
}

TEST(FilterErb, refusals)
{
    const Section unstable{1.0, 0.0, 0.0, 1.0, -2.0 * 1.0126 * std::cos(0.01), 1.0126 * 1.0126};
    FilterErb e{};
    EXPECT_EQ(erb::sectionsErb({&unstable, 1}, 44100.0, e), Status::unstable);
    EXPECT_FALSE(e.stable);
    EXPECT_NEAR(e.poleRadius, 1.0126, 1e-12);
    EXPECT_TRUE(std::isnan(e.erbHz));
    // real poles, one inside and one outside: the larger is the radius, wherever they lie
    for (const auto& [p, q] : {std::pair{0.5, 1.1}, std::pair{-0.5, -1.1}, std::pair{1.1, -0.5}}) {
        const Section real{1.0, 0.0, 0.0, 1.0, -(p + q), p * q};
        EXPECT_EQ(erb::sectionsErb({&real, 1}, 16000.0, e), Status::unstable) << p << " " << q;
        EXPECT_NEAR(e.poleRadius, 1.1, 1e-12) << p << " " << q;
    }
    const double b[] = {1.0};
    const double onCircle[] = {1.0, -1.0};
    EXPECT_EQ(erb::transferErb(b, onCircle, 8000.0, e), Status::unstable);
    // (1 − z⁻¹)²(1 − 0.5 z⁻¹): a double root at 1, found to the square root of a double's
    // resolution, as a double root is.
    const double high[] = {1.0, -2.5, 2.0, -0.5};
    EXPECT_EQ(erb::transferErb(b, high, 8000.0, e), Status::unstable);
    EXPECT_NEAR(e.poleRadius, 1.0, 1e-5);
    // 1 − 0.9 z⁻¹ − 0.9 z⁻² − 0.9 z⁻³: its largest root 1.72451408065258... (numpy's roots,
    // and z³ − 0.9z² − 0.9z − 0.9 changes sign between 1.7245140806 and 1.7245140807)
    const double cubic[] = {1.0, -0.9, -0.9, -0.9};
    EXPECT_EQ(erb::transferErb(b, cubic, 8000.0, e), Status::unstable);
    EXPECT_NEAR(e.poleRadius, 1.72451408065258, 1e-12);
    // (1 − 0.99 z⁻¹)⁴: a fourfold root inside, stable.
    const double fourfold[] = {1.0, -4 * 0.99, 6 * 0.99 * 0.99, -4 * 0.99 * 0.99 * 0.99,
                               0.99 * 0.99 * 0.99 * 0.99};
    EXPECT_EQ(erb::transferErb(b, fourfold, 8000.0, e), Status::ok);
    EXPECT_NEAR(e.poleRadius, 0.99, 1e-3);
    const Section zeroA0{1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    const Section notFinite{NAN, 0.0, 0.0, 1.0, 0.0, 0.0};
    const Section silent{0.0, 0.0, 0.0, 1.0, 0.5, 0.0};
    for (const Section& s : {zeroA0, notFinite, silent}) {
        EXPECT_EQ(erb::sectionsErb({&s, 1}, 8000.0, e), Status::badFilter);
    }
    EXPECT_EQ(erb::sectionsErb({}, 8000.0, e), Status::badFilter);
    EXPECT_EQ(erb::firErb({}, 8000.0, e), Status::badFilter);
    EXPECT_EQ(erb::firErb(b, 0.0, e), Status::badSampleRate);
    std::vector<Section> s(4);
    EXPECT_EQ(erb::gammatone(1000.0, 16000.0, 0, erb::Profile::bandcalc, s), Status::badOrder);
    EXPECT_EQ(erb::gammatone(1000.0, 16000.0, 9, erb::Profile::bandcalc, s), Status::badOrder);
    EXPECT_EQ(erb::gammatone(8000.0, 16000.0, 4, erb::Profile::bandcalc, s), Status::badFrequency);
    EXPECT_EQ(erb::gammatone(0.0, 16000.0, 4, erb::Profile::bandcalc, s), Status::badFrequency);
    EXPECT_EQ(erb::gammatone(1000.0, 16000.0, 5, erb::Profile::bandcalc, s), Status::tooFewRows);
    EXPECT_EQ(erb::gammatone(1000.0, -1.0, 4, erb::Profile::bandcalc, s), Status::badSampleRate);
    // At 20 Hz the ERB is about 26.8 Hz, more than fs/2 = 25 Hz, the ERB of a flat response and
    // the most any filter at 50 Hz has: no design.
    EXPECT_EQ(erb::gammatone(20.0, 50.0, 4, erb::Profile::bandcalc, s), Status::noDesign);
    // The sizes bounded: sections, and b and a, one past the bound refused at once (measured,
    // their cost grew as the cube of the sections); a's trailing zeros are not its size, and with
    // a single coefficient b is FIR taps.
    const Section low{0.1, 0.0, 0.0, 1.0, -0.9, 0.0};
    EXPECT_EQ(erb::sectionsErb(std::vector<Section>(erb::maxFilterSections + 1, low), 8000.0, e),
              Status::badFilter);
    std::vector<double> a(erb::maxFilterCoefficients + 1, 0.0);
    a.front() = 1.0;
    a.back() = -0.5;
    EXPECT_EQ(erb::transferErb(b, a, 8000.0, e), Status::badFilter);
    a.back() = 0.0;
    a[1] = -0.5;
    EXPECT_EQ(erb::transferErb(b, a, 8000.0, e), Status::ok);
    std::vector<double> taps(4 * erb::maxFilterCoefficients, 0.0);
    taps.front() = 1.0;
    const double gain[] = {2.0, 0.0, 0.0};
    EXPECT_EQ(erb::transferErb(taps, gain, 8000.0, e), Status::ok);
    EXPECT_EQ(erb::firErb(std::vector<double>(erb::maxFirTaps + 1, 1.0), 8000.0, e),
              Status::badFilter);
    char why[128];
    EXPECT_GT(erb::filterReason(Status::unstable, why, sizeof why), 0U);
    EXPECT_STREQ(why,
                 "the filter is unstable (a pole on or outside the unit circle): it has no ERB");
}

// A filter and its figures as proofs/filter-references.py worked them out at 40 to 60 digits
// (the poles by a multiprecision root finder, the power integral by quadrature closing in on
// each pole, the peak by a dense scan refined by golden sections), apart from the library's
// method: the coefficients as given, every one a double in hexadecimal.
struct Reference {
    std::string name;
    std::string form; // ba, sos or fir
    double fs = 0.0;
    std::vector<std::vector<double>> parts; // b and a; the sections' rows; the taps
    double erbHz = 0.0;
    std::vector<double> peaksHz; // the highest maximum, then any within 1e-9 of its gain; none
                                 // for a filter flat to 1e-9, where every frequency is a peak
    double peakGain = 0.0;
    bool stable = false;
    double poleRadius = 0.0;
};

std::vector<Reference> references()
{
    std::ifstream in(BANDCALC_FILTER_REFERENCES);
    std::vector<Reference> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Reference r;
        std::string coefficients;
        int stable = 0;
        words >> r.name >> r.form >> r.fs >> coefficients;
        std::string erbText, peakText, gainText, radiusText;
        words >> erbText >> peakText >> gainText >> stable >> radiusText;
        r.erbHz = std::strtod(erbText.c_str(), nullptr);
        std::istringstream peaks(peakText == "*" ? "" : peakText);
        std::string peak;
        while (std::getline(peaks, peak, ',')) {
            r.peaksHz.push_back(std::strtod(peak.c_str(), nullptr));
        }
        r.peakGain = std::strtod(gainText.c_str(), nullptr);
        r.poleRadius = std::strtod(radiusText.c_str(), nullptr);
        r.stable = stable == 1;
        std::istringstream groups(coefficients);
        std::string group;
        while (std::getline(groups, group, ';')) {
            std::istringstream numbers(group);
            std::string number;
            std::vector<double>& part = r.parts.emplace_back();
            while (std::getline(numbers, number, ',')) {
                part.push_back(std::strtod(number.c_str(), nullptr));
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

Status measured(const Reference& r, FilterErb& e)
{
    if (r.form == "ba") {
        return erb::transferErb(r.parts.at(0), r.parts.at(1), r.fs, e);
    }
    if (r.form == "fir") {
        return erb::firErb(r.parts.at(0), r.fs, e);
    }
    std::vector<Section> sections;
    for (const std::vector<double>& row : r.parts) {
        sections.push_back({row.at(0), row.at(1), row.at(2), row.at(3), row.at(4), row.at(5)});
    }
    return erb::sectionsErb(sections, r.fs, e);
}

// The bounds filters.h states: the ERB and the peak's gain to 1e-9 relative, the peak's frequency
// to 1e-9·fs (that of one of the maxima within 1e-9 of the highest, where an equiripple filter
// has several), the stability decision, and the pole radius to 1e-6 of its distance from the
// unit circle (or to the doubles' resolution): for scipy's IIR gammatones, Chebyshev bandpasses of
// 64 poles, resonators 1e-15 from the circle, cascades whose gain underflows, narrow peaks beside
// broad ones, and random filters of orders 2 to 12 with clusters of poles near the circle.
TEST(FilterErb, theFiguresOfFiltersWorkedOutAtHighPrecision)
{
    const std::vector<Reference> all = references();
    ASSERT_EQ(all.size(), 70U) << BANDCALC_FILTER_REFERENCES;
    for (const Reference& r : all) {
        SCOPED_TRACE(r.name + " " + r.form);
        FilterErb e{};
        const Status s = measured(r, e);
        EXPECT_EQ(e.stable, r.stable);
        EXPECT_NEAR(e.poleRadius, r.poleRadius,
                    std::max(1e-6 * std::fabs(1.0 - r.poleRadius), 0x1p-52));
        if (!r.stable) {
            EXPECT_EQ(s, Status::unstable);
            continue;
        }
        ASSERT_EQ(s, Status::ok);
        EXPECT_NEAR(e.erbHz / r.erbHz, 1.0, 1e-9);
        EXPECT_NEAR(e.peakGain / r.peakGain, 1.0, 1e-9);
        EXPECT_TRUE(
            r.peaksHz.empty()
            || std::any_of(r.peaksHz.begin(), r.peaksHz.end(),
                           [&](double hz) { return std::fabs(e.peakHz - hz) <= 1e-9 * r.fs; }))
            << e.peakHz << " against " << r.peaksHz.at(0);
        EXPECT_GE(e.peakHz, 0.0);
        EXPECT_LE(e.peakHz, r.fs / 2.0);
    }
}

// A resonance 1e-5 from the circle beside a broad one, as b, a of degree 4 (whose pole angles
// the peak's grid needs) and as sections, at 28 frequencies from 1000 to 1010 Hz: the peak is the
// narrow resonance's, its ERB some 124 Hz (a grid that misses it reads the broad peak's, 2478 Hz).
TEST(FilterErb, aNarrowResonanceBesideABroadOneIsFoundWhereverItLies)
{
    const double fs = 48000.0;
    const double broad[] = {1.0, -2.0 * 0.9 * std::cos(2.0 * pi * 5000.0 / fs), 0.81};
    for (int k = 0; k < 28; ++k) {
        const double f0 = 1000.0 + k * 10.0 / 27.0;
        const double narrow[] = {1.0, -2.0 * 0.99999 * std::cos(2.0 * pi * f0 / fs),
                                 0.99999 * 0.99999};
        double b[3];
        double a[5] = {};
        for (int i = 0; i < 3; ++i) {
            b[i] = 1e-4 * broad[i] + narrow[i];
            for (int j = 0; j < 3; ++j) {
                a[i + j] += narrow[i] * broad[j];
            }
        }
        FilterErb tf{};
        FilterErb sos{};
        ASSERT_EQ(erb::transferErb(b, a, fs, tf), Status::ok);
        const Section s[] = {{b[0], b[1], b[2], 1.0, narrow[1], narrow[2]},
                             {1.0, 0.0, 0.0, 1.0, broad[1], broad[2]}};
        ASSERT_EQ(erb::sectionsErb(s, fs, sos), Status::ok);
        for (const FilterErb& e : {tf, sos}) {
            EXPECT_NEAR(e.peakHz, f0, 0.05) << f0;
            EXPECT_LT(e.erbHz, 150.0) << f0;
            EXPECT_GT(e.peakGain, 30.0) << f0;
        }
        EXPECT_NEAR(tf.erbHz / sos.erbHz, 1.0, 1e-6) << f0; // the same filter, rounded apart
    }
}

// Every design from 20 Hz to 0.45·fs at fs from 8 kHz to 192 kHz: stable, its realised ERB the
// profile's to 1e-9, unit gain at its peak, the peak at fc (prove-gammatones holds the whole
// grid of orders, frequencies and profiles to the same bounds).
TEST(Gammatone, realisedErbIsTheScalesEverywhere)
{
    int designs = 0;
    for (const double fs : {8000.0, 16000.0, 22050.0, 44100.0, 96000.0, 192000.0}) {
        for (const int order : {1, 4, 8}) {
            for (int i = 0; i <= 12; ++i) {
                const double fc = 20.0 * std::pow(0.45 * fs / 20.0, i / 12.0);
                for (const auto profile :
                     {erb::Profile::bandcalc, erb::Profile::mooreGlasberg1983}) {
                    std::vector<Section> s(static_cast<std::size_t>(order));
                    ASSERT_EQ(erb::gammatone(fc, fs, order, profile, s), Status::ok)
                        << fs << " " << fc;
                    FilterErb e{};
                    ASSERT_EQ(erb::sectionsErb(s, fs, e), Status::ok);
                    const double target = static_cast<double>(
                        erb::fromValue(erb::Kind::frequency, static_cast<float>(fc), profile)
                            .ERBwidth);
                    EXPECT_NEAR(e.erbHz / target, 1.0, 1e-9) << fs << " " << fc << " " << order;
                    EXPECT_NEAR(e.peakGain, 1.0, 1e-9);
                    EXPECT_NEAR(e.peakHz / fc, 1.0, 1e-6) << fs << " " << fc << " " << order;
                    EXPECT_TRUE(e.stable);
                    EXPECT_LT(e.poleRadius, 1.0);
                    ++designs;
                }
            }
        }
    }
    EXPECT_EQ(designs, 6 * 3 * 13 * 2);
}

// The sections' ERB against the filter's own impulse response, run out sample by sample (and
// measured as FIR taps), where the design is hardest: order 8 at 20 Hz and 192 kHz, an eightfold
// pole 0.9992 from the centre, which the double state space's doubling had to 1e-7 only; and at
// 0.45·fs.
TEST(Gammatone, theErbOfTheSectionsIsThatOfTheirImpulseResponse)
{
    for (const auto& [fc, fs] : {std::pair{20.0, 192000.0}, std::pair{3600.0, 8000.0}}) {
        std::vector<Section> s(8);
        ASSERT_EQ(erb::gammatone(fc, fs, 8, erb::Profile::bandcalc, s), Status::ok);
        std::vector<double> taps(600000, 0.0);
        taps[0] = 1.0;
        for (const Section& q : s) {
            double z1 = 0.0;
            double z2 = 0.0;
            for (double& x : taps) { // transposed direct form II
                const double y = q.b0 * x + z1;
                z1 = q.b1 * x - q.a1 * y + z2;
                z2 = q.b2 * x - q.a2 * y;
                x = y;
            }
        }
        FilterErb iir{};
        FilterErb fir{};
        ASSERT_EQ(erb::sectionsErb(s, fs, iir), Status::ok);
        ASSERT_EQ(erb::firErb(taps, fs, fir), Status::ok);
        EXPECT_NEAR(iir.erbHz / fir.erbHz, 1.0, 1e-9) << fc;
        EXPECT_NEAR(iir.peakHz / fir.peakHz, 1.0, 1e-9) << fc;
    }
}

// Designs at sample rates far above hearing exist, their poles within 1e-6 of the circle: the
// realised ERB within 1e-9, the peak at fc. Where fc/fs is so small that double coefficients
// cannot place the eightfold pole finely enough (a1 = −2r·cos θ holds θ²/2 ≈ 2e-11 in steps of
// 2.2e-16 at 20 Hz and 1e8 Hz), no design, rather than one off the bound.
TEST(Gammatone, designsExistAtHighSampleRates)
{
    struct Case {
        double fs;
        double fc;
        int order;
    };
    for (const Case c :
         {Case{1e6, 20.0, 8}, Case{1e6, 100.0, 4}, Case{1e6, 5000.0, 8}, Case{1e7, 100.0, 1},
          Case{1e8, 100.0, 4}, Case{1e8, 1000.0, 8}, Case{1e9, 1000.0, 4}, Case{1e9, 5000.0, 2}}) {
        std::vector<Section> s(static_cast<std::size_t>(c.order));
        ASSERT_EQ(erb::gammatone(c.fc, c.fs, c.order, erb::Profile::bandcalc, s), Status::ok)
            << c.fs << " " << c.fc << " " << c.order;
        FilterErb e{};
        ASSERT_EQ(erb::sectionsErb(s, c.fs, e), Status::ok);
        const double target = static_cast<double>(
            erb::fromValue(erb::Kind::frequency, static_cast<float>(c.fc), erb::Profile::bandcalc)
                .ERBwidth);
        EXPECT_NEAR(e.erbHz / target, 1.0, 1e-9) << c.fs << " " << c.fc << " " << c.order;
        EXPECT_NEAR(e.peakHz, c.fc, 1e-9 * c.fs);
        EXPECT_NEAR(e.peakGain, 1.0, 1e-9);
    }
    std::vector<Section> s(8);
    EXPECT_EQ(erb::gammatone(20.0, 1e8, 8, erb::Profile::bandcalc, s), Status::noDesign);
}

// Why a bank is refused names its channel: the first that cannot be made.
TEST(Gammatone, aBanksReasonNamesTheChannelRefused)
{
    struct Case {
        float low;
        float high;
        std::size_t count;
        int order;
        const char* reason;
    };
    for (const Case c : {
             Case{50.0F, 8000.0F, 32, 4,
                  "the channel at 8000 Hz: the centre frequency is not above 0 Hz and below half "
                  "the sample rate (the highest channel that can be made is at 7999.9995 Hz)"},
             Case{50.0F, 7000.0F, 32, 9, "the order is below 1 or above 8"},
             Case{500.0F, 50.0F, 8, 4, "low is not below high"},
             Case{50.0F, 7000.0F, 32, 4, ""},
         }) {
        char why[256];
        const std::size_t n =
            erb::gammatoneBankReason(erb::Kind::frequency, c.low, c.high, c.count, 16000.0, c.order,
                                     erb::Profile::bandcalc, why, sizeof why);
        EXPECT_STREQ(why, c.reason);
        EXPECT_EQ(n, std::strlen(c.reason));
    }
    char why[256];
    EXPECT_EQ(
        bandcalc_erb_gammatone_bank_reason(0, 7, 50.0F, 7000.0F, 8, 16000.0, 4, why, sizeof why),
        std::strlen("unknown kind of value"));
}

TEST(Gammatone, aBankIsAGammatoneForEachRowOfTheSpacing)
{
    std::vector<erb::ErbValues> rows(8);
    std::vector<Section> bank(8 * 4);
    ASSERT_EQ(erb::gammatoneBank(erb::Kind::frequency, 100.0F, 6000.0F, 8, 16000.0, 4,
                                 erb::Profile::slaney, rows, bank),
              Status::ok);
    std::vector<erb::ErbValues> spaced(8);
    ASSERT_EQ(
        erb::spaceByCount(erb::Kind::frequency, 100.0F, 6000.0F, spaced, erb::Profile::slaney),
        Status::ok);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[i].freqHz, spaced[i].freqHz);
        std::vector<Section> one(4);
        ASSERT_EQ(erb::gammatone(static_cast<double>(rows[i].freqHz), 16000.0, 4,
                                 erb::Profile::slaney, one),
                  Status::ok);
        EXPECT_EQ(one[0].a1, bank[i * 4].a1);
        EXPECT_EQ(one[3].b0, bank[i * 4 + 3].b0);
    }
    EXPECT_EQ(erb::gammatoneBank(erb::Kind::frequency, 100.0F, 6000.0F, 8, 16000.0, 4,
                                 erb::Profile::slaney, rows, std::span<Section>(bank).first(31)),
              Status::tooFewRows);
    EXPECT_EQ(erb::gammatoneBank(erb::Kind::frequency, 100.0F, 9000.0F, 8, 16000.0, 4,
                                 erb::Profile::slaney, rows, bank),
              Status::badFrequency);
}

TEST(Gammatone, theCCallsAreTheCppOnes)
{
    bandcalc_erb_section c[4];
    ASSERT_EQ(bandcalc_erb_gammatone(BANDCALC_ERB_PROFILE_PRAAT, 1000.0, 44100.0, 4, c, 4),
              BANDCALC_ERB_OK);
    std::vector<Section> cpp(4);
    ASSERT_EQ(erb::gammatone(1000.0, 44100.0, 4, erb::Profile::praat, cpp), Status::ok);
    EXPECT_EQ(c[2].a1, cpp[2].a1);
    EXPECT_EQ(c[2].b0, cpp[2].b0);
    bandcalc_erb_filter_erb e;
    ASSERT_EQ(bandcalc_erb_sections_erb(c, 4, 44100.0, &e), BANDCALC_ERB_OK);
    EXPECT_EQ(e.stable, 1);
    const double taps[] = {0.5, 0.5};
    ASSERT_EQ(bandcalc_erb_fir_erb(taps, 2, 8000.0, &e), BANDCALC_ERB_OK);
    EXPECT_NEAR(e.erb_hz, 2000.0, 1e-9);
    const double a[] = {1.0, -1.5};
    ASSERT_EQ(bandcalc_erb_transfer_erb(taps, 2, a, 2, 8000.0, &e), BANDCALC_ERB_UNSTABLE);
    EXPECT_EQ(e.stable, 0);
    EXPECT_NEAR(e.pole_radius, 1.5, 1e-12);
    EXPECT_EQ(bandcalc_erb_fir_erb(nullptr, 2, 8000.0, &e), BANDCALC_ERB_NULL_POINTER);
}

} // namespace
