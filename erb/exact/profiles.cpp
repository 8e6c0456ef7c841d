// The field's conventions of the scale, each after its source, and their conversions: every field
// the single-precision number nearest the exact value of the profile's formulas, the constants
// taken as the exact decimals printed, a function of the value typed alone. Each conversion is
// worked out in double with a bound on its error; a field that the bound leaves undecided (the
// exact value may lie on either side of a point halfway between two floats) is worked out again
// in double-double, whose bound decides all but values that lie within some 2^-90 of such a point.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string_view>

#include "bandcalc/erb.h"
#include "base/kinds.h"
#include "exact/accurate.h"
#include "exact/bounded.h"
#include "exact/expansion.h"
#include "exact/profiles.h"
#include "exact/quick.h"

namespace erb {
namespace {

using bounded::Bounded;
using bounded::decimal;
using bounded::exact;
using dd::DD;

struct Description {
    const char* name;
    const char* formulas;
    const char* source;
};

// In the order of Profile.
constexpr Description descriptions[profileCount] = {
    {"bandcalc", "ERB = c1 (c2 F + 1), ERB number = c3 log10(c2 F + 1), F = f / 1000 Hz",
     "this library's own: Glasberg and Moore 1990 with c1 = 24.673, c2 = 4.37, "
     "c3 = 2302.6 / (c1 c2), in single precision, rounded at each step"},
    {"glasberg-moore-1990", "ERB = 24.7 (4.37 F + 1), ERB number = 21.4 log10(4.37 F + 1)",
     "Glasberg and Moore 1990, Hearing Research 47, 103-138, eqs. 3 and 4 as printed"},
    {"ansi-s3.4-2007", "ERB = 24.673 (4.368 F + 1), ERB number = 21.366 log10(4.368 F + 1)",
     "ANSI S3.4-2007, the Cam scale"},
    {"slaney", "ERB = f / 9.26449 + 24.7, ERB number = 9.26449 ln(1 + f / (9.26449 * 24.7))",
     "Slaney 1993, Apple Technical Report 35 (EarQ 9.26449, minBW 24.7, order 1), and its ports"},
    {"ltfat", "ERB = 24.7 + f / 9.265, ERB number = 9.2645 ln(1 + 0.00437 f)",
     "LTFAT and AMT: audfiltbw, freqtoaud(..., 'erb')"},
    {"moore-glasberg-1983",
     "ERB = 6.23 F^2 + 93.39 F + 28.52, ERB number = 11.17 ln((F + 0.312) / (F + 14.675)) + 43.0",
     "Moore and Glasberg 1983, JASA 74, 750-753"},
    {"praat",
     "ERB = 6.23e-6 f^2 + 0.09339 f + 28.52, ERB number = 11.17 ln((f + 312) / (f + 14680)) + 43",
     "Praat: erb and hertzToErb"},
    {"voicebox",
     "ERB = 6.23e-6 f^2 + 93.39e-3 f + 28.52, "
     "ERB number = 11.17268 ln(1 + 46.06538 f / (f + 14678.49))",
     "VOICEBOX: v_frq2erb"},
};

// The three shapes of the formulas (f in Hz):
//   linear:    width a + b f,              number K log1p(r f)
//   quadratic: width q0 + q1 f + q2 f^2,   number K log1p(-(gamma - beta) / (f + gamma)) + C,
//              the log of (f + beta) / (f + gamma), written so for its accuracy at large f
//   voicebox:  the same width,             number K log1p(alpha f / (f + gamma))
enum class Shape { linear, quadratic, voicebox };

template <class V> struct Terms {
    Shape shape = Shape::linear;
    V a, b, K, r;
    V q0, q1, q2, gammaLessBeta, gamma, alpha, C;
};

// A constant as printed: the decimal n / d, n and d integers exact in double.
struct Ratio {
    double n = 0.0;
    double d = 1.0;
};

// Each profile's formulas with their constants as printed: the one place they are written. The
// conversions, the exact sides of the rational fields and the leading terms near 0 all come
// from here.
struct Formula {
    Shape shape = Shape::linear;
    Ratio a, b; // linear: the width a + b f
    Ratio K;    // the number's factor: of log10 where perDecade, else of ln
    bool perDecade = false;
    Ratio r;           // linear: the number K log(1 + r f)
    Ratio q0, q1, q2;  // quadratic and voicebox: the width q0 + q1 f + q2 f^2
    Ratio gamma, beta; // quadratic: K ln((f + beta) / (f + gamma)) + C; voicebox: gamma
    Ratio alpha, C;    // voicebox: K ln(1 + alpha f / (f + gamma))
};

constexpr Formula linearFormula(Ratio a, Ratio b, Ratio K, bool perDecade, Ratio r)
{
    Formula f;
    f.a = a;
    f.b = b;
    f.K = K;
    f.perDecade = perDecade;
    f.r = r;
    return f;
}

// Moore and Glasberg's width, which the quadratic profiles and voicebox share.
constexpr Formula quadraticFormula(Shape shape, Ratio K, Ratio C, Ratio gamma, Ratio beta,
                                   Ratio alpha)
{
    Formula f;
    f.shape = shape;
    f.q0 = {2852, 100};
    f.q1 = {9339, 1e5};
    f.q2 = {623, 1e8};
    f.K = K;
    f.C = C;
    f.gamma = gamma;
    f.beta = beta;
    f.alpha = alpha;
    return f;
}

// In the order of Profile; bandcalc's own is worked out by the library's own arithmetic.
constexpr Formula formulas[profileCount] = {
    {},
    // 24.7 (4.37 F + 1) = 24.7 + 0.107939 f; 21.4 log10(4.37 F + 1) = 21.4 log10(1 + 0.00437 f)
    linearFormula({247, 10}, {107939, 1e6}, {214, 10}, true, {437, 1e5}),
    linearFormula({24673, 1000}, {107771664, 1e9}, {21366, 1000}, true, {4368, 1e6}),
    // 9.26449 * 24.7 = 228.832903
    linearFormula({247, 10}, {1e5, 926449}, {926449, 1e5}, false, {1e6, 228832903}),
    linearFormula({247, 10}, {1000, 9265}, {92645, 1e4}, false, {437, 1e5}),
    quadraticFormula(Shape::quadratic, {1117, 100}, {43}, {14675}, {312}, {}),
    quadraticFormula(Shape::quadratic, {1117, 100}, {43}, {14680}, {312}, {}),
    quadraticFormula(Shape::voicebox, {1117268, 1e5}, {0}, {1467849, 100}, {}, {4606538, 1e5}),
};

const Formula& formulaOf(Profile profile) { return formulas[static_cast<std::size_t>(profile)]; }

template <class T> constexpr Bounded<T> ln10()
{
    if constexpr (std::is_same_v<T, double>) {
        return {dd::ln10.hi, dd::ln10.hi * bounded::InDouble::step};
    } else {
        return {dd::ln10, dd::ln10.hi * 0x1p-105};
    }
}

// The value types the formulas are worked out in: Bounded<double>, Bounded<DD> and, for the
// double-precision conversions' accurate path, accurate::Value<L>; each gives its constants so.
template <class V> struct Arithmetic;

template <class T> struct Arithmetic<Bounded<T>> {
    static constexpr Bounded<T> exactly(double x) { return exact<T>(x); }
    static constexpr Bounded<T> ratio(Ratio x) { return decimal<T>(x.n, x.d); }
    static constexpr Bounded<T> ln10() { return erb::ln10<T>(); }
};

template <std::size_t L> struct Arithmetic<accurate::Value<L>> {
    static accurate::Value<L> exactly(double x) { return accurate::exactly<L>(x); }
    static accurate::Value<L> ratio(Ratio x) { return exactly(x.n) / exactly(x.d); }
    static accurate::Value<L> ln10()
    {
        static const accurate::Value<L> value = accurate::log1p(exactly(9.0));
        return value;
    }
};

template <class V> constexpr Terms<V> termsOf(const Formula& f)
{
    using A = Arithmetic<V>;
    Terms<V> t;
    t.shape = f.shape;
    t.K = f.perDecade ? A::ratio(f.K) / A::ln10() : A::ratio(f.K);
    if (f.shape == Shape::linear) {
        t.a = A::ratio(f.a);
        t.b = A::ratio(f.b);
        t.r = A::ratio(f.r);
        return t;
    }
    t.q0 = A::ratio(f.q0);
    t.q1 = A::ratio(f.q1);
    t.q2 = A::ratio(f.q2);
    t.C = A::ratio(f.C);
    t.gamma = A::ratio(f.gamma);
    if (f.shape == Shape::quadratic) { // gamma and beta whole numbers
        t.gammaLessBeta = A::exactly(f.gamma.n - f.beta.n);
    } else {
        t.alpha = A::ratio(f.alpha);
    }
    return t;
}

template <class V> constexpr std::array<Terms<V>, profileCount> allTerms()
{
    std::array<Terms<V>, profileCount> terms{};
    for (int i = 0; i < profileCount; ++i) {
        terms[static_cast<std::size_t>(i)] = termsOf<V>(formulas[i]);
    }
    return terms;
}

constexpr std::array<Terms<Bounded<double>>, profileCount> inDouble = allTerms<Bounded<double>>();
constexpr std::array<Terms<Bounded<DD>>, profileCount> inDoubleDouble = allTerms<Bounded<DD>>();

template <class T> Bounded<T> negated(Bounded<T> x)
{
    if constexpr (std::is_same_v<T, double>) {
        return {-x.v, x.err};
    } else {
        return {dd::neg(x.v), x.err};
    }
}

template <std::size_t L> accurate::Value<L> negated(const accurate::Value<L>& x) { return -x; }

template <class V> V widthOf(const Terms<V>& t, V f)
{
    if (t.shape == Shape::linear) {
        return t.a + t.b * f;
    }
    return t.q0 + f * (t.q1 + t.q2 * f);
}

template <class V> V numberOf(const Terms<V>& t, V f)
{
    switch (t.shape) {
    case Shape::linear:
        return t.K * log1p(t.r * f);
    case Shape::quadratic:
        return t.K * log1p(negated(t.gammaLessBeta / (f + t.gamma))) + t.C;
    case Shape::voicebox:
        break;
    }
    return t.K * log1p(t.alpha * f / (f + t.gamma));
}

template <class V> V frequencyOfNumber(const Terms<V>& t, V e)
{
    switch (t.shape) {
    case Shape::linear:
        return expm1(e / t.K) / t.r;
    case Shape::quadratic: {
        // (f + beta) / (f + gamma) = 1 + u
        const V u = expm1((e - t.C) / t.K);
        return (t.gammaLessBeta + u * t.gamma) / negated(u);
    }
    case Shape::voicebox:
        break;
    }
    const V u = expm1(e / t.K);
    return t.gamma * u / (t.alpha - u);
}

template <class V> V frequencyOfWidth(const Terms<V>& t, V w)
{
    using A = Arithmetic<V>;
    if (t.shape == Shape::linear) {
        return (w - t.a) / t.b;
    }
    // The positive root of q2 f^2 + q1 f + (q0 - w), in the form that cancels nothing.
    const V d = w - t.q0;
    return (A::exactly(2) * d) / (t.q1 + sqrt(t.q1 * t.q1 + A::exactly(4) * t.q2 * d));
}

// The five fields of a conversion, in the order of ErbValues.
template <class V> using Fields = std::array<V, 5>;
enum Field { freqHz, freqkHz, ErbNo, ERBwidth, p };

// The fields of the value x of kind: x exact (a value typed) or not (an ERB number of a spacing).
// The fields as bits of a mask, for a call that wants some of them.
constexpr unsigned bitOf(int field) { return 1U << static_cast<unsigned>(field); }
constexpr unsigned allFields = 0x1FU;

// The fields of the value x of kind: x exact (a value typed) or not (an ERB number of a spacing);
// those of wanted and what they need (the others left as V's zero: not to be read).
template <class V> Fields<V> fieldsOf(const Terms<V>& t, Kind kind, V x, unsigned wanted)
{
    using A = Arithmetic<V>;
    Fields<V> out{};
    switch (kind) {
    case Kind::frequency:
        out[freqHz] = x;
        break;
    case Kind::erbNumber:
        out[ErbNo] = x;
        out[freqHz] = frequencyOfNumber(t, x);
        break;
    case Kind::erbWidth:
        out[ERBwidth] = x;
        out[freqHz] = frequencyOfWidth(t, x);
        break;
    }
    if (kind != Kind::erbNumber && (wanted & bitOf(ErbNo)) != 0) {
        out[ErbNo] = numberOf(t, out[freqHz]);
    }
    if (kind != Kind::erbWidth && (wanted & (bitOf(ERBwidth) | bitOf(p))) != 0) {
        out[ERBwidth] = widthOf(t, out[freqHz]);
    }
    if ((wanted & bitOf(freqkHz)) != 0) {
        out[freqkHz] = out[freqHz] / A::exactly(1000);
    }
    if ((wanted & bitOf(p)) != 0) {
        out[p] = A::exactly(4) * out[freqHz] / out[ERBwidth];
    }
    return out;
}

template <class V> Fields<V> fieldsOf(const Terms<V>& t, Kind kind, V x)
{
    return fieldsOf(t, kind, x, allFields);
}

template <class V> Fields<V> fieldsOf(const Terms<V>& t, Kind kind, float typed)
{
    return fieldsOf(t, kind, Arithmetic<V>::exactly(static_cast<double>(typed)));
}

// The ERB number of an end of a spacing, x of kind.
template <class T> Bounded<T> numberOfEnd(const Terms<Bounded<T>>& t, Kind kind, float end)
{
    const Bounded<T> x = exact<T>(static_cast<double>(end));
    switch (kind) {
    case Kind::frequency:
        return numberOf(t, x);
    case Kind::erbNumber:
        return x;
    case Kind::erbWidth:
        break;
    }
    return numberOf(t, frequencyOfWidth(t, x));
}

// The ERB number (weightLow e(low) + weightHigh e(high) + steps) / divisor of a spacing, the
// weights, steps and divisor integers or products exact in double.
template <class T> Bounded<T> spacedNumber(const Terms<Bounded<T>>& t, const profiles::Spot& s)
{
    const Bounded<T> low = numberOfEnd(t, s.kind, s.low);
    const Bounded<T> high = numberOfEnd(t, s.kind, s.high);
    return (exact<T>(s.weightLow) * low + exact<T>(s.weightHigh) * high + exact<T>(s.steps))
           / exact<T>(s.divisor);
}

constexpr int fieldOf(Kind kind)
{
    return kind == Kind::frequency ? freqHz : kind == Kind::erbNumber ? ErbNo : ERBwidth;
}

std::size_t indexOf(Profile profile) { return static_cast<std::size_t>(profile); }

// The float below a double-double (for the limits: a limit that is a float, 0 or 43, is not its
// own float below).
float floatBelow(DD x)
{
    const float r = bounded::nearestFloat(x);
    return dd::sub(x, DD{static_cast<double>(r), 0.0}).hi <= 0.0
               ? std::nextafter(r, -std::numeric_limits<float>::infinity())
               : r;
}

// The lowest float of each kind is the float nearest its value at 0 Hz, which the conversion of
// 0 Hz gives: where that float lies below the exact value (belowZero), it stands for 0 Hz.
struct Limits {
    float lowest[3];
    float highest[3];
    bool belowZero[3];
};

Limits limitsOf(Profile profile)
{
    constexpr float none = std::numeric_limits<float>::infinity();
    if (profile == Profile::bandcalc) {
        const ErbConstants k = makeErbConstants();
        return {{0.0F, 0.0F, k.c1}, {none, none, none}, {false, false, false}};
    }
    const Terms<Bounded<DD>>& t = inDoubleDouble[indexOf(profile)];
    const Fields<Bounded<DD>> atZero = fieldsOf(t, Kind::frequency, 0.0F);
    const auto nearest = [](DD x) { return bounded::nearestFloat(x); };
    const auto below = [](DD x, float r) {
        return dd::sub(x, DD{static_cast<double>(r), 0.0}).hi > 0.0;
    };
    const float e0 = nearest(atZero[ErbNo].v);
    const float w0 = nearest(atZero[ERBwidth].v);
    Limits found{{0.0F, e0, w0},
                 {none, none, none},
                 {false, below(atZero[ErbNo].v, e0), below(atZero[ERBwidth].v, w0)}};
    if (t.shape == Shape::quadratic) {
        found.highest[1] = floatBelow(t.C.v); // as f grows the log goes to 0
    } else if (t.shape == Shape::voicebox) {
        found.highest[1] = floatBelow((t.K * log1p(t.alpha)).v);
    }
    return found;
}

// make(profile) of every profile, in the order of Profile: the tables worked out once.
template <class T, class Make> std::array<T, profileCount> perProfile(Make make)
{
    std::array<T, profileCount> all{};
    for (int i = 0; i < profileCount; ++i) {
        all[static_cast<std::size_t>(i)] = make(static_cast<Profile>(i));
    }
    return all;
}

const Limits& limits(Profile profile)
{
    static const std::array<Limits, profileCount> all = perProfile<Limits>(limitsOf);
    return all[indexOf(profile)];
}

bool knownProfile(Profile profile)
{
    return static_cast<int>(profile) >= 0 && static_cast<int>(profile) < profileCount;
}

// Where double-double leaves a field undecided, its exact value lies within some 2^-90 of a
// point halfway between two floats, m. Which side of m it lies on is then decided exactly:
//   - a field that is a rational function of the value typed (the ERB width of a frequency, p of
//     a frequency or of an ERB width, the frequency of an ERB width) by the sign of a polynomial
//     P(x, m) with integer coefficients, positive where the field is above m, worked out exactly
//     in expansions: 0 is a tie, which goes to the even float;
//   - a field that is not, near 0 (the ERB number of a frequency, the frequency of an ERB number,
//     where the formula is L x (1 + c x + ...) with L rational): where L x is m exactly, the sign
//     of c says the side.
// The width is w(f) = (A + B f + C f^2) / D in every profile.
struct Width {
    double A, B, C, D;
};

// Over a common denominator D of the printed decimals (any common multiple gives the same signs).
Width widthTerms(const Formula& f)
{
    if (f.shape == Shape::linear) {
        const double D = f.a.d * f.b.d;
        return {f.a.n * f.b.d, f.b.n * f.a.d, 0.0, D};
    }
    const double D = std::max({f.q0.d, f.q1.d, f.q2.d}); // powers of ten
    return {f.q0.n * (D / f.q0.d), f.q1.n * (D / f.q1.d), f.q2.n * (D / f.q2.d), D};
}

// A term: the product of up to three integer factors, x^powerOfX and m^powerOfM.
struct Term {
    double factors[3];
    int powerOfX;
    int powerOfM;
};

// The exact sign of a sum of terms at x and m = low + half (half 0, or half the gap between two
// neighbouring doubles, a power of 2), in expansions: -1, 0 or 1; 2 where it cannot hold them.
int expansionSignOf(std::initializer_list<Term> terms, double x, double low, double half)
{
    expansion::Expansion sum;
    for (const Term& t : terms) {
        expansion::Expansion e;
        expansion::grow(e, 1.0);
        for (double f : t.factors) {
            // cppcheck-suppress useStlAlgorithm ; a product of expansions, not of numbers
            e = expansion::times(e, f);
        }
        for (int i = 0; i < t.powerOfX; ++i) {
            e = expansion::times(e, x);
        }
        for (int i = 0; i < t.powerOfM; ++i) {
            expansion::Expansion byLow = expansion::times(e, low);
            if (half != 0.0) {
                expansion::add(byLow, expansion::times(e, half));
            }
            e = byLow;
        }
        expansion::add(sum, e);
    }
    return expansion::signOf(sum);
}

int signOf(std::initializer_list<Term> terms, double x, double m)
{
    return expansionSignOf(terms, x, m, 0.0);
}

constexpr int notKnown = 2;

// The rational fields: the sign of field - m.
// sign(terms) is the exact sign of the sum of the terms at the value typed x and m.
template <class Sign> int rationalSideBy(const Width& w, Kind kind, int field, const Sign& sign)
{
    if (kind == Kind::frequency && field == ERBwidth) {
        return sign(
            {{{w.A, 1, 1}, 0, 0}, {{w.B, 1, 1}, 1, 0}, {{w.C, 1, 1}, 2, 0}, {{-w.D, 1, 1}, 0, 1}});
    }
    if (kind == Kind::frequency && field == p) { // 4 f D - m (A + B f + C f^2)
        return sign({{{4 * w.D, 1, 1}, 1, 0},
                     {{-w.A, 1, 1}, 0, 1},
                     {{-w.B, 1, 1}, 1, 1},
                     {{-w.C, 1, 1}, 2, 1}});
    }
    if (kind == Kind::frequency && field == freqkHz) {
        return sign({{{1, 1, 1}, 1, 0}, {{-1000, 1, 1}, 0, 1}});
    }
    if (kind == Kind::erbWidth && (field == freqHz || field == freqkHz)) {
        // f > m where w(m) < w (the width grows with f): D w - A - B m - C m^2 > 0
        const double k = field == freqkHz ? 1000 : 1;
        return sign({{{w.D, 1, 1}, 1, 0},
                     {{-w.A, 1, 1}, 0, 0},
                     {{-w.B, k, 1}, 0, 1},
                     {{-w.C, k, k}, 0, 2}});
    }
    if (kind == Kind::erbWidth && field == p) {
        // p > m where f > m w / 4: 16 D w - 16 A - 4 B m w - C m^2 w^2 > 0
        return sign({{{16 * w.D, 1, 1}, 1, 0},
                     {{-16 * w.A, 1, 1}, 0, 0},
                     {{-4 * w.B, 1, 1}, 1, 1},
                     {{-w.C, 1, 1}, 2, 2}});
    }
    return notKnown;
}

int rationalSide(Profile profile, Kind kind, int field, double x, double m)
{
    return rationalSideBy(
        widthTerms(formulaOf(profile)), kind, field,
        [x, m](std::initializer_list<Term> terms) { return signOf(terms, x, m); });
}

// The fields near 0 with a rational L (profiles.h): the number and p of a number lie below their
// leading term (the log grows ever slower), the frequency of a number above it.
bool leadingOf(Profile profile, Kind kind, int field, profiles::Leading& l)
{
    const Formula& f = formulaOf(profile);
    if (f.perDecade || f.shape == Shape::quadratic || profile == Profile::bandcalc) {
        return false; // an irrational factor (ln 10) or an offset C: no rational L
    }
    // The number of a frequency: K r (linear), K alpha / gamma (voicebox); the width at 0: a, q0.
    const bool isLinear = f.shape == Shape::linear;
    const Ratio first = isLinear ? f.r : f.alpha;
    const Ratio over = isLinear ? Ratio{1, 1} : f.gamma;
    const Ratio w0 = isLinear ? f.a : f.q0;
    const profiles::Leading number{
        {f.K.n, first.n, over.d, 1, 1}, {f.K.d, first.d, over.n, 1, 1}, -1};
    if (kind == Kind::frequency && field == ErbNo) {
        l = number;
    } else if (kind == Kind::erbNumber && (field == freqHz || field == freqkHz)) {
        l = {{}, {}, 1};
        std::copy(std::begin(number.below), std::end(number.below), std::begin(l.above));
        std::copy(std::begin(number.above), std::end(number.above), std::begin(l.below));
        l.below[3] = field == freqkHz ? 1000 : 1;
    } else if (kind == Kind::erbNumber && field == p) { // 4 e / (L w0)
        l = {{}, {}, 1};
        std::copy(std::begin(number.below), std::end(number.below), std::begin(l.above));
        std::copy(std::begin(number.above), std::end(number.above), std::begin(l.below));
        l.above[3] = 4 * w0.d;
        l.below[3] = w0.n;
    } else {
        return false;
    }
    return true;
}

int leadingSide(Profile profile, Kind kind, int field, double x, double m)
{
    profiles::Leading l{};
    if (!leadingOf(profile, kind, field, l)) {
        return notKnown;
    }
    // the sign of product(above) x - product(below) m
    expansion::Expansion sum;
    for (int half = 0; half < 2; ++half) {
        expansion::Expansion e;
        expansion::grow(e, half == 0 ? x : -m);
        for (double factor : half == 0 ? l.above : l.below) {
            // cppcheck-suppress useStlAlgorithm ; a product of expansions, not of numbers
            e = expansion::times(e, factor);
        }
        expansion::add(sum, e);
    }
    return expansion::signOf(sum) == 0 ? l.side : notKnown;
}

// The float nearest the exact value of a field that double-double left undecided.
float resolved(Profile profile, Kind kind, int field, float typed, const Bounded<DD>& value)
{
    constexpr float up = std::numeric_limits<float>::infinity();
    const float guess = bounded::nearestFloat(value.v);
    const double err = value.err * (1.0 + 0x1p-30) + bounded::magnitude(value.v) * 0x1p-100;
    const float low = bounded::nearestFloat(dd::sub(value.v, DD{err, 0.0}));
    const float high = bounded::nearestFloat(dd::add(value.v, DD{err, 0.0}));
    if (!(low < high) || std::nextafter(low, up) != high || !std::isfinite(high)) {
        return guess;
    }
    const double m = (static_cast<double>(low) + static_cast<double>(high)) / 2.0;
    const auto x = static_cast<double>(typed);
    int side = rationalSide(profile, kind, field, x, m);
    if (side == notKnown) {
        side = leadingSide(profile, kind, field, x, m);
    }
    switch (side) {
    case 1:
        return high;
    case -1:
        return low;
    case 0: // a tie: the even one
        return (bounded::bitsOf(low) & 1U) == 0 ? low : high;
    default:
        return guess;
    }
}

// In double precision. Every profile's fields, the library's own too, each the double nearest the
// exact value of the formulas with their decimal constants (the library's own: c1 = 24.673,
// c2 = 4.37 and c3 = 2302.6 / (c1 c2) as decimals, rounded once), to nearest, ties to even:
//   - the fast path, double-double, with its running bound (bounded.h): it decides all but values
//     within some 2^-97 of a point halfway between two doubles, and those it cannot tell at the
//     ends of the range (below some 2^-940, where its absolute floor is more than half an ulp,
//     and where its products overflow);
//   - the accurate path, for what the fast path leaves (accurate.h): the field again in 256,
//     512, ..., 4096 bits, until its bound decides it. That ends: a field that is not a rational
//     function of the value typed is transcendental there (a logarithm or an exponential of an
//     algebraic number other than 0 and 1, Lindemann), never a point halfway between two doubles,
//     so that some precision's bound excludes every such point; the rational fields are decided
//     exactly at such a point by the sign of a polynomial with integer coefficients, in 4096-bit
//     arithmetic, which holds every term exactly for any doubles.
constexpr Formula bandcalcDecimals =
    linearFormula({24673, 1000}, {10782101, 1e8}, {230260000, 10782101}, true, {437, 1e5});

const Formula& formulaInDouble(Profile profile)
{
    return profile == Profile::bandcalc ? bandcalcDecimals : formulaOf(profile);
}

template <class V> const Terms<V>& termsInDouble(Profile profile)
{
    static const std::array<Terms<V>, profileCount> all =
        perProfile<Terms<V>>([](Profile p) { return termsOf<V>(formulaInDouble(p)); });
    return all[indexOf(profile)];
}

// The double nearest a double-double: hi + lo, rounded once.
double nearestDouble(DD x) { return x.hi + x.lo; }

bool decidedDouble(const Bounded<DD>& x, double& out)
{
    if (!std::isfinite(x.v.hi) || !std::isfinite(x.v.lo) || !(x.err < bounded::infinity)) {
        return false;
    }
    const double err = x.err * (1.0 + 0x1p-30) + bounded::magnitude(x.v) * 0x1p-100;
    const double low = nearestDouble(dd::sub(x.v, DD{err, 0.0}));
    const double high = nearestDouble(dd::add(x.v, DD{err, 0.0}));
    if (!(low == high) || std::signbit(low) != std::signbit(high)) {
        return false;
    }
    out = low;
    return true;
}

// The exact sign of a sum of terms at x and m, in 4096 bits: a term's product has at most
// 3·53 + 2·53 + 2·54 bits, and the terms of one sum lie within 2^2200 of each other for any
// doubles x and m, so that every sum and product is exact.
using Exact = wide::Wide<128>;

int wideSignOf(std::initializer_list<Term> terms, double x, const Exact& m)
{
    Exact sum;
    for (const Term& t : terms) {
        Exact e(1.0);
        for (double f : t.factors) {
            e = e * Exact(f);
        }
        for (int i = 0; i < t.powerOfX; ++i) {
            e = e * Exact(x);
        }
        for (int i = 0; i < t.powerOfM; ++i) {
            e = e * m;
        }
        sum = sum + e;
    }
    return sum.isZero() ? 0 : sum.negative ? -1 : 1;
}

// Where a field's bound leaves two neighbouring doubles low < high: which of them is nearest,
// for a rational field, by the side of their midpoint its exact value lies on (a tie to the even
// one); notKnown for the others.
//
// Where x and the two doubles lie between 2^-150 and 2^150 the midpoint is low + half exactly
// (half the gap between neighbours, a power of 2), and the sums are held exactly in expansions
// instead, some hundred times quicker: no product there underflows or overflows (a term is its
// integer factors, below 2^64, times at most four such values, so below 2^664; each value's last
// bit, and half's, is at least 2^-203, so that every part of a product is above 2^-820).
bool moderate(double x) { return std::fabs(x) >= 0x1p-150 && std::fabs(x) <= 0x1p150; }

int exactSideOf(Profile profile, Kind kind, int field, double x, double low, double high)
{
    const Width w = widthTerms(formulaInDouble(profile));
    if (moderate(x) && moderate(low) && moderate(high)) {
        const double half = (high - low) / 2.0; // neighbours: exact
        const int side =
            rationalSideBy(w, kind, field, [x, low, half](std::initializer_list<Term> terms) {
                return expansionSignOf(terms, x, low, half);
            });
        if (side != notKnown) {
            return side;
        }
    }
    Exact m = Exact(low) + Exact(high);
    m.exponent -= 1;
    return rationalSideBy(w, kind, field, [x, &m](std::initializer_list<Term> terms) {
        return wideSignOf(terms, x, m);
    });
}

using Trace = profiles::DoubleTrace;

template <std::size_t L>
void accurateLevel(Profile profile, Kind kind, double typed, bool (&open)[5], double (&out)[5],
                   Trace& trace)
{
    using V = accurate::Value<L>;
    unsigned wanted = 0; // the open fields alone: a width's need not wait on a logarithm
    for (int i = 0; i < 5; ++i) {
        wanted |= open[i] ? bitOf(i) : 0U;
    }
    const Fields<V> f =
        fieldsOf(termsInDouble<V>(profile), kind, accurate::exactly<L>(typed), wanted);
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!open[i]) {
            continue;
        }
        if (accurate::decided(f[k], out[i])) {
            open[i] = false;
        } else if (!accurate::isUnbounded(f[k].err)) {
            const accurate::Bound reach =
                f[k].err + accurate::magnitudeOf(f[k].v) * accurate::step<L>() * accurate::power(2);
            const accurate::W<L> w = accurate::wideOf<L>(reach);
            const double low = accurate::nearestDouble(f[k].v - w);
            const double high = accurate::nearestDouble(f[k].v + w);
            if (low < high && std::nextafter(low, bounded::infinity) == high
                && std::isfinite(high)) {
                const int side = exactSideOf(profile, kind, i, typed, low, high);
                if (side != notKnown) {
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &low, sizeof bits);
                    out[i] = side > 0 ? high : side < 0 ? low : ((bits & 1U) == 0 ? low : high);
                    open[i] = false;
                    ++trace.exactSides;
                }
            }
        }
        if (!open[i]) {
            ++trace.accurateFields;
            trace.mostBits = std::max(trace.mostBits, static_cast<int>(32 * L));
        }
    }
}

