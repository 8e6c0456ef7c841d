// The accurate path of the double-precision conversions: numbers of L limbs of 32 bits (wide.h)
// that carry a rigorous bound on their distance from the exact value, and the functions the
// formulas need (square root, log1p, expm1), so that a field that double-double leaves undecided
// is worked out again at a precision raised until its bound decides the double nearest it.
// Internal to the library.
//
// The bounds: wide.h's add, subtract and multiply are each within 2^-(32L-2) of the exact result
// relative to the largest of the operands and the result (a subtraction drops the bits of the
// smaller operand below the larger one's last limb); a quotient and a square root are checked
// after the fact by their residuals (q b - a, s^2 - x), worked out with those same bounds, so that
// nothing rests on how fast Newton's iteration converges; the series of log1p and expm1 run
// through the same bounded operations, and their tails are bounded by geometric sums. A bound is
// held as m 2^e with a double m and a 64-bit exponent, rounded upward at every step, so that it
// neither underflows nor overflows however small or large the values.
#ifndef BANDCALC_ERB_ACCURATE_H
#define BANDCALC_ERB_ACCURATE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "exact/wide.h"

namespace erb::accurate {

// A magnitude m 2^e, m in [0.5, 1) or 0.
struct Bound {
    double m = 0.0;
    std::int64_t e = 0;
};

inline constexpr double upward = 1.0 + 0x1p-50;   // covers one double operation's rounding
inline constexpr double downward = 1.0 - 0x1p-50; // the same, for a lower bound

inline Bound normalized(double m, std::int64_t e)
{
    if (!(m > 0.0)) {
        return {};
    }
    int k = 0;
    const double f = std::frexp(m, &k);
    return {f, e + k};
}

// An infinite bound: the error of a value that cannot be told (a quotient by what may be 0).
inline Bound unbounded() { return {0.5, std::numeric_limits<std::int32_t>::max()}; }
inline bool isUnbounded(Bound b) { return b.e >= std::numeric_limits<std::int32_t>::max(); }

inline Bound operator+(Bound a, Bound b)
{
    if (isUnbounded(a) || isUnbounded(b)) {
        return unbounded();
    }
    if (a.m == 0.0) {
        return b;
    }
    if (b.m == 0.0) {
        return a;
    }
    if (a.e < b.e) {
        std::swap(a, b);
    }
    const std::int64_t d = a.e - b.e;
    // b below 2^-1000 of a is counted as 2^-1000 of a, which is more than it
    const double smaller = d > 1000 ? 0x1p-1000 : std::ldexp(b.m, static_cast<int>(-d));
    return normalized((a.m + smaller) * upward, a.e);
}

inline Bound operator*(Bound a, Bound b)
{
    if (isUnbounded(a) || isUnbounded(b)) {
        return unbounded();
    }
    if (a.m == 0.0 || b.m == 0.0) {
        return {};
    }
    return normalized(a.m * b.m * upward, a.e + b.e);
}

// a / b, b a lower bound above 0.
inline Bound operator/(Bound a, Bound b)
{
    if (isUnbounded(a) || b.m == 0.0) {
        return a.m == 0.0 ? Bound{} : unbounded();
    }
    if (a.m == 0.0) {
        return {};
    }
    return normalized(a.m / b.m * upward, a.e - b.e);
}

inline bool below(Bound a, Bound b)
{
    if (a.m == 0.0 || b.m == 0.0) {
        return a.m == 0.0 && b.m != 0.0;
    }
    return a.e != b.e ? a.e < b.e : a.m < b.m;
}

// A lower bound of a - b (0 where b may be as large as a).
inline Bound lessBelow(Bound a, Bound b)
{
    if (b.m == 0.0) {
        return a;
    }
    if (!below(b, a) || isUnbounded(b)) {
        return {};
    }
    const std::int64_t d = a.e - b.e;
    const double smaller = d > 1000 ? 0x1p-1000 : std::ldexp(b.m, static_cast<int>(-d)) * upward;
    return normalized((a.m - smaller) * downward, a.e);
}

// A lower bound of the square root of a.
inline Bound rootBelow(Bound a)
{
    if (a.m == 0.0) {
        return {};
    }
    const std::int64_t odd = a.e & 1;
    return normalized(std::sqrt(a.m * (odd != 0 ? 2.0 : 1.0)) * downward, (a.e - odd) / 2);
}

inline Bound power(std::int64_t e) { return {0.5, e + 1}; } // 2^e

template <std::size_t L> using W = wide::Wide<L>;

// |x| as a bound above, and below: toScaled keeps 64 bits, rounded to a double.
template <std::size_t L> Bound magnitudeOf(const W<L>& x)
{
    if (x.isZero()) {
        return {};
    }
    const wide::Scaled s = wide::toScaled(x);
    return normalized(std::fabs(s.m) * upward, s.e);
}
template <std::size_t L> Bound magnitudeBelow(const W<L>& x)
{
    if (x.isZero()) {
        return {};
    }
    const wide::Scaled s = wide::toScaled(x);
    return normalized(std::fabs(s.m) * downward, s.e);
}

// A bound as a wide number, exactly.
template <std::size_t L> W<L> wideOf(Bound b)
{
    W<L> w(b.m);
    if (!w.isZero()) {
        w.exponent += b.e;
    }
    return w;
}

// The relative error of one operation of wide.h.
template <std::size_t L> Bound step() { return power(-(32 * static_cast<std::int64_t>(L) - 2)); }

template <std::size_t L> struct Value {
    W<L> v;
    Bound err; // |v - exact| is at most err
};

template <std::size_t L> Value<L> exactly(double x) { return {W<L>(x), {}}; }

inline Bound largest(Bound a, Bound b) { return below(a, b) ? b : a; }

template <std::size_t L> Value<L> operator+(const Value<L>& a, const Value<L>& b)
{
    const W<L> v = a.v + b.v;
    const Bound size = largest(largest(magnitudeOf(a.v), magnitudeOf(b.v)), magnitudeOf(v));
    return {v, a.err + b.err + size * step<L>()};
}

template <std::size_t L> Value<L> operator-(const Value<L>& a) { return {-a.v, a.err}; }

template <std::size_t L> Value<L> operator-(const Value<L>& a, const Value<L>& b)
{
    return a + (-b);
}

template <std::size_t L> Value<L> operator*(const Value<L>& a, const Value<L>& b)
{
    const W<L> v = a.v * b.v;
    return {v, magnitudeOf(a.v) * b.err + magnitudeOf(b.v) * a.err + a.err * b.err
                   + magnitudeOf(v) * step<L>()};
}

// a 2^k, exactly.
template <std::size_t L> Value<L> timesPower(Value<L> a, std::int64_t k)
{
    if (!a.v.isZero()) {
        a.v.exponent += k;
    }
    if (a.err.m != 0.0 && !isUnbounded(a.err)) {
        a.err.e += k;
    }
    return a;
}

// A lower bound of the exact value's magnitude (0 where it may be 0).
template <std::size_t L> Bound lowerOf(const Value<L>& a)
{
    return lessBelow(magnitudeBelow(a.v), a.err);
}

// Whether the exact value is certainly above 0.
template <std::size_t L> bool positive(const Value<L>& a)
{
    return a.v > 0.0 && lowerOf(a).m > 0.0;
}

// a / b: the quotient of wide.h, its own error told by its residual, |q - a/b| = |q b - a| / |b|;
// the inherited errors spread as |a/b - a'/b'| <= (|da| + |a'/b'| |db|) / (|b| - |db|).
template <std::size_t L> Value<L> operator/(const Value<L>& a, const Value<L>& b)
{
    const Bound bBelow = lowerOf(b);
    if (bBelow.m == 0.0 || isUnbounded(a.err)) {
        return {W<L>(), unbounded()};
    }
    const W<L> q = a.v / b.v;
    const W<L> qb = q * b.v;
    const W<L> residual = qb - a.v;
    const Bound worked =
        magnitudeOf(qb) * step<L>()
        + largest(largest(magnitudeOf(qb), magnitudeOf(a.v)), magnitudeOf(residual)) * step<L>();
    const Bound own = (magnitudeOf(residual) + worked) / magnitudeBelow(b.v);
    const Bound quotient = magnitudeOf(q) + own; // above |a'/b'|, the exact quotient of the values
    return {q, own + (a.err + quotient * b.err) / bBelow};
}

// The square root of a certainly above 0: s = a·y, y from Newton's iteration for 1/sqrt(a), its
// own error told by its residual, |s - sqrt(a)| = |s^2 - a| / (s + sqrt(a)) <= |s^2 - a| / s;
// the inherited error spreads as |sqrt(a) - sqrt(a')| <= |da| / sqrt(a - |da|).
template <std::size_t L> Value<L> sqrt(const Value<L>& a)
{
    const Bound aBelow = lowerOf(a);
    if (aBelow.m == 0.0 || !(a.v > 0.0)) {
        return {W<L>(), unbounded()};
    }
    W<L> scaledA = a.v; // a = scaledA 2^(2h), scaledA in [0.25, 1)
    const std::int64_t h = scaledA.exponent >> 1;
    scaledA.exponent -= 2 * h;
    W<L> y(1.0 / std::sqrt(wide::toDouble(scaledA)));
    const W<L> one(1.0);
    const W<L> half(0.5);
    for (std::size_t bits = 40; bits < 32 * L + 64; bits *= 2) {
        y = y + y * half * (one - scaledA * y * y);
    }
    W<L> s = scaledA * y;
    s.exponent += h;
    const W<L> square = s * s;
    const W<L> residual = square - a.v;
    const Bound worked =
        magnitudeOf(square) * step<L>()
        + largest(largest(magnitudeOf(square), magnitudeOf(a.v)), magnitudeOf(residual))
              * step<L>();
    const Bound own = (magnitudeOf(residual) + worked) / magnitudeBelow(s);
    return {s, own + a.err / rootBelow(aBelow)};
}

// x as a double, near enough to choose a way to work a function out (never to decide one).
template <std::size_t L> double approximately(const Value<L>& x) { return wide::toDouble(x.v); }

// atanh(z) = z + z^3/3 + z^5/5 + ... for |z| <= 0.21: the terms until one is below 2^-(32L+8) of
// z, and the tail after the last term t, at most |t| z^2 / (1 - z^2) < 2 |t| z^2.
template <std::size_t L> Value<L> atanh(const Value<L>& z)
{
    const Value<L> z2 = z * z;
    Value<L> term = z;
    Value<L> sum = z;
    const Bound small = magnitudeOf(z.v) * power(-(32 * static_cast<std::int64_t>(L) + 8));
    for (double k = 3.0; !below(magnitudeOf(term.v), small) && !term.v.isZero(); k += 2.0) {
        term = term * z2;
        sum = sum + term / exactly<L>(k);
    }
    const Bound tail =
        (magnitudeOf(term.v) + term.err) * (magnitudeOf(z2.v) + z2.err) * Bound{0.5, 2};
    sum.err = sum.err + tail;
    return sum;
}

// ln 2 = 2 atanh(1/3).
template <std::size_t L> const Value<L>& ln2()
{
    static const Value<L> value = timesPower(atanh(exactly<L>(1.0) / exactly<L>(3.0)), 1);
    return value;
}

// log(1 + t), 1 + t certainly above 0: for |t| up to 1/4, 2 atanh(t / (2 + t)); else 1 + t =
// y 2^k with y in [0.75, 1.5), and k ln 2 + 2 atanh((y - 1) / (y + 1)).
template <std::size_t L> Value<L> log1p(const Value<L>& t)
{
    const Value<L> one = exactly<L>(1.0);
    const Value<L> two = exactly<L>(2.0);
    if (std::fabs(approximately(t)) <= 0.25) {
        return timesPower(atanh(t / (two + t)), 1);
    }
    const Value<L> y = one + t;
    if (!(lowerOf(y).m > 0.0) || !(y.v > 0.0)) {
        return {W<L>(), unbounded()};
    }
    std::int64_t k = y.v.exponent - 1; // y in [2^k, 2^(k+1))
    if (y.v.m[L - 1] >= 0xC0000000U) { // y at or above 1.5 2^k
        ++k;
    }
    const Value<L> reduced = timesPower(y, -k);
    const Value<L> z = (reduced - one) / (reduced + one);
    return exactly<L>(static_cast<double>(k)) * ln2<L>() + timesPower(atanh(z), 1);
}

// exp(x) - 1 for |x| below 2^20: x = k ln 2 + r, r / 2^8 by its Taylor series (the tail after the
// last term t at most 2 |t| |r / 2^8|), then eight times e(2r) = e(r) (e(r) + 2), and 2^k (e + 1)
// - 1.
template <std::size_t L> Value<L> expm1(const Value<L>& x)
{
    const double guess = approximately(x);
    if (!(std::fabs(guess) < 0x1p20)) {
        return {W<L>(), unbounded()};
    }
    const double k = std::nearbyint(guess / 0.6931471805599453);
    const Value<L> r = x - exactly<L>(k) * ln2<L>();
    constexpr std::int64_t halvings = 8;
    const Value<L> s = timesPower(r, -halvings);
    Value<L> term = s;
    Value<L> sum = s;
    const Bound small = magnitudeOf(s.v) * power(-(32 * static_cast<std::int64_t>(L) + 8));
    for (double n = 2.0; !below(magnitudeOf(term.v), small) && !term.v.isZero(); n += 1.0) {
        term = term * s / exactly<L>(n);
        sum = sum + term;
    }
    sum.err = sum.err + (magnitudeOf(term.v) + term.err) * (magnitudeOf(s.v) + s.err) * power(1);
    const Value<L> two = exactly<L>(2.0);
    for (std::int64_t i = 0; i < halvings; ++i) {
        sum = sum * (sum + two);
    }
    if (k == 0.0) {
        return sum;
    }
    const Value<L> one = exactly<L>(1.0);
    return timesPower(sum + one, static_cast<std::int64_t>(k)) - one;
}

// The double nearest x, ties to even (infinity beyond the largest double and half its ulp).
template <std::size_t L> double nearestDouble(const W<L>& x)
{
    if (x.isZero()) {
        return x.negative ? -0.0 : 0.0;
    }
    constexpr std::int64_t bits = 32 * static_cast<std::int64_t>(L);
    const double huge = x.negative ? -HUGE_VAL : HUGE_VAL;
    if (x.exponent > 1025) {
        return huge;
    }
    // x = M 2^(exponent - bits), M's top bit at bits - 1; the result's last bit weighs 2^q
    const std::int64_t q = std::max<std::int64_t>(x.exponent - 53, -1074);
    const std::int64_t from = q - (x.exponent - bits); // the index in M of the bit 2^q
    const auto bitAt = [&](std::int64_t j) -> std::uint64_t {
        if (j < 0 || j >= bits) {
            return 0;
        }
        return (x.m[static_cast<std::size_t>(j / 32)] >> (j % 32)) & 1U;
    };
    std::uint64_t n = 0;
    for (std::int64_t j = bits - 1; j >= from; --j) {
        n = (n << 1) | bitAt(j);
    }
    const std::uint64_t half = bitAt(from - 1);
    bool sticky = false;
    for (std::int64_t j = std::min(from - 2, bits - 1); j >= 0 && !sticky; --j) {
        sticky = bitAt(j) != 0;
    }
    if (half != 0 && (sticky || (n & 1U) != 0)) {
        ++n;
    }
    const double v = std::ldexp(static_cast<double>(n), static_cast<int>(q));
    return x.negative ? -v : v;
}

// The double nearest the exact value of x, where its bound decides it: every value within err of
// x rounds to the same double.
template <std::size_t L> bool decided(const Value<L>& x, double& out)
{
    if (isUnbounded(x.err)) {
        return false;
    }
    // the sums below are themselves within a step of |x| and the bound
    const Bound reach = x.err + largest(magnitudeOf(x.v), x.err) * step<L>() * power(2);
    const W<L> w = wideOf<L>(reach);
    const double low = nearestDouble(x.v - w);
    const double high = nearestDouble(x.v + w);
    if (!(low == high) || std::signbit(low) != std::signbit(high)) {
        return false;
    }
    out = low;
    return true;
}

} // namespace erb::accurate

#endif
