// The library's wide arithmetic against MPFR at 1200 bits: each double-double primitive within the
// bound double_double.h states (the log also from a start an ulp or more off, as a maths library
// other than glibc's may give), the Wide numbers the filters' measurement rises through within
// theirs (wide.h), and the bounded values of the double conversions' accurate path holding the
// exact result within the bound they carry (accurate.h), the bound itself near the precision's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <mpfr.h>

#include "exact/accurate.h"
#include "exact/double_double.h"
#include "exact/quick.h"
#include "exact/wide.h"

namespace {

using erb::dd::DD;

// An MPFR number of 1200 bits, freed with its scope.
struct Exact {
    mpfr_t v;
    Exact() { mpfr_init2(v, 1200); }
    explicit Exact(DD x) : Exact()
    {
        mpfr_set_d(v, x.hi, MPFR_RNDN);
        mpfr_add_d(v, v, x.lo, MPFR_RNDN);
    }
    template <std::size_t L> explicit Exact(const erb::wide::Wide<L>& x) : Exact()
    {
        mpfr_set_ui(v, 0, MPFR_RNDN);
        for (std::size_t i = L; i-- > 0;) {
            mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
            mpfr_add_ui(v, v, x.m[i], MPFR_RNDN);
        }
        mpfr_mul_2si(v, v, static_cast<long>(x.exponent) - static_cast<long>(32 * L), MPFR_RNDN);
        if (x.negative) {
            mpfr_neg(v, v, MPFR_RNDN);
        }
    }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    ~Exact() { mpfr_clear(v); }
};

// |computed − exact|, as a double.
double errorOf(const Exact& computed, const Exact& exact)
{
    Exact d;
    mpfr_sub(d.v, computed.v, exact.v, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d.v, MPFR_RNDN));
}

// |computed − exact| / |scale|, where the two may lie beyond the doubles' range.
double relativeErrorOf(const Exact& computed, const Exact& exact, const Exact& scale)
{
    Exact d;
    mpfr_sub(d.v, computed.v, exact.v, MPFR_RNDN);
    mpfr_div(d.v, d.v, scale.v, MPFR_RNDN);
    return std::fabs(mpfr_get_d(d.v, MPFR_RNDN));
}

// A double-double whose low part is a random fraction of an ulp of its high part.
DD ddNear(double hi, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> half(-0.5, 0.5);
    return erb::dd::fastTwoSum(hi, half(random) * std::fabs(std::nextafter(hi, INFINITY) - hi));
}

