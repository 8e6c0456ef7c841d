// The filterbank: the same bits however a signal is cut into blocks, on either path and on any
// number of threads; against a plain per-channel recurrence; the analytic design's ERB and
// envelope; the group delays against the phase measured; the settling length against the
// response; copies, resets and the refusals, in C++ and through the C face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "bandcalc/bank.h"
#include "bandcalc/erb_c.h"
#include "bank/kernel.h"

namespace {

using erb::Bank;
using erb::Section;
using erb::Status;
using Complex = std::complex<double>;

constexpr double pi = std::numbers::pi;

// unique_ptr skips its deleter when it holds null, so an Owned around a null bank frees nothing.
struct Freed {
    void operator()(Bank* b) const { erb::freeBank(b); }
};
using Owned = std::unique_ptr<Bank, Freed>;

// The design's bank from low to high (0: 0.45 fs).
Owned design(std::size_t count, double fs, int order, bool analytic, float low = 50.0F,
             float high = 0.0F)
{
    // Starts null so that what Owned takes over is defined even if makeBank writes nothing to it.
    Bank* b = nullptr;
    // 0 stands for the default, since a bank's upper end cannot sensibly be 0 Hz: at 16000 Hz it
    // becomes 7200 Hz, below the 8000 Hz of fs / 2.
    high = high == 0.0F ? static_cast<float>(0.45 * fs) : high;
    const erb::BankDesign d{erb::Kind::frequency,
                            low,
                            high,
                            count,
                            fs,
                            order,
                            erb::Profile::glasbergMoore1990,
                            analytic};
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not compile
    // in a function that returns one.
    EXPECT_EQ(erb::makeBank(d, b), Status::ok);
    return Owned(b);
}

std::vector<double> noise(std::size_t n, unsigned seed = 7)
{
    // A fixed seed, so two calls with the same n and seed give the same signal. The standard
    // leaves normal_distribution's algorithm to the library, so the tests compare results with
    // each other and not with stored numbers.
    std::mt19937_64 g(seed);
    std::normal_distribution<double> d;
    std::vector<double> x(n);
    for (double& v : x) {
        v = d(g);
    }
    return x;
}

// The whole signal at once, into rows of stride samples (pairs for an analytic bank).
template <class In, class Out>
std::vector<Out> whole(Bank& b, const std::vector<In>& x, std::size_t stride = 0)
{
    // An analytic bank writes real and imaginary parts in turn, so its rows are twice as long as
    // the signal. The stride is counted in values, not in pairs.
    const std::size_t per = erb::bankIsAnalytic(b) ? 2 : 1;
    stride = stride == 0 ? per * x.size() : stride;
    // The gaps left by a stride longer than a row hold the same -7 in each result, and a sample
    // that process failed to write would show as -7 instead of a plausible 0.
    std::vector<Out> y(erb::bankChannels(b) * stride, Out(-7));
    // Nothing is reset here: the bank goes on from the state its last call left. A caller who
    // wants the response from silence calls resetBank first; one who wants a stream continued does
    // not.
    EXPECT_EQ(erb::process(b, std::span<const In>(x), y.data(), stride), Status::ok);
    return y;
}

// The same signal in blocks of the sizes given, in turn, each block's rows copied into place.
template <class In, class Out>
std::vector<Out> inBlocks(Bank& b, const std::vector<In>& x, std::vector<std::size_t> sizes)
{
    // As in whole, the bank goes on from its present state, so the two compare only after a reset
    // before each. sizes must not be empty, and must hold a value other than 0 or the loop would
    // not advance.
    const std::size_t per = erb::bankIsAnalytic(b) ? 2 : 1;
    const std::size_t channels = erb::bankChannels(b);
    std::vector<Out> y(channels * per * x.size());
    std::size_t at = 0;
    for (std::size_t i = 0; at < x.size(); ++i) {
        // The sizes are used in rotation and the last block takes what is left: 3001 samples in
        // blocks of 1000 make 1000, 1000, 1000 and 1.
        const std::size_t m = std::min(sizes[i % sizes.size()], x.size() - at);
        // The block's rows are packed with stride per * m, so each process call sees a different
        // layout from that of the whole run.
        std::vector<Out> part(channels * per * m);
        EXPECT_EQ(erb::process(b, std::span<const In>(x.data() + at, m), part.data(), per * m),
                  Status::ok);
        for (std::size_t c = 0; c < channels; ++c) {
            // Row c of the result begins at c * per * x.size(), and this block per * at values
            // into it. With pairs, 10 samples, channel 1 and 3 samples done, that is 20 + 6 = 26.
            std::copy_n(part.begin() + static_cast<std::ptrdiff_t>(c * per * m), per * m,
                        y.begin() + static_cast<std::ptrdiff_t>(c * per * x.size() + per * at));
        }
        at += m;
    }
    return y;
}

// memcmp is stricter than ==: it tells 0.0 from -0.0, and it takes two NaNs of the same bits as
// equal. The size is compared first so that the read stays within both vectors.
template <class T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// A bank of the caller's sections, of three forms: a resonator with zeros at 0 and fs/2 (b1, b2
// not 0: the general form), all-pole sections, and channels of 1, 2, 3 and 9 sections (padded
// within their group, past the sections held in registers).
Owned mixed(double fs)
{
    // The sections lie flat, channel after channel, and counts says how many belong to each: 1, 2,
    // 3, 9, 4 and 1 make 20 sections for 6 channels.
    std::vector<Section> s;
    std::vector<std::size_t> counts;
    const auto resonator = [&](double hz, double r, std::size_t n, bool zeros) {
        // A pole pair at radius r and angle 2 pi hz / fs has the denominator 1 - 2 r cos(angle)
        // z^-1 + r^2 z^-2. At 4000 Hz of 16000 the angle is a right one, so a1 is about 0 and a2
        // is 0.81. An r below 1 keeps the section stable.
        const double a1 = -2.0 * r * std::cos(2.0 * pi * hz / fs);
        for (std::size_t k = 0; k < n; ++k) {
            // The numerator 0.1 (1 - z^-2) vanishes at z = 1 and z = -1, that is at 0 and at fs /
            // 2. The other form has b0 alone, so the bank meets both kinds of section side by
            // side.
            s.push_back(zeros ? Section{0.1, 0.0, -0.1, 1.0, a1, r * r}
                              : Section{0.05, 0.0, 0.0, 1.0, a1, r * r});
        }
        counts.push_back(n);
    };
    resonator(300.0, 0.99, 1, true);
    resonator(700.0, 0.98, 2, false);
    resonator(1500.0, 0.97, 3, true);
    resonator(2500.0, 0.95, 9, false);
    resonator(4000.0, 0.9, 4, true);
    s.push_back({2.0, 0.4, 0.2, 2.0, -0.2, 0.1}); // a0 of 2, divided out
    counts.push_back(1);
    Bank* b = nullptr;
    std::size_t refused = 0;
    double radius = 0.0;
    EXPECT_EQ(erb::bankFromSections(s, counts, fs, b, refused, radius), Status::ok);
    return Owned(b);
}

TEST(Bank, theSameBitsHoweverTheSignalIsCut)
{
    // An odd length, so the cuts end unevenly: blocks of 1000 leave a last block of a single
    // sample, and the sizes of the second cut, 31 in sum, go round 96 times and leave 25 samples.
    const std::vector<double> x = noise(3001);
    // The float runs are compared with float runs, not with the double ones: narrowing the input
    // and output rounds, so the two types need not agree.
    std::vector<float> xf(x.begin(), x.end());
    const std::vector<std::vector<std::size_t>> cuts = {{1}, {3, 1, 4, 1, 5, 9, 2, 6}, {1000}};
    std::vector<Owned> banks;
    banks.push_back(design(10, 16000.0, 4, false));
    banks.push_back(design(7, 16000.0, 3, true));
    banks.push_back(mixed(16000.0));
    for (Owned& b : banks) {
        for (const auto& cut : cuts) {
            // Both runs must start from silence. Without the resets the second would begin with
            // the ringing of the first, and the bits would differ for a reason other than the cut.
            erb::resetBank(*b);
            const auto a = whole<double, double>(*b, x);
            erb::resetBank(*b);
            EXPECT_TRUE((sameBits(a, inBlocks<double, double>(*b, x, cut))));
            erb::resetBank(*b);
            const auto f = whole<float, float>(*b, xf);
            erb::resetBank(*b);
            EXPECT_TRUE((sameBits(f, inBlocks<float, float>(*b, xf, cut))));
        }
    }
}

TEST(Bank, thePathsAndTheThreadsGiveTheSameBits)
{
    // Without the vector kernel the two runs would compare the scalar path with itself. The thread
    // counts further down are skipped along with it.
    if (!erb::bank::haveVectorKernel()) {
        GTEST_SKIP() << "no AVX2 here: the scalar path is the only one";
    }
    const std::vector<double> x = noise(2053);
    std::vector<Owned> banks;
    banks.push_back(design(13, 44100.0, 4, false));
    banks.push_back(design(6, 44100.0, 8, true));
    banks.push_back(mixed(44100.0));
    for (Owned& b : banks) {
        erb::resetBank(*b);
        const auto vector = whole<double, double>(*b, x);
        // The comma operator finishes the reset before whole starts, so the float run begins from
        // silence like the double run above it.
        const auto vectorFloat = (erb::resetBank(*b), whole<double, float>(*b, x));
        // The switch takes no bank: it holds for whatever runs next, so it must be turned on again
        // before the thread runs and the next tests. No ASSERT stands between the two calls, so a
        // failed check cannot leave the scalar path selected.
        erb::bank::wantVector(false);
        erb::resetBank(*b);
        const auto scalar = whole<double, double>(*b, x);
        const auto scalarFloat = (erb::resetBank(*b), whole<double, float>(*b, x));
        erb::bank::wantVector(true);
        EXPECT_TRUE(sameBits(vector, scalar));
        EXPECT_TRUE(sameBits(vectorFloat, scalarFloat));
        // 16 is more than the channels of any of these banks (13, 6 and 6), so a thread count
        // beyond the work there is must be accepted and change nothing.
        for (const unsigned threads : {2U, 3U, 16U}) {
            ASSERT_EQ(erb::setBankThreads(*b, threads), Status::ok);
            erb::resetBank(*b);
            // Compared with the result taken before a thread count was set, so a pass ties the
            // threaded runs to the scalar path as well.
            EXPECT_TRUE(sameBits(vector, whole<double, double>(*b, x))) << threads;
        }
        ASSERT_EQ(erb::setBankThreads(*b, 1), Status::ok);
    }
}

// Large output is stored past the caches, its rows aligned or not: the values are the same.
TEST(Bank, largeOutputAlignedOrNotIsTheSame)
{
    Owned b = design(9, 16000.0, 4, false);
    // One row is 300001 doubles, about 2.4 MB, and the nine rows over 21 MB.
    const std::vector<double> x = noise(300001);
    // The strides are 300005, 300002 and 300004 doubles, which leave 1, 2 and 0 over a multiple of
    // four. Successive rows therefore move by 8, 16 or 0 bytes against a 32-byte boundary, and the
    // rows of one run start at different offsets from those of another.
    const auto aligned = whole<double, double>(*b, x, x.size() + 4);
    for (const std::size_t stride : {x.size() + 1, x.size() + 3}) {
        // The bank has just run the whole signal, so it is silenced before the next stride. The
        // first run needed no reset, as the bank was new.
        erb::resetBank(*b);
        const auto other = whole<double, double>(*b, x, stride);
        for (std::size_t c = 0; c < 9; ++c) {
            // Row by row and over the signal's length alone: the gaps between rows differ in size
            // from one stride to the next.
            ASSERT_EQ(std::memcmp(&aligned[c * (x.size() + 4)], &other[c * stride],
                                  x.size() * sizeof(double)),
                      0)
                << stride << " " << c;
        }
    }
}

// The textbook recurrence, channel by channel, as scipy's sosfilt writes it.
TEST(Bank, isThePlainRecurrenceOfEachChannel)
{
    Owned b = mixed(16000.0);
    const std::vector<double> x = noise(4000);
    const auto y = whole<double, double>(*b, x);
    for (std::size_t c = 0; c < erb::bankChannels(*b); ++c) {
        // With an empty span bankSections stores nothing and returns how many sections the channel
        // has. That count sizes the vector, and the second call fills it.
        std::vector<Section> s(erb::bankSections(*b, c, {}));
        ASSERT_EQ(erb::bankSections(*b, c, s), s.size());
        // Two state values for each section, from silence, as the bank is new too.
        std::vector<double> z(2 * s.size(), 0.0);
        for (std::size_t t = 0; t < x.size(); ++t) {
            double v = x[t];
            for (std::size_t k = 0; k < s.size(); ++k) {
                // Transposed direct form II. The order of the three steps matters: the new z[2k]
                // takes the old z[2k + 1], so it has to be worked out before that is overwritten.
                // No a0 is read, so the sections must come back with it divided out: the last
                // channel of mixed as b = 1, 0.2, 0.1 and a = -0.1, 0.05.
                const double out = s[k].b0 * v + z[2 * k];
                z[2 * k] = s[k].b1 * v - s[k].a1 * out + z[2 * k + 1];
                z[2 * k + 1] = s[k].b2 * v - s[k].a2 * out;
                // The sections are in cascade: this one's output is the next one's input, and what
                // v holds after the last is the channel's output.
                v = out;
            }
            // Equal to the bit, not near. That binds the kernel to these operations in this order:
            // regrouping the sums, or fusing a multiply and an add on one side alone, could change
            // the last bit.
            ASSERT_EQ(y[c * x.size() + t], v) << c << " " << t;
        }
    }
}

// The impulse response of channel c, n samples (complex for an analytic bank).
std::vector<Complex> impulse(Bank& b, std::size_t c, std::size_t n)
{
    // This ends whatever stream the bank was in, and leaves it with the tail of the impulse
    // afterwards. n must be at least 1, for the impulse itself.
    erb::resetBank(b);
    std::vector<double> x(n, 0.0);
    x[0] = 1.0;
    // The whole bank is run for the one channel kept, so a loop over the channels costs the square
    // of their number. It keeps process as the thing measured.
    const auto y = whole<double, double>(b, x);
    std::vector<Complex> h(n);
    const bool analytic = erb::bankIsAnalytic(b);
    const std::size_t row = (analytic ? 2 : 1) * n;
    for (std::size_t t = 0; t < n; ++t) {
        h[t] = analytic ? Complex(y[c * row + 2 * t], y[c * row + 2 * t + 1])
                        : Complex(y[c * row + t], 0.0);
    }
    return h;
}

// The Fourier sum of h at omega radians per sample. It is exact only as far as h holds the whole
// response, so callers choose n long enough for the tail to die away.
Complex responseAt(const std::vector<Complex>& h, double omega)
{
    Complex sum = 0.0;
    // From the tail to the head: the small late terms are added first, so they are not lost
    // against a large sum. Testing t before the decrement lets an unsigned index reach 0 and stop;
    // an empty h gives 0.
    for (std::size_t t = h.size(); t-- > 0;) {
        sum += h[t] * std::polar(1.0, -omega * static_cast<double>(t));
    }
    return sum;
}

// The analytic channels' ERB, measured on their impulse responses (Parseval over the whole
// circle, the peak at the centre) against the profile's ERB; the real part's peak near fc.
TEST(Bank, theAnalyticDesignHasTheProfilesErb)
{
    const double fs = 16000.0;
    Owned b = design(5, fs, 4, true, 100.0F, 6000.0F);
    for (std::size_t c = 0; c < 5; ++c) {
        erb::BankChannel f{};
        ASSERT_EQ(erb::bankChannel(*b, c, f), Status::ok);
        erb::ErbValues v{};
        ASSERT_EQ(erb::onScale(erb::Kind::frequency, static_cast<float>(f.centreHz), v,
                               erb::Profile::glasbergMoore1990),
                  Status::ok);
        EXPECT_NEAR(f.erbHz / static_cast<double>(v.ERBwidth), 1.0, 1e-9);
        // 40000 samples are 2.5 s. The energy below must take in practically the whole decay of
        // the narrowest channel, or the ERB measured would come out too small.
        const std::vector<Complex> h = impulse(*b, c, 40000);
        double energy = 0.0;
        for (const Complex& x : h) {
            energy += std::norm(x);
        }
        const double peak = std::norm(responseAt(h, 2.0 * pi * f.centreHz / fs));
        // By Parseval the integral of |H|^2 over one turn of frequency is fs times the sum of
        // |h|^2; divided by the peak it is the ERB. For one pole of radius r the energy is 1 / (1
        // - r^2) and the peak 1 / (1 - r)^2, which gives fs (1 - r) / (1 + r).
        EXPECT_NEAR(fs * energy / peak / f.erbHz, 1.0, 1e-9) << c;
        // A real tone of amplitude A is two complex ones of A / 2, at plus and minus its
        // frequency. The channel passes the positive one, so a gain of 2 there gives back A.
        EXPECT_NEAR(std::sqrt(peak), 2.0, 1e-9); // the magnitude follows a tone's amplitude
        EXPECT_NEAR(f.peakGain, 2.0, 1e-9);
    }
}

// A tone at a channel's centre: the analytic output's magnitude is the tone's amplitude once the
// response has settled, and its real part as strong as the real design's band signal.
TEST(Bank, theAnalyticMagnitudeIsTheEnvelope)
{
    const double fs = 16000.0;
    Owned analytic = design(4, fs, 4, true, 500.0F, 4000.0F);
    Owned real = design(4, fs, 4, false, 500.0F, 4000.0F);
    erb::BankChannel f{};
    ASSERT_EQ(erb::bankChannel(*analytic, 2, f), Status::ok);
    // 8000 samples: the first half is for the response to settle, the second is measured.
    std::vector<double> x(8000);
    for (std::size_t t = 0; t < x.size(); ++t) {
        x[t] = 0.5 * std::cos(2.0 * pi * f.centreHz / fs * static_cast<double>(t));
    }
    const auto y = whole<double, double>(*analytic, x);
    const auto yr = whole<double, double>(*real, x);
    std::size_t settled = 0;
    ASSERT_EQ(erb::bankSettling(*analytic, 2, 1e-4, settled), Status::ok);
    // Guards the choice of 4000 below: if the design came to ring longer, this would fail and say
    // why, instead of the envelope check.
    ASSERT_LT(settled, 4000U);
    // Channel 2 of an analytic bank: 2 rows of 2 * 8000 values each, so offset 32000. In the real
    // bank the same channel begins at 16000.
    const double* row = &y[2 * 2 * x.size()];
    const double* realRow = &yr[2 * x.size()];
    double power = 0.0;
    double realPower = 0.0;
    for (std::size_t t = 4000; t < x.size(); ++t) {
        // Within 0.2 % of the amplitude. The little that passes at the negative frequency makes
        // the magnitude ripple at twice the tone's, so it is not held to rounding error.
        ASSERT_NEAR(std::hypot(row[2 * t], row[2 * t + 1]), 0.5, 0.5 * 2e-3) << t;
        // The real part alone is set against the real design's output: the full magnitude would
        // hold about twice the power. Both sums run over the same samples, so their ratio needs no
        // division by a count.
        power += row[2 * t] * row[2 * t];
        realPower += realRow[t] * realRow[t];
    }
    // The two designs' phases differ (their group delays do), their gains at fc not.
    EXPECT_NEAR(std::sqrt(power / realPower), 1.0, 5e-3);
}

// The group delay at the centre against the slope of the phase measured on the impulse response.
TEST(Bank, groupDelaysAreThePhasesSlope)
{
    const double fs = 16000.0;
    std::vector<Owned> banks;
    banks.push_back(design(4, fs, 4, false, 200.0F, 5000.0F));
    banks.push_back(design(4, fs, 4, true, 200.0F, 5000.0F));
    banks.push_back(mixed(fs));
    for (Owned& b : banks) {
        for (std::size_t c = 0; c < erb::bankChannels(*b); ++c) {
            erb::BankChannel f{};
            ASSERT_EQ(erb::bankChannel(*b, c, f), Status::ok);
            const std::vector<Complex> h = impulse(*b, c, 30000);
            const double omega = 2.0 * pi * f.centreHz / fs;
            const double d = 1e-5;
            // The group delay is minus the slope of the phase, taken here as a central difference.
            // The angle of the quotient is used because the difference of two angles could jump by
            // 2 pi where the phase wraps. A delay of 200 samples turns the quotient by 200 * 2e-5
            // = 0.004 radians, far from such a wrap.
            const double slope =
                std::arg(responseAt(h, omega + d) / responseAt(h, omega - d)) / (2.0 * d);
            // Relative, so a channel with a delay of a few samples is held as tightly as one with
            // hundreds.
            EXPECT_NEAR(-slope / f.groupDelaySamples, 1.0, 1e-6) << c;
        }
    }
}

// The settling length: from it on the response stays below the fraction of its peak; not long
// after its last sample above that.
TEST(Bank, settlingBoundsTheResponse)
{
    const double fs = 16000.0;
    std::vector<Owned> banks;
    banks.push_back(design(3, fs, 4, false, 100.0F, 6000.0F));
    banks.push_back(design(3, fs, 4, true, 100.0F, 6000.0F));
    banks.push_back(mixed(fs));
    for (Owned& b : banks) {
        for (std::size_t c = 0; c < erb::bankChannels(*b); ++c) {
            for (const double fraction : {1e-2, 1e-5}) {
                std::size_t k = 0;
                ASSERT_EQ(erb::bankSettling(*b, c, fraction, k), Status::ok);
                // Four times the length under test, so that a late return above the fraction would
                // be seen after k; the 100 keeps the stretch useful where k is small.
                const std::vector<Complex> h = impulse(*b, c, 4 * k + 100);
                double peak = 0.0;
                std::size_t last = 0;
                for (const Complex& v : h) {
                    peak = std::max(peak, std::abs(v));
                }
                for (std::size_t t = 0; t < h.size(); ++t) {
                    // Strictly above, and scanned to the end without stopping, so last is the
                    // final crossing even where the response swings through zero many times on the
                    // way.
                    if (std::abs(h[t]) > fraction * peak) {
                        last = t;
                    }
                }
                // k is a first index, not a last one: sample k must already be below the fraction,
                // hence last < k.
                EXPECT_LT(last, k) << c << " " << fraction;
                // Keeps the bound from being met by an overlong k: with the last crossing at
                // sample 120, k may be up to 290.
                EXPECT_LE(k, 2 * last + 50) << c << " " << fraction;
            }
        }
    }
}

TEST(Bank, aCopyGoesOnAsTheOriginalAndResetIsSilence)
{
    Owned b = design(6, 16000.0, 4, false);
    const std::vector<double> x = noise(2000);
    const std::vector<double> first(x.begin(), x.begin() + 1000);
    const std::vector<double> second(x.begin() + 1000, x.end());
    (void)whole<double, double>(*b, first);
    // Taken in mid-stream, with the filters still ringing from the first half.
    Owned copy(erb::copyBank(*b));
    ASSERT_NE(copy, nullptr);
    // The two runs agree only if the copy took the state along and holds its own: with a shared
    // state, whichever ran second would start from where the other ended.
    EXPECT_TRUE(sameBits(whole<double, double>(*b, second), whole<double, double>(*copy, second)));
    // The copy has run 2000 samples by now, so its match with a new bank shows that the reset
    // clears the state and leaves the coefficients alone.
    erb::resetBank(*copy);
    Owned fresh = design(6, 16000.0, 4, false);
    EXPECT_TRUE(sameBits(whole<double, double>(*copy, x), whole<double, double>(*fresh, x)));
}

TEST(Bank, aStateHandedToABankMadeAlikeGoesOnAsTheStream)
{
    const std::vector<double> x = noise(2000);
    const std::vector<double> first(x.begin(), x.begin() + 777);
    const std::vector<double> second(x.begin() + 777, x.end());
    const struct {
        const char* name;
        // A plain function pointer, which lambdas without a capture convert to. Each kind of bank
        // is made four times below, and the test rests on those four being alike.
        Owned (*make)();
    } banks[] = {
        {"design", [] { return design(6, 16000.0, 4, false); }},
        {"analytic", [] { return design(5, 16000.0, 3, true); }},
        {"sections", [] { return mixed(16000.0); }},
    };
    for (const auto& b : banks) {
        // Names the kind of bank in a failure message, as the loop runs the same checks for the
        // three.
        SCOPED_TRACE(b.name);
        Owned stream = b.make();
        (void)whole<double, double>(*stream, first);
        std::vector<double> state(erb::bankStateSize(*stream));
        ASSERT_GT(state.size(), 0U);
        // One value short is refused, so a caller sizes the buffer with bankStateSize first.
        EXPECT_EQ(erb::bankState(*stream, std::span(state).first(state.size() - 1)),
                  Status::tooFewRows);
        ASSERT_EQ(erb::bankState(*stream, state), Status::ok);
        Owned alike = b.make(); // a bank made again, as a program that kept no bank does
        ASSERT_EQ(erb::setBankState(*alike, state), Status::ok);
        // The second half is run on both: the bank that heard the first half, and one that was
        // given nothing but its state.
        EXPECT_TRUE(sameBits(whole<double, double>(*stream, second),
                             whole<double, double>(*alike, second)));
        // refused, and the bank left as it was
        Owned fresh = b.make();
        Owned silent = b.make();
        std::vector<double> bad = state;
        // In the middle, so a check of the first or last value alone would miss it, and a copy
        // made while checking would already have changed the first half of the bank's state.
        bad[bad.size() / 2] = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(erb::setBankState(*fresh, bad), Status::badFilter);
        bad.pop_back();
        // The NaN is still in the shortened state, so this status also fixes the order of the
        // checks: the length comes before the values.
        EXPECT_EQ(erb::setBankState(*fresh, bad), Status::badLayout);
        // Against a bank that was offered nothing: a single state value kept from the refused
        // calls would make the outputs differ.
        EXPECT_TRUE(sameBits(whole<double, double>(*fresh, x), whole<double, double>(*silent, x)));
    }
}

TEST(Bank, refusals)
{
    const double fs = 16000.0;
    Bank* b = nullptr;
    // A number that no channel here has, so the 1 expected below must have been written by the
    // call.
    std::size_t refused = 9;
    double radius = 0.0;
    // With a1 alone the pole is at -a1: 0.5 here and 1.1 in the next, which lies outside the unit
    // circle.
    const Section stable{1.0, 0.0, 0.0, 1.0, -0.5, 0.0};
    const Section outside{1.0, 0.0, 0.0, 1.0, -1.1, 0.0};
    // With counts of 2 and 1, channel 0 takes the two stable sections and channel 1 the unstable
    // one. What comes back in refused is the channel, 1, not the section's index, 2.
    const Section sections[] = {stable, stable, outside};
    const std::size_t counts[] = {2, 1};
    EXPECT_EQ(erb::bankFromSections(sections, counts, fs, b, refused, radius), Status::unstable);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(refused, 1U);
    EXPECT_NEAR(radius, 1.1, 1e-9);
    // The counts must account for the sections handed over: 1 + 1 leaves one of the three unused.
    // In the next list the sum is right, but channel 1 would have no section.
    const std::size_t tooFew[] = {1, 1};
    const std::size_t none[] = {3, 0};
    EXPECT_EQ(erb::bankFromSections(sections, tooFew, fs, b, refused, radius), Status::badFilter);
    EXPECT_EQ(erb::bankFromSections(sections, none, fs, b, refused, radius), Status::badFilter);
    EXPECT_EQ(refused, 1U);
    EXPECT_EQ(erb::bankFromSections(sections, {}, fs, b, refused, radius), Status::badCount);
    EXPECT_EQ(erb::bankFromSections(sections, counts, 0.0, b, refused, radius),
              Status::badSampleRate);
    // One field is wrong at a time and is put right before the next is changed, so each status has
    // a single cause. Order 9 is refused, while the thread test makes a bank of order 8.
    erb::BankDesign d{erb::Kind::frequency,
                      50.0F,
                      8000.0F,
                      4,
                      16000.0,
                      9,
                      erb::Profile::glasbergMoore1990,
                      false};
    EXPECT_EQ(erb::makeBank(d, b), Status::badOrder);
    d.order = 4;
    d.count = erb::maxBankChannels + 1;
    EXPECT_EQ(erb::makeBank(d, b), Status::badCount);
    d.count = 4;
    d.high = 9000.0F; // above fs / 2
    EXPECT_EQ(erb::makeBank(d, b), Status::badFrequency);
    EXPECT_EQ(b, nullptr);

    Owned bank = design(3, fs, 4, false);
    const std::vector<double> x(10, 1.0);
    std::vector<double> y(30, -1.0);
    // Ten samples do not fit a stride of 9: each row's last value would fall on the next row's
    // first.
    EXPECT_EQ(erb::process(*bank, std::span<const double>(x), y.data(), 9), Status::badLayout);
    EXPECT_EQ(erb::process(*bank, std::span<const double>(x), static_cast<double*>(nullptr), 10),
              Status::badLayout);
    // The layout is judged before the first sample is written, so the refused calls leave the
    // output as it was.
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](double v) { return v == -1.0; }));
    // Three rows of this stride still fit in size_t when counted in values, but not in bytes, so a
    // check that multiplied without care would wrap round and let it pass.
    EXPECT_EQ(erb::process(*bank, std::span<const double>(x), y.data(), SIZE_MAX / 4),
              Status::badLayout);
    Owned analytic = design(3, fs, 4, true);
    // Ten samples are 20 values in an analytic row, so a stride that is enough for the real bank
    // is too short here.
    EXPECT_EQ(erb::process(*analytic, std::span<const double>(x), y.data(), 10), Status::badLayout);
    std::size_t k = 0;
    // A fraction of 1 is refused, and so is NaN, which compares false with everything and would
    // slip through a test written as a pair of plain comparisons.
    EXPECT_EQ(erb::bankSettling(*bank, 0, 1.0, k), Status::badFraction);
    EXPECT_EQ(erb::bankSettling(*bank, 0, std::nan(""), k), Status::badFraction);
    // The channels are 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(erb::bankSettling(*bank, 3, 0.1, k), Status::pastLastRow);
    erb::BankChannel f{};
    EXPECT_EQ(erb::bankChannel(*bank, 3, f), Status::pastLastRow);
    EXPECT_EQ(erb::setBankThreads(*bank, 0), Status::badCount);
    // An analytic bank reports no real sections: the count is 0 where a real bank gives the
    // channel's own.
    EXPECT_EQ(erb::bankSections(*analytic, 0, {}), 0U);
}