bool anyOpen(const bool (&open)[5])
{
    return std::find(std::begin(open), std::end(open), true) != std::end(open);
}

// The fields of typed, of kind, that the fast path leaves open, worked out on the accurate path.
void accurateFields(Profile profile, Kind kind, double typed, bool (&open)[5], double (&out)[5],
                    Trace& trace)
{
    accurateLevel<8>(profile, kind, typed, open, out, trace);
    if (anyOpen(open)) {
        accurateLevel<16>(profile, kind, typed, open, out, trace);
    }
    if (anyOpen(open)) {
        accurateLevel<32>(profile, kind, typed, open, out, trace);
    }
    if (anyOpen(open)) {
        accurateLevel<64>(profile, kind, typed, open, out, trace);
    }
    if (anyOpen(open)) {
        accurateLevel<128>(profile, kind, typed, open, out, trace);
    }
    for (bool& o : open) {
        if (o) {
            ++trace.undecided; // left as the fast path had it
            o = false;
        }
    }
}

// An ERB number of a linear profile so large that its fields are beyond the doubles: e / K above
// 730, exp(e / K) above 2^1053, and r at most 1/200 in every profile, so that the frequency is
// above 2^1060, its kHz above 2^1050 and the width (b at least 0.1) above 2^1056: all infinite.
// p = 4 / (b + a / f) lies within 2^-1000 of 4 / b, a fraction with an odd denominator that is no
// double's midpoint and lies farther than that from every midpoint: p rounds as 4 / b does.
bool beyondDoubles(Profile profile, Kind kind, double typed)
{
    const Formula& f = formulaInDouble(profile);
    if (kind != Kind::erbNumber || f.shape != Shape::linear) {
        return false;
    }
    const double K = f.K.n / f.K.d / (f.perDecade ? 2.302585092994046 : 1.0);
    return typed / K > 730.0;
}

