// The filterbank: its channels laid out four to a group for the kernel, made from a design or
// from the caller's sections, each channel's figures (ERB, peak, group delay, settling), and the
// processing of blocks, on the vector path where there is one and on threads where asked.
#include "bandcalc/bank.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "bank/kernel.h"
#include "bank/response.h"
#include "base/guarded.h"
#include "filters/filter.h"

namespace erb {

struct Bank {
    double fs = 0.0;
    bool analytic = false;
    std::size_t channels = 0;
    unsigned threads = 1;
    std::vector<bank::Group> groups;
    std::vector<double> coefficients;
    std::vector<double> state;
    std::vector<BankChannel> figures;
    // Per channel: its sections as run (a0 = 1), from sections[first[c]] to sections[first[c + 1]];
    // for an analytic bank its pole and gain in poles (order, the same for every channel).
    std::vector<std::size_t> first;
    std::vector<Section> sections;
    std::vector<std::complex<double>> poles;
    std::vector<double> gains;
    int order = 0;
};

namespace {

using bank::Form;
using bank::Group;
using bank::lanes;
using filters::pi;
using Complex = std::complex<double>;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Section normalized(const Section& s)
{
    if (s.a0 == 1.0) {
        return s;
    }
    return {s.b0 / s.a0, s.b1 / s.a0, s.b2 / s.a0, 1.0, s.a1 / s.a0, s.a2 / s.a0};
}

bool allPole(const Section& s) { return s.b1 == 0.0 && s.b2 == 0.0; }

// Each group's state after the one before, two rows a section, all of it silence.
void placeState(Bank& b)
{
    std::size_t at = 0;
    for (Group& g : b.groups) {
        g.state = at;
        at += g.sections * 2 * lanes;
    }
    b.state.assign(at, 0.0);
}

// The groups of a real bank, its coefficients as the kernel reads them and its state, from its
// channels' sections (b.first, b.sections).
void layOutReal(Bank& b)
{
    b.groups.clear();
    b.coefficients.clear();
    for (std::size_t c0 = 0; c0 < b.channels; c0 += lanes) {
        Group g{Form::allPole, c0, std::min(lanes, b.channels - c0), 0, b.coefficients.size(), 0};
        for (std::size_t c = c0; c < c0 + g.width; ++c) {
            g.sections = std::max(g.sections, b.first[c + 1] - b.first[c]);
            for (std::size_t k = b.first[c]; k < b.first[c + 1]; ++k) {
                if (!allPole(b.sections[k])) {
                    g.form = Form::general;
                }
            }
        }
        const std::size_t fields = bank::fieldsOf(g.form);
        b.coefficients.resize(g.coefficients + g.sections * fields * lanes, 0.0);
        for (std::size_t k = 0; k < g.sections; ++k) {
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                const std::size_t c = c0 + lane;
                const bool real = c < c0 + g.width;
                const std::size_t has = real ? b.first[c + 1] - b.first[c] : 0;
                Section s{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}; // passes its input through
                if (k < has) {
                    s = b.sections[b.first[c] + k];
                }
                double* q = b.coefficients.data() + g.coefficients + k * fields * lanes + lane;
                q[0] = s.b0;
                if (g.form == Form::allPole) { // the gains' product at the first section alone
                    q[0] = 1.0;
                    for (std::size_t j = 0; k == 0 && j < has; ++j) {
                        q[0] *= b.sections[b.first[c] + j].b0;
                    }
                }
                if (g.form == Form::general) {
                    q[lanes] = s.b1;
                    q[2 * lanes] = s.b2;
                    q[3 * lanes] = -s.a1;
                    q[4 * lanes] = -s.a2;
                } else {
                    q[lanes] = -s.a1;
                    q[2 * lanes] = -s.a2;
                }
            }
        }
        b.groups.push_back(g);
    }
    placeState(b);
}

void layOutAnalytic(Bank& b)
{
    b.groups.clear();
    b.coefficients.clear();
    const auto order = static_cast<std::size_t>(b.order);
    for (std::size_t c0 = 0; c0 < b.channels; c0 += lanes) {
        Group g{Form::analytic,        c0, std::min(lanes, b.channels - c0), order,
                b.coefficients.size(), 0};
        b.coefficients.resize(g.coefficients + order * 3 * lanes, 0.0);
        for (std::size_t k = 0; k < order; ++k) {
            for (std::size_t lane = 0; lane < g.width; ++lane) {
                double* q = b.coefficients.data() + g.coefficients + k * 3 * lanes + lane;
                const Complex p = b.poles[c0 + lane];
                q[0] = k == 0 ? b.gains[c0 + lane] : 1.0;
                q[lanes] = p.real();
                q[2 * lanes] = p.imag();
            }
        }
        b.groups.push_back(g);
    }
    placeState(b);
}

// The group delay of a polynomial in z⁻¹ at ω, in samples: Re(Σ k·p_k·e^{−ikω} / Σ p_k·e^{−ikω}).
double delayOf(std::initializer_list<double> p, double omega)
{
    Complex sum = 0.0;
    Complex weighted = 0.0;
    double k = 0.0;
    for (const double x : p) {
        const Complex term = x * std::polar(1.0, -k * omega);
        sum += term;
        weighted += k * term;
        k += 1.0;
    }
    return (weighted / sum).real();
}

// The group delay of sections at hz: the sum of each one's, its numerator's less its denominator's.
double sectionsDelay(const Section* s, std::size_t n, double hz, double fs)
{
    const double omega = 2.0 * pi * hz / fs;
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        total +=
            delayOf({s[k].b0, s[k].b1, s[k].b2}, omega) - delayOf({1.0, s[k].a1, s[k].a2}, omega);
    }
    return total;
}

