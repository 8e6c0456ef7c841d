// The ERB of a digital filter and the all-pole gammatone designed to the scale's ERB. The rules
// are in filters.h.
#include "bandcalc/filters.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <numeric>
#include <string_view>
#include <vector>

#include "bandcalc/erb_c.h"
#include "scale.h"

namespace erb {

namespace {

using Complex = std::complex<double>;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A filter as a product of ratios of polynomials in z⁻¹ (each ratio's numerator and denominator,
// coefficients of z⁰, z⁻¹, ...), with the state-space form of the whole, for the power integral,
// and its poles' largest radius. A FIR filter has no denominators and no state space.
struct Filter {
    std::vector<std::vector<double>> numerators;
    std::vector<std::vector<double>> denominators;
    std::size_t order = 0;
    double poleRadius = 0.0;
};

// x[n + 1] = A x[n] + B u[n], y[n] = C x[n] + D u[n]; A is n × n, row by row.
struct StateSpace {
    std::size_t n = 0;
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> c;
    double d = 0.0;
};

Complex polynomialAt(const std::vector<double>& p, Complex zInverse)
{
    Complex sum = 0.0;
    for (std::size_t i = p.size(); i-- > 0;) {
        sum = sum * zInverse + p[i];
    }
    return sum;
}

// |H|² at the angle omega (radians a sample).
double powerAt(const Filter& f, double omega)
{
    const Complex zInverse = std::polar(1.0, -omega);
    const auto product = [&](const std::vector<std::vector<double>>& ps) {
        return std::accumulate(ps.begin(), ps.end(), 1.0, [&](double x, const auto& p) {
            return x * std::norm(polynomialAt(p, zInverse));
        });
    };
    return product(f.numerators) / product(f.denominators);
}

// The largest modulus of the roots of a0 z^m + a1 z^(m-1) + ... + am (Durand-Kerner, then a few
// Newton steps on each root).
double largestRoot(std::vector<double> a)
{
    std::size_t m = a.size() - 1;
    while (m > 0 && a[m] == 0.0) {
        --m; // roots at 0
    }
    a.resize(m + 1);
    if (m == 0) {
        return 0.0;
    }
    if (m == 1) {
        return std::abs(a[1] / a[0]);
    }
    if (m == 2) {
        const Complex disc = std::sqrt(Complex(a[1] * a[1] - 4.0 * a[0] * a[2]));
        return std::max(std::abs((-a[1] + disc) / (2.0 * a[0])),
                        std::abs((-a[1] - disc) / (2.0 * a[0])));
    }
    std::vector<Complex> monic(m + 1);
    for (std::size_t i = 0; i <= m; ++i) {
        monic[i] = a[i] / a[0];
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
        roots[i] = std::polar(
            0.9 * bound,
            0.4 + 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(m));
    }
    for (int iteration = 0; iteration < 2000; ++iteration) {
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
    double largest = 0.0;
    for (const Complex r : roots) {
        largest = std::max(largest, std::abs(r));
    }
    return largest;
}

// The state-space form of the cascade of the ratios, each in transposed direct form II.
StateSpace stateSpaceOf(const Filter& f)
{
    StateSpace s;
    s.d = 1.0;
    for (std::size_t k = 0; k < f.denominators.size(); ++k) {
        const std::vector<double>& num = f.numerators[k];
        const std::vector<double>& den = f.denominators[k];
        const std::size_t m = std::max(num.size(), den.size()) - 1;
        const auto coefficient = [](const std::vector<double>& p, std::size_t i) {
            return i < p.size() ? p[i] : 0.0;
        };
        // this ratio's own: A_k companion, B_k, C_k = e_1, D_k = b0
        std::vector<double> ak(m * m, 0.0);
        std::vector<double> bk(m, 0.0);
        for (std::size_t i = 0; i < m; ++i) {
            ak[i * m] = -coefficient(den, i + 1);
            if (i + 1 < m) {
                ak[i * m + i + 1] = 1.0;
            }
            bk[i] = coefficient(num, i + 1) - coefficient(den, i + 1) * coefficient(num, 0);
        }
        const double dk = coefficient(num, 0);
        // the cascade so far, then this ratio: A = [[A, 0], [B_k C, A_k]], B = [B; B_k D],
        // C = [D_k C, C_k], D = D_k D
        const std::size_t n = s.n + m;
        StateSpace t;
        t.n = n;
        t.a.assign(n * n, 0.0);
        t.b.assign(n, 0.0);
        t.c.assign(n, 0.0);
        for (std::size_t i = 0; i < s.n; ++i) {
            for (std::size_t j = 0; j < s.n; ++j) {
                t.a[i * n + j] = s.a[i * s.n + j];
            }
            t.b[i] = s.b[i];
            t.c[i] = dk * s.c[i];
        }
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < s.n; ++j) {
                t.a[(s.n + i) * n + j] = bk[i] * s.c[j];
            }
            for (std::size_t j = 0; j < m; ++j) {
                t.a[(s.n + i) * n + s.n + j] = ak[i * m + j];
            }
            t.b[s.n + i] = bk[i] * s.d;
        }
        if (m > 0) {
            t.c[s.n] = 1.0;
        }
        t.d = dk * s.d;
        s = std::move(t);
    }
    return s;
}

// out = x·y (transposed: x·yᵀ), all n × n, row by row.
void multiply(const std::vector<double>& x, const std::vector<double>& y, bool transposed,
              std::size_t n, std::vector<double>& out)
{
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            double sum = 0.0;
            for (std::size_t l = 0; l < n; ++l) {
                sum += x[i * n + l] * (transposed ? y[j * n + l] : y[l * n + j]);
            }
            out[i * n + j] = sum;
        }
    }
}