struct DoubleLimits {
    double lowest[3];
    double highest[3];
    bool belowZero[3];
};

// The double below the exact value of a bounded value (the value itself where it lies below).
double doubleBelow(const accurate::Value<16>& x)
{
    double nearest = 0.0;
    if (!accurate::decided(x, nearest)) {
        nearest = accurate::nearestDouble(x.v);
    }
    const accurate::Value<16> d = x - accurate::exactly<16>(nearest);
    return accurate::positive(d) ? nearest : std::nextafter(nearest, -bounded::infinity);
}

DoubleLimits doubleLimitsOf(Profile profile)
{
    constexpr double none = bounded::infinity;
    using V = accurate::Value<16>;
    const Terms<V>& t = termsInDouble<V>(profile);
    const Fields<V> atZero = fieldsOf(t, Kind::frequency, accurate::exactly<16>(0.0));
    DoubleLimits found{{0.0, 0.0, 0.0}, {none, none, none}, {false, false, false}};
    for (const int kind : {1, 2}) {
        const V& x = atZero[kind == 1 ? ErbNo : ERBwidth];
        double nearest = 0.0;
        if (!accurate::decided(x, nearest)) {
            nearest = accurate::nearestDouble(x.v);
        }
        found.lowest[kind] = nearest;
        found.belowZero[kind] = accurate::positive(x - accurate::exactly<16>(nearest));
    }
    if (t.shape == Shape::quadratic) {
        found.highest[1] = doubleBelow(t.C); // as f grows the log goes to 0
    } else if (t.shape == Shape::voicebox) {
        found.highest[1] = doubleBelow(t.K * log1p(t.alpha));
    }
    return found;
}