// The delay of order one-pole sections 1 / (1 − p·z⁻¹) at ω: order·Re(p·e^{−iω} / (1 − p·e^{−iω})).
double complexDelay(Complex p, int order, double omega)
{
    const Complex q = p * std::polar(1.0, -omega);
    return static_cast<double>(order) * (q / (1.0 - q)).real();
}

// 1 − |p| for p = re + i·im, without the cancellation of 1 − hypot: (1 − |p|²) / (1 + |p|), the
// square's sum in double-double.
double distanceFromCircle(double re, double im, double& radius)
{
    const dd::DD square = dd::add(dd::twoProduct(re, re), dd::twoProduct(im, im));
    const dd::DD below = dd::sub(dd::DD{1.0, 0.0}, square);
    radius = std::sqrt(square.hi + square.lo);
    return (below.hi + below.lo) / (1.0 + radius);
}

// The complex design's ERB over fs for the distance u = 1 − r of its poles from the circle:
// u / (2 − u)^(2n − 1) · Σ_j C(n − 1, j)²·r^(2j).
double complexErbOverRate(double u, int order)
{
    const double r = 1.0 - u;
    const double r2 = r * r;
    double sum = 0.0;
    double binomial = 1.0; // C(n − 1, j)
    double power = 1.0;
    for (int j = 0; j < order; ++j) {
        sum += binomial * binomial * power;
        binomial = binomial * static_cast<double>(order - 1 - j) / static_cast<double>(j + 1);
        power *= r2;
    }
    return u / std::pow(1.0 + r, 2 * order - 1) * sum;
}

// The pole and gain of the analytic design at fc with the ERB target (Hz), or false where none
// has it to 1e-9.
bool analyticDesign(double fc, double fs, int order, double target, Complex& pole, double& gain)
{
    // The ERB grows with u from 0 (u → 0) to fs (u = 1, a flat response): bisection on log u.
    const double want = target / fs;
    if (!(want > 0.0 && want < 1.0)) {
        return false;
    }
    double lo = std::log(1e-300);
    double hi = 0.0;
    for (int i = 0; i < 200 && hi - lo > 1e-16 * std::fabs(lo); ++i) {
        const double mid = 0.5 * (lo + hi);
        (complexErbOverRate(std::exp(mid), order) < want ? lo : hi) = mid;
    }
    const double u = std::exp(0.5 * (lo + hi));
    const double theta = 2.0 * pi * fc / fs;
    pole = std::polar(1.0 - u, theta);
    double r = 0.0;
    const double realised = distanceFromCircle(pole.real(), pole.imag(), r);
    gain = 2.0 * std::pow(realised, order);
    FilterErb measured{};
    if (complexPoleErb(pole.real(), pole.imag(), order, gain, fs, measured) != Status::ok) {
        return false;
    }
    return std::fabs(measured.erbHz / target - 1.0) <= 1e-9;
}

