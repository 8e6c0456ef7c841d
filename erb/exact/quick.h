// The double-precision conversions' first step: a value as hi + lo with a bound on its error
// relative to |hi|, worked out with few operations (the error-free sum and product where they
// matter, plain doubles for the small terms) and a logarithm and an exponential good to some
// 2^-65, where the double-double path's are good to 2^-100. Enough to decide all but about one
// double in a thousand of the linear formulas; what it leaves goes on to that path. Internal to
// the library.
//
// Each operation's bound takes the bounds of its operands and adds its own rounding, stated
// beside it; the operands are kept with |lo| at most half an ulp of hi, and the inputs to
// magnitudes between 2^-900 and 2^900 (the functions say where), so that no product underflows and
// no error-free product loses its low part. Bounds are computed in double and multiplied by `up`,
// which covers the rounding of their own few operations.
#ifndef BANDCALC_ERB_QUICK_H
#define BANDCALC_ERB_QUICK_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "exact/dd_tables.h"
#include "exact/double_double.h"

namespace erb::quick {

using dd::DD;

// |value - (hi + lo)| <= rel |hi|.
struct Q {
    double hi = 0.0;
    double lo = 0.0;
    double rel = 0.0;
};

constexpr double up = 1.0 + 0x1p-40;
constexpr double unknown = std::numeric_limits<double>::infinity();

inline Q exactly(double x) { return {x, 0.0, 0.0}; }

// By memcpy: not every standard library has std::bit_cast yet.
inline std::uint64_t bitsOf(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double doubleOf(std::uint64_t bits)
{
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline bool inRange(double x) { return std::fabs(x) >= 0x1p-900 && std::fabs(x) <= 0x1p900; }

inline Q normalised(double hi, double lo, double rel)
{
    const DD s = dd::fastTwoSum(hi, lo); // |lo| below 2^-49 |hi|: moves hi by less
    return {s.hi, s.lo, rel * up};
}

// The computed product is within 2^-99 |a.hi b.hi| of (a.hi + a.lo)(b.hi + b.lo): a.lo b.lo
// left out (2^-100) and three roundings of terms below 2^-49 of it.
inline Q times(Q a, Q b)
{
    if ((a.hi == 0.0 && a.rel < unknown) || (b.hi == 0.0 && b.rel < unknown)) {
        return {0.0, 0.0, 0.0}; // a finite bound relative to 0 says the value is 0
    }
    if (!inRange(a.hi) || !inRange(b.hi)) {
        return {0.0, 0.0, unknown};
    }
    const DD p = dd::twoProduct(a.hi, b.hi);
    if (!inRange(p.hi)) {
        return {0.0, 0.0, unknown};
    }
    const double lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
    return normalised(p.hi, lo, (a.rel + b.rel + a.rel * b.rel) * up + 0x1p-99);
}

// Any signs: the sum's own error is below 2^-102 (|a.hi| + |b.hi|), the operands' errors add,
// and the bound is taken relative to the sum, however much it cancels.
inline Q plus(Q a, Q b)
{
    const DD s = dd::twoSum(a.hi, b.hi);
    const DD out = dd::twoSum(s.hi, s.lo + (a.lo + b.lo));
    if (out.hi == 0.0) {
        return {0.0, 0.0, unknown};
    }
    const double err = a.rel * std::fabs(a.hi) + b.rel * std::fabs(b.hi)
                       + 0x1p-102 * (std::fabs(a.hi) + std::fabs(b.hi));
    return {out.hi, out.lo, err / std::fabs(out.hi) * up * up};
}

inline Q minus(const Q& a, const Q& b) { return plus(a, {-b.hi, -b.lo, b.rel}); }

// 1/a = q1 / (1 - e), e = 1 - q1 (a.hi + a.lo), |e| at most 2^-52: q1 (1 + e) leaves out
// q1 e^2 (2^-104); 1 - q1 a.hi is exact, the rest of e and q1 e within 2^-103. And
// 1/(a (1 + d)) is within |d| (1 + 2|d|) of 1/a.
inline Q reciprocal(Q a)
{
    if (!inRange(a.hi)) {
        return {0.0, 0.0, unknown};
    }
    const double q1 = 1.0 / a.hi;
    const DD p = dd::twoProduct(q1, a.hi);
    const double e = ((1.0 - p.hi) - p.lo) - q1 * a.lo;
    return normalised(q1, e * q1, a.rel * (1.0 + 2.0 * a.rel) * up + 0x1p-100);
}

// log(y), y at least 1 and below 2^1000: log y = k ln 2 - log(v) + log(1 + z) + y.lo / y.hi,
// y.hi = 2^k m, m in [1, 2), v = 1/c to 8 bits for c the middle of m's 128th, z = m v - 1. z is
// exact (m v has at most 61 bits, a whole number of 2^-60, and |z| at most 2^-7: 53 bits) and
// is taken as it is; log(1 + z) - z = z^2 (-1/2 + z/3 - ... + z^8/10) leaves out less than
// 2^-80 and is within 2^-51 of itself in double. Every term is at least 0: nothing cancels.
// Absolute error: 2^-51 |that| + 2^-52 |lo| (the low sum's last rounding), 2^-79 (the terms
// left out, the tables' 2^-106, y.lo / y.hi for log(1 + y.lo / y.hi)), 2^-94 |log y| (k times
// ln 2's rest, and the small terms' roundings), and 1.01 y.rel for y's own error.
inline Q logAtLeastOne(Q y)
{
    if (!(y.hi >= 1.0 && y.hi < 0x1p1000 && y.rel < 0x1p-60)) {
        return {0.0, 0.0, unknown};
    }
    const std::uint64_t bits = bitsOf(y.hi);
    const auto k = static_cast<double>(static_cast<int>(bits >> 52U) - 1023);
    const auto i = static_cast<std::size_t>((bits >> 45U) & 127U);
    constexpr std::uint64_t fraction = (std::uint64_t{1} << 52U) - 1U;
    const double m = doubleOf((bits & fraction) | bitsOf(1.0));
    constexpr std::uint64_t low27 = (std::uint64_t{1} << 27U) - 1U;
    const double mHigh = doubleOf(bitsOf(m) & ~low27);
    const double mLow = m - mHigh;
    const double v = dd::tables::inverseOfCentre[i];
    const double z = (mHigh * v - 1.0) + mLow * v; // each product exact, the first sum too
    double h = 1.0 / 10.0;
    for (const double c :
         {1.0 / 9.0, 1.0 / 8.0, 1.0 / 7.0, 1.0 / 6.0, 1.0 / 5.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0}) {
        // cppcheck-suppress useStlAlgorithm ; Horner's rule, whose order is its bound's
        h = c - z * h;
    }
    const double squares = -(z * z) * h; // log(1 + z) - z
    const DD s1 = dd::twoSum(k * dd::tables::ln2Head, dd::tables::minusLogOfInverse[i][0]);
    const DD s2 = dd::twoSum(s1.hi, z);
    const double small =
        s1.lo + s2.lo + k * dd::tables::ln2Rest + dd::tables::minusLogOfInverse[i][1] + y.lo / y.hi;
    const double lo = squares + small;
    const DD sum = dd::twoSum(s2.hi, lo);
    if (sum.hi <= 0.0) {
        return {0.0, 0.0, unknown};
    }
    const double err = 0x1p-51 * std::fabs(squares) + 0x1p-52 * std::fabs(lo) + 0x1p-79
                       + 0x1p-94 * sum.hi + 1.01 * y.rel;
    return {sum.hi, sum.lo, err / sum.hi * up};
}

// exp(t) - 1, t from 2^-6 to 700: exp(t) = 2^q 2^(j/64) exp(r), t = (64 q + j) ln 2 / 64 + r,
// |r| at most ln 2 / 128 + 2^-40; exp(r) = 1 + r + r^2 (1/2 + r/6 + ... + r^6/8!), leaving out
// less than 2^-85, the polynomial within 2^-51 of itself in double. In units of 2^q, absolute:
// r's own roundings and k times the last part of ln 2 / 64 (2^-79 with the tables' and what
// is left out), 2^-49 |2^(j/64) (the polynomial)| for its own error, the low part of 2^(j/64)
// times it (left out) and the low sum's roundings, 2^-50 |lo| for the last of those, and
// 2.05 t.rel |t| for t's own error (exp(t) below 2.02 in these units). Then 1 is taken off
// exactly and the low part's rounding added: exp(t) - 1 is at least t, so the bound relative to
// it grows at most 66-fold at the smallest t.
inline Q expm1From(Q t)
{
    if (!(t.hi >= 0x1p-6 && t.hi <= 700.0 && t.rel < 0x1p-60)) {
        return {0.0, 0.0, unknown};
    }
    const double k = std::nearbyint(t.hi * (64.0 / 0x1.62e42fefa39efp-1)); // 1 to 2^16
    const auto whole = static_cast<long>(k);
    const auto j = static_cast<std::size_t>(whole & 63L);
    const int q = static_cast<int>(whole >> 6U);
    const DD head = dd::twoSum(t.hi, -k * dd::tables::ln2Over64Head); // k times the head exact
    const DD r = dd::twoSum(head.hi, (head.lo + t.lo) - k * dd::tables::ln2Over64Rest[0]);
    double h = 1.0 / 40320.0;
    for (const double c : {1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5}) {
        // cppcheck-suppress useStlAlgorithm ; Horner's rule, whose order is its bound's
        h = c + r.hi * h;
    }
    const double squares = r.hi * r.hi * h; // exp(r.hi) - 1 - r.hi
    const double powerHigh = dd::tables::exp2OfSixtyFourth[j][0];
    const double powerLow = dd::tables::exp2OfSixtyFourth[j][1];
    const DD a = dd::twoProduct(powerHigh, r.hi);
    const DD s = dd::fastTwoSum(powerHigh, a.hi);
    const double scaled = powerHigh * squares;
    const double lo =
        s.lo + a.lo + (powerHigh * (r.lo + r.hi * r.lo) + scaled) + powerLow * (1.0 + r.hi);
    const double errScaled =
        0x1p-49 * std::fabs(scaled) + 0x1p-50 * std::fabs(lo) + 0x1p-79 + 2.05 * t.rel * t.hi;
    const DD less = dd::twoSum(std::ldexp(s.hi, q), -1.0); // exact: 2^q s.hi is above 1
    const double lo2 = less.lo + std::ldexp(lo, q);
    const DD out = dd::fastTwoSum(less.hi, lo2);
    const double err = std::ldexp(errScaled, q) * up + 0x1p-52 * std::fabs(lo2);
    return {out.hi, out.lo, err / out.hi * up};
}

// The double nearest the value x bounds, when the bound decides it: both ends of the bound
// round to the same double (the ends are widened by 2^-100 |hi|, more than the rounding of
// lo ± err, so that they lie outside the bound's own ends: rounding is monotonic).
inline bool decided(Q x, double& out)
{
    const double size = std::fabs(x.hi);
    if (!(x.rel < 0x1p-58) || !(size >= 0x1p-1000 && size <= 0x1p1020)) {
        return false;
    }
    const double err = x.rel * size * up + 0x1p-100 * size;
    const double low = x.hi + (x.lo - err);
    const double high = x.hi + (x.lo + err);
    if (!(low == high)) {
        return false;
    }
    out = low;
    return true;
}

#ifdef BANDCALC_ERB_LANES
// The vector path of a linear profile's width of a frequency, a + b f (widthOf), or frequency of
// a width, (w - a) b with b = 1/b; for values typed between low and high (quick_avx2.cpp).
struct LinearMap {
    Q a;
    Q b;
    bool widthOf = true;
    double low = 0.0;
    double high = 0.0;
};

// The ERB number of a frequency, K log(1 + r f), of a linear profile.
struct NumberMap {
    Q r;
    Q K;
    double low = 0.0;
    double high = 0.0;
};

// The frequency of an ERB number, expm1(E / K) / r, of a linear profile: overK = 1/K, overR = 1/r.
struct FrequencyMap {
    Q overK;
    Q overR;
    double low = 0.0;
    double high = 0.0;
};

// The width and ERB number of a frequency in the quadratic profiles and voicebox: the width
// q0 + f (q1 + q2 f), the number C - K log((f + gamma) / (f + beta)) or, voicebox's,
// K log(1 + alpha f / (f + gamma)).
struct MooreMap {
    enum Field { width, quadraticNumber, voiceboxNumber };
    Field field = width;
    Q q0, q1, q2, K, C, gamma, beta, alpha;
    double low = 0.0;
    double high = 0.0;
};

// out[i] the double nearest the exact value where done[i] is set; the others left to the scalar
// path. Only where haveAvx2AndFma().
void linearAvx2(const LinearMap& map, const double* typed, double* out, unsigned char* done,
                std::size_t n);
void numbersAvx2(const NumberMap& map, const double* typed, double* out, unsigned char* done,
                 std::size_t n);
void frequenciesOfNumbersAvx2(const FrequencyMap& map, const double* typed, double* out,
                              unsigned char* done, std::size_t n);
// The same of floats, each out[i] decided the float nearest the exact value.
void linearAvx2(const LinearMap& map, const float* typed, float* out, unsigned char* done,
                std::size_t n);
void numbersAvx2(const NumberMap& map, const float* typed, float* out, unsigned char* done,
                 std::size_t n);
void frequenciesOfNumbersAvx2(const FrequencyMap& map, const float* typed, float* out,
                              unsigned char* done, std::size_t n);
void mooreAvx2(const MooreMap& map, const double* typed, double* out, unsigned char* done,
               std::size_t n);
void mooreAvx2(const MooreMap& map, const float* typed, float* out, unsigned char* done,
               std::size_t n);
// The library's own profile's ERB number (number true) or width of frequencies in single
// precision, c1, c2 and c3 its constants (each from 1e-6 to 1e6): out[i] the scalar code's float
// where done[i] is set, typed[i] kept elsewhere. Only where haveAvx2AndFma().
void ownFieldAvx2(bool number, float c1, float c2, float c3, const float* typed, float* out,
                  unsigned char* done, std::size_t n);
bool haveAvx2AndFma();
// The width of lanes the own kernels run on: 4 (AVX2) or, given 0, the widest the processor has
// (8 with AVX-512); returns the width they now run on. For the proofs, which check each.
int chooseLanes(int lanes);

// For the proofs: the value hi[i] + lo[i] and absolute bound err[i] that the vector path of a
// map, where it has one of its own (false where not), works out for typed[i], and taken[i]
// whether it takes the value (not the last few that fill no lanes); with floats, the
// single-precision arrays' path, given the floats as doubles.
struct LaneBounds {
    double* hi;
    double* lo;
    double* err;
    unsigned char* taken;
};
bool boundsAvx2(const LinearMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n);
bool boundsAvx2(const NumberMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n);
bool boundsAvx2(const MooreMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n);
#endif

} // namespace erb::quick

#endif