TEST(Bank, complexPoleErbIsItsClosedFormAndRefuses)
{
    erb::FilterErb f{};
    // One pole: ERB = fs (1 − r) / (1 + r); order 2: fs (1 − r)(1 + r²) / (1 + r)³.
    const double r = 0.9;
    // The pole is at 0.9i, a quarter turn, so the peak is at 1000 / 4 = 250 Hz with a gain of 1 /
    // (1 - 0.9) = 10, and the ERB is 1000 * 0.1 / 1.9 = 52.6 Hz.
    ASSERT_EQ(erb::complexPoleErb(0.0, r, 1, 1.0, 1000.0, f), Status::ok);
    EXPECT_NEAR(f.erbHz, 1000.0 * (1.0 - r) / (1.0 + r), 1e-12);
    EXPECT_NEAR(f.peakHz, 250.0, 1e-9);
    EXPECT_NEAR(f.peakGain, 10.0, 1e-12);
    // The same radius turned to the negative real axis: the peak moves to fs / 2. The ERB depends
    // on the radius and the order, not on the angle; at order 2 it is 100 * 1.81 / 6.859 = 26.4
    // Hz.
    ASSERT_EQ(erb::complexPoleErb(-r, 0.0, 2, 1.0, 1000.0, f), Status::ok);
    EXPECT_NEAR(f.erbHz, 1000.0 * (1.0 - r) * (1.0 + r * r) / std::pow(1.0 + r, 3), 1e-12);
    EXPECT_NEAR(f.peakHz, 500.0, 1e-9);
    // 0.6 + 0.8i has radius 1, on the circle itself, which counts as unstable. The radius and the
    // flag are filled in although the call is refused, so a caller can report them.
    EXPECT_EQ(erb::complexPoleErb(0.6, 0.8, 4, 1.0, 1000.0, f), Status::unstable);
    EXPECT_TRUE(!f.stable && f.poleRadius == 1.0);
    EXPECT_EQ(erb::complexPoleErb(0.1, 0.1, 9, 1.0, 1000.0, f), Status::badOrder);
    EXPECT_EQ(erb::complexPoleErb(0.1, HUGE_VAL, 2, 1.0, 1000.0, f), Status::badFilter);
    EXPECT_EQ(erb::complexPoleErb(0.1, 0.1, 2, 1.0, -1.0, f), Status::badSampleRate);
}