// Where the channels' sections are in place (b.first, b.sections), their figures measured and
// their layout made; refused names the first channel refused.
Status measureReal(Bank& b, const float* centres, std::size_t& refused, double& radius)
{
    b.figures.assign(b.channels, BankChannel{});
    for (std::size_t c = 0; c < b.channels; ++c) {
        const std::span<const Section> s(b.sections.data() + b.first[c],
                                         b.first[c + 1] - b.first[c]);
        FilterErb f{};
        const Status status = sectionsErb(s, b.fs, f);
        if (status != Status::ok) {
            refused = c;
            radius = f.poleRadius;
            return status;
        }
        const double centre = centres != nullptr ? static_cast<double>(centres[c]) : f.peakHz;
        b.figures[c] = {centre, f.erbHz, f.peakGain,
                        sectionsDelay(s.data(), s.size(), centre, b.fs)};
    }
    layOutReal(b);
    return Status::ok;
}

template <class In, class Out>
Status processed(Bank& b, std::span<const In> in, Out* out, std::size_t stride)
{
    const std::size_t n = in.size();
    const std::size_t width = b.analytic ? 2 * n : n;
    if (n == 0) {
        return Status::ok;
    }
    if (out == nullptr || stride < width || (b.analytic && n > SIZE_MAX / 2)
        || (b.channels - 1) > (SIZE_MAX / sizeof(Out) - width) / stride) {
        return Status::badLayout;
    }
    constexpr std::size_t cached = std::size_t{8} << 20; // bytes: past the caches of today's cores
    const bool stream = b.channels * width > cached / sizeof(Out);
    const bank::Run<In, Out> run{
        b.coefficients.data(), b.state.data(), in.data(), n, out, stride, stream};
    const auto share = [&](std::size_t from, std::size_t to) {
        if (bank::vectorWanted() && bank::haveVectorKernel()) {
            bank::runVector(b.groups.data() + from, to - from, run);
        } else {
            bank::runScalar(b.groups.data() + from, to - from, run);
        }
    };
    const std::size_t groups = b.groups.size();
    const std::size_t threads = std::min<std::size_t>(b.threads, groups);
    if (threads <= 1) {
        share(0, groups);
        return Status::ok;
    }
    // Contiguous shares of the groups, the last on this thread.
    std::vector<std::thread> started;
    std::size_t from = 0;
    for (std::size_t t = 0; t < threads; ++t) {
        const std::size_t to = groups * (t + 1) / threads;
        if (to <= from) {
            continue;
        }
        if (t + 1 == threads) {
            share(from, groups);
            from = groups;
            break;
        }
        try {
            started.emplace_back(share, from, to);
        } catch (const std::system_error&) {
            break; // the rest on this thread
        }
        from = to;
    }
    if (from < groups) {
        share(from, groups);
    }
    for (std::thread& t : started) {
        t.join();
    }
    return Status::ok;
}

// The impulse response of channel c's sections over samples samples: the largest |h| and the
// state after them (s1, s2 of each section).
double impulseOf(const Bank& b, std::size_t c, std::size_t samples, std::vector<double>& z)
{
    const Section* s = b.sections.data() + b.first[c];
    const std::size_t m = b.first[c + 1] - b.first[c];
    z.assign(2 * m, 0.0);
    double largest = 0.0;
    for (std::size_t t = 0; t < samples; ++t) {
        double v = t == 0 ? 1.0 : 0.0;
        for (std::size_t k = 0; k < m; ++k) {
            const double y = s[k].b0 * v + z[2 * k];
            z[2 * k] = (s[k].b1 * v - s[k].a1 * y) + z[2 * k + 1];
            z[2 * k + 1] = s[k].b2 * v - s[k].a2 * y;
            v = y;
        }
        largest = std::max(largest, std::fabs(v));
    }
    return largest;
}

filters::Polynomial product(const filters::Polynomial& a, const filters::Polynomial& b)
{
    filters::Polynomial p(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            p[i + j] += a[i] * b[j];
        }
    }
    return p;
}

