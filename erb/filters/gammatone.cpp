// Gammatones designed to the scale's ERB: the all-pole form, its bandwidth solved so that the
// realised ERB of the digital filter is the profile's, and banks of them over a spacing.
#include "bandcalc/filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "base/guarded.h"
#include "base/texts.h"
#include "exact/bounded.h"
#include "filters/filter.h"

namespace erb {

namespace {

using namespace filters;

// The all-pole gammatone's sections for pole radius r and angle theta, each of gain 1 at theta
// (before the gain of the whole is set).
Polynomial sectionOf(double r, double theta) { return {1.0, -2.0 * r * std::cos(theta), r * r}; }

// The pole angle that puts the all-pole gammatone's peak at fc for radius r: its sections are
// alike, so the peak is that of one, 1 / (1 − 2r·cos θ·z⁻¹ + r²·z⁻²), whose power peaks where
// cos ω = (1 + r²)·cos θ / (2r); so cos θ = 2r·cos ω_c / (1 + r²), which 2r / (1 + r²) <= 1 keeps
// within [−1, 1] for every fc.
double angleFor(double fc, double fs, double r)
{
    return std::acos(2.0 * r * std::cos(2.0 * pi * fc / fs) / (1.0 + r * r));
}

// The all-pole gammatone of order sections 1 + a1 z⁻¹ + a2 z⁻², its peak where that of one
// section is, cos ω = −a1(1 + a2)/(4·a2): its sections, of gain 1 at the peak together, and its
// realised ERB, (fs/2)·Σh²/|H(peak)|², the energy at the precision that holds; NaN where none
// does.
double designedFrom(double a1, double a2, double fs, int order, std::vector<Section>& sections)
{
    const Polynomial a{1.0, a1, a2};
    Filter f;
    f.numerators.push_back({1.0});
    for (int i = 0; i < order; ++i) {
        f.denominators.push_back(a);
    }
    const std::optional<Recursion> e = energyOf(f);
    const double omega = std::acos(std::clamp(-a1 * (1.0 + a2) / (4.0 * a2), -1.0, 1.0));
    const Scaled section =
        powerInDoubleDouble(Filter{{{1.0}}, {a}, 0, 2, 0.0, {}, false}, {omega, 0.0});
    if (!e || !e->stable || !(section.m > 0.0)) {
        return nan;
    }
    Scaled power{0.5, 1};
    for (int i = 0; i < order; ++i) {
        power = times(power, section);
    }
    const double g = std::pow(toDouble(section), -0.5);
    sections.assign(static_cast<std::size_t>(order), Section{g, 0.0, 0.0, 1.0, a1, a2});
    return toDouble(over(e->energy, power)) * (fs / 2.0);
}

// The design of bandwidth parameter b, its peak at fc.
double designed(double fc, double fs, int order, double b, std::vector<Section>& sections)
{
    const double r = std::exp(-2.0 * pi * b / fs);
    const Polynomial a = sectionOf(r, angleFor(fc, fs, r));
    return designedFrom(a[1], a[2], fs, order, sections);
}

} // namespace

namespace {

// The analogue gammatone's ERB over its bandwidth b, π·(2n−2)!·2^−(2n−2)/((n−1)!)², for the
// first guess of b.
double analogueErbPerBandwidth(int order)
{
    double factorial = 1.0;
    double square = 1.0;
    for (int i = 1; i <= 2 * order - 2; ++i) {
        factorial *= i;
    }
    for (int i = 1; i <= order - 1; ++i) {
        square *= i;
    }
    return std::numbers::pi * factorial * std::pow(2.0, -(2 * order - 2)) / (square * square);
}

// An interval of log b whose ends' errors have opposite signs (error(lo) <= 0 <= error(hi)),
// widened from guess in steps of 0.7; false where none is found.
template <class Error>
bool bracket(const Error& error, double guess, double& lo, double& flo, double& hi, double& fhi)
{
    lo = guess;
    hi = guess;
    flo = error(lo);
    fhi = flo;
    for (int i = 0; i < 60 && flo > 0.0; ++i) {
        hi = lo;
        fhi = flo;
        lo -= 0.7;
        flo = error(lo);
    }
    for (int i = 0; i < 60 && fhi < 0.0; ++i) {
        lo = hi;
        flo = fhi;
        hi += 0.7;
        fhi = error(hi);
    }
    return flo <= 0.0 && fhi >= 0.0;
}

// Regula falsi (Illinois) on the bracket, keeping the design of the smallest error seen in kept
// (where fc/fs is so small that the coefficients' rounding makes the realised ERB a staircase in
// b, the iteration wanders between its steps): that smallest error, NaN where an error is none.
template <class Error>
double solve(const Error& error, double lo, double flo, double hi, double fhi,
             const std::vector<Section>& made, std::vector<Section>& kept)
{
    int side = 0;
    double best = HUGE_VAL;
    for (int i = 0; i < 100; ++i) {
        const double x = (lo * fhi - hi * flo) / (fhi - flo);
        const double fx = error(x);
        if (!std::isfinite(fx)) {
            return nan;
        }
        if (std::abs(fx) < best) {
            best = std::abs(fx);
            kept = made;
        }
        if (best < 2e-10 || x == lo || x == hi) {
            break;
        }
        if ((fx < 0.0) == (flo < 0.0)) {
            lo = x;
            flo = fx;
            if (side == -1) {
                fhi /= 2.0;
            }
            side = -1;
        } else {
            hi = x;
            fhi = fx;
            if (side == 1) {
                flo /= 2.0;
            }
            side = 1;
        }
    }
    return best;
}

} // namespace

Status gammatone(double fc, double fs, int order, Profile profile, std::span<Section> sections)
{
    return guarded([&] {
        if (!goodRate(fs)) {
            return Status::badSampleRate;
        }
        if (order < 1 || order > maxGammatoneOrder) {
            return Status::badOrder;
        }
        if (!(fc > 0.0 && fc < fs / 2.0)) {
            return Status::badFrequency;
        }
        if (sections.size() < static_cast<std::size_t>(order)) {
            return Status::tooFewRows;
        }
        ErbValues v{};
        if (const Status s = onScale(Kind::frequency, static_cast<float>(fc), v, profile);
            s != Status::ok) {
            return s;
        }
        const double target = static_cast<double>(v.ERBwidth);
        if (!(target < fs / 2.0)) {
            return Status::noDesign; // a flat response has fs / 2, the most there is
        }
        // The bandwidth b found on log b: the analogue design's gives the first guess.
        std::vector<Section> made;
        const auto error = [&](double logB) {
            const double erb = designed(fc, fs, order, std::exp(logB), made);
            return std::isfinite(erb) ? std::log(erb / target) : nan;
        };
        double lo = 0.0;
        double flo = 0.0;
        double hi = 0.0;
        double fhi = 0.0;
        if (!bracket(error, std::log(target / analogueErbPerBandwidth(order)), lo, flo, hi, fhi)) {
            return Status::noDesign;
        }
        std::vector<Section> kept;
        if (!(solve(error, lo, flo, hi, fhi, made, kept) < 1e-9)) { // the bound filters.h states
            return Status::noDesign;
        }
        std::copy(kept.begin(), kept.end(), sections.begin());
        return Status::ok;
    });
}

Status gammatoneBank(Kind kind, float low, float high, std::size_t count, double fs, int order,
                     Profile profile, std::span<ErbValues> rows, std::span<Section> sections)
{
    return guarded([&] {
        if (order < 1 || order > maxGammatoneOrder) {
            return Status::badOrder;
        }
        if (rows.size() < count || sections.size() / static_cast<std::size_t>(order) < count) {
            return Status::tooFewRows;
        }
        if (const Status s = spaceByCount(kind, low, high, rows.first(count), profile);
            s != Status::ok) {
            return s;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (const Status s = gammatone(static_cast<double>(rows[i].freqHz), fs, order, profile,
                                           sections.subspan(i * static_cast<std::size_t>(order)));
                s != Status::ok) {
                return s;
            }
        }
        return Status::ok;
    });
}

namespace {

// The highest float from `made` (whose gammatone can be made) below `refused` (whose cannot) whose
// gammatone can be made, by halving the floats between them: what a bank's highest channel may be.
float highestDesign(float made, float refused, double fs, int order, Profile profile)
{
    std::vector<Section> sections(static_cast<std::size_t>(order));
    const auto floatOf = [](std::uint32_t bits) { // by memcpy, as bounded::bitsOf
        float x = 0.0F;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    std::uint32_t good = bounded::bitsOf(made);
    std::uint32_t bad = bounded::bitsOf(refused);
    while (bad - good > 1) {
        const std::uint32_t mid = good + (bad - good) / 2;
        const bool works =
            gammatone(static_cast<double>(floatOf(mid)), fs, order, profile, sections)
            == Status::ok;
        (works ? good : bad) = mid;
    }
    return floatOf(good);
}

} // namespace

std::size_t gammatoneBankReason(Kind kind, float low, float high, std::size_t count, double fs,
                                int order, Profile profile, char* text, std::size_t size)
{
    texts::ReasonText r;
    float prevHz = 0.0F;       // the last channel that was made
    float highestWorks = 0.0F; // the highest frequency below the one refused that can be made
    const Status made = guarded([&] {
        if (order < 1 || order > maxGammatoneOrder) {
            return Status::badOrder;
        }
        if (const Status s = spaceByCountFrom(kind, low, high, count, 0, {}, profile);
            s != Status::ok) {
            return s;
        }
        // the channels a block at a time, to the first that cannot be made
        constexpr std::size_t block = 4096;
        std::vector<ErbValues> rows(std::min(count, block));
        std::vector<Section> sections(static_cast<std::size_t>(order));
        for (std::size_t first = 0; first < count; first += block) {
            const std::size_t n = std::min(block, count - first);
            if (const Status s = spaceByCountFrom(kind, low, high, count, first,
                                                  std::span(rows).first(n), profile);
                s != Status::ok) {
                return s;
            }
            for (std::size_t i = 0; i < n; ++i) {
                if (const Status s = gammatone(static_cast<double>(rows[i].freqHz), fs, order,
                                               profile, sections);
                    s != Status::ok) {
                    texts::append(r, "the channel at ");
                    texts::appendNumber(r, rows[i].freqHz);
                    texts::append(r, " Hz: ");
                    if (first + i > 0) {
                        highestWorks = highestDesign(prevHz, rows[i].freqHz, fs, order, profile);
                    }
                    return s;
                }
                prevHz = rows[i].freqHz;
            }
        }
        return Status::ok;
    });
    if (made != Status::ok) {
        char why[256];
        filterReason(made, why, sizeof why);
        texts::append(r, why);
        if (highestWorks > 0.0F) {
            texts::append(r, " (the highest channel that can be made is at ");
            texts::appendNumber(r, highestWorks);
            texts::append(r, " Hz)");
        }
    }
    return texts::copyOut(r, text, size);
}
} // namespace erb