// Σh² of a stable state-space system: D² + C P Cᵀ with P = A P Aᵀ + B Bᵀ, by doubling: P_{k+1} =
// P_k + A_k P_k A_kᵀ, A_{k+1} = A_k², until A_k has died away.
double energyOf(const StateSpace& s)
{
    const std::size_t n = s.n;
    if (n == 0) {
        return s.d * s.d;
    }
    std::vector<double> p(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            p[i * n + j] = s.b[i] * s.b[j];
        }
    }
    std::vector<double> a = s.a;
    std::vector<double> t(n * n);
    std::vector<double> u(n * n);
    for (int k = 0; k < 80; ++k) {
        double largest = 0.0;
        for (const double x : a) {
            largest = std::max(largest, std::abs(x));
        }
        if (largest < 1e-40) {
            break;
        }
        // P += A P Aᵀ, A = A A
        multiply(a, p, false, n, t);
        multiply(t, a, true, n, u);
        for (std::size_t i = 0; i < n * n; ++i) {
            p[i] += u[i];
        }
        multiply(a, a, false, n, t);
        a.swap(t);
    }
    double sum = s.d * s.d;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            sum += s.c[i] * p[i * n + j] * s.c[j];
        }
    }
    return sum;
}

// Σh² of b/a (coefficients of z⁻¹ from z⁰ on) by Åström's recursion (K. J. Åström,
// Introduction to Stochastic Control Theory, 1970, ch. 5): the Schur-Cohn steps that reduce a
// degree by degree give the integral term by term; NaN when a is not stable (a step's leading
// coefficient not above 0). Well conditioned where the state space of a high order's companion
// form is not.
double energyOfRatio(std::vector<double> a, std::vector<double> b)
{
    const double a0 = a[0];
    const auto byA0 = [a0](double x) { return x / a0; };
    std::transform(a.begin(), a.end(), a.begin(), byA0);
    std::transform(b.begin(), b.end(), b.begin(), byA0);
    const std::size_t n = std::max(a.size(), b.size()) - 1;
    a.resize(n + 1, 0.0);
    b.resize(n + 1, 0.0);
    double sum = 0.0;
    std::vector<double> na;
    std::vector<double> nb;
    for (std::size_t k = n; k >= 1; --k) {
        if (!(a[0] > 0.0)) {
            return nan;
        }
        const double alpha = a[k] / a[0];
        const double beta = b[k] / a[0];
        sum += beta * b[k];
        na.assign(k, 0.0);
        nb.assign(k, 0.0);
        for (std::size_t i = 0; i < k; ++i) {
            na[i] = a[i] - alpha * a[k - i];
            nb[i] = b[i] - beta * a[k - i];
        }
        a.swap(na);
        b.swap(nb);
    }
    return a[0] > 0.0 ? sum + b[0] * b[0] / a[0] : nan;
}

// Whether every root of a (coefficients of z⁻¹) lies inside the circle of radius rho: the
// Schur-Cohn steps on a(rho·z), whose roots are a's over rho.
bool rootsWithin(const std::vector<double>& a, double rho)
{
    std::vector<double> scaled(a.size());
    double power = 1.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        scaled[k] = a[k] * power;
        power /= rho;
    }
    return std::isfinite(energyOfRatio(scaled, {1.0}));
}

