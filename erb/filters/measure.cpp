// The ERB of a digital filter: its response on the unit circle, the peak, the -3 dB edges, and
// the calls for sections, b and a, and FIR taps (the rules are in filters.h).
#include "bandcalc/filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <vector>

#include "base/guarded.h"
#include "filters/filter.h"

namespace erb {

namespace filters {

namespace {

// ---- The response on the unit circle ----

template <class T> struct Cx {
    T re;
    T im;
};
template <class T> Cx<T> operator+(const Cx<T>& x, const Cx<T>& y)
{
    return {x.re + y.re, x.im + y.im};
}
template <class T> Cx<T> operator*(const Cx<T>& x, const Cx<T>& y)
{
    return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// e^(−iω) exactly on the unit circle to the precision of T: from t = tan(ω/2),
// ((1 − t²) − 2it) / (1 + t²), whose modulus is 1 whatever t's rounding (it is e^(−iω') for an ω'
// within an ulp of ω); −1 at ω = π.
template <class T> Cx<T> onCircle(double omega)
{
    if (omega >= pi) {
        return {from<T>(-1.0), from<T>(0.0)};
    }
    const T t = from<T>(std::tan(omega / 2.0));
    const T one = from<T>(1.0);
    const T inverse = one / (one + t * t);
    return {(one - t * t) * inverse, -(t + t) * inverse};
}

// e^(−i(base + offset)) on the circle: the product of the two points.
template <class T> Cx<T> onCircle(Angle a)
{
    const Cx<T> w = onCircle<T>(a.base);
    return a.offset == 0.0 ? w : w * onCircle<T>(a.offset);
}

template <class T> T normOf(const Cx<T>& x) { return x.re * x.re + x.im * x.im; }

// |p(w)|², by Horner's rule in T.
template <class T> T powerOf(const Polynomial& p, const Cx<T>& w)
{
    Cx<T> v{from<T>(0.0), from<T>(0.0)};
    for (std::size_t k = p.size(); k-- > 0;) {
        v = v * w + Cx<T>{from<T>(p[k]), from<T>(0.0)};
    }
    return normOf(v);
}

double hiOf(double x) { return x; }
double hiOf(DD x) { return x.hi; }

// log |H(e^(iω))|² without the gain's power of 2: the peak search's measure, each factor in T.
template <class T> double logPowerIn(const Filter& f, Angle omega)
{
    const Cx<T> w = onCircle<T>(omega);
    // the product as m·2^e, m kept in [0.5, 1): one logarithm at the end
    double m = 1.0;
    std::int64_t e = 0;
    const auto scaled = [&m, &e] {
        int k = 0;
        m = std::frexp(m, &k);
        e += k;
    };
    for (const Polynomial& p : f.numerators) {
        m *= hiOf(powerOf(p, w));
        scaled();
    }
    for (const Polynomial& p : f.denominators) {
        m /= hiOf(powerOf(p, w));
        scaled();
    }
    return m > 0.0 ? std::log(m) + static_cast<double>(e) * std::numbers::ln2 : -HUGE_VAL;
}

// In double-double, but for long FIR filters, whose sums of many taps are well conditioned where
// their power is near its peak: in double.
double logPowerAt(const Filter& f, Angle omega)
{
    return f.longFir ? logPowerIn<double>(f, omega) : logPowerIn<DD>(f, omega);
}

// |H(e^(iω))|² without the gain's power of 2, as m·2^e, in T.
template <class T> Scaled powerAt(const Filter& f, Angle omega)
{
    const Cx<T> w = onCircle<T>(omega);
    Scaled p{0.5, 1};
    for (const Polynomial& q : f.numerators) {
        p = times(p, scaledOf(powerOf(q, w)));
    }
    for (const Polynomial& q : f.denominators) {
        p = over(p, scaledOf(powerOf(q, w)));
    }
    return p;
}

// d/dω of log |H(e^(iω))|², in T: its sign is right nearer the peak than the power's differences
// can tell.
template <class T> double slopeIn(const Filter& f, Angle omega)
{
    const Cx<T> w = onCircle<T>(omega);
    const auto of = [&w](const Polynomial& p) {
        // p(w) and Σ k p_k w^k; d p(e^(−iω))/dω = −i Σ k p_k w^k
        Cx<T> value{from<T>(0.0), from<T>(0.0)};
        Cx<T> derivative = value;
        for (std::size_t k = p.size(); k-- > 0;) {
            value = value * w + Cx<T>{from<T>(p[k]), from<T>(0.0)};
            const T kp = from<T>(static_cast<double>(k)) * from<T>(p[k]); // exact in double-double
            derivative = derivative * w + Cx<T>{kp, from<T>(0.0)};
        }
        // 2 Re(conj(v) · (−i d)) / |v|² = 2 (v.re d.im − v.im d.re) / |v|²
        const T top = value.re * derivative.im - value.im * derivative.re;
        const T norm = normOf(value);
        return hiOf(norm) > 0.0 ? 2.0 * hiOf(top) / hiOf(norm) : 0.0;
    };
    double slope = 0.0;
    for (const Polynomial& p : f.numerators) {
        slope += of(p);
    }
    for (const Polynomial& p : f.denominators) {
        slope -= of(p);
    }
    return slope;
}

double slopeAt(const Filter& f, Angle omega)
{
    return f.longFir ? slopeIn<double>(f, omega) : slopeIn<DD>(f, omega);
}

// The power of n taps at the bins of a transform of m points (m a power of 2 at least n):
// power[k] at k·fs/m, k from 0 to m/2.
std::vector<double> transformPower(const Polynomial& taps, std::size_t m)
{
    std::vector<Complex> x(m, 0.0);
    std::copy(taps.begin(), taps.end(), x.begin());
    for (std::size_t i = 1, j = 0; i < m; ++i) { // bit-reversed order
        std::size_t bit = m >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t length = 2; length <= m; length <<= 1) {
        const Complex w = std::polar(1.0, -2.0 * pi / static_cast<double>(length));
        for (std::size_t start = 0; start < m; start += length) {
            Complex t = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex u = x[start + k];
                const Complex v = x[start + k + length / 2] * t;
                x[start + k] = u + v;
                x[start + k + length / 2] = u - v;
                t *= w;
            }
        }
    }
    std::vector<double> power(m / 2 + 1);
    for (std::size_t k = 0; k <= m / 2; ++k) {
        power[k] = std::norm(x[k]);
    }
    return power;
}

// ---- The peak ----

double gridNumber(double hz) { return 21.4 * std::log10(4.37 * hz / 1000.0 + 1.0); }
double gridFrequency(double e) { return (std::pow(10.0, e / 21.4) - 1.0) * 1000.0 / 4.37; }

// The points the peak is looked for at, in radians a sample from 0 to π, with log power at each:
// 8·order a unit of the ERB scale (order at most 16) (for long FIR filters the bins of a transform
// of 8·taps points), and at and around each pole's angle, out to 16 times its distance from the
// circle, where a narrow resonance lies.
struct Grid {
    std::vector<double> omega;
    std::vector<double> logPower;
};

Grid gridOf(const Filter& f, double fs)
{
    Grid g;
    std::vector<double> fromTransform;
    if (f.longFir) {
        const std::size_t taps = f.numerators.front().size();
        std::size_t m = 1;
        while (m < 8 * taps && m < (std::size_t{1} << 23)) {
            m <<= 1;
        }
        fromTransform = transformPower(f.numerators.front(), m);
        for (std::size_t k = 0; k < fromTransform.size(); ++k) {
            g.omega.push_back(2.0 * pi * static_cast<double>(k) / static_cast<double>(m));
        }
    } else {
        // (a peak narrower than a sixteenth of an ERB is a pole's, which its own points find)
        const std::size_t perErb = 8 * std::clamp<std::size_t>(f.order, 1, 16);
        const double top = gridNumber(fs / 2.0);
        const auto steps = static_cast<std::size_t>(std::ceil(top * static_cast<double>(perErb)));
        for (std::size_t i = 0; i <= steps; ++i) {
            const double hz =
                gridFrequency(top * static_cast<double>(i) / static_cast<double>(steps));
            g.omega.push_back(std::min(pi, 2.0 * pi * hz / fs));
        }
    }
    for (const Pole& p : f.poles) {
        const double d = std::max(std::fabs(1.0 - p.radius), 1e-15);
        g.omega.push_back(p.angle);
        for (double k = 0.25; k <= 16.0; k *= 2.0) {
            g.omega.push_back(std::max(0.0, p.angle - k * d));
            g.omega.push_back(std::min(pi, p.angle + k * d));
        }
    }
    g.omega.push_back(0.0);
    g.omega.push_back(pi);
    if (fromTransform.empty()) {
        std::sort(g.omega.begin(), g.omega.end());
        g.omega.erase(std::unique(g.omega.begin(), g.omega.end()), g.omega.end());
        for (const double w : g.omega) {
            g.logPower.push_back(logPowerAt(f, {w, 0.0}));
        }
        return g;
    }
    // the transform's bins first (in order), the rest evaluated, then all sorted together
    std::vector<std::pair<double, double>> points;
    for (std::size_t i = 0; i < g.omega.size(); ++i) {
        const double lp = i < fromTransform.size()
                              ? (fromTransform[i] > 0.0 ? std::log(fromTransform[i]) : -HUGE_VAL)
                              : logPowerAt(f, {g.omega[i], 0.0});
        points.emplace_back(g.omega[i], lp);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end(),
                             [](const auto& x, const auto& y) { return x.first == y.first; }),
                 points.end());
    g.omega.clear();
    for (const auto& [w, lp] : points) {
        g.omega.push_back(w);
        g.logPower.push_back(lp);
    }
    return g;
}

// The peak of the power between lo and hi (radians), which holds one: golden sections on the
// power, then bisection on the slope's sign in the smallest bracket around it where the slope
// changes sign, to the resolution of a double, in the offset from lo.
Angle refine(const Filter& f, double lo, double hi)
{
    const double span = hi - lo;
    const auto at = [lo](double x) { return Angle{lo, x}; };
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = 0.0;
    double b = span;
    double x1 = b - golden * (b - a);
    double x2 = a + golden * (b - a);
    double p1 = logPowerAt(f, at(x1));
    double p2 = logPowerAt(f, at(x2));
    for (int i = 0; i < 40 && x2 > x1; ++i) { // to 1e-8 of the bracket, where the slope takes over
        if (p1 < p2) {
            a = x1;
            x1 = x2;
            p1 = p2;
            x2 = a + golden * (b - a);
            p2 = logPowerAt(f, at(x2));
        } else {
            b = x2;
            x2 = x1;
            p2 = p1;
            x1 = b - golden * (b - a);
            p1 = logPowerAt(f, at(x1));
        }
    }
    Angle best = at((a + b) / 2.0);
    for (double width = span * 1e-7; width <= span; width *= 8.0) {
        double u = std::max(0.0, best.offset - width);
        double v = std::min(span, best.offset + width);
        if (slopeAt(f, at(u)) > 0.0 && slopeAt(f, at(v)) < 0.0) {
            for (int i = 0; i < 200; ++i) {
                const double mid = u + (v - u) / 2.0;
                if (mid == u || mid == v) {
                    break;
                }
                (slopeAt(f, at(mid)) > 0.0 ? u : v) = mid;
            }
            best = logPowerAt(f, at(u)) >= logPowerAt(f, at(v)) ? at(u) : at(v);
            break;
        }
    }
    // a peak at an end of the bracket is at the end itself (the power is even about 0 and π)
    double bestPower = logPowerAt(f, best);
    for (const double x : {lo, hi}) {
        if (const double p = logPowerAt(f, {x, 0.0}); p >= bestPower) {
            best = {x, 0.0};
            bestPower = p;
        }
    }
    return best;
}

// The peak's angle: the grid's local maxima within a factor of 16 of the highest (at most 32 of
// them, the highest) refined, the highest after refinement. The grid holds each pole's angle and
// points a quarter of its distance from the circle away, so a resonance's grid power is within
// that factor of its peak.
Angle peakOf(const Filter& f, const Grid& g)
{
    const std::size_t n = g.omega.size();
    std::vector<std::size_t> maxima;
    for (std::size_t i = 0; i < n; ++i) {
        const bool left = i == 0 || g.logPower[i] >= g.logPower[i - 1];
        const bool right = i + 1 == n || g.logPower[i] >= g.logPower[i + 1];
        if (left && right) {
            maxima.push_back(i);
        }
    }
    std::sort(maxima.begin(), maxima.end(),
              [&g](std::size_t x, std::size_t y) { return g.logPower[x] > g.logPower[y]; });
    maxima.resize(std::min<std::size_t>(maxima.size(), 32));
    const double lowest = g.logPower[maxima.front()] - std::log(16.0);
    maxima.erase(std::find_if(maxima.begin(), maxima.end(),
                              [&g, lowest](std::size_t i) { return g.logPower[i] < lowest; }),
                 maxima.end());
    Angle best;
    double bestPower = -HUGE_VAL;
    for (const std::size_t i : maxima) {
        const Angle w = refine(f, g.omega[i > 0 ? i - 1 : 0], g.omega[std::min(i + 1, n - 1)]);
        const double p = logPowerAt(f, w);
        if (p > bestPower || (p == bestPower && w.value() < best.value())) {
            best = w;
            bestPower = p;
        }
    }
    return best;
}

// The angle between inside (power at or above level) and outside (below) where the power falls
// to level (as powerAt gives it, without the gain's power of 2), by bisection: the last angle at
// or above it.
double crossing(const Filter& f, double inside, double outside, Scaled level)
{
    const auto atLeast = [level](Scaled p) {
        return p.e > level.e || (p.e == level.e && p.m >= level.m);
    };
    for (int i = 0; i < 200; ++i) {
        const double mid = (inside + outside) / 2.0;
        if (mid == inside || mid == outside) {
            break;
        }
        (atLeast(powerAt<DD>(f, {mid, 0.0})) ? inside : outside) = mid;
    }
    return inside;
}

// The −3 dB points around the peak (radians), outward from it to the first grid point below
// half its power on each side: 0 or π where the power does not fall so far.
struct Edges {
    double lower;
    double upper;
};

Edges edgesOf(const Filter& f, const Grid& g, double peak, double logPeak, Scaled half)
{
    const double level = logPeak - std::numbers::ln2;
    const auto at = static_cast<std::size_t>(std::upper_bound(g.omega.begin(), g.omega.end(), peak)
                                             - g.omega.begin());
    double upper = pi;
    double inside = peak;
    for (std::size_t i = at; i < g.omega.size(); ++i) {
        if (g.logPower[i] < level) {
            upper = crossing(f, inside, g.omega[i], half);
            break;
        }
        inside = g.omega[i];
    }
    double lower = 0.0;
    inside = peak;
    for (std::size_t i = at; i-- > 0;) {
        if (g.omega[i] >= peak) {
            continue;
        }
        if (g.logPower[i] < level) {
            lower = crossing(f, inside, g.omega[i], half);
            break;
        }
        inside = g.omega[i];
    }
    return {lower, upper};
}

// The power at the peak's angle to the bounds: double-double and 256 bits agreeing to 2^-40, or
// 256 and 1024 bits agreeing and the double-double power the search was led by within 1e-6 of
// them; nothing otherwise.
std::optional<Scaled> peakPower(const Filter& f, Angle omega)
{
    const Scaled led = powerAt<DD>(f, omega);
    const Scaled lower = powerAt<Wide<8>>(f, omega);
    if (agree(led, lower, 0x1p-40)) {
        return lower;
    }
    const Scaled higher = powerAt<Wide<32>>(f, omega);
    if (!agree(lower, higher, 0x1p-40) || !agree(led, higher, 1e-6)) {
        return std::nullopt;
    }
    return higher;
}

Status measure(const Filter& f, double fs, Scaled energy, FilterErb& out)
{
    const Grid g = gridOf(f, fs);
    const Angle peak = peakOf(f, g);
    const std::optional<Scaled> power = peakPower(f, peak);
    if (!power) {
        return Status::illConditioned;
    }
    if (!(power->m > 0.0) || !std::isfinite(power->m)) {
        return Status::badFilter; // 0 everywhere
    }
    // ERB = (fs/2)·Σh²/max|H|², and Σh² <= max|H|²: a ratio above 1 means a peak the search did
    // not find.
    const double ratio = toDouble(over(energy, *power));
    if (!(ratio <= 1.0 + 1e-9)) {
        return Status::illConditioned;
    }
    const std::int64_t odd = power->e & 1; // m·2^e = (m·2^odd)·2^(e − odd), the last even
    Scaled gain = scaledOf(std::sqrt(std::ldexp(power->m, static_cast<int>(odd))));
    gain.e += (power->e - odd) / 2 + f.gainExponent;
    const auto hz = [fs](double omega) { // π exactly fs/2
        return omega >= pi ? fs / 2.0 : std::min(fs / 2.0, omega / (2.0 * pi) * fs);
    };
    const Edges edges =
        edgesOf(f, g, peak.value(), logPowerAt(f, peak), Scaled{power->m, power->e - 1});
    out.erbHz = std::min(ratio, 1.0) * (fs / 2.0);
    out.peakHz = hz(peak.value());
    out.peakGain = toDouble(gain);
    out.bandwidth3dbHz = hz(edges.upper) - hz(edges.lower);
    out.stable = true;
    return Status::ok;
}

// f(), a measurement into out, with no exception leaving it: Status::noMemory where the memory
// it needs could not be had.
template <class F> Status guardedMeasure(FilterErb& out, const F& f)
{
    const Status s = guarded(f);
    if (s == Status::noMemory) {
        out = {nan, nan, nan, nan, false, nan};
    }
    return s;
}

bool finite(std::span<const double> values)
{
    return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

Status refuse(Status status, FilterErb& out, double radius = nan, bool stable = false)
{
    out = {nan, nan, nan, nan, stable, radius};
    return status;
}

// The ERB of the filter f, its pole radius set: the energy at the precision that holds, then the
// peak.
Status iirErb(const Filter& f, double fs, FilterErb& out)
{
    if (!(f.poleRadius < 1.0)) {
        return refuse(Status::unstable, out, f.poleRadius);
    }
    const std::optional<Recursion> r = energyOf(f);
    if (!r || !r->stable) { // stable by its radius, unstable by its recursion: neither is sure
        return refuse(Status::illConditioned, out, f.poleRadius);
    }
    if (!(r->energy.m > 0.0)) {
        return refuse(Status::badFilter, out, f.poleRadius, true);
    }
    const Status s = measure(f, fs, r->energy, out);
    out.poleRadius = f.poleRadius;
    return s == Status::ok ? s : refuse(s, out, f.poleRadius, true);
}
} // namespace

Scaled powerInDoubleDouble(const Filter& f, Angle omega) { return powerAt<DD>(f, omega); }

} // namespace filters

using namespace filters;

Status sectionsErb(std::span<const Section> sections, double fs, FilterErb& out)
{
    return guardedMeasure(out, [&] {
        if (!goodRate(fs)) {
            return refuse(Status::badSampleRate, out);
        }
        if (sections.empty() || sections.size() > maxFilterSections) {
            return refuse(Status::badFilter, out);
        }
        Filter f;
        for (const Section& s : sections) {
            const double c[] = {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
            if (!finite(c) || s.a0 == 0.0) {
                return refuse(Status::badFilter, out);
            }
            const Polynomial den{s.a0, s.a1, s.a2};
            f.poleRadius = std::max(f.poleRadius, quadraticRadius(den));
            addPoles(f, quadraticRoots(den));
            addNumerator(f, {s.b0, s.b1, s.b2});
            addDenominator(f, den);
            f.order += 2;
        }
        if (std::all_of(f.numerators.begin(), f.numerators.end(), [](const Polynomial& p) {
                return std::all_of(p.begin(), p.end(), [](double x) { return x == 0.0; });
            })) {
            return refuse(Status::badFilter, out, f.poleRadius, f.poleRadius < 1.0);
        }
        return iirErb(f, fs, out);
    });
}

Status transferErb(std::span<const double> b, std::span<const double> a, double fs, FilterErb& out)
{
    return guardedMeasure(out, [&] {
        if (!goodRate(fs)) {
            return refuse(Status::badSampleRate, out);
        }
        if (b.empty() || a.empty() || b.size() > maxFirTaps || a.size() > maxFirTaps || !finite(b)
            || !finite(a) || a[0] == 0.0) {
            return refuse(Status::badFilter, out);
        }
        Polynomial den(a.begin(), a.end());
        while (den.size() > 1 && den.back() == 0.0) {
            den.pop_back(); // poles at 0
        }
        if (den.size() > 1
            && (b.size() > maxFilterCoefficients || den.size() > maxFilterCoefficients)) {
            return refuse(Status::badFilter, out);
        }
        if (den.size() == 1) { // a FIR filter in other words
            Polynomial taps(b.size());
            std::transform(b.begin(), b.end(), taps.begin(),
                           [a0 = den[0]](double x) { return x / a0; });
            return firErb(taps, fs, out);
        }
        Filter f;
        f.order = std::max(b.size(), a.size()) - 1;
        if (std::all_of(b.begin(), b.end(), [](double x) { return x == 0.0; })) {
            return refuse(Status::badFilter, out);
        }
        addNumerator(f, Polynomial(b.begin(), b.end()));
        const std::vector<Complex> roots = den.size() <= 3 ? quadraticRoots(den) : rootsOf(den);
        addDenominator(f, den);
        addPoles(f, roots);
        if (den.size() <= 3) {
            f.poleRadius = quadraticRadius(den);
        } else {
            double estimate = 0.0;
            for (const Complex z : roots) {
                estimate = std::max(estimate, std::abs(z));
            }
            const std::optional<double> radius = largestRadius(f, estimate);
            if (!radius) {
                return refuse(Status::illConditioned, out);
            }
            f.poleRadius = *radius;
        }
        return iirErb(f, fs, out);
    });
}

Status firErb(std::span<const double> taps, double fs, FilterErb& out)
{
    return guardedMeasure(out, [&] {
        if (!goodRate(fs)) {
            return refuse(Status::badSampleRate, out);
        }
        if (taps.empty() || taps.size() > maxFirTaps || !finite(taps)) {
            return refuse(Status::badFilter, out);
        }
        Filter f;
        addNumerator(f, Polynomial(taps.begin(), taps.end()));
        f.order = taps.size() - 1;
        f.longFir = taps.size() > 16;
        // Σh² of the scaled taps in double-double: every term is above 0, so the sum is within a
        // few units of its last place.
        const Polynomial& h = f.numerators.front();
        const DD energy = std::accumulate(h.begin(), h.end(), DD{}, [](DD sum, double x) {
            return dd::add(sum, dd::twoProduct(x, x));
        });
        if (!(energy.hi > 0.0)) {
            return refuse(Status::badFilter, out, 0.0, true);
        }
        const Status s = measure(f, fs, scaledOf(energy.hi), out);
        out.poleRadius = 0.0;
        return s == Status::ok ? s : refuse(s, out, 0.0, true);
    });
}
double sectionsPowerDb(std::span<const Section> sections, double fs, double hz) noexcept
{
    const double nothing = std::numeric_limits<double>::quiet_NaN();
    if (!goodRate(fs) || !std::isfinite(hz) || sections.empty()
        || sections.size() > maxFilterSections) {
        return nothing;
    }
    // sections of three coefficients each: no allocation that could fail beyond a few vectors
    return guardedValue(nothing, [&] {
        Filter f;
        for (const Section& s : sections) {
            const double c[] = {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
            if (!finite(c) || s.a0 == 0.0) {
                return nothing;
            }
            addNumerator(f, {s.b0, s.b1, s.b2});
            addDenominator(f, {s.a0, s.a1, s.a2});
        }
        // the power of the scaled polynomials, times the square of the amplitude's power of 2
        const Scaled p = powerAt<DD>(f, {2.0 * pi * hz / fs, 0.0});
        if (!(p.m > 0.0)) {
            return p.m == 0.0 ? -std::numeric_limits<double>::infinity() : nothing;
        }
        return 10.0
               * (std::log10(p.m)
                  + std::log10(2.0) * static_cast<double>(p.e + 2 * f.gainExponent));
    });
}

} // namespace erb