TEST(Bank, throughTheCFace)
{
    bandcalc_erb_bank* b = nullptr;
    // The zeros are the kind, frequency, and the last one the analytic flag; this is the bank that
    // design makes further down.
    ASSERT_EQ(bandcalc_erb_bank_new(&b, BANDCALC_ERB_PROFILE_GLASBERG_MOORE_1990, 0, 100.0F,
                                    4000.0F, 5, 16000.0, 4, 0),
              BANDCALC_ERB_OK);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bandcalc_erb_bank_channels(b), 5U);
    EXPECT_EQ(bandcalc_erb_bank_is_analytic(b), 0);
    const std::vector<double> x = noise(500);
    std::vector<double> y(5 * 500);
    ASSERT_EQ(bandcalc_erb_bank_process(b, x.data(), x.size(), y.data(), 500), BANDCALC_ERB_OK);
    Owned same = design(5, 16000.0, 4, false, 100.0F, 4000.0F);
    // To the bit, so the C functions must reach the same design and the same kernel with the
    // arguments in the right places.
    EXPECT_TRUE(sameBits(y, whole<double, double>(*same, x)));
    bandcalc_erb_bank_figures f{};
    // Channel 4 is the last of five, so its centre is the upper end asked for. It is compared as a
    // float because the limits are given as floats.
    EXPECT_EQ(bandcalc_erb_bank_channel(b, 4, &f), BANDCALC_ERB_OK);
    EXPECT_FLOAT_EQ(static_cast<float>(f.centre_hz), 4000.0F);
    EXPECT_EQ(bandcalc_erb_bank_channel(b, 5, &f), BANDCALC_ERB_PAST_LAST_ROW);
    EXPECT_EQ(bandcalc_erb_bank_process(b, nullptr, 3, y.data(), 3), BANDCALC_ERB_NULL_POINTER);
    EXPECT_EQ(bandcalc_erb_bank_process(b, x.data(), 500, y.data(), 499), BANDCALC_ERB_BAD_LAYOUT);
    bandcalc_erb_bank* copy = bandcalc_erb_bank_copy(b);
    ASSERT_NE(copy, nullptr);
    bandcalc_erb_bank_free(copy);
    bandcalc_erb_bank_free(b);
    // Null on purpose: the call has to return without effect, as free() does.
    bandcalc_erb_bank_free(nullptr);
    // b still holds the address of the bank just freed, so the null checked next must have been
    // written by the refused call.
    EXPECT_EQ(bandcalc_erb_bank_new(&b, 99, 0, 100.0F, 4000.0F, 5, 16000.0, 4, 0),
              BANDCALC_ERB_BAD_PROFILE);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(bandcalc_erb_bank_new(&b, 1, 3, 100.0F, 4000.0F, 5, 16000.0, 4, 0),
              BANDCALC_ERB_BAD_KIND);
    // One real pole at 1.5. refused starts at 7 and must come back as 0, the first channel's
    // index.
    const bandcalc_erb_section s = {1.0, 0.0, 0.0, 1.0, -1.5, 0.0};
    const size_t one = 1;
    size_t refused = 7;
    double radius = 0.0;
    EXPECT_EQ(bandcalc_erb_bank_from_sections(&b, &s, &one, 1, 16000.0, &refused, &radius),
              BANDCALC_ERB_UNSTABLE);
    EXPECT_EQ(refused, 0U);
    EXPECT_NEAR(radius, 1.5, 1e-9);
    char text[128];
    EXPECT_STREQ(bandcalc_erb_status_text(BANDCALC_ERB_BAD_LAYOUT),
                 "the output's rows overlap or do not fit");
    EXPECT_GT(bandcalc_erb_filter_reason(BANDCALC_ERB_BAD_FRACTION, nullptr, text, sizeof text),
              0U);
}

} // namespace

