// Double-double arithmetic: a number as the unevaluated sum hi + lo of two doubles, |lo| at most
// half an ulp of hi, some 106 bits. Built on the error-free sum and product of two doubles
// (Knuth's and Dekker's), which need round-to-nearest doubles and no fused multiply-add (the
// library is built without contraction), and never on long double, whose width differs from one
// compiler and platform to another: the same bits everywhere. Internal to the library.
//
// Bounds, relative to the result, that the library's decisions take (each is a few times the
// error the algorithms are known to make, for finite values in the range the conversions use):
// add, mul, div, sqrt 2^-102; exp 2^-98 + |x| 2^-104; log 2^-97 absolute + 2^-101 relative;
// log1p and expm1 below 2^-10 2^-101, above as log and exp. The log and exp below are within
// less (their comments say how much); the bounds are kept loose.
#ifndef BANDCALC_ERB_DOUBLE_DOUBLE_H
#define BANDCALC_ERB_DOUBLE_DOUBLE_H

#include <cmath>
#include <initializer_list>
#include <limits>

#include "exact/dd_tables.h"

namespace erb::dd {

struct DD {
    double hi = 0.0;
    double lo = 0.0;
};

constexpr bool isFinite(double x) { return x - x == 0.0; }

// a + b = s + e exactly.
[[gnu::always_inline]] constexpr DD twoSum(double a, double b)
{
    const double s = a + b;
    if (!isFinite(s)) {
        return {s, 0.0};
    }
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| >= |b| (or a is 0).
[[gnu::always_inline]] constexpr DD fastTwoSum(double a, double b)
{
    const double s = a + b;
    if (!isFinite(s)) {
        return {s, 0.0};
    }
    return {s, b - (s - a)};
}

// a = hi + lo, each of 26 bits at most.
[[gnu::always_inline]] constexpr DD split(double a)
{
    constexpr double factor = 134217729.0; // 2^27 + 1
    const double c = factor * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b = p + e exactly (short of underflow).
[[gnu::always_inline]] constexpr DD twoProduct(double a, double b)
{
    const double p = a * b;
    if (!isFinite(p)) {
        return {p, 0.0};
    }
    const DD x = split(a);
    const DD y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

[[gnu::always_inline]] constexpr DD neg(DD a) { return {-a.hi, -a.lo}; }

[[gnu::always_inline]] constexpr DD add(DD a, DD b)
{
    const DD s = twoSum(a.hi, b.hi);
    if (!isFinite(s.hi)) {
        return s;
    }
    const DD t = twoSum(a.lo, b.lo);
    const DD u = fastTwoSum(s.hi, s.lo + t.hi);
    return fastTwoSum(u.hi, u.lo + t.lo);
}

[[gnu::always_inline]] constexpr DD sub(DD a, DD b) { return add(a, neg(b)); }

[[gnu::always_inline]] constexpr DD mul(DD a, DD b)
{
    const DD p = twoProduct(a.hi, b.hi);
    if (!isFinite(p.hi)) {
        return p;
    }
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

[[gnu::always_inline]] constexpr DD mul(DD a, double b)
{
    const DD p = twoProduct(a.hi, b);
    if (!isFinite(p.hi)) {
        return p;
    }
    return fastTwoSum(p.hi, p.lo + a.lo * b);
}

[[gnu::always_inline]] constexpr DD div(DD a, DD b)
{
    const double q1 = a.hi / b.hi;
    if (!isFinite(q1) || q1 == 0.0) {
        return {q1, 0.0};
    }
    DD r = sub(a, mul(b, q1));
    const double q2 = r.hi / b.hi;
    r = sub(r, mul(b, q2));
    const double q3 = r.hi / b.hi;
    return add(fastTwoSum(q1, q2), DD{q3, 0.0});
}

// The double-double nearest the quotient n / d of two doubles: a decimal constant, exact.
constexpr DD ratio(double n, double d) { return div(DD{n, 0.0}, DD{d, 0.0}); }

inline DD sqrt(DD a)
{
    if (!(a.hi > 0.0) || !isFinite(a.hi)) {
        return {std::sqrt(a.hi), 0.0};
    }
    const double x = std::sqrt(a.hi);
    const double correction = sub(a, twoProduct(x, x)).hi / (2.0 * x);
    return fastTwoSum(x, correction);
}

// ln 2 and ln 10, to 107 bits.
constexpr DD ln2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr DD ln10{0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};

// 1/k! and 1/k for k = 1 to 6 and 8, the terms the series below take in double-double.
struct Coefficients {
    DD inverseFactorial[7];
    DD inverse[9];
};

constexpr Coefficients makeCoefficients()
{
    Coefficients c{};
    double factorial = 1.0;
    for (int k = 1; k <= 6; ++k) {
        factorial *= k;
        c.inverseFactorial[k] = ratio(1.0, factorial);
    }
    for (int k = 1; k <= 8; ++k) {
        c.inverse[k] = ratio(1.0, k);
    }
    return c;
}

constexpr Coefficients coefficients = makeCoefficients();

// The kernels below take |r| at most 2^-7.4 (0.0059): the logarithm's reduced arguments are
// below 0.00521 and the exponential's below 0.00542.
//
// exp(r) - 1 = r + r^2/2! + ... + r^11/11!, leaving out less than 2^-108 |r|. The terms from
// r^7/7! on are below 2^-56 |r| and are summed in double (their rounding below 2^-109 |r|); the
// others by Horner's rule in double-double, each step within some 2^-104 of its partial sum,
// which the steps after it multiply by r: below 2^-102 |r| in all.
inline DD expm1Kernel(DD r)
{
    const double x = r.hi;
    double tail = 1.0 / 39916800.0; // 1/11!
    for (const double c : {1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0}) {
        // cppcheck-suppress useStlAlgorithm ; Horner's rule, whose order is its bound's
        tail = c + x * tail;
    }
    DD p{tail * x, 0.0};
    for (int k = 6; k >= 1; --k) {
        p = mul(add(p, coefficients.inverseFactorial[k]), r);
    }
    return p;
}

// log(1 + r) = r - r^2/2 + ... + r^15/15, leaving out less than 2^-108 |r|. The terms from
// r^9/9 on are below 2^-61 |r| and are summed in double; the others in double-double as above:
// below 2^-102 |r| in all.
inline DD log1pKernel(DD r)
{
    const double x = r.hi;
    double tail = 1.0 / 15.0;
    for (int k = 14; k >= 9; --k) {
        tail = (k % 2 == 0 ? -1.0 : 1.0) / k + x * tail;
    }
    DD p{tail * x, 0.0}; // the terms from r^9/9 on, over r^8
    for (int k = 8; k >= 1; --k) {
        const DD c = k % 2 == 0 ? neg(coefficients.inverse[k]) : coefficients.inverse[k];
        p = mul(add(p, c), r);
    }
    return p;
}

inline DD pairOf(const double (&entry)[2]) { return {entry[0], entry[1]}; }

// exp(x) = 2^q 2^(j/64) exp(r), x = (64 q + j) ln 2 / 64 + r, |r| at most ln 2 / 128 (and the
// rounding of k below): r is within 2^-105 |r| + 2^-130 of its value (k times the head of
// ln 2 / 64 exact, k times its rest within 2^-135, the sums within 2^-105 of theirs),
// 2^(j/64) within 2^-106 of its value, the kernel within 2^-102 and the last product and sum
// within 2^-104 each: below 2^-100 relative in all, until the result is subnormal.
inline DD exp(DD x)
{
    if (std::isnan(x.hi)) {
        return x;
    }
    if (x.hi > 709.7) { // (overflows at 709.78; taken as infinite a little sooner)
        return {std::numeric_limits<double>::infinity(), 0.0};
    }
    if (x.hi < -745.2) {
        return {0.0, 0.0};
    }
    const double k = std::nearbyint(x.hi * (64.0 / 0x1.62e42fefa39efp-1)); // |k| < 2^17
    const DD head = twoSum(x.hi, -k * tables::ln2Over64Head); // k times the head: exact
    const DD rest =
        add(twoProduct(-k, tables::ln2Over64Rest[0]), DD{-k * tables::ln2Over64Rest[1], 0.0});
    const DD r = add(add(head, DD{x.lo, 0.0}), rest);
    const auto whole = static_cast<long>(k);
    const long j = whole & 63L;
    const DD power = pairOf(tables::exp2OfSixtyFourth[j]);
    const DD y = add(power, mul(power, expm1Kernel(r)));
    const int q = static_cast<int>((whole - j) / 64);
    return {std::ldexp(y.hi, q), std::ldexp(y.lo, q)};
}

inline DD expm1(DD x)
{
    if (std::fabs(x.hi) < 0x1p-10) {
        return expm1Kernel(x);
    }
    return sub(exp(x), DD{1.0, 0.0});
}

// log(x) = e ln 2 + log(c) + log(1 + r), x = 2^e m, m in [0.75, 1.5), c = 1 + i/128 the nearest
// such to m, r = (m - c) / c: m - c is exact, |r| at most 2^-8 / 0.75, the quotient within
// 2^-104 |r|. log(c) is within 2^-106 of its value (below 2^-107 absolute), e ln 2 within
// 2^-104 of its, the kernel within 2^-102 |r| (below 2^-109 absolute), the sums within 2^-105
// of theirs. Where e is 0 and c is 1 that is below 2^-101 relative; where e is 0 and c is not
// 1, below 2^-106 absolute (|log x| is above 2^-8 there); elsewhere |log x| is above 0.28 and
// |e ln 2| below 2.5 |log x|: below 2^-101 relative.
inline DD log(DD x)
{
    if (!(x.hi > 0.0) || !isFinite(x.hi)) {
        return {std::log(x.hi), 0.0};
    }
    int e = 0;
    double m = 2.0 * std::frexp(x.hi, &e); // [1, 2)
    e -= 1;
    if (m >= 1.5) {
        m *= 0.5;
        e += 1;
    }
    const double lo = std::ldexp(x.lo, -e);
    const int i = static_cast<int>(std::nearbyint((m - 1.0) * 128.0));
    const double c = 1.0 + i / 128.0;
    const DD r = div(twoSum(m - c, lo), DD{c, 0.0});
    const DD v = add(pairOf(tables::logOfCentre[i + 32]), log1pKernel(r));
    return e == 0 ? v : add(mul(ln2, static_cast<double>(e)), v);
}

inline DD log1p(DD x)
{
    if (std::fabs(x.hi) < 0x1p-10) {
        return log1pKernel(x);
    }
    return log(add(DD{1.0, 0.0}, x));
}

} // namespace erb::dd

#endif