// The largest modulus of a's roots, by bisection on rootsWithin: exact to the test's resolution
// also where roots cluster (a repeated pole), as an iteration on the roots is not.
double largestRootByTest(std::vector<double> a)
{
    while (a.size() > 1 && a.back() == 0.0) {
        a.pop_back();
    }
    if (a.size() <= 3) {
        return largestRoot(a);
    }
    double hi = 1.0; // Cauchy's bound
    for (std::size_t k = 1; k < a.size(); ++k) {
        hi = std::max(hi, 1.0 + std::abs(a[k] / a[0]));
    }
    double lo = 0.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (mid == lo || mid == hi) {
            break;
        }
        (rootsWithin(a, mid) ? hi : lo) = mid;
    }
    return hi;
}

// The ERB-number of hz on the grid the peak is searched on (the 1990 formula), and back.
double gridNumber(double hz) { return 21.4 * std::log10(4.37 * hz / 1000.0 + 1.0); }
double gridFrequency(double e) { return (std::pow(10.0, e / 21.4) - 1.0) * 1000.0 / 4.37; }

// The slope of log |H|² at omega: for each polynomial P(e^{−jω}), d/dω log|P|² =
// 2·Re(conj(P)·P′)/|P|², P′ = Σ −j·k·p_k·e^{−jkω}; the numerators' add, the denominators' take.
double slopeAt(const Filter& f, double omega)
{
    const Complex zInverse = std::polar(1.0, -omega);
    const auto of = [&](const std::vector<double>& p) {
        Complex value = 0.0;
        Complex derivative = 0.0;
        for (std::size_t k = p.size(); k-- > 0;) {
            value = value * zInverse + p[k];
            derivative = derivative * zInverse + Complex(0.0, -static_cast<double>(k)) * p[k];
        }
        return 2.0 * std::real(std::conj(value) * derivative) / std::norm(value);
    };
    double slope = 0.0;
    for (const auto& p : f.numerators) {
        slope += of(p);
    }
    for (const auto& p : f.denominators) {
        slope -= of(p);
    }
    return slope;
}

// The power of n taps at the bins of a transform of m points (m a power of 2 at least n):
// power[k] at k·fs/m, k from 0 to m/2.
std::vector<double> transformPower(const std::vector<double>& taps, std::size_t m)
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
        const Complex w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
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

// The peak of |H|² over 0 to fs/2: its frequency and power, with the grid it was found on and
// the power at each of its points.
struct Peak {
    double hz;
    double power;
    std::vector<double> grid;
    std::vector<double> powers;
    std::size_t at; // the grid point nearest below or at the peak
};