TEST(DoubleDouble, eachPrimitiveIsWithinItsBound)
{
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> exponent(-30.0, 30.0);
    double worst = 0.0; // error ÷ bound
    // error ÷ (relative·|exact| + absolute), worked out in MPFR
    const auto check = [&worst](DD got, const Exact& exact, double relative, double absolute,
                                const char* what) {
        Exact bound;
        mpfr_abs(bound.v, exact.v, MPFR_RNDN);
        mpfr_mul_d(bound.v, bound.v, relative, MPFR_RNDN);
        mpfr_add_d(bound.v, bound.v, absolute, MPFR_RNDN);
        const double ratio = relativeErrorOf(Exact(got), exact, bound);
        worst = std::max(worst, ratio);
        EXPECT_LT(ratio, 1.0) << what;
    };
    for (int i = 0; i < 20000; ++i) {
        const DD a = ddNear(std::pow(10.0, exponent(random)), random);
        const DD b = ddNear(std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1.0 : -1.0), random);
        Exact x(a);
        Exact y(b);
        Exact r;
        mpfr_add(r.v, x.v, y.v, MPFR_RNDN);
        check(erb::dd::add(a, b), r, 0x1p-102, 0.0, "add");
        mpfr_mul(r.v, x.v, y.v, MPFR_RNDN);
        check(erb::dd::mul(a, b), r, 0x1p-102, 0.0, "mul");
        mpfr_div(r.v, x.v, y.v, MPFR_RNDN);
        check(erb::dd::div(a, b), r, 0x1p-102, 0.0, "div");
        mpfr_sqrt(r.v, x.v, MPFR_RNDN);
        check(erb::dd::sqrt(a), r, 0x1p-102, 0.0, "sqrt");
        mpfr_log(r.v, x.v, MPFR_RNDN);
        check(erb::dd::log(a), r, 0x1p-101, 0x1p-97, "log");
        // (below e^-600 the low part of a double-double loses bits to underflow)
        const DD e = ddNear(std::uniform_real_distribution<double>(-600.0, 700.0)(random), random);
        Exact ex(e);
        mpfr_exp(r.v, ex.v, MPFR_RNDN);
        check(erb::dd::exp(e), r, 0x1p-98 + std::fabs(e.hi) * 0x1p-104, 0.0, "exp");
        const DD small = ddNear(std::ldexp(a.hi, -40) * (i % 2 == 0 ? 1.0 : -1.0), random);
        if (std::fabs(small.hi) < 0x1p-10) {
            Exact s(small);
            mpfr_log1p(r.v, s.v, MPFR_RNDN);
            check(erb::dd::log1p(small), r, 0x1p-101, 0.0, "log1p");
            mpfr_expm1(r.v, s.v, MPFR_RNDN);
            check(erb::dd::expm1(small), r, 0x1p-101, 0.0, "expm1");
        }
    }
    // The logarithm's ends and the edges of its table: the whole range of doubles, subnormals
    // too, and both sides of each centre's reach, of 1 and of 0.75 and 1.5.
    std::vector<double> logs{0x1p-1074,     0x1.8p-1070,
                             0x1p-1022,     0x1.fffffffffffffp+1023,
                             1.0 - 0x1p-53, 1.0 + 0x1p-52,
                             0.75,          1.5 - 0x1p-52,
                             1.5,           3.0};
    for (int i = -32; i <= 64; ++i) {
        for (const double side : {-0x1p-8, 0x1p-8}) {
            const double edge = 1.0 + i / 128.0 + side;
            logs.insert(logs.end(), {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 2.0)});
        }
    }
    for (int i = 0; i < 2000; ++i) {
        logs.push_back(std::ldexp(1.0 + std::uniform_real_distribution<double>(0.0, 1.0)(random),
                                  std::uniform_int_distribution<int>(-1074, 1023)(random)));
    }
    for (const double x : logs) {
        const DD a = x < 0x1p-960 || x > 0x1p1000 ? DD{x, 0.0} : ddNear(x, random);
        Exact ex(a);
        Exact r;
        mpfr_log(r.v, ex.v, MPFR_RNDN);
        check(erb::dd::log(a), r, 0x1p-101, 0x1p-97, "log at an edge");
    }
    // The exponential's ends, and where its whole number of 64ths of ln 2 changes.
    std::vector<double> exps{709.69, -600.0, 0x1p-10, -0x1p-10, 0.0};
    for (int k = -64; k <= 64; ++k) {
        const double edge = (k + 0.5) * 0x1.62e42fefa39efp-1 / 64.0;
        exps.insert(exps.end(), {std::nextafter(edge, -1.0), edge, std::nextafter(edge, 1.0)});
    }
    for (const double x : exps) {
        const DD e = ddNear(x, random);
        Exact ex(e);
        Exact r;
        mpfr_exp(r.v, ex.v, MPFR_RNDN);
        check(erb::dd::exp(e), r, 0x1p-98 + std::fabs(e.hi) * 0x1p-104, 0.0, "exp at an edge");
        if (std::fabs(e.hi) < 1.0) {
            mpfr_expm1(r.v, ex.v, MPFR_RNDN);
            const double absolute = std::exp(e.hi) * (0x1p-98 + std::fabs(e.hi) * 0x1p-104);
            check(erb::dd::expm1(e), r, 0x1p-101, absolute, "expm1 at an edge");
        }
    }
    std::printf("worst error ÷ bound of the double-double primitives: %.3g\n", worst);
}