namespace {

// The framer's counterpart of Freed. The tests declare a bank before its framer, so the framer is
// freed first.
struct FreedFramer {
    void operator()(erb::Framer* f) const { erb::freeFramer(f); }
};
using OwnedFramer = std::unique_ptr<erb::Framer, FreedFramer>;

OwnedFramer framer(Bank& b, std::size_t window, std::size_t hop, erb::FrameMeasure m,
                   double floorDb = -100.0)
{
    erb::Framer* f = nullptr;
    // As in design, the check cannot be an ASSERT in a function that returns a value.
    EXPECT_EQ(erb::makeFramer(b, {window, hop, m, floorDb}, f), Status::ok);
    return OwnedFramer(f);
}

// The frames of x in blocks of the sizes given, in turn.
std::vector<double> framesOf(erb::Framer& f, std::size_t channels, const std::vector<double>& x,
                             std::vector<std::size_t> sizes)
{
    std::vector<double> out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < x.size(); ++i) {
        const std::size_t m = std::min(sizes[i % sizes.size()], x.size() - at);
        // framesAfter says how many frames m more samples would complete and takes none of them,
        // so it has to be asked before frames moves the stream on. With a window of 4 and a hop of
        // 2, the first 3 samples complete no frame and the next one completes one.
        std::vector<double> part(erb::framesAfter(f, m) * channels);
        std::size_t made = 0;
        // A block may complete no frame at all. part is then empty and its data() may be null, yet
        // the call must still take the samples in.
        EXPECT_EQ(erb::frames(f, std::span<const double>(x.data() + at, m), part.data(),
                              part.size(), made),
                  Status::ok);
        EXPECT_EQ(made * channels, part.size());
        // Frame after frame, with the channels side by side within each, so frame i of channel c
        // is at i * channels + c.
        out.insert(out.end(), part.begin(), part.end());
        at += m;
    }
    return out;
}