Peak peakOf(const Filter& f, double fs, const std::vector<double>& angles)
{
    const double half = fs / 2.0;
    const double toOmega = 2.0 * std::numbers::pi / fs;
    std::vector<std::pair<double, double>> points; // frequency, power
    const std::size_t perErb = 8 * std::max<std::size_t>(f.order, 1);
    const double top = gridNumber(half);
    const auto steps = static_cast<std::size_t>(std::ceil(top * static_cast<double>(perErb)));
    const bool fir = f.denominators.empty();
    const std::size_t taps = fir ? f.numerators.front().size() : 0;
    if (fir && taps > 16) {
        // A FIR filter's response varies over fs / taps: its power at the bins of a transform of
        // at least 8·taps points, by FFT.
        std::size_t m = 1;
        while (m < 8 * taps && m < (std::size_t{1} << 23)) {
            m <<= 1;
        }
        const std::vector<double> power = transformPower(f.numerators.front(), m);
        for (std::size_t k = 0; k < power.size(); ++k) {
            points.emplace_back(fs * static_cast<double>(k) / static_cast<double>(m), power[k]);
        }
    } else {
        for (std::size_t i = 0; i <= steps; ++i) {
            const double hz = std::min(
                half, gridFrequency(top * static_cast<double>(i) / static_cast<double>(steps)));
            points.emplace_back(hz, powerAt(f, hz * toOmega));
        }
        for (const double angle : angles) {
            const double hz = angle / toOmega;
            if (hz >= 0.0 && hz <= half) {
                points.emplace_back(hz, powerAt(f, angle));
            }
        }
        points.emplace_back(half, powerAt(f, std::numbers::pi));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end(),
                             [](const auto& x, const auto& y) { return x.first == y.first; }),
                 points.end());
    std::size_t best = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].second > points[best].second) {
            best = i;
        }
    }
    // Between the neighbours of the best point: bisection on the sign of the power's slope, to
    // the resolution of a double; golden sections on the power where the slope does not change
    // sign between them (a peak at 0 Hz or fs/2, or one too flat for its slope).
    double lo = points[best > 0 ? best - 1 : 0].first;
    double hi = points[std::min(best + 1, points.size() - 1)].first;
    const bool atEnd = (best == 0 && slopeAt(f, 0.0) <= 0.0)
                       || (best + 1 == points.size() && slopeAt(f, std::numbers::pi) >= 0.0);
    if (atEnd) { // a real filter's power is even about 0 and fs/2: a peak there is at the end
        lo = points[best].first;
        hi = lo;
    } else if (slopeAt(f, lo * toOmega) > 0.0 && slopeAt(f, hi * toOmega) < 0.0) {
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2.0;
            if (mid == lo || mid == hi) {
                break;
            }
            (slopeAt(f, mid * toOmega) > 0.0 ? lo : hi) = mid;
        }
    } else {
        const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
        double x1 = hi - golden * (hi - lo);
        double x2 = lo + golden * (hi - lo);
        double p1 = powerAt(f, x1 * toOmega);
        double p2 = powerAt(f, x2 * toOmega);
        for (int i = 0; i < 200 && x2 > x1; ++i) {
            if (p1 < p2) {
                lo = x1;
                x1 = x2;
                p1 = p2;
                x2 = lo + golden * (hi - lo);
                p2 = powerAt(f, x2 * toOmega);
            } else {
                hi = x2;
                x2 = x1;
                p2 = p1;
                x1 = hi - golden * (hi - lo);
                p1 = powerAt(f, x1 * toOmega);
            }
        }
    }
    Peak peak{points[best].first, points[best].second, {}, {}, best};
    for (const double x : {lo, hi, (lo + hi) / 2.0}) {
        const double p = powerAt(f, x * toOmega);
        if (p > peak.power) {
            peak.hz = x;
            peak.power = p;
        }
    }
    for (const auto& [hz, power] : points) {
        peak.grid.push_back(hz);
        peak.powers.push_back(power);
    }
    peak.at = static_cast<std::size_t>(std::upper_bound(peak.grid.begin(), peak.grid.end(), peak.hz)
                                       - peak.grid.begin() - 1);
    return peak;
}

// The frequency between inside (power at or above level) and outside (below) where the power
// falls to level, by bisection.
double crossing(const Filter& f, double fs, double inside, double outside, double level)
{
    const double toOmega = 2.0 * std::numbers::pi / fs;
    for (int i = 0; i < 200; ++i) {
        const double mid = (inside + outside) / 2.0;
        if (mid == inside || mid == outside) {
            break;
        }
        (powerAt(f, mid * toOmega) >= level ? inside : outside) = mid;
    }
    return (inside + outside) / 2.0;
}

