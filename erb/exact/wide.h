// Floating point numbers of a fixed, wide precision, and one set of operators over double,
// double-double and them, so that a computation can be written once and run at several
// precisions: the filters' measurement runs its recursions at rising precision until two agree.
// Internal to the library.
//
// Wide<L> holds a sign, an exponent of 64 bits and a significand of L limbs of 32 bits (32·L
// bits), truncated after every operation: add, subtract and multiply are each within 2^-(32L-2)
// of the exact result, relative; the reciprocal (Newton's iteration from the double one) within
// 2^-(32L-4); toDouble rounds to nearest. There are no infinities and no NaN: a caller divides
// only by what is not 0.
#ifndef BANDCALC_ERB_WIDE_H
#define BANDCALC_ERB_WIDE_H

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "exact/double_double.h"

namespace erb::wide {

template <std::size_t L> struct Wide {
    static_assert(L >= 4);
    // value = ±(Σ m[i]·2^(32i))·2^(exponent − 32L), m[L − 1] with its top bit set, or all 0.
    std::array<std::uint32_t, L> m{};
    std::int64_t exponent = 0;
    bool negative = false;

    Wide() = default;
    explicit Wide(double x)
    {
        if (x == 0.0 || !std::isfinite(x)) {
            return;
        }
        int e = 0;
        const double f = std::frexp(std::fabs(x), &e); // [0.5, 1)
        const auto bits = static_cast<std::uint64_t>(std::ldexp(f, 64));
        m[L - 1] = static_cast<std::uint32_t>(bits >> 32);
        m[L - 2] = static_cast<std::uint32_t>(bits);
        exponent = e;
        negative = x < 0.0;
    }
    explicit Wide(dd::DD x) { *this = Wide(x.hi) + Wide(x.lo); }

    bool isZero() const { return m[L - 1] == 0; }
};

template <std::size_t L> double toDouble(const Wide<L>& x)
{
    if (x.isZero()) {
        return 0.0;
    }
    std::uint64_t top = (std::uint64_t{x.m[L - 1]} << 32) | x.m[L - 2];
    for (std::size_t i = 0; i + 2 < L; ++i) {
        top |= x.m[i] != 0 ? 1U : 0U; // the bits below, sticky: rounded once, to nearest
    }
    const std::int64_t e = x.exponent - 64;
    if (e > 2000) {
        return x.negative ? -HUGE_VAL : HUGE_VAL;
    }
    const double v = e < -2200 ? 0.0 : std::ldexp(static_cast<double>(top), static_cast<int>(e));
    return x.negative ? -v : v;
}

// x as m·2^e with m of double precision in [0.5, 1) (or 0): for values beyond double's range.
struct Scaled {
    double m = 0.0;
    std::int64_t e = 0;
};

template <std::size_t L> Scaled toScaled(const Wide<L>& x)
{
    if (x.isZero()) {
        return {};
    }
    const std::uint64_t top = (std::uint64_t{x.m[L - 1]} << 32) | x.m[L - 2];
    const double m = std::ldexp(static_cast<double>(top), -64);
    return {x.negative ? -m : m, x.exponent};
}

namespace detail {

// The magnitudes compared: −1, 0, 1.
template <std::size_t L> int compareMagnitude(const Wide<L>& a, const Wide<L>& b)
{
    if (a.isZero() || b.isZero()) {
        return a.isZero() ? (b.isZero() ? 0 : -1) : 1;
    }
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    for (std::size_t i = L; i-- > 0;) {
        if (a.m[i] != b.m[i]) {
            return a.m[i] < b.m[i] ? -1 : 1;
        }
    }
    return 0;
}

// m shifted right by s bits, the bits shifted out dropped.
template <std::size_t L>
std::array<std::uint32_t, L> shiftedRight(const std::array<std::uint32_t, L>& m, std::int64_t s)
{
    std::array<std::uint32_t, L> out{};
    if (s >= static_cast<std::int64_t>(32 * L)) {
        return out;
    }
    const auto limbs = static_cast<std::size_t>(s / 32);
    const auto bits = static_cast<unsigned>(s % 32);
    for (std::size_t i = 0; i + limbs < L; ++i) {
        const std::uint64_t lo = m[i + limbs];
        const std::uint64_t hi = i + limbs + 1 < L ? m[i + limbs + 1] : 0;
        out[i] = static_cast<std::uint32_t>(((hi << 32) | lo) >> bits);
    }
    return out;
}

// Shifts m left until its top bit is set, less the shift from exponent.
template <std::size_t L> void normalize(Wide<L>& x)
{
    std::size_t top = L;
    while (top > 0 && x.m[top - 1] == 0) {
        --top;
    }
    if (top == 0) {
        x = Wide<L>();
        return;
    }
    const std::size_t limbs = L - top;
    const auto bits = static_cast<unsigned>(std::countl_zero(x.m[top - 1]));
    std::array<std::uint32_t, L> out{};
    for (std::size_t i = L; i-- > limbs;) {
        const std::uint64_t hi = x.m[i - limbs];
        const std::uint64_t lo = i > limbs ? x.m[i - limbs - 1] : 0;
        out[i] = static_cast<std::uint32_t>((((hi << 32) | lo) << bits) >> 32);
    }
    x.m = out;
    x.exponent -= static_cast<std::int64_t>(32 * limbs + bits);
}

// |a| + |b| or |a| − |b| (|a| >= |b|), with a's sign.
template <std::size_t L> Wide<L> addMagnitudes(const Wide<L>& a, const Wide<L>& b, bool subtract)
{
    if (b.isZero()) {
        return a;
    }
    const std::array<std::uint32_t, L> bm = shiftedRight<L>(b.m, a.exponent - b.exponent);
    Wide<L> out = a;
    if (!subtract) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < L; ++i) {
            const std::uint64_t s = std::uint64_t{a.m[i]} + bm[i] + carry;
            out.m[i] = static_cast<std::uint32_t>(s);
            carry = s >> 32;
        }
        if (carry != 0) {
            out.m = shiftedRight<L>(out.m, 1);
            out.m[L - 1] |= 0x80000000U;
            ++out.exponent;
        }
        return out;
    }
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < L; ++i) {
        std::int64_t d = std::int64_t{a.m[i]} - bm[i] - borrow;
        borrow = d < 0 ? 1 : 0;
        d += borrow << 32;
        out.m[i] = static_cast<std::uint32_t>(d);
    }
    normalize(out);
    return out;
}

} // namespace detail