const DoubleLimits& doubleLimits(Profile profile)
{
    static const std::array<DoubleLimits, profileCount> all =
        perProfile<DoubleLimits>(doubleLimitsOf);
    return all[indexOf(profile)];
}

ErbValues64 typedAs64(Kind kind, double typed)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    return kinds::withTyped(kind, typed, ErbValues64{none, none, none, none, none});
}

// The quick step's constants of a linear profile (quick.h), from the double-double ones and
// their bounds.
struct QuickTerms {
    Shape shape = Shape::linear;
    quick::Q a, b, r, K, overK, overR, overB, thousandth; // linear
    quick::Q q0, q1, q2, C, gamma, beta, alpha;           // the others (no inverses)
};

quick::Q quickOf(const Bounded<DD>& c)
{
    return {c.v.hi, c.v.lo, c.err / std::fabs(c.v.hi) * quick::up};
}

QuickTerms quickTermsOf(Profile profile)
{
    const Terms<Bounded<DD>>& t = termsInDouble<Bounded<DD>>(profile);
    QuickTerms q;
    q.shape = t.shape;
    q.thousandth = quick::reciprocal(quick::exactly(1000.0));
    q.K = quickOf(t.K);
    if (t.shape == Shape::linear) {
        q.a = quickOf(t.a);
        q.b = quickOf(t.b);
        q.r = quickOf(t.r);
        q.overK = quick::reciprocal(q.K);
        q.overR = quick::reciprocal(q.r);
        q.overB = quick::reciprocal(q.b);
        return q;
    }
    q.q0 = quickOf(t.q0);
    q.q1 = quickOf(t.q1);
    q.q2 = quickOf(t.q2);
    q.gamma = quickOf(t.gamma);
    if (t.shape == Shape::quadratic) {
        q.C = quickOf(t.C);
        q.beta = quick::minus(q.gamma, quickOf(t.gammaLessBeta));
    } else {
        q.alpha = quickOf(t.alpha);
    }
    return q;
}

