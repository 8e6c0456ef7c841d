// Double-double arithmetic: a number as the unevaluated sum hi + lo of two doubles, |lo| at most
// half an ulp of hi, some 106 bits. Built on the error-free sum and product of two doubles
// (Knuth's and Dekker's), which need round-to-nearest doubles and no fused multiply-add (the
// library is built without contraction), and never on long double, whose width differs from one
// compiler and platform to another: the same bits everywhere. Internal to the library.
//
// Bounds, relative to the result, that the library's decisions take (each is a few times the
// error the algorithms are known to make, for finite values in the range the conversions use):
// add, mul, div, sqrt 2^-102; exp 2^-98 + |x| 2^-104; log 2^-97 absolute + 2^-101 relative;
// log1p and expm1 below 2^-10 2^-101, above as log and exp.
#ifndef BANDCALC_ERB_DOUBLE_DOUBLE_H
#define BANDCALC_ERB_DOUBLE_DOUBLE_H

#include <cmath>
#include <limits>

namespace erb::dd {

struct DD {
    double hi = 0.0;
    double lo = 0.0;
};

constexpr bool isFinite(double x) { return x - x == 0.0; }

// a + b = s + e exactly.
constexpr DD twoSum(double a, double b)
{
    const double s = a + b;
    if (!isFinite(s)) {
        return {s, 0.0};
    }
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same where |a| >= |b| (or a is 0).
constexpr DD fastTwoSum(double a, double b)
{
    const double s = a + b;
    if (!isFinite(s)) {
        return {s, 0.0};
    }
    return {s, b - (s - a)};
}

// a = hi + lo, each of 26 bits at most.
constexpr DD split(double a)
{
    constexpr double factor = 134217729.0; // 2^27 + 1
    const double c = factor * a;
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b = p + e exactly (short of underflow).
constexpr DD twoProduct(double a, double b)
{
    const double p = a * b;
    if (!isFinite(p)) {
        return {p, 0.0};
    }
    const DD x = split(a);
    const DD y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr DD neg(DD a) { return {-a.hi, -a.lo}; }

constexpr DD add(DD a, DD b)
{
    const DD s = twoSum(a.hi, b.hi);
    if (!isFinite(s.hi)) {
        return s;
    }
    const DD t = twoSum(a.lo, b.lo);
    const DD u = fastTwoSum(s.hi, s.lo + t.hi);
    return fastTwoSum(u.hi, u.lo + t.lo);
}

constexpr DD sub(DD a, DD b) { return add(a, neg(b)); }

constexpr DD mul(DD a, DD b)
{
    const DD p = twoProduct(a.hi, b.hi);
    if (!isFinite(p.hi)) {
        return p;
    }
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

constexpr DD mul(DD a, double b)
{
    const DD p = twoProduct(a.hi, b);
    if (!isFinite(p.hi)) {
        return p;
    }
    return fastTwoSum(p.hi, p.lo + a.lo * b);
}

constexpr DD div(DD a, DD b)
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

// 1/k! for k = 1 to 10, and 1/k for k = 1 to 12.
struct Coefficients {
    DD inverseFactorial[11];
    DD inverse[13];
};

constexpr Coefficients makeCoefficients()
{
    Coefficients c{};
    double factorial = 1.0;
    for (int k = 1; k <= 10; ++k) {
        factorial *= k;
        c.inverseFactorial[k] = ratio(1.0, factorial);
    }
    for (int k = 1; k <= 12; ++k) {
        c.inverse[k] = ratio(1.0, k);
    }
    return c;
}

constexpr Coefficients coefficients = makeCoefficients();

// exp(r) - 1 by its Taylor series to r^10 / 10!, for |r| < 2^-10.
inline DD expm1Series(DD r)
{
    DD p = coefficients.inverseFactorial[10];
    for (int k = 9; k >= 1; --k) {
        p = add(mul(p, r), coefficients.inverseFactorial[k]);
    }
    return mul(p, r);
}

// log(1 + r) by its Taylor series to r^12 / 12, for |r| < 2^-10.
inline DD log1pSeries(DD r)
{
    DD p = coefficients.inverse[12];
    for (int k = 11; k >= 1; --k) {
        const DD term = coefficients.inverse[k];
        p = sub(term, mul(p, r));
    }
    return mul(p, r);
}

inline DD exp(DD x)
{
    if (std::isnan(x.hi)) {
        return x;
    }
    if (x.hi > 709.7) {
        return {std::numeric_limits<double>::infinity(), 0.0};
    }
    if (x.hi < -745.2) {
        return {0.0, 0.0};
    }
    // x = k ln 2 + r with |r| <= ln 2 / 2; exp(r) = (1 + s)^1024 with s = expm1(r / 1024), each
    // squaring done on s itself, (1 + s)^2 - 1 = s (2 + s), so that no bits go to the 1.
    const double k = std::nearbyint(x.hi / ln2.hi);
    DD r = sub(x, mul(ln2, k));
    r = {r.hi / 1024.0, r.lo / 1024.0};
    DD s = expm1Series(r);
    for (int i = 0; i < 10; ++i) {
        s = mul(s, add(s, DD{2.0, 0.0}));
    }
    const DD y = add(s, DD{1.0, 0.0});
    const int e = static_cast<int>(k);
    return {std::ldexp(y.hi, e), std::ldexp(y.lo, e)};
}

inline DD expm1(DD x)
{
    if (std::fabs(x.hi) < 0x1p-10) {
        return expm1Series(x);
    }
    return sub(exp(x), DD{1.0, 0.0});
}

// log(x) by two steps of Newton's method on exp(y) = x from start, a log of x.hi within 2^-40
// relative: each step squares the error, so that the result holds the bound above whatever the
// maths library's own log is off by (one step from a log an ulp off would not: its δ²/2 passes
// the bound once |log x| passes about 26).
inline DD logFrom(DD x, double start)
{
    DD y{start, 0.0};
    for (int i = 0; i < 2; ++i) {
        y = sub(add(y, mul(x, exp(neg(y)))), DD{1.0, 0.0});
    }
    return y;
}

inline DD log(DD x)
{
    if (!(x.hi > 0.0) || !isFinite(x.hi)) {
        return {std::log(x.hi), 0.0};
    }
    return logFrom(x, std::log(x.hi));
}

inline DD log1p(DD x)
{
    if (std::fabs(x.hi) < 0x1p-10) {
        return log1pSeries(x);
    }
    return log(add(DD{1.0, 0.0}, x));
}

} // namespace erb::dd

#endif