// The log's and exp's tables: each pair the double nearest its value and the double nearest the
// rest, worked out here again in MPFR.
TEST(DoubleDouble, tablesHoldTheNearestPairs)
{
    const auto expectPair = [](const double(&entry)[2], const Exact& value, const char* what) {
        Exact rest;
        EXPECT_EQ(entry[0], mpfr_get_d(value.v, MPFR_RNDN)) << what;
        mpfr_sub_d(rest.v, value.v, entry[0], MPFR_RNDN);
        EXPECT_EQ(entry[1], mpfr_get_d(rest.v, MPFR_RNDN)) << what;
    };
    for (int i = -32; i <= 64; ++i) {
        Exact v;
        mpfr_set_si(v.v, 128 + i, MPFR_RNDN);
        mpfr_div_ui(v.v, v.v, 128, MPFR_RNDN);
        mpfr_log(v.v, v.v, MPFR_RNDN);
        expectPair(erb::dd::tables::logOfCentre[i + 32], v, "log(1 + i/128)");
    }
    for (int j = 0; j < 64; ++j) {
        Exact v;
        mpfr_set_si(v.v, j, MPFR_RNDN);
        mpfr_div_ui(v.v, v.v, 64, MPFR_RNDN);
        mpfr_exp2(v.v, v.v, MPFR_RNDN);
        expectPair(erb::dd::tables::exp2OfSixtyFourth[j], v, "2^(j/64)");
    }
    // The vector path's sixteen rows: each inverse a whole number of 32nds near 1 / the row's
    // middle that keeps |m v - 1| below 2^-4 over the row (its end left out) (so that m v - 1 is
    // exact), the head of -log of it on the grid of 2^-42 within 2^-43 of it, the rest its nearest
    // double.
    for (int i = 0; i < 16; ++i) {
        const double v = erb::dd::tables::inverseOfSixteenth[i];
        EXPECT_EQ(std::fmod(v * 32.0, 1.0), 0.0) << i;
        EXPECT_LT(std::fabs((1.0 + i / 16.0) * v - 1.0), 0x1p-4) << i;
        EXPECT_LE(std::fabs((1.0 + (i + 1) / 16.0) * v - 1.0), 0x1p-4) << i; // the end is out
        Exact minusLog;
        mpfr_set_d(minusLog.v, v, MPFR_RNDN);
        mpfr_log(minusLog.v, minusLog.v, MPFR_RNDN);
        mpfr_neg(minusLog.v, minusLog.v, MPFR_RNDN);
        const double head = erb::dd::tables::minusLogOfSixteenth[i][0];
        EXPECT_EQ(std::fmod(head * 0x1p42, 1.0), 0.0) << i;
        Exact rest;
        mpfr_sub_d(rest.v, minusLog.v, head, MPFR_RNDN);
        EXPECT_LE(std::fabs(mpfr_get_d(rest.v, MPFR_RNDN)), 0x1p-43) << i;
        EXPECT_EQ(erb::dd::tables::minusLogOfSixteenth[i][1], mpfr_get_d(rest.v, MPFR_RNDN)) << i;
    }
    Exact sixtyFourth;
    mpfr_const_log2(sixtyFourth.v, MPFR_RNDN);
    mpfr_div_ui(sixtyFourth.v, sixtyFourth.v, 64, MPFR_RNDN);
    mpfr_sub_d(sixtyFourth.v, sixtyFourth.v, erb::dd::tables::ln2Over64Head, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(sixtyFourth.v, MPFR_RNDN)), 0x1p-42);     // the head is near
    EXPECT_EQ(std::fmod(erb::dd::tables::ln2Over64Head * 0x1p42, 1.0), 0.0); // and of 36 bits
    expectPair(erb::dd::tables::ln2Over64Rest, sixtyFourth, "ln 2 / 64 less its head");
}