TEST(Frames, areCountedAsTheFieldsToolsCountThem)
{
    const struct {
        std::size_t samples, window, hop, frames;
    } cases[] = {{10, 4, 2, 4}, {11, 4, 2, 4}, {12, 4, 2, 5}, {4, 4, 2, 1}, {3, 4, 2, 0},
                 {0, 4, 2, 0},  {10, 0, 2, 0}, {10, 4, 0, 0}, {10, 2, 5, 2}};
    // Whole windows alone count, with no padding at the end: 1 + (samples - window) / hop, rounded
    // down, so 11 samples give 1 + 7 / 2 = 4 frames. It is 0 when the signal is shorter than the
    // window, or when the window or the hop is 0. A hop beyond the window skips samples: 10, 2, 5
    // gives 1 + 8 / 5 = 2.
    for (const auto& c : cases) {
        EXPECT_EQ(erb::frameCount(c.samples, c.window, c.hop), c.frames)
            << c.samples << " " << c.window << " " << c.hop;
    }
    EXPECT_EQ(erb::samplesOf(0.025, 16000.0), 400U);
    // 441.004 samples go to 441, so a duration need not come out whole.
    EXPECT_EQ(erb::samplesOf(0.0100001, 44100.0), 441U);
    EXPECT_EQ(erb::samplesOf(0.00001, 16000.0), 0U); // no whole sample
    EXPECT_EQ(erb::samplesOf(-1.0, 16000.0), 0U);
}