// The quick step's ERB number and width of a frequency f, each shape's formula: the quadratic
// one's number as C - K log((f + gamma) / (f + beta)), its logarithm's argument at least 1.
quick::Q quickNumber(const QuickTerms& t, quick::Q f)
{
    using quick::Q;
    switch (t.shape) {
    case Shape::linear:
        return quick::times(
            t.K, quick::logAtLeastOne(quick::plus(quick::exactly(1.0), quick::times(t.r, f))));
    case Shape::quadratic: {
        const Q y =
            quick::times(quick::plus(f, t.gamma), quick::reciprocal(quick::plus(f, t.beta)));
        return quick::minus(t.C, quick::times(t.K, quick::logAtLeastOne(y)));
    }
    case Shape::voicebox:
        break;
    }
    const Q share =
        quick::times(quick::times(t.alpha, f), quick::reciprocal(quick::plus(f, t.gamma)));
    return quick::times(t.K, quick::logAtLeastOne(quick::plus(quick::exactly(1.0), share)));
}

quick::Q quickWidth(const QuickTerms& t, quick::Q f)
{
    if (t.shape == Shape::linear) {
        return quick::plus(t.a, quick::times(t.b, f));
    }
    return quick::plus(t.q0, quick::times(f, quick::plus(t.q1, quick::times(t.q2, f))));
}