// The quick step's values hold the exact value within their bounds, the bounds are small enough
// to decide most doubles, and a double they decide is MPFR's nearest.
TEST(Quick, boundsHoldTheExactValueAndDecideAsMpfr)
{
    using erb::quick::Q;
    std::mt19937_64 random(1990);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int checked = 0;
    int decidedCount = 0;
    const auto check = [&](Q got, const Exact& exact, double wantedRel, const char* what) {
        ASSERT_LT(got.rel, wantedRel) << what << " " << got.hi;
        Exact sum;
        mpfr_set_d(sum.v, got.hi, MPFR_RNDN);
        mpfr_add_d(sum.v, sum.v, got.lo, MPFR_RNDN);
        EXPECT_LE(errorOf(sum, exact), got.rel * std::fabs(got.hi)) << what << " " << got.hi;
        double nearest = 0.0;
        if (erb::quick::decided(got, nearest)) {
            ++decidedCount;
            EXPECT_EQ(nearest, mpfr_get_d(exact.v, MPFR_RNDN)) << what << " " << got.hi;
        }
        ++checked;
    };
    // An operand whose exact value lies somewhere within its bound.
    const auto operand = [&](double x, double rel, Exact& exact) {
        const DD d = ddNear(x, random);
        mpfr_set_d(exact.v, d.hi, MPFR_RNDN);
        mpfr_add_d(exact.v, exact.v, d.lo, MPFR_RNDN);
        Exact shift;
        mpfr_set_d(shift.v, d.hi * rel * unit(random), MPFR_RNDN);
        mpfr_add(exact.v, exact.v, shift.v, MPFR_RNDN);
        return Q{d.hi, d.lo, rel};
    };
    std::vector<double> ys{1.0 + 0x1p-52, 1.0 + 0x1p-7, 2.0 - 0x1p-52, 2.0, 0x1p999};
    for (int i = 1; i < 128; ++i) {
        const double edge = 1.0 + i / 128.0;
        ys.insert(ys.end(), {std::nextafter(edge, 0.0), edge, 4.0 * edge});
    }
    for (int i = 0; i < 20000; ++i) {
        ys.push_back(std::exp2(std::uniform_real_distribution<double>(0.0, 999.0)(random)));
        ys.push_back(1.0 + std::exp2(std::uniform_real_distribution<double>(-7.0, 0.0)(random)));
    }
    for (const double y : ys) {
        for (const double rel : {0.0, 0x1p-100}) {
            Exact exact;
            const Q q = operand(y, rel, exact);
            mpfr_log(exact.v, exact.v, MPFR_RNDN);
            // near 1 the bound is absolute: large relative to log y, and left to the next path
            const double wanted = y < 1.0 + 0x1p-7 ? HUGE_VAL : 0x1p-57;
            check(erb::quick::logAtLeastOne(q), exact, wanted, "log");
        }
    }
    std::vector<double> ts{0x1p-6, 700.0, 1.0};
    for (int k = 2; k < 64 * 1011; k += 61) {
        const double edge = (k + 0.5) * 0x1.62e42fefa39efp-1 / 64.0;
        if (edge >= 0x1p-6 && edge <= 700.0) {
            ts.insert(ts.end(), {std::nextafter(edge, 0.0), edge, std::nextafter(edge, 1e3)});
        }
    }
    for (int i = 0; i < 20000; ++i) {
        ts.push_back(std::exp2(std::uniform_real_distribution<double>(-6.0, 9.45)(random)));
    }
    for (const double t : ts) {
        Exact exact;
        const Q q = operand(t, 0x1p-100, exact);
        mpfr_expm1(exact.v, exact.v, MPFR_RNDN);
        check(erb::quick::expm1From(q), exact, t < 0.5 ? 0x1p-58 : 0x1p-62, "expm1");
    }
    for (int i = 0; i < 20000; ++i) {
        const auto magnitude = [&] { return std::exp2(unit(random) * 440.0); };
        Exact x;
        Exact y;
        const Q a = operand(magnitude(), 0x1p-90, x);
        const Q b = operand(magnitude() * (i % 2 == 0 ? 1.0 : -1.0), 0x1p-95, y);
        Exact r;
        mpfr_mul(r.v, x.v, y.v, MPFR_RNDN);
        check(erb::quick::times(a, b), r, 0x1p-88, "times");
        mpfr_ui_div(r.v, 1, x.v, MPFR_RNDN);
        check(erb::quick::reciprocal(a), r, 0x1p-88, "reciprocal");
        // sums of near magnitudes, cancelling where the signs differ
        const Q c =
            operand(a.hi * (1.0 + unit(random) * 0x1p-20) * (i % 2 == 0 ? 1.0 : -1.0), 0x1p-95, y);
        mpfr_add(r.v, x.v, y.v, MPFR_RNDN);
        const double cancelling = (std::fabs(a.hi) + std::fabs(c.hi)) / std::fabs(a.hi + c.hi);
        check(erb::quick::plus(a, c), r, 0x1p-86 * cancelling, "plus");
    }
    std::printf("quick step: %d values within their bounds, %d decided as MPFR\n", checked,
                decidedCount);
    EXPECT_GT(decidedCount, checked * 9 / 10);
}