// Each measure against the band signals worked out whole: each frame's sum in the order of its
// samples, so to the bit; and the same however the signal is cut.
TEST(Frames, areTheMeasuresOfTheBandSignalsHoweverTheSignalIsCut)
{
    const double fs = 16000.0;
    const std::vector<double> x = noise(5000);
    const std::size_t window = 400;
    const std::size_t hop = 160;
    // 1 + (5000 - 400) / 160 = 29 frames, with some samples left over that belong to no whole
    // window.
    const std::size_t n = erb::frameCount(x.size(), window, hop);
    for (const bool analytic : {false, true}) {
        // A bank of its own for the reference, as running it moves its state; the banks that are
        // framed start from silence too.
        Owned reference = design(5, fs, 4, analytic, 100.0F, 6000.0F);
        const auto y = whole<double, double>(*reference, x);
        const std::size_t per = analytic ? 2 : 1;
        // The envelope is asked of the analytic bank alone: makeFramer refuses it for a real one.
        const std::vector<erb::FrameMeasure> measures =
            analytic ? std::vector{erb::FrameMeasure::envelope, erb::FrameMeasure::power}
                     : std::vector{erb::FrameMeasure::power, erb::FrameMeasure::rms,
                                   erb::FrameMeasure::db};
        for (const erb::FrameMeasure m : measures) {
            Owned b = design(5, fs, 4, analytic, 100.0F, 6000.0F);
            OwnedFramer f = framer(*b, window, hop, m);
            const auto once = framesOf(*f, 5, x, {x.size()});
            ASSERT_EQ(once.size(), n * 5);
            for (std::size_t frame = 0; frame < n; ++frame) {
                for (std::size_t c = 0; c < 5; ++c) {
                    double sum = 0.0;
                    for (std::size_t t = frame * hop; t < frame * hop + window; ++t) {
                        const double re = y[c * per * x.size() + per * t];
                        const double im = analytic ? y[c * per * x.size() + per * t + 1] : 0.0;
                        // The power of an analytic bank is that of its real part, not of the
                        // magnitude: a settled tone of amplitude 0.5 has an envelope of 0.5 and a
                        // power of 0.125.
                        sum += m == erb::FrameMeasure::envelope ? std::hypot(re, im) : re * re;
                    }
                    // The mean is taken before the root or the logarithm, and by a division:
                    // multiplying by 1 / window could round differently and fail the exact
                    // comparison.
                    double want = sum / static_cast<double>(window);
                    if (m == erb::FrameMeasure::rms) {
                        want = std::sqrt(want);
                    } else if (m == erb::FrameMeasure::db) {
                        // A mean of 0 has the logarithm minus infinity, which the maximum turns
                        // into the floor. -100 is the default that framer passes.
                        want = std::max(10.0 * std::log10(want), -100.0);
                    }
                    ASSERT_EQ(once[frame * 5 + c], want) << frame << " " << c;
                }
            }
            // Blocks of one sample; then 7, off the grid of the hop, 160, the hop itself, and 399,
            // one short of the window. Frames are thus begun, carried over and finished in
            // different calls.
            for (const auto& cut : std::vector<std::vector<std::size_t>>{{1}, {7, 160, 399}}) {
                // The reset must clear the filters' ringing as well as the half-gathered frames,
                // or the first frames would not repeat to the bit.
                erb::resetFramer(*f);
                EXPECT_TRUE(sameBits(once, framesOf(*f, 5, x, cut)));
            }
        }
    }
}