template <std::size_t L> Wide<L> operator-(Wide<L> a)
{
    if (!a.isZero()) {
        a.negative = !a.negative;
    }
    return a;
}

template <std::size_t L> Wide<L> operator+(const Wide<L>& a, const Wide<L>& b)
{
    const bool subtract = a.negative != b.negative;
    return detail::compareMagnitude(a, b) >= 0 ? detail::addMagnitudes(a, b, subtract)
                                               : detail::addMagnitudes(b, a, subtract);
}

template <std::size_t L> Wide<L> operator-(const Wide<L>& a, const Wide<L>& b) { return a + (-b); }

template <std::size_t L> Wide<L> operator*(const Wide<L>& a, const Wide<L>& b)
{
    if (a.isZero() || b.isZero()) {
        return {};
    }
    std::array<std::uint32_t, 2 * L> r{};
    for (std::size_t i = 0; i < L; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < L; ++j) {
            const std::uint64_t t = std::uint64_t{a.m[i]} * b.m[j] + r[i + j] + carry;
            r[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        r[i + L] = static_cast<std::uint32_t>(carry);
    }
    Wide<L> out;
    out.negative = a.negative != b.negative;
    out.exponent = a.exponent + b.exponent;
    const bool shift = (r[2 * L - 1] & 0x80000000U) == 0;
    for (std::size_t i = 0; i < L; ++i) {
        const std::uint64_t hi = r[L + i];
        const std::uint64_t lo = r[L + i - 1];
        out.m[i] = shift ? static_cast<std::uint32_t>((((hi << 32) | lo) << 1) >> 32) : r[L + i];
    }
    if (shift) {
        --out.exponent;
    }
    return out;
}

// 1 / d for d not 0, by Newton's iteration y ← y + y(1 − d·y) from the double reciprocal.
template <std::size_t L> Wide<L> reciprocal(const Wide<L>& d)
{
    // d = s·2^e with s in [0.5, 1): 1/d = (1/s)·2^−e, 1/s from the double start.
    Wide<L> s = d;
    s.exponent = 0;
    Wide<L> y(1.0 / toDouble(s));
    const Wide<L> one(1.0);
    for (std::size_t bits = 50; bits < 32 * L + 64; bits *= 2) {
        y = y + y * (one - s * y);
    }
    y.exponent -= d.exponent;
    return y;
}

template <std::size_t L> Wide<L> operator/(const Wide<L>& a, const Wide<L>& b)
{
    return a * reciprocal(b);
}

template <std::size_t L> bool operator>(const Wide<L>& a, double zero)
{
    (void)zero; // compared with 0 only
    return !a.isZero() && !a.negative;
}

template <std::size_t L> Wide<L> abs(Wide<L> a)
{
    a.negative = false;
    return a;
}

} // namespace erb::wide

namespace erb::dd {

// The operators of double-double, for the computations written once for every precision.
inline DD operator+(DD a, DD b) { return add(a, b); }
inline DD operator-(DD a, DD b) { return sub(a, b); }
inline DD operator-(DD a) { return neg(a); }
inline DD operator*(DD a, DD b) { return mul(a, b); }
inline DD operator/(DD a, DD b) { return div(a, b); }
inline bool operator>(DD a, double zero) { return a.hi > zero || (a.hi == zero && a.lo > zero); }
inline DD abs(DD a) { return a.hi < 0.0 ? neg(a) : a; }

} // namespace erb::dd

#endif
