// The library's wide arithmetic against MPFR at 1200 bits: each double-double primitive within the
// bound double_double.h states (the log also from a start an ulp or more off, as a maths library
// other than glibc's may give), and the Wide numbers the filters' measurement rises through within
// theirs (wide.h).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <mpfr.h>

#include "exact/double_double.h"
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
        // the start an ulp, four ulps and 2^-40 off the correctly rounded log
        const double start = std::log(a.hi);
        for (const double off :
             {std::nextafter(start, INFINITY), std::nextafter(start, -INFINITY),
              start + 4.0 * (std::nextafter(start, INFINITY) - start), start * (1.0 + 0x1p-40)}) {
            check(erb::dd::logFrom(a, off), r, 0x1p-101, 0x1p-97, "log from a start off");
        }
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
    std::printf("worst error ÷ bound of the double-double primitives: %.3g\n", worst);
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

} // namespace