TEST(Frames, aToneLightsItsChannelAndSilenceIsTheFloor)
{
    const double fs = 16000.0;
    Owned b = design(12, fs, 4, false, 100.0F, 6000.0F);
    erb::BankChannel ch{};
    ASSERT_EQ(erb::bankChannel(*b, 7, ch), Status::ok);
    std::vector<double> x(8000);
    for (std::size_t t = 0; t < x.size(); ++t) {
        x[t] = std::sin(2.0 * pi * ch.centreHz / fs * static_cast<double>(t));
    }
    OwnedFramer f = framer(*b, 400, 160, erb::FrameMeasure::db, -90.0);
    const auto lit = framesOf(*f, 12, x, {x.size()});
    // 8000 samples give 48 frames; the last covers samples 7520 to 7919, long after the tone's
    // onset has died away.
    const std::size_t last = lit.size() / 12 - 1;
    const auto row = lit.begin() + static_cast<std::ptrdiff_t>(last * 12);
    EXPECT_EQ(std::max_element(row, row + 12) - row, 7);
    // The mean square of a unit sine is 1/2, so the level is 10 log10(0.5) = -3.01 dB. The
    // tolerance leaves room for a window that holds no whole number of periods.
    EXPECT_NEAR(row[7], 10.0 * std::log10(0.5), 0.05); // a unit sine's power, 1/2, at gain 1
    // Without it the tone's ringing would lift the first frames above the floor.
    erb::resetFramer(*f);
    const auto silent = framesOf(*f, 12, std::vector<double>(2000, 0.0), {2000});
    // Exactly the floor, not near it: filters at rest put out zeros for zeros.
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](double v) { return v == -90.0; }));
}

TEST(Frames, refusals)
{
    Owned b = design(3, 16000.0, 4, false);
    erb::Framer* f = nullptr;
    // One status, badFrames, stands for the five refusals, so the text from framesReason is what
    // tells them apart.
    const struct {
        erb::FrameSettings settings;
        const char* reason;
    } refused[] = {
        {{0, 160, erb::FrameMeasure::rms, -100.0}, "a window of 0 samples: it is 1 to 16777216"},
        {{400, 16777217, erb::FrameMeasure::rms, -100.0},
         "a hop of 16777217 samples: it is 1 to 16777216"},
        {{400, 160, static_cast<erb::FrameMeasure>(7), -100.0},
         "the measure is not known: power, rms, db or envelope"},
        {{400, 160, erb::FrameMeasure::envelope, -100.0},
         "the envelope is the analytic bank's: this bank is real"},
        {{400, 160, erb::FrameMeasure::db, std::nan("")}, "the floor is not a finite level in dB"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        EXPECT_EQ(erb::makeFramer(*b, r.settings, f), Status::badFrames);
        EXPECT_EQ(f, nullptr);
        char why[128];
        erb::framesReason(*b, r.settings, why, sizeof why);
        EXPECT_STREQ(why, r.reason);
    }
    // Filled beforehand, so the empty text below shows that the call wrote to it: for settings
    // that are accepted the reason is empty and its length 0.
    char none[8] = "x";
    EXPECT_EQ(erb::framesReason(*b, {400, 160, erb::FrameMeasure::db, -100.0}, none, sizeof none),
              0U);
    EXPECT_STREQ(none, "");
    OwnedFramer ok = framer(*b, 400, 160, erb::FrameMeasure::rms);
    const std::vector<double> x = noise(1000);
    std::vector<double> out(5, -1.0); // 4 frames of 3 channels need 12
    // Not 0, so that the 0 checked below must have been stored by the refused call.
    std::size_t made = 9;
    EXPECT_EQ(erb::frames(*ok, std::span<const double>(x), out.data(), out.size(), made),
              Status::badLayout);
    EXPECT_EQ(made, 0U);
    EXPECT_EQ(erb::framesAfter(*ok, x.size()), 4U); // nothing taken
    Owned fresh = design(3, 16000.0, 4, false);
    OwnedFramer again = framer(*fresh, 400, 160, erb::FrameMeasure::rms);
    // The framer that refused a short output is run again and must match one that never did: the
    // refusal may not have moved its filters or its frames.
    EXPECT_TRUE(sameBits(framesOf(*ok, 3, x, {1000}), framesOf(*again, 3, x, {1000})));
}

} // namespace