const QuickTerms& quickTerms(Profile profile)
{
    static const std::array<QuickTerms, profileCount> all = perProfile<QuickTerms>(quickTermsOf);
    return all[indexOf(profile)];
}

// The fields in the quick step, of a frequency in every profile and of the other kinds in the
// linear ones: writes each field of wanted that it decides and returns those it leaves (the
// field typed left out).
unsigned quickFields(Profile profile, Kind kind, double typed, unsigned wanted,
                     double* const (&into)[5])
{
    using quick::Q;
    const QuickTerms& t = quickTerms(profile);
    if (t.shape != Shape::linear && kind != Kind::frequency) {
        return wanted; // no quick inverse of the others' formulas
    }
    const Q x = quick::exactly(typed);
    Q f;
    Q width;
    switch (kind) {
    case Kind::frequency:
        if (!(typed >= 0.0)) {
            return wanted;
        }
        f = x;
        break;
    case Kind::erbNumber:
        f = quick::times(quick::expm1From(quick::times(x, t.overK)), t.overR);
        break;
    case Kind::erbWidth:
        f = quick::times(quick::minus(x, t.a), t.overB);
        width = x;
        break;
    }
    unsigned left = wanted & ~bitOf(fieldOf(kind));
    const auto settle = [&left, &into](int field, Q value) {
        if (quick::decided(value, *into[field])) {
            left &= ~bitOf(field);
        }
    };
    if ((left & bitOf(freqHz)) != 0) {
        settle(freqHz, f);
    }
    if ((left & bitOf(freqkHz)) != 0) {
        if (kind == Kind::frequency) {
            *into[freqkHz] = typed / 1000.0; // one rounding of the exact quotient
            left &= ~bitOf(freqkHz);
        } else {
            settle(freqkHz, quick::times(f, t.thousandth));
        }
    }
    if ((left & bitOf(ErbNo)) != 0) {
        settle(ErbNo, quickNumber(t, f));
    }
    if (kind != Kind::erbWidth && (left & (bitOf(ERBwidth) | bitOf(p))) != 0) {
        width = quickWidth(t, f);
        if ((left & bitOf(ERBwidth)) != 0) {
            settle(ERBwidth, width);
        }
    }
    if ((left & bitOf(p)) != 0) {
        settle(p, quick::times(Q{4.0 * f.hi, 4.0 * f.lo, f.rel}, quick::reciprocal(width)));
    }
    return left;
}