// The energy still to come from state z of channel c with no more input: the response is that
// of Σ_k (s1_k + s2_k·z⁻¹)·Π_{j<k} A_j·Π_{j>k} B_j over Π A_j, whose Σh² the Schur-Cohn
// recursion gives; none where no precision tells.
std::optional<double> tailEnergy(const Bank& b, std::size_t c, const std::vector<double>& z)
{
    const Section* s = b.sections.data() + b.first[c];
    const std::size_t m = b.first[c + 1] - b.first[c];
    filters::Polynomial numerator(2 * m, 0.0);
    for (std::size_t k = 0; k < m; ++k) {
        filters::Polynomial term{z[2 * k], z[2 * k + 1]};
        for (std::size_t j = 0; j < m; ++j) {
            if (j < k) {
                term = product(term, {1.0, s[j].a1, s[j].a2});
            } else if (j > k) {
                term = product(term, {s[j].b0, s[j].b1, s[j].b2});
            }
        }
        for (std::size_t i = 0; i < term.size() && i < numerator.size(); ++i) {
            numerator[i] += term[i];
        }
    }
    if (std::all_of(numerator.begin(), numerator.end(), [](double x) { return x == 0.0; })) {
        return 0.0;
    }
    filters::Filter f;
    filters::addNumerator(f, numerator);
    for (std::size_t j = 0; j < m; ++j) {
        filters::addDenominator(f, {1.0, s[j].a1, s[j].a2});
    }
    const std::optional<filters::Recursion> r = filters::energyOf(f);
    if (!r || !r->stable) {
        return std::nullopt;
    }
    wide::Scaled e = r->energy;
    e.e += 2 * f.gainExponent;
    return filters::toDouble(e);
}

// The longest settling looked for: 2^40 samples (half of what a size_t holds where it is 32 bits).
constexpr auto longestSettling =
    static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{1} << 40, SIZE_MAX / 2));

Status realSettling(const Bank& b, std::size_t c, double fraction, std::size_t& samples)
{
    std::vector<double> z;
    // Whether the response stays below fraction of its peak from sample k on.
    std::optional<bool> failed;
    const auto settled = [&](std::size_t k) {
        const double peak = impulseOf(b, c, k, z);
        const std::optional<double> tail = tailEnergy(b, c, z);
        if (!tail) {
            failed = true;
            return true;
        }
        return *tail <= (fraction * peak) * (fraction * peak);
    };
    std::size_t hi = 1;
    while (!settled(hi)) {
        if (hi >= longestSettling) {
            return Status::illConditioned;
        }
        hi *= 2;
    }
    std::size_t lo = hi / 2; // not settled (or 0)
    while (hi - lo > 1 && !failed) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (settled(mid) ? hi : lo) = mid;
    }
    if (failed) {
        return Status::illConditioned;
    }
    samples = hi;
    return Status::ok;
}

// |h_k| = g·C(k + n − 1, n − 1)·r^k for the analytic channel, which rises and then falls: the
// first k past its peak where it is at most fraction of the peak.
Status analyticSettling(const Bank& b, std::size_t c, double fraction, std::size_t& samples)
{
    double r = 0.0;
    (void)distanceFromCircle(b.poles[c].real(), b.poles[c].imag(), r);
    const double n = b.order;
    double logH = 0.0; // log(|h_k| / g)
    double peak = 0.0;
    for (std::size_t k = 0; k < longestSettling; ++k) {
        if (k > 0) {
            const auto kk = static_cast<double>(k);
            logH += std::log(r) + std::log((kk + n - 1.0) / kk);
        }
        peak = std::max(peak, logH);
        const bool falling =
            r * (static_cast<double>(k) + n) / (static_cast<double>(k) + 1.0) < 1.0;
        if (falling && logH <= peak + std::log(fraction)) {
            samples = k;
            return Status::ok;
        }
    }
    return Status::illConditioned;
}

} // namespace

namespace bank {

Complex responseOf(const Bank& b, std::size_t c, double omega)
{
    if (b.analytic) {
        return b.gains[c] / std::pow(1.0 - b.poles[c] * std::polar(1.0, -omega), b.order);
    }
    const Complex z1 = std::polar(1.0, -omega);
    const Complex z2 = z1 * z1;
    Complex h = 1.0;
    for (std::size_t k = b.first[c]; k < b.first[c + 1]; ++k) {
        const Section& s = b.sections[k];
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    }
    return h;
}

} // namespace bank