namespace {

// A bank of channels 1 ERB apart from 100 Hz to 0.4 fs, order 4.
Owned oneErbApart(double fs, bool analytic)
{
    erb::ErbValues lo{};
    erb::ErbValues hi{};
    const auto profile = erb::Profile::glasbergMoore1990;
    EXPECT_EQ(erb::onScale(erb::Kind::frequency, 100.0F, lo, profile), Status::ok);
    EXPECT_EQ(erb::onScale(erb::Kind::frequency, static_cast<float>(0.4 * fs), hi, profile),
              Status::ok);
    // n channels have n - 1 gaps, hence the 1 added. From 100 to 6400 Hz there are about 27.9 ERB,
    // which round to 28 gaps and 29 channels, so the spacing is close to 1 ERB and not exactly
    // that.
    const auto count = static_cast<std::size_t>(std::lround(hi.ErbNo - lo.ErbNo)) + 1;
    return design(count, fs, 4, analytic, 100.0F, static_cast<float>(0.4 * fs));
}

TEST(Resynthesis, alignmentShiftsEachChannelToTheLongestDelay)
{
    Owned b = oneErbApart(16000.0, false);
    const std::size_t n = erb::bankChannels(*b);
    // Whole samples to shift by, and what is left over as a fraction: a channel 62.7 samples short
    // of the longest delay gets a shift of 63 and a fraction of -0.3.
    std::vector<std::size_t> shifts(n);
    std::vector<double> fractions(n);
    ASSERT_EQ(erb::bankAlignment(*b, shifts, fractions), Status::ok);
    // The longest delay must be known before a single channel can be checked, hence the two
    // passes.
    double longest = 0.0;
    for (std::size_t c = 0; c < n; ++c) {
        erb::BankChannel f{};
        ASSERT_EQ(erb::bankChannel(*b, c, f), Status::ok);
        longest = std::max(longest, f.groupDelaySamples);
    }
    for (std::size_t c = 0; c < n; ++c) {
        erb::BankChannel f{};
        ASSERT_EQ(erb::bankChannel(*b, c, f), Status::ok);
        EXPECT_DOUBLE_EQ(f.groupDelaySamples + static_cast<double>(shifts[c]) + fractions[c],
                         longest);
        EXPECT_LE(std::fabs(fractions[c]), 0.5);
    }
    EXPECT_EQ(shifts[0], 0U); // the lowest channel's delay is the longest
    // A row shifted: the first samples zeros, then the row as it was.
    const std::vector<double> x = noise(300);
    const auto y = whole<double, double>(*b, x);
    std::vector<double> aligned(y.size());
    ASSERT_EQ(erb::alignBands(*b, y.data(), 300, 300, aligned.data(), 300), Status::ok);
    const std::size_t c = n - 1;
    for (std::size_t t = 0; t < 300; ++t) {
        // The subtraction is reached only when t is at least the shift; before that it would read
        // from the end of the previous channel's row.
        EXPECT_EQ(aligned[c * 300 + t], t < shifts[c] ? 0.0 : y[c * 300 + t - shifts[c]]);
    }
    // The input's stride is one short of its 300 samples. The output's is right, so the two
    // strides are checked separately.
    EXPECT_EQ(erb::alignBands(*b, y.data(), 299, 300, aligned.data(), 300), Status::badLayout);
}

// Analysis and resynthesis together: within ±1 dB between the lowest and the highest centre (an
// impulse's spectrum), a delay of the longest group delay; and on noise, the band's SNR. A real
// bank's is refused.
TEST(Resynthesis, isFlatBetweenTheLowestAndTheHighestCentre)
{
    const double fs = 16000.0;
    {
        Owned real = oneErbApart(fs, false);
        std::vector<double> y(3 * erb::bankChannels(*real), 0.0);
        double out[3];
        EXPECT_EQ(erb::resynthesize(*real, y.data(), 3, 3, out), Status::notAnalytic);
    }
    {
        const bool analytic = true; // the resynthesis of an analytic bank
        Owned b = oneErbApart(fs, analytic);
        const std::size_t channels = erb::bankChannels(*b);
        // Long enough for the impulse's response to die away, so the spectrum below is of all of
        // it. The bins of the noise part are then 16000 / 16384 = 0.98 Hz apart.
        const std::size_t n = 16384;
        std::vector<double> x(n, 0.0);
        x[0] = 1.0;
        const std::size_t per = analytic ? 2 : 1;
        const auto y = whole<double, double>(*b, x);
        std::vector<double> back(n);
        ASSERT_EQ(erb::resynthesize(*b, y.data(), per * n, n, back.data()), Status::ok);
        // Two values for each channel of an analytic bank, like its output.
        std::vector<double> gains(per * channels);
        std::size_t delay = 0;
        ASSERT_EQ(erb::resynthesisGains(*b, gains, delay), Status::ok);
        erb::BankChannel first{};
        erb::BankChannel last{};
        ASSERT_EQ(erb::bankChannel(*b, 0, first), Status::ok);
        ASSERT_EQ(erb::bankChannel(*b, channels - 1, last), Status::ok);
        double lowest = HUGE_VAL;
        double highest = -HUGE_VAL;
        std::vector<Complex> h(back.begin(), back.end());
        // Steps of 1 %, even on a logarithmic scale: some 420 points from 100 to 6400 Hz, well
        // within a channel's width of one another at both ends.
        for (double hz = first.centreHz; hz <= last.centreHz; hz *= 1.01) {
            const double db = 20.0 * std::log10(std::abs(responseAt(h, 2.0 * pi * hz / fs)));
            lowest = std::min(lowest, db);
            highest = std::max(highest, db);
        }
        std::printf("resynthesis (%s, %zu channels, %.0f to %.0f Hz): %+.3f to %+.3f dB, delay %zu "
                    "samples\n",
                    analytic ? "analytic" : "real", channels, first.centreHz, last.centreHz, lowest,
                    highest, delay);
        EXPECT_GE(lowest, -1.0);
        EXPECT_LE(highest, 1.0);
        // The impulse comes back near its delay: its largest sample there.
        EXPECT_NEAR(static_cast<double>(std::max_element(back.begin(), back.end(),
                                                         [](double a, double c) {
                                                             // By magnitude, as the largest sample may be a
                                                             // negative one.
                                                             return std::fabs(a) < std::fabs(c);
                                                         })
                                        - back.begin()),
                    static_cast<double>(delay), 3.0);
        // Noise: its band between the centres back, against the noise delayed.
        erb::resetBank(*b);
        const std::vector<double> noisy = noise(n, 5);
        const auto bands = whole<double, double>(*b, noisy);
        ASSERT_EQ(erb::resynthesize(*b, bands.data(), per * n, n, back.data()), Status::ok);
        double signal = 0.0;
        double error = 0.0;
        // The Fourier sum is written out bin by bin, without bins 0 and n / 2. About 6450 bins lie
        // between the centres, each over 16384 samples, so this loop is where the test spends its
        // time: a larger n costs its square.
        for (std::size_t k = 1; k < n / 2; ++k) {
            const double hz = fs * static_cast<double>(k) / static_cast<double>(n);
            if (hz < first.centreHz || hz > last.centreHz) {
                continue;
            }
            const double w = 2.0 * pi * static_cast<double>(k) / static_cast<double>(n);
            Complex in = 0.0;
            Complex out = 0.0;
            for (std::size_t t = 0; t < n; ++t) {
                const Complex e = std::polar(1.0, -w * static_cast<double>(t));
                out += back[t] * e;
                // The reference is the noise moved later by the delay, with zeros before it. The
                // condition also keeps the unsigned t - delay from wrapping.
                if (t >= delay) {
                    in += noisy[t - delay] * e;
                }
            }
            signal += std::norm(in);
            // The difference of the complex values, so an error of phase counts as much as one of
            // gain, which the impulse's level in dB did not show.
            error += std::norm(out - in);
        }
        const double snr = 10.0 * std::log10(signal / error);
        std::printf("resynthesis (%s) of noise: %.1f dB SNR between the centres\n",
                    analytic ? "analytic" : "real", snr);
        // More than 10 dB: the error's energy is less than a tenth of the signal's between the
        // centres.
        EXPECT_GT(snr, 10.0);
    }
}

} // namespace