Status measure(const Filter& f, double fs, const std::vector<double>& angles, double energy,
               FilterErb& out)
{
    const Peak peak = peakOf(f, fs, angles);
    if (!(peak.power > 0.0) || !std::isfinite(peak.power)) {
        return Status::badFilter;
    }
    const double level = peak.power / 2.0;
    const std::vector<double>& grid = peak.grid;
    // Outward from the peak, to the first grid point below half its power on each side.
    double upper = fs / 2.0;
    double inside = peak.hz;
    for (std::size_t i = peak.at + 1; i < grid.size(); ++i) {
        if (peak.powers[i] < level) {
            upper = crossing(f, fs, inside, grid[i], level);
            break;
        }
        inside = grid[i];
    }
    double lower = 0.0;
    inside = peak.hz;
    for (std::size_t i = peak.at + 1; i-- > 0;) {
        if (grid[i] >= peak.hz) {
            continue;
        }
        if (peak.powers[i] < level) {
            lower = crossing(f, fs, inside, grid[i], level);
            break;
        }
        inside = grid[i];
    }
    out.erbHz = (fs / 2.0) * energy / peak.power;
    out.peakHz = peak.hz;
    out.peakGain = std::sqrt(peak.power);
    out.bandwidth3dbHz = upper - lower;
    out.stable = true;
    return Status::ok;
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

// The angles of the poles of a quadratic a0 + a1 z⁻¹ + a2 z⁻², for the peak's grid.
void addAngles(const std::vector<double>& a, std::vector<double>& angles)
{
    if (a.size() == 3 && a[2] != 0.0) {
        const Complex disc = std::sqrt(Complex(a[1] * a[1] - 4.0 * a[0] * a[2]));
        angles.push_back(std::abs(std::arg((-a[1] + disc) / (2.0 * a[0]))));
    }
}

// The ERB of the filter f, whose poles' largest radius f.poleRadius is, with energy its Σh²
// (NaN, or by default its state space's).
Status iirErb(const Filter& f, double fs, const std::vector<double>& angles, FilterErb& out,
              double energy = -1.0)
{
    if (!(f.poleRadius < 1.0)) {
        return refuse(Status::unstable, out, f.poleRadius);
    }
    if (energy < 0.0) {
        energy = energyOf(stateSpaceOf(f));
    }
    if (!(energy > 0.0) || !std::isfinite(energy)) {
        return refuse(Status::badFilter, out, f.poleRadius, true);
    }
    const Status s = measure(f, fs, angles, energy, out);
    out.poleRadius = f.poleRadius;
    return s == Status::ok ? s : refuse(s, out, f.poleRadius, true);
}

bool goodRate(double fs) { return std::isfinite(fs) && fs > 0.0; }

// The all-pole gammatone's sections for pole radius r and angle theta, each of gain 1 at theta
// (before the gain of the whole is set).
Filter allPole(int order, double r, double theta)
{
    const double a1 = -2.0 * r * std::cos(theta);
    const double a2 = r * r;
    const double own =
        std::abs(Complex(1.0) + a1 * std::polar(1.0, -theta) + a2 * std::polar(1.0, -2.0 * theta));
    Filter f;
    f.order = 2 * static_cast<std::size_t>(order);
    f.poleRadius = r;
    for (int i = 0; i < order; ++i) {
        f.numerators.push_back({own});
        f.denominators.push_back({1.0, a1, a2});
    }
    return f;
}

// The pole angle that puts the all-pole gammatone's peak at fc for radius r: its sections are
// alike, so the peak is that of one, 1 / (1 − 2r·cos θ·z⁻¹ + r²·z⁻²), whose power peaks where
// cos ω = (1 + r²)·cos θ / (2r); so cos θ = 2r·cos ω_c / (1 + r²), which 2r / (1 + r²) <= 1 keeps
// within [−1, 1] for every fc.
double angleFor(double fc, double fs, double r)
{
    return std::acos(2.0 * r * std::cos(2.0 * std::numbers::pi * fc / fs) / (1.0 + r * r));
}

// The all-pole gammatone of bandwidth parameter b, its peak at fc where it can be: its sections,
// of gain 1 at the peak together, and its realised ERB.
double designed(double fc, double fs, int order, double b, std::vector<Section>& sections)
{
    const double r = std::exp(-2.0 * std::numbers::pi * b / fs);
    const double theta = angleFor(fc, fs, r);
    const Filter f = allPole(order, r, theta);
    std::vector<double> angles{theta};
    FilterErb e{};
    if (iirErb(f, fs, angles, e) != Status::ok) {
        return nan;
    }
    const double g = f.numerators.front().front() * std::pow(e.peakGain, -1.0 / order);
    const std::vector<double>& a = f.denominators.front();
    sections.assign(static_cast<std::size_t>(order), Section{g, 0.0, 0.0, 1.0, a[1], a[2]});
    return e.erbHz;
}

} // namespace