Status makeBank(const BankDesign& d, Bank*& bank)
{
    bank = nullptr;
    return guarded([&] {
        if (d.count > maxBankChannels) {
            return Status::badCount;
        }
        if (d.order < 1 || d.order > maxGammatoneOrder) {
            return Status::badOrder;
        }
        const auto order = static_cast<std::size_t>(d.order);
        std::vector<ErbValues> rows(d.count);
        std::vector<Section> sections(d.count * order);
        const Status s =
            gammatoneBank(d.kind, d.low, d.high, d.count, d.fs, d.order, d.profile, rows, sections);
        if (s != Status::ok) {
            return s;
        }
        auto b = std::make_unique<Bank>();
        b->fs = d.fs;
        b->channels = d.count;
        b->order = d.order;
        b->first.resize(d.count + 1);
        for (std::size_t c = 0; c <= d.count; ++c) {
            b->first[c] = c * order;
        }
        std::vector<float> centres(d.count);
        for (std::size_t c = 0; c < d.count; ++c) {
            centres[c] = rows[c].freqHz;
        }
        if (!d.analytic) {
            b->sections = std::move(sections);
            std::size_t refused = 0;
            double radius = nan;
            if (const Status m = measureReal(*b, centres.data(), refused, radius);
                m != Status::ok) {
                return m;
            }
            bank = b.release();
            return Status::ok;
        }
        b->analytic = true;
        b->first.assign(d.count + 1, 0);
        b->poles.resize(d.count);
        b->gains.resize(d.count);
        b->figures.resize(d.count);
        for (std::size_t c = 0; c < d.count; ++c) {
            // The ERB the real design is made to: the profile's at fc, a float.
            const auto fc = static_cast<double>(rows[c].freqHz);
            ErbValues v{};
            if (const Status e = onScale(Kind::frequency, rows[c].freqHz, v, d.profile);
                e != Status::ok) {
                return e;
            }
            const auto target = static_cast<double>(v.ERBwidth);
            if (!analyticDesign(fc, d.fs, d.order, target, b->poles[c], b->gains[c])) {
                return Status::noDesign;
            }
            FilterErb f{};
            (void)complexPoleErb(b->poles[c].real(), b->poles[c].imag(), d.order, b->gains[c], d.fs,
                                 f);
            b->figures[c] = {fc, f.erbHz, f.peakGain,
                             complexDelay(b->poles[c], d.order, 2.0 * pi * fc / d.fs)};
        }
        layOutAnalytic(*b);
        bank = b.release();
        return Status::ok;
    });
}

Status bankFromSections(std::span<const Section> sections, std::span<const std::size_t> counts,
                        double fs, Bank*& bank, std::size_t& refusedChannel, double& poleRadius)
{
    bank = nullptr;
    refusedChannel = 0;
    poleRadius = nan;
    return guarded([&] {
        if (!filters::goodRate(fs)) {
            return Status::badSampleRate;
        }
        if (counts.empty() || counts.size() > maxBankChannels) {
            return Status::badCount;
        }
        auto b = std::make_unique<Bank>();
        b->fs = fs;
        b->channels = counts.size();
        b->first.resize(counts.size() + 1, 0);
        for (std::size_t c = 0; c < counts.size(); ++c) {
            if (counts[c] < 1 || counts[c] > maxFilterSections
                || counts[c] > sections.size() - b->first[c]) {
                refusedChannel = c;
                return Status::badFilter;
            }
            b->first[c + 1] = b->first[c] + counts[c];
        }
        if (b->first.back() != sections.size()) {
            refusedChannel = counts.size() - 1;
            return Status::badFilter;
        }
        // Measured as given; run with a0 divided out.
        b->sections.assign(sections.begin(), sections.end());
        for (std::size_t c = 0; c < counts.size(); ++c) {
            FilterErb f{};
            const std::span<const Section> s = sections.subspan(b->first[c], counts[c]);
            if (const Status m = sectionsErb(s, fs, f); m != Status::ok) {
                refusedChannel = c;
                poleRadius = f.poleRadius;
                return m;
            }
        }
        std::transform(b->sections.begin(), b->sections.end(), b->sections.begin(), normalized);
        std::size_t refused = 0;
        double radius = nan;
        if (const Status m = measureReal(*b, nullptr, refused, radius); m != Status::ok) {
            refusedChannel = refused;
            poleRadius = radius;
            return m;
        }
        bank = b.release();
        return Status::ok;
    });
}

void freeBank(Bank* bank) noexcept { delete bank; }

