// The filters' inner workings, shared by the measurement and the design: a filter as a product
// of ratios of polynomials, numbers at any of the precisions the measurement runs at, and the
// polynomial work (the Schur-Cohn recursion that gives the energy and decides stability, the
// roots and the largest radius). Internal to the library.
#ifndef BANDCALC_ERB_FILTER_H
#define BANDCALC_ERB_FILTER_H

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <type_traits>
#include <vector>

#include "bandcalc/filters.h"
#include "exact/double_double.h"
#include "exact/wide.h"

namespace erb::filters {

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
int scaleOf(Polynomial& p);
void addNumerator(Filter& f, Polynomial p);
void addDenominator(Filter& f, Polynomial p);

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

inline Scaled scaledOf(double x)
{
    if (x == 0.0 || !std::isfinite(x)) {
        return {x, 0};
    }
    int e = 0;
    const double m = std::frexp(x, &e);
    return {m, e};
}
inline Scaled scaledOf(DD x) { return scaledOf(x.hi); }
template <std::size_t L> Scaled scaledOf(const Wide<L>& x) { return wide::toScaled(x); }

inline Scaled times(Scaled a, Scaled b)
{
    Scaled p = scaledOf(a.m * b.m);
    p.e += a.e + b.e;
    return p;
}

inline Scaled over(Scaled a, Scaled b)
{
    Scaled q = scaledOf(a.m / b.m);
    q.e += a.e - b.e;
    return q;
}

inline double toDouble(Scaled x)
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
inline bool agree(Scaled a, Scaled b, double tolerance)
{
    if (a.m == 0.0 || b.m == 0.0) {
        return a.m == b.m;
    }
    if (!std::isfinite(a.m) || !std::isfinite(b.m) || std::llabs(a.e - b.e) > 1) {
        return false;
    }
    return std::fabs(std::ldexp(a.m, static_cast<int>(a.e - b.e)) / b.m - 1.0) <= tolerance;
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

// The energy Σh² of f and whether it is stable, at the first two precisions that agree (none
// where no two do).
std::optional<Recursion> energyOf(const Filter& f);

// Whether every pole of f lies within radius rho (none where no two precisions agree).
std::optional<bool> rootsWithin(const Filter& f, double rho);

// The roots of a (Durand-Kerner), of a quadratic (closed form), a quadratic's largest radius, the
// roots as f's poles for the peak's grid, and f's largest pole radius by bisection from estimate.
std::vector<Complex> rootsOf(const Polynomial& a);
std::vector<Complex> quadraticRoots(const Polynomial& a);
double quadraticRadius(const Polynomial& a);
void addPoles(Filter& f, const std::vector<Complex>& roots);
std::optional<double> largestRadius(const Filter& f, double estimate);

inline bool goodRate(double fs) { return std::isfinite(fs) && fs > 0.0; }

// An angle as base + offset, each a double: finer than one double where the offset is small, as
// the peak of a pole 1e-14 from the circle needs (a double's ulp at 0.1 rad is 1.4e-17 of it).
struct Angle {
    double base = 0.0;
    double offset = 0.0;
    double value() const { return base + offset; }
};

// |H(e^(iω))|² of f without its gain's power of 2, in double-double, as m·2^e.
Scaled powerInDoubleDouble(const Filter& f, Angle omega);

} // namespace erb::filters

#endif