ErbValues64 doubleValues(Profile profile, Kind kind, double typed, Trace& trace, unsigned wanted)
{
    const auto column = static_cast<std::size_t>(kind);
    const DoubleLimits& ends = doubleLimits(profile);
    if (typed == ends.lowest[column] && ends.belowZero[column]) {
        return doubleValues(profile, Kind::frequency, 0.0, trace, wanted); // it stands for 0 Hz
    }
    ErbValues64 values = typedAs64(kind, typed);
    double* const into[] = {&values.freqHz, &values.freqkHz, &values.ErbNo, &values.ERBwidth,
                            &values.p};
    const int given = fieldOf(kind);
    if (beyondDoubles(profile, kind, typed)) {
        using V = accurate::Value<16>;
        const Terms<V>& t = termsInDouble<V>(profile);
        values.freqHz = values.freqkHz = values.ERBwidth = bounded::infinity;
        if (!accurate::decided(accurate::exactly<16>(4.0) / t.b, values.p)) {
            values.p = accurate::nearestDouble((accurate::exactly<16>(4.0) / t.b).v);
        }
        return values;
    }
    wanted = quickFields(profile, kind, typed, wanted, into);
    if (wanted == 0) {
        return values;
    }
    const Fields<Bounded<DD>> fast =
        fieldsOf(termsInDouble<Bounded<DD>>(profile), kind, exact<DD>(typed), wanted);
    bool open[5] = {};
    double out[5] = {};
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (i == given || (wanted & bitOf(i)) == 0) {
            continue;
        }
        open[i] = !decidedDouble(fast[k], out[i]);
        if (!open[i]) {
            *into[i] = out[i];
        }
        if (open[i]) {
            out[i] = nearestDouble(fast[k].v); // what stays if nothing decides it
        }
    }
    bool wasOpen[5] = {};
    std::copy(std::begin(open), std::end(open), std::begin(wasOpen));
    if (anyOpen(open)) {
        accurateFields(profile, kind, typed, open, out, trace);
        for (int i = 0; i < 5; ++i) {
            if (wasOpen[i]) {
                *into[i] = out[i];
            }
        }
    }
    return values;
}

} // namespace

namespace profiles {

ErbValues64 valuesInDouble(Profile profile, Kind kind, double typed, DoubleTrace& trace)
{
    if (!knownProfile(profile)) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return {none, none, none, none, none};
    }
    return doubleValues(profile, kind, typed == 0.0 ? 0.0 : typed, trace, allFields);
}

double fieldInDouble(Profile profile, Kind kind, int field, double typed)
{
    if (!knownProfile(profile) || field < 0 || field > 4) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    typed = typed == 0.0 ? 0.0 : typed;
    if (field == fieldOf(kind)) {
        return typed;
    }
    const DoubleLimits& ends = doubleLimits(profile);
    const auto column = static_cast<std::size_t>(kind);
    const bool standsForZero = typed == ends.lowest[column] && ends.belowZero[column];
    if (!standsForZero) {
        double value = 0.0;
        double* const into[] = {&value, &value, &value, &value, &value};
        if (quickFields(profile, kind, typed, bitOf(field), into) == 0) {
            return value;
        }
    }
    Trace trace;
    const ErbValues64 v = doubleValues(profile, kind, typed, trace, bitOf(field));
    const double fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    return fields[field];
}

namespace {

#ifdef BANDCALC_ERB_LANES
// The vector path's map of a frequency's ERB number or width (field) in the quadratic profiles
// and voicebox, for values typed between low and high.
quick::MooreMap mooreMapOf(const QuickTerms& t, int field, double low, double high)
{
    const auto which = field == ERBwidth             ? quick::MooreMap::width
                       : t.shape == Shape::quadratic ? quick::MooreMap::quadraticNumber
                                                     : quick::MooreMap::voiceboxNumber;
    return {which, t.q0, t.q1, t.q2, t.K, t.C, t.gamma, t.beta, t.alpha, low, high};
}
#endif

// The vector path of a linear profile's field of kind where one serves, in either precision.
template <class T>
bool vectorField(Profile profile, Kind kind, int field, const T* typed, T* out, unsigned char* done,
                 std::size_t n, double low, double high)
{
#ifdef BANDCALC_ERB_LANES
    if (!knownProfile(profile) || !quick::haveAvx2AndFma()) {
        return false;
    }
    const QuickTerms& t = quickTerms(profile);
    if (t.shape != Shape::linear) {
        if (kind != Kind::frequency || (field != ErbNo && field != ERBwidth)) {
            return false;
        }
        quick::mooreAvx2(mooreMapOf(t, field, low, high), typed, out, done, n);
        return true;
    }
    if (kind == Kind::frequency && field == ERBwidth) {
        quick::linearAvx2({t.a, t.b, true, low, high}, typed, out, done, n);
        return true;
    }
    if (kind == Kind::erbWidth && field == freqHz) {
        quick::linearAvx2({t.a, t.overB, false, low, high}, typed, out, done, n);
        return true;
    }
    if (kind == Kind::frequency && field == ErbNo) {
        quick::numbersAvx2({t.r, t.K, low, high}, typed, out, done, n);
        return true;
    }
    if (kind == Kind::erbNumber && field == freqHz) {
        quick::frequenciesOfNumbersAvx2({t.overK, t.overR, low, high}, typed, out, done, n);
        return true;
    }
#else
    static_cast<void>(profile);
    static_cast<void>(kind);
    static_cast<void>(field);
    static_cast<void>(typed);
    static_cast<void>(out);
    static_cast<void>(done);
    static_cast<void>(n);
    static_cast<void>(low);
    static_cast<void>(high);
#endif
    return false;
}

} // namespace

bool vectorFieldInDouble(Profile profile, Kind kind, int field, const double* typed, double* out,
                         unsigned char* done, std::size_t n, double low, double high)
{
    return vectorField(profile, kind, field, typed, out, done, n, low, high);
}

bool vectorField(Profile profile, Kind kind, int field, const float* typed, float* out,
                 unsigned char* done, std::size_t n, float low, float high)
{
    return profile != Profile::bandcalc
           && vectorField<float>(profile, kind, field, typed, out, done, n,
                                 static_cast<double>(low), static_cast<double>(high));
}

bool haveVectorKernels()
{
#ifdef BANDCALC_ERB_LANES
    return quick::haveAvx2AndFma();
#else
    return false;
#endif
}

void ownField(bool number, const ErbConstants& constants, const float* typed, float* out,
              unsigned char* done, std::size_t n)
{
#ifdef BANDCALC_ERB_LANES
    quick::ownFieldAvx2(number, constants.c1, constants.c2, constants.c3, typed, out, done, n);
#else
    static_cast<void>(number);
    static_cast<void>(constants);
    static_cast<void>(typed);
    static_cast<void>(out);
    std::fill_n(done, n, 0);
#endif
}

int chooseVectorLanes(int lanes)
{
#ifdef BANDCALC_ERB_LANES
    return quick::haveAvx2AndFma() ? quick::chooseLanes(lanes) : 0;
#else
    static_cast<void>(lanes);
    return 0;
#endif
}

bool vectorBounds(Profile profile, int field, bool floats, const double* typed, double* hi,
                  double* lo, double* err, unsigned char* taken, std::size_t n)
{
#ifdef BANDCALC_ERB_LANES
    if (!knownProfile(profile) || !quick::haveAvx2AndFma() || (field != ErbNo && field != ERBwidth)
        || (floats && profile == Profile::bandcalc)) {
        return false;
    }
    const QuickTerms& t = quickTerms(profile);
    const double low = std::nextafter(0.0, 1.0);
    const double high = floats ? 1e15 : std::min(highestInDouble(profile, Kind::frequency), 1e15);
    quick::LaneBounds into{};
    into.hi = hi;
    into.lo = lo;
    into.err = err;
    into.taken = taken;
    if (t.shape != Shape::linear) {
        return quick::boundsAvx2(mooreMapOf(t, field, low, high), floats, typed, into, n);
    }
    if (field == ERBwidth) {
        return quick::boundsAvx2(quick::LinearMap{t.a, t.b, true, low, high}, floats, typed, into,
                                 n);
    }
    return quick::boundsAvx2(quick::NumberMap{t.r, t.K, low, high}, floats, typed, into, n);
#else
    static_cast<void>(profile);
    static_cast<void>(field);
    static_cast<void>(floats);
    static_cast<void>(typed);
    static_cast<void>(hi);
    static_cast<void>(lo);
    static_cast<void>(err);
    static_cast<void>(taken);
    static_cast<void>(n);
    return false;
#endif
}