Bank* copyBank(const Bank& bank) noexcept
{
    try {
        return new Bank(bank);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

void resetBank(Bank& bank) noexcept { std::fill(bank.state.begin(), bank.state.end(), 0.0); }

std::size_t bankStateSize(const Bank& bank) noexcept { return bank.state.size(); }

Status bankState(const Bank& bank, std::span<double> state) noexcept
{
    if (state.size() < bank.state.size()) {
        return Status::tooFewRows;
    }
    std::copy(bank.state.begin(), bank.state.end(), state.begin());
    return Status::ok;
}

Status setBankState(Bank& bank, std::span<const double> state) noexcept
{
    if (state.size() != bank.state.size()) {
        return Status::badLayout;
    }
    if (!std::all_of(state.begin(), state.end(), [](double x) { return std::isfinite(x); })) {
        return Status::badFilter;
    }
    std::copy(state.begin(), state.end(), bank.state.begin());
    return Status::ok;
}

Status setBankThreads(Bank& bank, unsigned threads) noexcept
{
    if (threads < 1 || threads > 256) {
        return Status::badCount;
    }
    bank.threads = threads;
    return Status::ok;
}

std::size_t bankChannels(const Bank& bank) noexcept { return bank.channels; }
bool bankIsAnalytic(const Bank& bank) noexcept { return bank.analytic; }
double bankSampleRate(const Bank& bank) noexcept { return bank.fs; }

Status bankChannel(const Bank& bank, std::size_t c, BankChannel& out) noexcept
{
    if (c >= bank.channels) {
        return Status::pastLastRow;
    }
    out = bank.figures[c];
    return Status::ok;
}

std::size_t bankSections(const Bank& bank, std::size_t c, std::span<Section> sections) noexcept
{
    if (c >= bank.channels || bank.analytic) {
        return 0;
    }
    const std::size_t n = bank.first[c + 1] - bank.first[c];
    if (sections.size() >= n) {
        std::copy_n(bank.sections.begin() + static_cast<std::ptrdiff_t>(bank.first[c]), n,
                    sections.begin());
    }
    return n;
}

Status bankSettling(const Bank& bank, std::size_t c, double fraction, std::size_t& samples) noexcept
{
    if (c >= bank.channels) {
        return Status::pastLastRow;
    }
    if (!(fraction > 0.0 && fraction < 1.0)) {
        return Status::badFraction;
    }
    return guarded([&] {
        return bank.analytic ? analyticSettling(bank, c, fraction, samples)
                             : realSettling(bank, c, fraction, samples);
    });
}

Status process(Bank& bank, std::span<const double> in, double* out, std::size_t stride) noexcept
{
    return guarded([&] { return processed(bank, in, out, stride); });
}

Status process(Bank& bank, std::span<const float> in, float* out, std::size_t stride) noexcept
{
    return guarded([&] { return processed(bank, in, out, stride); });
}

Status process(Bank& bank, std::span<const float> in, double* out, std::size_t stride) noexcept
{
    return guarded([&] { return processed(bank, in, out, stride); });
}

Status process(Bank& bank, std::span<const double> in, float* out, std::size_t stride) noexcept
{
    return guarded([&] { return processed(bank, in, out, stride); });
}

Status complexPoleErb(double re, double im, int order, double g, double fs, FilterErb& out) noexcept
{
    out = {nan, nan, nan, nan, false, nan};
    if (!filters::goodRate(fs)) {
        return Status::badSampleRate;
    }
    if (order < 1 || order > maxGammatoneOrder) {
        return Status::badOrder;
    }
    if (!std::isfinite(re) || !std::isfinite(im) || !std::isfinite(g) || g == 0.0) {
        return Status::badFilter;
    }
    double r = 0.0;
    const double u = distanceFromCircle(re, im, r);
    out.poleRadius = r;
    if (!(u > 0.0)) {
        return Status::unstable;
    }
    out.stable = true;
    out.erbHz = fs * complexErbOverRate(u, order);
    double angle = std::atan2(im, re);
    if (angle < 0.0) {
        angle += 2.0 * pi;
    }
    out.peakHz = angle / (2.0 * pi) * fs; // 0 to fs
    out.peakGain = std::fabs(g) / std::pow(u, order);
    // −3 dB where |1 − r·e^{iφ}|² = 2^(1/n)·u², that is sin(φ/2) = u·sqrt((2^(1/n) − 1) / (4r)).
    const double s =
        r > 0.0 ? u * std::sqrt((std::pow(2.0, 1.0 / order) - 1.0) / (4.0 * r)) : HUGE_VAL;
    out.bandwidth3dbHz = s >= 1.0 ? fs : 2.0 * std::asin(s) / pi * fs;
    return Status::ok;
}

} // namespace erb