template <std::size_t L> void checkWide(std::mt19937_64& random)
{
    using W = erb::wide::Wide<L>;
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    const double bound = std::ldexp(1.0, -static_cast<int>(32 * L - 4));
    for (int i = 0; i < 3000; ++i) {
        // operands with all their limbs in use: a double-double, times a second, plus a third
        const auto make = [&] {
            const W x = W(ddNear(std::pow(10.0, exponent(random) / 10.0), random))
                        * W(ddNear(1.0 + std::pow(10.0, exponent(random) / 30.0), random));
            return i % 3 == 0 ? -x : x;
        };
        const W a = make();
        const W b = make();
        Exact x(a);
        Exact y(b);
        Exact r;
        const Exact& larger = mpfr_cmpabs(x.v, y.v) >= 0 ? x : y;
        mpfr_add(r.v, x.v, y.v, MPFR_RNDN);
        EXPECT_LE(relativeErrorOf(Exact(a + b), r, larger), bound) << i;
        mpfr_sub(r.v, x.v, y.v, MPFR_RNDN);
        EXPECT_LE(relativeErrorOf(Exact(a - b), r, larger), bound) << i;
        mpfr_mul(r.v, x.v, y.v, MPFR_RNDN);
        EXPECT_LE(relativeErrorOf(Exact(a * b), r, r), bound) << i;
        mpfr_div(r.v, x.v, y.v, MPFR_RNDN);
        EXPECT_LE(relativeErrorOf(Exact(a / b), r, r), 2.0 * bound) << i;
        EXPECT_EQ(erb::wide::toDouble(a), mpfr_get_d(x.v, MPFR_RNDN)) << i;
    }
    // a difference that cancels all but the last bits, and exact zero
    const W one(1.0);
    const W tiny = W(std::ldexp(1.0, -static_cast<int>(32 * L - 40)));
    Exact d(((one + tiny) - one));
    Exact t(tiny);
    EXPECT_EQ(errorOf(d, t), 0.0);
    EXPECT_TRUE((one - one).isZero());
}

TEST(Wide, addSubtractMultiplyDivideAreWithinTheirBounds)
{
    std::mt19937_64 random(1103);
    checkWide<8>(random);
    checkWide<32>(random);
}

// x exactly, a bound m 2^e in MPFR.
void setBound(Exact& out, erb::accurate::Bound b)
{
    mpfr_set_d(out.v, b.m, MPFR_RNDN);
    mpfr_mul_2si(out.v, out.v, static_cast<long>(b.e), MPFR_RNDN);
}

// The bounded value holds the exact one within its bound, and the bound is within 2^slack of the
// precision's step relative to the exact value.
template <std::size_t L>
void expectBounded(const erb::accurate::Value<L>& got, const Exact& exact, int slack,
                   const char* what, double input)
{
    ASSERT_FALSE(erb::accurate::isUnbounded(got.err)) << what << " " << input;
    Exact bound;
    setBound(bound, got.err);
    Exact d;
    mpfr_sub(d.v, Exact(got.v).v, exact.v, MPFR_RNDN);
    mpfr_abs(d.v, d.v, MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(d.v, bound.v), 0) << what << " " << input;
    Exact most;
    mpfr_abs(most.v, exact.v, MPFR_RNDN);
    mpfr_mul_2si(most.v, most.v, slack - static_cast<long>(32 * L), MPFR_RNDN);
    EXPECT_LE(mpfr_cmp(bound.v, most.v), 0) << what << " " << input << " bound too loose";
}

