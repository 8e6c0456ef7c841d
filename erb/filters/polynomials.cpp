// The polynomial work of the filters: the Schur-Cohn recursion at rising precision, which gives
// a filter's energy and decides its stability, and the roots, for the grid and the radius.
#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "filters/filter.h"

namespace erb::filters {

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

namespace {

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
bool runsAgree(const Recursion& x, const Recursion& y)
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
            if (runsAgree(lower, higher)) {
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
} // namespace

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

} // namespace erb::filters
