// The ERB of a digital filter and the all-pole gammatone designed to the scale's ERB. The rules
// are in filters.h.
#include "bandcalc/filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

#include "exact/double_double.h"
#include "exact/wide.h"
#include "scale/scale.h"

namespace erb {

namespace {

using Complex = std::complex<double>;
using dd::DD;
using wide::Scaled;
using wide::Wide;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = std::numbers::pi;
using Polynomial = std::vector<double>; // coefficients of z⁰, z⁻¹, ...

// A pole, for the peak's grid: its angle (radians a sample, 0 to π) and radius.
struct Pole {
    double angle;
    double radius;
};

// A filter as 2^gainExponent times a product of ratios of polynomials in z⁻¹, each polynomial
// scaled by a power of 2 (exactly) so that its largest coefficient lies in [0.5, 1): no power or
// energy of a long cascade leaves the doubles' range on the way. A FIR filter has no
// denominators.
struct Filter {
    std::vector<Polynomial> numerators;
    std::vector<Polynomial> denominators;
    std::int64_t gainExponent = 0;
    std::size_t order = 0;
    double poleRadius = 0.0;
    std::vector<Pole> poles;
    bool longFir = false; // a FIR filter of more than 16 taps
};

// p scaled by a power of 2 so that its largest coefficient is in [0.5, 1); the power's exponent.
int scaleOf(Polynomial& p)
{
    double largest = 0.0;
    for (const double x : p) {
        largest = std::max(largest, std::fabs(x));
    }
    if (largest == 0.0) {
        return 0;
    }
    int e = 0;
    (void)std::frexp(largest, &e);
    for (double& x : p) {
        x = std::ldexp(x, -e);
    }
    return e;
}

void addNumerator(Filter& f, Polynomial p)
{
    f.gainExponent += scaleOf(p);
    f.numerators.push_back(std::move(p));
}

void addDenominator(Filter& f, Polynomial p)
{
    f.gainExponent -= scaleOf(p);
    f.denominators.push_back(std::move(p));
}

// ---- Numbers at any of the precisions: double, double-double, Wide<L> ----

template <class T> T from(double x)
{
    if constexpr (std::is_same_v<T, double>) {
        return x;
    } else if constexpr (std::is_same_v<T, DD>) {
        return DD{x, 0.0};
    } else {
        return T(x);
    }
}

Scaled scaledOf(double x)
{
    if (x == 0.0 || !std::isfinite(x)) {
        return {x, 0};
    }
    int e = 0;
    const double m = std::frexp(x, &e);
    return {m, e};
}
Scaled scaledOf(DD x) { return scaledOf(x.hi); }
template <std::size_t L> Scaled scaledOf(const Wide<L>& x) { return wide::toScaled(x); }

Scaled times(Scaled a, Scaled b)
{
    Scaled p = scaledOf(a.m * b.m);
    p.e += a.e + b.e;
    return p;
}

Scaled over(Scaled a, Scaled b)
{
    Scaled q = scaledOf(a.m / b.m);
    q.e += a.e - b.e;
    return q;
}

double toDouble(Scaled x)
{
    if (x.m == 0.0 || !std::isfinite(x.m)) {
        return x.m;
    }
    if (x.e > 4000) {
        return std::copysign(HUGE_VAL, x.m);
    }
    return x.e < -4000 ? 0.0 : std::ldexp(x.m, static_cast<int>(x.e));
}

// Whether a and b agree to within tolerance, relative.
bool agree(Scaled a, Scaled b, double tolerance)
{
    if (a.m == 0.0 || b.m == 0.0) {
        return a.m == b.m;
    }
    if (!std::isfinite(a.m) || !std::isfinite(b.m) || std::llabs(a.e - b.e) > 1) {
        return false;
    }
    return std::fabs(std::ldexp(a.m, static_cast<int>(a.e - b.e)) / b.m - 1.0) <= tolerance;
}

template <class T> std::vector<T> productOf(const std::vector<Polynomial>& factors)
{
    std::vector<T> p{from<T>(1.0)};
    for (const Polynomial& f : factors) {
        std::vector<T> q(p.size() + f.size() - 1, from<T>(0.0));
        for (std::size_t i = 0; i < p.size(); ++i) {
            for (std::size_t j = 0; j < f.size(); ++j) {
                q[i + j] = q[i + j] + p[i] * from<T>(f[j]);
            }
        }
        p = std::move(q);
    }
    return p;
}

// The Schur-Cohn recursion on a, with Åström's sum of b (K. J. Åström, Introduction to Stochastic
// Control Theory, 1970, ch. 5): the steps reduce a degree by degree; every step's leading
// coefficient (its pivot) is above 0 exactly when every root of a lies inside the unit circle,
// and then the sum is Σh² of b/a. The pivots, relative to the first, tell two precisions' runs
// apart.
struct Recursion {
    bool stable = false;
    std::vector<Scaled> pivots;
    Scaled energy;
};

template <class T> Recursion schurCohn(std::vector<T> a, std::vector<T> b)
{
    Recursion out;
    const std::size_t n = std::max(a.size(), b.size()) - 1;
    a.resize(n + 1, from<T>(0.0));
    b.resize(n + 1, from<T>(0.0));
    if (!(a[0] > 0.0)) { // −a, −b: the same filter up to its sign
        const auto negated = [](const T& x) { return -x; };
        std::transform(a.begin(), a.end(), a.begin(), negated);
        std::transform(b.begin(), b.end(), b.begin(), negated);
    }
    if (!(a[0] > 0.0)) {
        return out;
    }
    const T first = a[0];
    const Scaled firstScaled = scaledOf(first);
    T sum = from<T>(0.0);
    std::vector<T> na;
    std::vector<T> nb;
    for (std::size_t k = n; k >= 1; --k) {
        const T inverse = from<T>(1.0) / a[0];
        const T alpha = a[k] * inverse;
        const T beta = b[k] * inverse;
        sum = sum + beta * b[k];
        na.assign(k, from<T>(0.0));
        nb.assign(k, from<T>(0.0));
        for (std::size_t i = 0; i < k; ++i) {
            na[i] = a[i] - alpha * a[k - i];
            nb[i] = b[i] - beta * a[k - i];
        }
        a.swap(na);
        b.swap(nb);
        out.pivots.push_back(over(scaledOf(a[0]), firstScaled));
        if (!(a[0] > 0.0)) {
            return out;
        }
    }
    out.stable = true;
    out.energy = over(scaledOf(sum + b[0] * b[0] / a[0]), firstScaled);
    return out;
}

// Two runs agree: the same decision, every pivot to 2^-20, and the energy to 2^-40.
bool agree(const Recursion& x, const Recursion& y)
{
    if (x.stable != y.stable || x.pivots.size() != y.pivots.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.pivots.size(); ++i) {
        if (!agree(x.pivots[i], y.pivots[i], 0x1p-20)) {
            return false;
        }
    }
    return !x.stable || agree(x.energy, y.energy, 0x1p-40);
}

// run(T{}) at rising precisions, double, double-double, 256, 1024 and 4096 bits, until two in a
// row agree: the more precise of the two, or nothing where no two do.
template <class Run> std::optional<Recursion> agreed(const Run& run)
{
    std::optional<Recursion> out;
    Recursion lower = run(0.0);
    const auto rise = [&](auto zero) { // the next precision, where none has agreed yet
        if (!out) {
            Recursion higher = run(zero);
            if (agree(lower, higher)) {
                out = std::move(higher);
            } else {
                lower = std::move(higher);
            }
        }
    };
    rise(DD{});
    rise(Wide<8>{});
    rise(Wide<32>{});
    rise(Wide<128>{});
    return out;
}

// The recursion of the filter's denominators and numerators multiplied out, at the precision
// that holds.
std::optional<Recursion> energyOf(const Filter& f)
{
    return agreed([&f](auto zero) {
        using T = decltype(zero);
        return schurCohn(productOf<T>(f.denominators), productOf<T>(f.numerators));
    });
}

// Whether every root of the product of the denominators lies inside the circle of radius rho:
// the recursion on a(rho·z), whose roots are a's over rho; nothing where no precision tells.
std::optional<bool> rootsWithin(const Filter& f, double rho)
{
    const std::optional<Recursion> r = agreed([&f, rho](auto zero) {
        using T = decltype(zero);
        std::vector<T> a = productOf<T>(f.denominators);
        const T step = from<T>(1.0) / from<T>(rho);
        T power = from<T>(1.0);
        for (T& x : a) {
            x = x * power;
            power = power * step;
        }
        return schurCohn(std::move(a), std::vector<T>{from<T>(1.0)});
    });
    if (!r) {
        return std::nullopt;
    }
    return r->stable;
}

// ---- Roots, for the radius and the peak's grid ----

// The roots of a0 + a1 z⁻¹ + ... + am z⁻ᵐ, that is of a0 z^m + ... + am (Durand-Kerner, in
// double): where the poles lie, for the grid and as the radius's first guess.
std::vector<Complex> rootsOf(const Polynomial& a)
{
    std::size_t m = a.size() - 1;
    while (m > 0 && a[m] == 0.0) {
        --m; // roots at 0
    }
    if (m == 0) {
        return {};
    }
    std::vector<Complex> monic(m + 1);
    for (std::size_t i = 0; i <= m; ++i) {
        monic[i] = a[i] / a[0];
    }
    if (m == 1) {
        return {-monic[1]};
    }
    const auto at = [&](Complex z) {
        Complex v = 1.0;
        for (std::size_t i = 1; i <= m; ++i) {
            v = v * z + monic[i];
        }
        return v;
    };
    double bound = 0.0; // Cauchy's bound on the roots' moduli
    for (std::size_t i = 1; i <= m; ++i) {
        bound = std::max(bound, std::abs(monic[i]));
    }
    bound += 1.0;
    std::vector<Complex> roots(m);
    for (std::size_t i = 0; i < m; ++i) {
        roots[i] = std::polar(0.9 * bound,
                              0.4 + 2.0 * pi * static_cast<double>(i) / static_cast<double>(m));
    }
    const int iterations = m <= 64 ? 2000 : 200;
    for (int iteration = 0; iteration < iterations; ++iteration) {
        double moved = 0.0;
        for (std::size_t i = 0; i < m; ++i) {
            Complex below = 1.0;
            for (std::size_t j = 0; j < m; ++j) {
                if (j != i) {
                    below *= roots[i] - roots[j];
                }
            }
            if (below == 0.0) {
                below = 1e-300;
            }
            const Complex step = at(roots[i]) / below;
            roots[i] -= step;
            moved = std::max(moved, std::abs(step) / std::max(1.0, std::abs(roots[i])));
        }
        if (moved < 1e-15) {
            break;
        }
    }
    return roots;
}

// The roots of the quadratic a0 + a1 z⁻¹ + a2 z⁻² (a2 may be 0), the discriminant in
// double-double so that a repeated or nearly repeated pair keeps its radius: for complex roots
// |z|² = a2 / a0.
std::vector<Complex> quadraticRoots(const Polynomial& a)
{
    if (a.size() < 3 || a[2] == 0.0) {
        return a.size() >= 2 && a[1] != 0.0 ? std::vector<Complex>{-a[1] / a[0]}
                                            : std::vector<Complex>{};
    }
    const DD disc = dd::sub(dd::twoProduct(a[1], a[1]), dd::twoProduct(4.0 * a[0], a[2]));
    if (disc.hi < 0.0) {
        const double radius = std::sqrt(a[2] / a[0]);
        const double re = -a[1] / (2.0 * a[0]);
        const double im = std::sqrt(std::max(0.0, radius * radius - re * re));
        return {Complex(re, im), Complex(re, -im)};
    }
    const double root = dd::sqrt(disc).hi;
    const double q = -(a[1] + std::copysign(root, a[1])) / 2.0; // no cancellation
    if (q == 0.0) {
        return {0.0, 0.0};
    }
    return {q / a[0], a[2] / q};
}

// 1 − r for the largest root of a quadratic section, to a few ulps also where r is near 1:
// 1 − sqrt(a2/a0) for complex roots as (1 − a2/a0) / (1 + r).
double quadraticRadius(const Polynomial& a)
{
    const std::vector<Complex> roots = quadraticRoots(a);
    double r = 0.0;
    for (const Complex z : roots) {
        r = std::max(r, std::abs(z));
    }
    if (roots.size() == 2 && roots[0] == std::conj(roots[1]) && roots[0].imag() != 0.0) {
        r = std::sqrt(a[2] / a[0]);
    }
    return r;
}

void addPoles(Filter& f, const std::vector<Complex>& roots)
{
    for (const Complex z : roots) {
        f.poles.push_back({std::fabs(std::arg(z)), std::abs(z)});
    }
}

// The largest radius of the roots of the denominators' product, by bisection on rootsWithin from
// the roots' own estimate: exact to the bisection's resolution also where roots cluster (a
// repeated pole), as an iteration on the roots is not. Nothing where the test cannot tell.
std::optional<double> largestRadius(const Filter& f, double estimate)
{
    if (!(estimate > 0.0) || !std::isfinite(estimate)) {
        estimate = 1.0;
    }
    double lo = estimate;
    double hi = estimate;
    for (double width = 0x1p-20;; width *= 4.0) { // hi with every root within, lo not
        hi = estimate * (1.0 + width);
        const std::optional<bool> within = rootsWithin(f, hi);
        if (!within) {
            return std::nullopt;
        }
        if (*within) {
            break;
        }
        lo = hi;
        if (width > 1e10) {
            return std::nullopt;
        }
    }
    for (double width = 0x1p-20; lo == estimate; width *= 4.0) {
        const double below = estimate * std::max(0.0, 1.0 - width);
        const std::optional<bool> within = below > 0.0 ? rootsWithin(f, below) : false;
        if (!within) {
            return std::nullopt;
        }
        if (!*within) {
            lo = below;
            break;
        }
        hi = below;
    }
    // To a millionth of the distance from the unit circle, or to the doubles' resolution.
    for (int i = 0; i < 200; ++i) {
        const double mid = lo + (hi - lo) / 2.0;
        if (mid == lo || mid == hi || hi - lo <= 1e-8 * std::fabs(1.0 - hi)) {
            break;
        }
        const std::optional<bool> within = rootsWithin(f, mid);
        if (!within) {
            return std::nullopt;
        }
        (*within ? hi : lo) = mid;
    }
    return hi;
}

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

// An angle as base + offset, each a double: finer than one double where the offset is small, as
// the peak of a pole 1e-14 from the circle needs (a double's ulp at 0.1 rad is 1.4e-17 of it).
struct Angle {
    double base = 0.0;
    double offset = 0.0;
    double value() const { return base + offset; }
};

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

bool goodRate(double fs) { return std::isfinite(fs) && fs > 0.0; }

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
    const Scaled section = powerAt<DD>(Filter{{{1.0}}, {a}, 0, 2, 0.0, {}, false}, {omega, 0.0});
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
        // The analogue gammatone's ERB for bandwidth b, b·π·(2n−2)!·2^−(2n−2)/((n−1)!)², gives the
        // first guess; then b is bracketed and found by regula falsi (Illinois) on log b.
        double factorial = 1.0;
        double square = 1.0;
        for (int i = 1; i <= 2 * order - 2; ++i) {
            factorial *= i;
        }
        for (int i = 1; i <= order - 1; ++i) {
            square *= i;
        }
        const double analogue =
            std::numbers::pi * factorial * std::pow(2.0, -(2 * order - 2)) / (square * square);
        std::vector<Section> made;
        const auto error = [&](double logB) {
            const double erb = designed(fc, fs, order, std::exp(logB), made);
            return std::isfinite(erb) ? std::log(erb / target) : nan;
        };
        double lo = std::log(target / analogue);
        double hi = lo;
        double flo = error(lo);
        double fhi = flo;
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
        if (!(flo <= 0.0 && fhi >= 0.0)) {
            return Status::noDesign;
        }
        // The design of the smallest error seen is kept: where fc/fs is so small that the
        // coefficients' rounding makes the realised ERB a staircase in b, the iteration wanders
        // between its steps.
        int side = 0;
        double best = HUGE_VAL;
        std::vector<Section> kept;
        for (int i = 0; i < 100; ++i) {
            const double x = (lo * fhi - hi * flo) / (fhi - flo);
            const double fx = error(x);
            if (!std::isfinite(fx)) {
                return Status::noDesign;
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
        if (!(best < 1e-9)) { // the bound filters.h states
            return Status::noDesign;
        }
        made = kept;
        std::copy(made.begin(), made.end(), sections.begin());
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
    // by memcpy: not every standard library has std::bit_cast yet
    const auto bitsOf = [](float x) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    };
    const auto floatOf = [](std::uint32_t bits) {
        float x = 0.0F;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    std::uint32_t good = bitsOf(made);
    std::uint32_t bad = bitsOf(refused);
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