ErbValues64 valuesInDouble(Profile profile, Kind kind, double typed)
{
    DoubleTrace trace;
    return valuesInDouble(profile, kind, typed, trace);
}

double lowestInDouble(Profile profile, Kind kind)
{
    return doubleLimits(profile).lowest[static_cast<int>(kind)];
}

double highestInDouble(Profile profile, Kind kind)
{
    return doubleLimits(profile).highest[static_cast<int>(kind)];
}

bool leadingTerm(Profile profile, Kind kind, int field, Leading& leading)
{
    return knownProfile(profile) && leadingOf(profile, kind, field, leading);
}

ErbValues exactValues(Profile profile, Kind kind, float typed)
{
    const auto column = static_cast<std::size_t>(kind);
    if (typed == limits(profile).lowest[column] && limits(profile).belowZero[column]) {
        return exactValues(profile, Kind::frequency, 0.0F); // the value 0 Hz gives, which is typed
    }
    ErbValues values = kinds::typedAs(kind, typed);
    float* const into[] = {&values.freqHz, &values.freqkHz, &values.ErbNo, &values.ERBwidth,
                           &values.p};
    const int given = fieldOf(kind);
    const Fields<Bounded<double>> first = fieldsOf(inDouble[indexOf(profile)], kind, typed);
    bool open[5] = {};
    bool anyOpen = false;
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        open[i] = i != given && !bounded::decided(first[k], *into[i]);
        anyOpen = anyOpen || open[i];
    }
    if (!anyOpen) {
        return values;
    }
    const Fields<Bounded<DD>> second = fieldsOf(inDoubleDouble[indexOf(profile)], kind, typed);
    for (int i = 0; i < 5; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (open[i] && !bounded::decided(second[k], *into[i])) {
            *into[i] = resolved(profile, kind, i, typed, second[k]);
        }
    }
    return values;
}

float exactField(Profile profile, Kind kind, int field, float typed)
{
    typed = typed == 0.0F ? 0.0F : typed;
    if (field == fieldOf(kind)) {
        return typed;
    }
    const auto column = static_cast<std::size_t>(kind);
    const bool standsForZero =
        typed == limits(profile).lowest[column] && limits(profile).belowZero[column];
    if (!standsForZero) {
        float out = 0.0F;
        const Fields<Bounded<double>> first =
            fieldsOf(inDouble[indexOf(profile)], kind, exact<double>(static_cast<double>(typed)),
                     bitOf(field));
        if (bounded::decided(first[static_cast<std::size_t>(field)], out)) {
            return out;
        }
    }
    const ErbValues v = exactValues(profile, kind, typed);
    const float fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    return fields[field];
}

ErbValues spacedValues(Profile profile, const Spot& spot)
{
    ErbValues values{};
    float* const into[] = {&values.freqHz, &values.freqkHz, &values.ErbNo, &values.ERBwidth,
                           &values.p};
    const Terms<Bounded<double>>& quick = inDouble[indexOf(profile)];
    const Fields<Bounded<double>> first =
        fieldsOf(quick, Kind::erbNumber, spacedNumber(quick, spot));
    bool open[5] = {};
    bool anyOpen = false;
    for (std::size_t i = 0; i < 5; ++i) {
        open[i] = !bounded::decided(first[i], *into[i]);
        anyOpen = anyOpen || open[i];
    }
    if (anyOpen) {
        const Terms<Bounded<DD>>& slow = inDoubleDouble[indexOf(profile)];
        const Fields<Bounded<DD>> second =
            fieldsOf(slow, Kind::erbNumber, spacedNumber(slow, spot));
        for (std::size_t i = 0; i < 5; ++i) {
            if (open[i] && !bounded::decided(second[i], *into[i])) {
                *into[i] = bounded::nearestFloat(second[i].v); // within 2^-90 of a tie
            }
        }
    }
    return values;
}

double stepsWithin(Profile profile, Kind kind, float low, float high, float step)
{
    const Spot span{kind, low, high, -1.0, 1.0, 0.0, 1.0};
    const Terms<Bounded<double>>& quick = inDouble[indexOf(profile)];
    const Bounded<double> q = spacedNumber(quick, span) / exact<double>(static_cast<double>(step));
    const double err = q.err * (1.0 + 0x1p-30) + bounded::magnitude(q.v) * 0x1p-52;
    if (std::floor(q.v - err) == std::floor(q.v + err)) {
        return std::floor(q.v);
    }
    const Terms<Bounded<DD>>& slow = inDoubleDouble[indexOf(profile)];
    const Bounded<DD> precise = spacedNumber(slow, span) / exact<DD>(static_cast<double>(step));
    double k = std::floor(precise.v.hi);
    if (precise.v.hi == k && precise.v.lo < 0.0) {
        k -= 1.0;
    }
    if (kind == Kind::erbNumber) {
        // The ends and the step are floats: whether e(high) - e(low) - n step is 0 or more,
        // exactly (x stands for high, m for low).
        const auto within = [&](double n) {
            return signOf({{{1, 1, 1}, 1, 0},
                           {{-1, 1, 1}, 0, 1},
                           {{-n, static_cast<double>(step), 1}, 0, 0}},
                          static_cast<double>(high), static_cast<double>(low))
                   >= 0;
        };
        while (k > 0.0 && !within(k)) {
            k -= 1.0;
        }
        while (within(k + 1.0)) {
            k += 1.0;
        }
    }
    return k; // else within 2^-90 of a whole number of steps: as double-double has it
}

float lowest(Profile profile, Kind kind) { return limits(profile).lowest[static_cast<int>(kind)]; }

float highest(Profile profile, Kind kind)
{
    return limits(profile).highest[static_cast<int>(kind)];
}

} // namespace profiles

bool profileNamed(std::string_view name, Profile& profile)
{
    for (int i = 0; i < profileCount; ++i) {
        if (name == descriptions[i].name) {
            profile = static_cast<Profile>(i);
            return true;
        }
    }
    return false;
}

const char* profileName(Profile profile)
{
    return knownProfile(profile) ? descriptions[indexOf(profile)].name : nullptr;
}

const char* profileFormulas(Profile profile)
{
    return knownProfile(profile) ? descriptions[indexOf(profile)].formulas : nullptr;
}

const char* profileSource(Profile profile)
{
    return knownProfile(profile) ? descriptions[indexOf(profile)].source : nullptr;
}

} // namespace erb