Status sectionsErb(std::span<const Section> sections, double fs, FilterErb& out)
{
    if (!goodRate(fs)) {
        return refuse(Status::badSampleRate, out);
    }
    if (sections.empty() || sections.size() > maxFilterTerms) {
        return refuse(Status::badFilter, out);
    }
    Filter f;
    std::vector<double> angles;
    for (const Section& s : sections) {
        const double c[] = {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
        if (!finite(c) || s.a0 == 0.0) {
            return refuse(Status::badFilter, out);
        }
        f.numerators.push_back({s.b0 / s.a0, s.b1 / s.a0, s.b2 / s.a0});
        f.denominators.push_back({1.0, s.a1 / s.a0, s.a2 / s.a0});
        f.poleRadius = std::max(f.poleRadius, largestRoot(f.denominators.back()));
        addAngles(f.denominators.back(), angles);
        f.order += 2;
    }
    return iirErb(f, fs, angles, out);
}

Status transferErb(std::span<const double> b, std::span<const double> a, double fs, FilterErb& out)
{
    if (!goodRate(fs)) {
        return refuse(Status::badSampleRate, out);
    }
    if (b.empty() || a.empty() || b.size() > maxFilterTerms || a.size() > maxFilterTerms
        || !finite(b) || !finite(a) || a[0] == 0.0) {
        return refuse(Status::badFilter, out);
    }
    Filter f;
    std::vector<double> num(b.size());
    std::vector<double> den(a.size());
    const auto byA0 = [a0 = a[0]](double x) { return x / a0; };
    std::transform(b.begin(), b.end(), num.begin(), byA0);
    std::transform(a.begin(), a.end(), den.begin(), byA0);
    f.order = std::max(num.size(), den.size()) - 1;
    if (den.size() == 1) { // a FIR filter in other words
        return firErb(num, fs, out);
    }
    f.poleRadius = largestRootByTest(den);
    const double energy = energyOfRatio(den, num);
    if (std::isnan(energy) && f.poleRadius < 1.0) {
        f.poleRadius = 1.0; // the recursion's test, which the radius's bisection missed
    }
    f.numerators.push_back(std::move(num));
    f.denominators.push_back(std::move(den));
    std::vector<double> angles;
    addAngles(f.denominators.front(), angles);
    return iirErb(f, fs, angles, out, energy);
}

Status firErb(std::span<const double> taps, double fs, FilterErb& out)
{
    if (!goodRate(fs)) {
        return refuse(Status::badSampleRate, out);
    }
    if (taps.empty() || taps.size() > maxFilterTerms || !finite(taps)) {
        return refuse(Status::badFilter, out);
    }
    Filter f;
    f.numerators.emplace_back(taps.begin(), taps.end());
    f.order = taps.size() - 1;
    const double energy = std::inner_product(taps.begin(), taps.end(), taps.begin(), 0.0);
    if (!(energy > 0.0)) {
        return refuse(Status::badFilter, out, 0.0, true);
    }
    const Status s = measure(f, fs, {}, energy, out);
    out.poleRadius = 0.0;
    return s == Status::ok ? s : refuse(s, out, 0.0, true);
}

Status gammatone(double fc, double fs, int order, Profile profile, std::span<Section> sections)
{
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
    // made holds the design of the last x tried: the one whose error is fx.
    int side = 0;
    double fx = nan;
    for (int i = 0; i < 100; ++i) {
        const double x = (lo * fhi - hi * flo) / (fhi - flo);
        fx = error(x);
        if (!std::isfinite(fx)) {
            return Status::noDesign;
        }
        if (std::abs(fx) < 1e-9) {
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
    if (!(std::abs(fx) < 1e-6)) {
        return Status::noDesign;
    }
    std::copy(made.begin(), made.end(), sections.begin());
    return Status::ok;
}

Status gammatoneBank(Kind kind, float low, float high, std::size_t count, double fs, int order,
                     Profile profile, std::span<ErbValues> rows, std::span<Section> sections)
{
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
}

std::size_t filterReason(Status status, char* text, std::size_t size, double poleRadius)
{
    scale::ReasonText r;
    std::string_view why;
    switch (status) {
    case Status::unstable:
        if (std::isfinite(poleRadius)) {
            // the radius in the shortest text that reads back to it
            char number[32];
            int n = 0;
            for (int digits = 1; digits <= 17; ++digits) {
                n = std::snprintf(number, sizeof number, "%.*g", digits, poleRadius);
                if (std::strtod(number, nullptr) == poleRadius) {
                    break;
                }
            }
            scale::append(r, "the filter is unstable (its largest pole radius is ");
            scale::append(r, std::string_view(number, n < 0 ? 0 : static_cast<std::size_t>(n)));
            why = "): it has no ERB";
        } else {
            why = "the filter is unstable (a pole on or outside the unit circle): it has no ERB";
        }
        break;
    case Status::badFilter:
        why = "the filter's coefficients are none, too many, not all finite, with a0 of 0, or 0 "
              "everywhere";
        break;
    case Status::badOrder:
        why = "the order is below 1 or above 8";
        break;
    case Status::badFrequency:
        why = "the centre frequency is not above 0 Hz and below half the sample rate";
        break;
    case Status::noDesign:
        why = "no filter of the design has that ERB at this sample rate";
        break;
    case Status::badSampleRate:
        why = "the sample rate is not a finite number above 0";
        break;
    default: // a status of the calls below (the spacing's, the scale's): the library's text
        why = bandcalc_erb_status_text(static_cast<int>(status));
    }
    scale::append(r, why);
    return scale::copyOut(r, text, size);
}

} // namespace erb