template <std::size_t L> void checkAccurate(std::mt19937_64& random)
{
    using V = erb::accurate::Value<L>;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto exactly = [](double x) { return erb::accurate::exactly<L>(x); };
    for (int i = 0; i < 400; ++i) {
        const double a =
            std::ldexp(0.5 + unit(random), static_cast<int>(unit(random) * 2000) - 1000);
        const double b = std::ldexp(0.5 + unit(random), static_cast<int>(unit(random) * 200) - 100);
        Exact x;
        mpfr_set_d(x.v, a, MPFR_RNDN);
        Exact y;
        mpfr_set_d(y.v, b, MPFR_RNDN);
        Exact r;
        mpfr_div(r.v, x.v, y.v, MPFR_RNDN);
        expectBounded<L>(exactly(a) / exactly(b), r, 12, "a / b", a);
        mpfr_sqrt(r.v, x.v, MPFR_RNDN);
        expectBounded<L>(sqrt(exactly(a)), r, 12, "sqrt", a);
        // log1p over (-0.75, 2^1000), its argument itself inexact (a quotient)
        const double t =
            i % 4 == 0 ? -0.75 * unit(random)
                       : std::ldexp(unit(random), static_cast<int>(unit(random) * 1100) - 100);
        const V third = exactly(t) / exactly(3.0);
        Exact tt;
        mpfr_set_d(tt.v, t, MPFR_RNDN);
        mpfr_div_ui(tt.v, tt.v, 3, MPFR_RNDN);
        mpfr_log1p(r.v, tt.v, MPFR_RNDN);
        expectBounded<L>(log1p(third), r, 24, "log1p", t);
        // expm1 over (-40, 700), and of tiny values
        const double e =
            i % 3 == 0 ? std::ldexp(unit(random) - 0.5, -static_cast<int>(unit(random) * 1000))
                       : -40.0 + 740.0 * unit(random);
        mpfr_set_d(tt.v, e, MPFR_RNDN);
        mpfr_expm1(r.v, tt.v, MPFR_RNDN);
        expectBounded<L>(expm1(exactly(e)), r, 24, "expm1", e);
    }
    // zero stays exactly zero through the functions
    EXPECT_TRUE(log1p(exactly(0.0)).v.isZero());
    EXPECT_EQ(log1p(exactly(0.0)).err.m, 0.0);
    EXPECT_EQ(expm1(exactly(0.0)).err.m, 0.0);
}

TEST(Accurate, boundedValuesHoldTheExactResult)
{
    std::mt19937_64 random(4096);
    checkAccurate<8>(random);
    checkAccurate<32>(random);
}

TEST(Accurate, nearestDoubleRoundsAsMpfr)
{
    std::mt19937_64 random(53);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    using W = erb::wide::Wide<8>;
    for (int i = 0; i < 20000; ++i) {
        // all 256 bits in use, from below the least subnormal to past the largest double; every
        // 8th exactly halfway between two doubles (ties to even), normal or subnormal
        const int e = static_cast<int>(unit(random) * 2200) - 1110;
        W x = W(std::ldexp(0.5 + unit(random) / 2, e)) * W(1.0 + unit(random) * 0x1p-40)
              + W(std::ldexp(unit(random), e - 120));
        if (i % 8 == 0) {
            const double d = std::ldexp(0.5 + unit(random) / 2, e);
            const double next = std::nextafter(d, INFINITY);
            if (std::isfinite(next) && next > d) {
                x = W(d) + W(next);
                x.exponent -= 1;
            }
        }
        if (i % 2 == 1) {
            x = -x;
        }
        EXPECT_EQ(erb::accurate::nearestDouble(x), mpfr_get_d(Exact(x).v, MPFR_RNDN)) << i;
    }
}

} // namespace
