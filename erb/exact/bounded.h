// A value worked out with a bound on its error: v, in double or double-double, is within err of
// the exact value of the formula that made it. Each operation adds the error its own rounding
// makes to the errors it inherits, scaled by how the operation spreads them (a running error
// analysis), so that a result knows how far it may be from the exact one, conditioning and
// cancellation included; nearestFloat then tells whether that is near enough to decide the
// single-precision number nearest the exact value. Internal to the library.
#ifndef BANDCALC_ERB_BOUNDED_H
#define BANDCALC_ERB_BOUNDED_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "exact/double_double.h"

namespace erb::bounded {

using dd::DD;

constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr double magnitude(double x) { return x < 0.0 ? -x : x; }
constexpr double magnitude(DD x) { return magnitude(x.hi); }

// The two precisions: the error one operation makes (relative, and an absolute floor for results
// near the bottom of the range), and the maths library's functions with their stated accuracy.
struct InDouble {
    static constexpr double step = 0x1p-53;
    static constexpr double floor = 0x1p-1070;
    static constexpr double functions = 0x1p-50; // 4 ulp
};
struct InDoubleDouble {
    static constexpr double step = 0x1p-102;
    static constexpr double floor = 0x1p-1000;
};

template <class T> struct Bounded {
    T v{};
    double err = 0.0;
};

constexpr double roundingOf(double v) { return magnitude(v) * InDouble::step + InDouble::floor; }
constexpr double roundingOf(DD v)
{
    return magnitude(v) * InDoubleDouble::step + InDoubleDouble::floor;
}

constexpr double plus(double a, double b) { return a + b; }
constexpr DD plus(DD a, DD b) { return dd::add(a, b); }
constexpr double minus(double a, double b) { return a - b; }
constexpr DD minus(DD a, DD b) { return dd::sub(a, b); }
constexpr double times(double a, double b) { return a * b; }
constexpr DD times(DD a, DD b) { return dd::mul(a, b); }
constexpr double over(double a, double b) { return a / b; }
constexpr DD over(DD a, DD b) { return dd::div(a, b); }

// An exact value: a float typed, an integer.
template <class T> constexpr Bounded<T> exact(double x)
{
    if constexpr (std::is_same_v<T, double>) {
        return {x, 0.0};
    } else {
        return {DD{x, 0.0}, 0.0};
    }
}

// The decimal n / d (n and d integers, exact in double), as nearly as T holds it.
template <class T> constexpr Bounded<T> decimal(double n, double d)
{
    if constexpr (std::is_same_v<T, double>) {
        const double v = n / d;
        return {v, d == 1.0 ? 0.0 : roundingOf(v)};
    } else {
        const DD v = dd::ratio(n, d);
        return {v, d == 1.0 ? 0.0 : roundingOf(v)};
    }
}

template <class T> constexpr Bounded<T> operator+(Bounded<T> a, Bounded<T> b)
{
    const T v = plus(a.v, b.v);
    return {v, a.err + b.err + roundingOf(v)};
}

template <class T> constexpr Bounded<T> operator-(Bounded<T> a, Bounded<T> b)
{
    const T v = minus(a.v, b.v);
    return {v, a.err + b.err + roundingOf(v)};
}

template <class T> constexpr Bounded<T> operator*(Bounded<T> a, Bounded<T> b)
{
    const T v = times(a.v, b.v);
    return {v, magnitude(a.v) * b.err + magnitude(b.v) * a.err + a.err * b.err + roundingOf(v)};
}

template <class T> constexpr Bounded<T> operator/(Bounded<T> a, Bounded<T> b)
{
    const T v = over(a.v, b.v);
    const double below = magnitude(b.v) - b.err;
    if (!(below > 0.0)) {
        return {v, infinity};
    }
    return {v, (a.err + (magnitude(v) + roundingOf(v)) * b.err) / below + roundingOf(v)};
}

// What the functions below add for their own error, in each precision.
inline double functionError(double v) { return magnitude(v) * InDouble::functions; }

inline Bounded<double> sqrt(Bounded<double> a)
{
    const double v = std::sqrt(a.v);
    const double err = a.v > 0.0 ? a.err / v : std::sqrt(a.err);
    return {v, err + roundingOf(v)};
}

inline Bounded<DD> sqrt(Bounded<DD> a)
{
    const DD v = dd::sqrt(a.v);
    const double err = a.v.hi > 0.0 ? a.err / v.hi : std::sqrt(a.err);
    return {v, err + roundingOf(v)};
}

// log(x): x - err must be above 0.
inline double spreadByLog(double x, double err)
{
    const double below = x - err;
    return below > 0.0 ? err / below : infinity;
}

inline Bounded<double> log(Bounded<double> a)
{
    const double v = std::log(a.v);
    return {v, spreadByLog(a.v, a.err) + functionError(v) + InDouble::floor};
}

inline Bounded<DD> log(Bounded<DD> a)
{
    const DD v = dd::log(a.v);
    return {v, spreadByLog(a.v.hi, a.err) + 0x1p-97 + magnitude(v) * 0x1p-101};
}

inline Bounded<double> log1p(Bounded<double> a)
{
    const double v = std::log1p(a.v);
    return {v,
            spreadByLog(1.0 + a.v, a.err * (1.0 + 0x1p-50)) + functionError(v) + InDouble::floor};
}

inline Bounded<DD> log1p(Bounded<DD> a)
{
    const DD v = dd::log1p(a.v);
    const double own =
        std::fabs(a.v.hi) < 0x1p-10 ? magnitude(v) * 0x1p-101 : 0x1p-96 + magnitude(v) * 0x1p-101;
    return {v, spreadByLog(1.0 + a.v.hi, a.err * (1.0 + 0x1p-50)) + own + InDoubleDouble::floor};
}

// exp(x + d) - exp(x) is at most exp(x) (exp(|d|) - 1), which is below exp(x) |d| (1 + |d|) for
// |d| below 1.
inline double spreadByExp(double expOfX, double err)
{
    return err < 0.5 ? expOfX * err * (1.0 + err) * (1.0 + 0x1p-40) : infinity;
}

inline Bounded<double> exp(Bounded<double> a)
{
    const double v = std::exp(a.v);
    return {v, spreadByExp(v, a.err) + functionError(v) + InDouble::floor};
}

inline Bounded<DD> exp(Bounded<DD> a)
{
    const DD v = dd::exp(a.v);
    const double own = magnitude(v) * (0x1p-98 + magnitude(a.v) * 0x1p-104);
    return {v, spreadByExp(magnitude(v), a.err) + own + InDoubleDouble::floor};
}

inline Bounded<double> expm1(Bounded<double> a)
{
    const double v = std::expm1(a.v);
    return {v, spreadByExp(std::exp(a.v) * (1.0 + 0x1p-50), a.err) + functionError(v)
                   + InDouble::floor};
}

inline Bounded<DD> expm1(Bounded<DD> a)
{
    const DD v = dd::expm1(a.v);
    const double expOfX = std::exp(a.v.hi) * (1.0 + 0x1p-50);
    const double own = std::fabs(a.v.hi) < 0x1p-10 ? magnitude(v) * 0x1p-101
                                                   : expOfX * (0x1p-98 + magnitude(a.v) * 0x1p-104)
                                                         + magnitude(v) * 0x1p-102;
    return {v, spreadByExp(expOfX, a.err) + own + InDoubleDouble::floor};
}

// Rounding to single precision.

inline std::uint32_t bitsOf(float x)
{
    std::uint32_t bits = 0; // by memcpy: not every standard library has std::bit_cast yet
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The float nearest the double-double x, ties to even: the float nearest x.hi unless x.hi lies
// exactly halfway between two floats, where x.lo decides.
inline float nearestFloat(DD x)
{
    const auto r = static_cast<float>(x.hi);
    if (x.lo == 0.0 || !std::isfinite(r) || static_cast<double>(r) == x.hi) {
        // x.hi at the boundary of overflow, FLT_MAX and half its ulp, rounds away; x, less, not.
        const bool insideBoundary = (x.hi > 0.0) == (x.lo < 0.0);
        if (std::fabs(x.hi) == 0x1.ffffffp+127 && insideBoundary) {
            return std::copysign(std::numeric_limits<float>::max(), r);
        }
        return r;
    }
    constexpr float up = std::numeric_limits<float>::infinity();
    const float toward = std::nextafter(r, x.hi > static_cast<double>(r) ? up : -up);
    const double halfway = std::isfinite(toward)
                               ? (static_cast<double>(r) + static_cast<double>(toward)) / 2.0
                               : std::copysign(0x1.ffffffp+127, x.hi);
    if (x.hi != halfway) {
        return r;
    }
    // Exactly halfway in hi: lo says which side x is on.
    const bool above = x.lo > 0.0;
    const bool towardAbove = static_cast<double>(toward) > static_cast<double>(r);
    return above == towardAbove ? toward : r;
}

inline float nearestFloat(double x) { return static_cast<float>(x); }

// The float nearest the exact value that x bounds, when the bound decides it: every value
// within err of x.v rounds to the same float. Returns false, leaving out alone, where it does not.
inline bool decided(const Bounded<double>& x, float& out)
{
    const double err = x.err * (1.0 + 0x1p-30) + magnitude(x.v) * 0x1p-52;
    if (!(err < infinity) || std::isnan(x.v)) {
        return false;
    }
    const float low = nearestFloat(x.v - err);
    const float high = nearestFloat(x.v + err);
    if (bitsOf(low) != bitsOf(high)) {
        return false;
    }
    out = low;
    return true;
}

inline bool decided(const Bounded<DD>& x, float& out)
{
    const double err = x.err * (1.0 + 0x1p-30) + magnitude(x.v) * 0x1p-100;
    if (!(err < infinity) || std::isnan(x.v.hi)) {
        return false;
    }
    const float low = nearestFloat(dd::sub(x.v, DD{err, 0.0}));
    const float high = nearestFloat(dd::add(x.v, DD{err, 0.0}));
    if (bitsOf(low) != bitsOf(high)) {
        return false;
    }
    out = low;
    return true;
}

} // namespace erb::bounded

#endif
