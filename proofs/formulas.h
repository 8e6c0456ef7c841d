// The profiles' formulas written anew, as their sources print them, in MPFR at a precision of
// the caller's choosing and in long double, with the rational fields' exact sides in GMP's
// rationals: the references the proofs of the conversions compare the library with.
#ifndef BANDCALC_PROOFS_FORMULAS_H
#define BANDCALC_PROOFS_FORMULAS_H

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "bandcalc/erb.h"

namespace formulas {

// A number of MPFR, at the precision of its thread's current check.
inline thread_local mpfr_prec_t precision = 128;

struct Big {
    mpfr_t x;
    Big() { mpfr_init2(x, precision); }
    explicit Big(long double v)
    {
        mpfr_init2(x, precision);
        mpfr_set_ld(x, v, MPFR_RNDN);
    }
    explicit Big(const char* decimal)
    {
        mpfr_init2(x, precision);
        mpfr_set_str(x, decimal, 10, MPFR_RNDN);
    }
    Big(const Big& other)
    {
        mpfr_init2(x, precision);
        mpfr_set(x, other.x, MPFR_RNDN);
    }
    Big& operator=(const Big& other)
    {
        mpfr_set(x, other.x, MPFR_RNDN);
        return *this;
    }
    ~Big() { mpfr_clear(x); }
};

inline Big operator+(const Big& a, const Big& b)
{
    Big r;
    mpfr_add(r.x, a.x, b.x, MPFR_RNDN);
    return r;
}
inline Big operator-(const Big& a, const Big& b)
{
    Big r;
    mpfr_sub(r.x, a.x, b.x, MPFR_RNDN);
    return r;
}
inline Big operator*(const Big& a, const Big& b)
{
    Big r;
    mpfr_mul(r.x, a.x, b.x, MPFR_RNDN);
    return r;
}
inline Big operator/(const Big& a, const Big& b)
{
    Big r;
    mpfr_div(r.x, a.x, b.x, MPFR_RNDN);
    return r;
}
inline Big log1p(const Big& a)
{
    Big r;
    mpfr_log1p(r.x, a.x, MPFR_RNDN);
    return r;
}
inline Big expm1(const Big& a)
{
    Big r;
    mpfr_expm1(r.x, a.x, MPFR_RNDN);
    return r;
}
inline Big sqrt(const Big& a)
{
    Big r;
    mpfr_sqrt(r.x, a.x, MPFR_RNDN);
    return r;
}
inline Big ln10()
{
    Big r;
    mpfr_set_ui(r.x, 10, MPFR_RNDN);
    mpfr_log(r.x, r.x, MPFR_RNDN);
    return r;
}

template <class N> N number(const char* decimal);
template <> inline long double number<long double>(const char* decimal)
{
    return std::strtold(decimal, nullptr);
}
template <> inline Big number<Big>(const char* decimal) { return Big(decimal); }

template <class N> N ln10Of()
{
    if constexpr (std::is_same_v<N, Big>) {
        return ln10();
    } else {
        return std::log(10.0L);
    }
}

using std::expm1;
using std::log1p;
using std::sqrt;

inline long double magnitude(long double x) { return std::fabs(x); }

// One field's exact value worked out in N, with the factor by which the steps' conditioning may
// have grown the relative error of their roundings (worked out in long double alone).
template <class N> struct Worked {
    N value{};
    long double growth = 1.0L;
};

template <class N> struct Fields {
    Worked<N> freqHz, freqkHz, ErbNo, ERBwidth, p;
};

// The formulas as their sources print them, with log1p and expm1 where they print log(1 + x) and
// exp(x) - 1, and the quadratic's root in its form without cancellation.
template <class N> struct Formulas {
    erb::Profile profile;

    N c(const char* decimal) const { return number<N>(decimal); }

    long double ld(const N& x) const
    {
        if constexpr (std::is_same_v<N, Big>) {
            return mpfr_get_ld(x.x, MPFR_RNDN);
        } else {
            return x;
        }
    }

    bool quadratic() const
    {
        return profile == erb::Profile::mooreGlasberg1983 || profile == erb::Profile::praat
               || profile == erb::Profile::voicebox;
    }

    Worked<N> width(const Worked<N>& f) const
    {
        const N F = f.value / c("1000");
        switch (profile) {
        case erb::Profile::bandcalc: // its constants as decimals, in double precision
            return {c("24.673") * (c("4.37") * F + c("1")), f.growth};
        case erb::Profile::glasbergMoore1990:
            return {c("24.7") * (c("4.37") * F + c("1")), f.growth};
        case erb::Profile::ansiS34_2007:
            return {c("24.673") * (c("4.368") * F + c("1")), f.growth};
        case erb::Profile::slaney:
            return {f.value / c("9.26449") + c("24.7"), f.growth};
        case erb::Profile::ltfat:
            return {c("24.7") + f.value / c("9.265"), f.growth};
        default: // the 1983 family: 6.23 F^2 + 93.39 F + 28.52, all terms positive
            return {c("6.23") * F * F + c("93.39") * F + c("28.52"), 2.0L * f.growth};
        }
    }

    Worked<N> erbNumber(const Worked<N>& f) const
    {
        const N F = f.value / c("1000");
        N x;
        N y;
        long double growth = f.growth;
        switch (profile) {
        case erb::Profile::bandcalc:
            return {c("2302.6") / (c("24.673") * c("4.37")) * log1p(c("4.37") * F) / ln10Of<N>(),
                    growth};
        case erb::Profile::glasbergMoore1990:
            return {c("21.4") * log1p(c("4.37") * F) / ln10Of<N>(), growth};
        case erb::Profile::ansiS34_2007:
            return {c("21.366") * log1p(c("4.368") * F) / ln10Of<N>(), growth};
        case erb::Profile::slaney:
            return {c("9.26449") * log1p(f.value / (c("9.26449") * c("24.7"))), growth};
        case erb::Profile::ltfat:
            return {c("9.2645") * log1p(c("0.00437") * f.value), growth};
        case erb::Profile::voicebox:
            x = c("46.06538") * f.value / (f.value + c("14678.49"));
            return {c("11.17268") * log1p(x), 2.0L * growth};
        default: {
            // ln((F + 0.312) / (F + 14.675)) = log1p((0.312 - 14.675) / (F + 14.675))
            const bool praat = profile == erb::Profile::praat;
            x = praat ? (c("312") - c("14680")) / (f.value + c("14680"))
                      : (c("0.312") - c("14.675")) / (F + c("14.675"));
            const N L = log1p(x);
            y = c("11.17") * L + (praat ? c("43") : c("43.0"));
            // log1p's conditioning at x, then the sum's: |11.17 L| + 43 against |y|.
            const long double lx = ld(x);
            const long double kx = magnitude(lx / ((1.0L + lx) * std::log1p(lx)));
            const long double ky = (magnitude(11.17L * ld(L)) + 43.0L) / magnitude(ld(y));
            return {y, 2.0L * (growth + 1.0L) * (kx + 1.0L) * ky};
        }
        }
    }

    Worked<N> fromErbNumber(const N& e) const
    {
        N t;
        switch (profile) {
        case erb::Profile::bandcalc:
            t = e * ln10Of<N>() / (c("2302.6") / (c("24.673") * c("4.37")));
            return {c("1000") * expm1(t) / c("4.37"), 2.0L + magnitude(ld(t))};
        case erb::Profile::glasbergMoore1990:
            t = e * ln10Of<N>() / c("21.4");
            return {c("1000") * expm1(t) / c("4.37"), 2.0L + magnitude(ld(t))};
        case erb::Profile::ansiS34_2007:
            t = e * ln10Of<N>() / c("21.366");
            return {c("1000") * expm1(t) / c("4.368"), 2.0L + magnitude(ld(t))};
        case erb::Profile::slaney:
            t = e / c("9.26449");
            return {expm1(t) * (c("9.26449") * c("24.7")), 2.0L + magnitude(ld(t))};
        case erb::Profile::ltfat:
            t = e / c("9.2645");
            return {expm1(t) / c("0.00437"), 2.0L + magnitude(ld(t))};
        case erb::Profile::voicebox: {
            t = e / c("11.17268");
            const N u = expm1(t);
            const N below = c("46.06538") - u;
            const long double ku = 2.0L + magnitude(ld(t));
            return {c("14678.49") * u / below,
                    ku * (2.0L + magnitude(ld(u) / ld(below))) + 46.1L / magnitude(ld(below))};
        }
        default: {
            // (F + 0.312) / (F + 14.675) = 1 + u, so F = ((0.312 - 14.675) - 14.675 u) / u
            const bool praat = profile == erb::Profile::praat;
            t = (e - c("43")) / c("11.17");
            const N u = expm1(t);
            const N beta = praat ? c("312") : c("0.312");
            const N gamma = praat ? c("14680") : c("14.675");
            const N top = (beta - gamma) - gamma * u;
            const N f = praat ? top / u : c("1000") * top / u;
            const long double ku =
                2.0L + magnitude(ld(t)) * (1.0L + 43.0L / magnitude(ld(e) - 43.0L));
            const long double kt =
                (magnitude(ld(beta - gamma)) + magnitude(ld(gamma * u))) / magnitude(ld(top));
            return {f, (ku + 1.0L) * (kt + 1.0L) * 2.0L};
        }
        }
    }

    Worked<N> fromErbWidth(const N& w) const
    {
        switch (profile) {
        case erb::Profile::bandcalc:
        case erb::Profile::glasbergMoore1990:
        case erb::Profile::ansiS34_2007: {
            const bool ansi = profile == erb::Profile::ansiS34_2007;
            const N a = ansi || profile == erb::Profile::bandcalc ? c("24.673") : c("24.7");
            const N F = (w - a) / (a * (ansi ? c("4.368") : c("4.37")));
            return {c("1000") * F, 2.0L * ld(w) / magnitude(ld(w - a))};
        }
        case erb::Profile::slaney:
            return {(w - c("24.7")) * c("9.26449"), 2.0L * ld(w) / magnitude(ld(w - c("24.7")))};
        case erb::Profile::ltfat:
            return {(w - c("24.7")) * c("9.265"), 2.0L * ld(w) / magnitude(ld(w - c("24.7")))};
        default: {
            const N d = w - c("28.52");
            const N F = c("2") * d / (c("93.39") + sqrt(c("93.39") * c("93.39") + c("24.92") * d));
            return {c("1000") * F, 3.0L * ld(w) / magnitude(ld(d))};
        }
        }
    }

    Fields<N> of(erb::Kind kind, double typed) const
    {
        Fields<N> out;
        const N x(static_cast<long double>(typed));
        switch (kind) {
        case erb::Kind::frequency:
            out.freqHz = {x, 1.0L};
            break;
        case erb::Kind::erbNumber:
            out.ErbNo = {x, 1.0L};
            out.freqHz = fromErbNumber(x);
            break;
        case erb::Kind::erbWidth:
            out.ERBwidth = {x, 1.0L};
            out.freqHz = fromErbWidth(x);
            break;
        }
        if (kind != erb::Kind::erbNumber) {
            out.ErbNo = erbNumber(out.freqHz);
        }
        if (kind != erb::Kind::erbWidth) {
            out.ERBwidth = width(out.freqHz);
        }
        out.freqkHz = {out.freqHz.value / c("1000"), out.freqHz.growth + 1.0L};
        out.p = {c("4") * out.freqHz.value / out.ERBwidth.value,
                 out.freqHz.growth + out.ERBwidth.growth + 2.0L};
        return out;
    }
};

// The rational fields, exactly: a field that is a rational function of the value typed (the ERB
// width of a frequency, p of a frequency, the frequency of an ERB width in the profiles whose
// width is linear) may be a tie, exactly halfway between two floats, which no binary precision
// tells from a value beside it. Their side of a point m, in rationals of GMP: -1, 0 or 1; 2 for
// the other fields. The 1983 family's frequency of a width (a root) is compared through its width
// instead: f > m where w(m) < w.
struct Q {
    mpq_t q;
    Q() { mpq_init(q); }
    Q(const Q&) = delete;
    Q& operator=(const Q&) = delete;
    ~Q() { mpq_clear(q); }
};

inline void decimalToQ(const char* decimal, mpq_t out)
{
    std::string digits;
    std::string denominator = "1";
    bool fraction = false;
    for (const char* c = decimal; *c != '\0'; ++c) {
        if (*c == '.') {
            fraction = true;
        } else {
            digits += *c;
            if (fraction) {
                denominator += '0';
            }
        }
    }
    const std::string text = digits + "/" + denominator;
    mpq_set_str(out, text.c_str(), 10);
    mpq_canonicalize(out);
}

// w(f) exactly, as the source prints it.
inline void widthQ(erb::Profile profile, const mpq_t f, mpq_t out)
{
    Q F, t, u;
    mpq_set(F.q, f);
    decimalToQ("1000", t.q);
    mpq_div(F.q, F.q, t.q);
    const auto term = [&](const char* c, const mpq_t x) { // out += c x
        decimalToQ(c, t.q);
        mpq_mul(t.q, t.q, x);
        mpq_add(out, out, t.q);
    };
    mpq_set_ui(out, 0, 1);
    switch (profile) {
    case erb::Profile::bandcalc:
    case erb::Profile::glasbergMoore1990:
    case erb::Profile::ansiS34_2007: {
        const bool ansi = profile == erb::Profile::ansiS34_2007;
        decimalToQ(ansi ? "4.368" : "4.37", t.q);
        mpq_mul(u.q, t.q, F.q);
        decimalToQ("1", t.q);
        mpq_add(u.q, u.q, t.q);
        decimalToQ(ansi || profile == erb::Profile::bandcalc ? "24.673" : "24.7", t.q);
        mpq_mul(out, t.q, u.q);
        break;
    }
    case erb::Profile::slaney:
    case erb::Profile::ltfat:
        decimalToQ(profile == erb::Profile::slaney ? "9.26449" : "9.265", t.q);
        mpq_div(out, f, t.q);
        decimalToQ("24.7", t.q);
        mpq_add(out, out, t.q);
        break;
    default:
        mpq_mul(u.q, F.q, F.q);
        term("6.23", u.q);
        term("93.39", F.q);
        decimalToQ("28.52", t.q);
        mpq_add(out, out, t.q);
        break;
    }
}

inline int exactSide(erb::Profile profile, erb::Kind kind, int field, double typed, const mpq_t m)
{
    Q x, mid, value, w, t;
    mpq_set_d(x.q, typed);
    mpq_set(mid.q, m);
    const bool quadratic = profile == erb::Profile::mooreGlasberg1983
                           || profile == erb::Profile::praat || profile == erb::Profile::voicebox;
    if (kind == erb::Kind::frequency) {
        if (field == 3) {
            widthQ(profile, x.q, value.q);
        } else if (field == 4) {
            widthQ(profile, x.q, w.q);
            mpq_set_ui(t.q, 4, 1);
            mpq_mul(value.q, t.q, x.q);
            mpq_div(value.q, value.q, w.q);
        } else if (field == 1) {
            mpq_set_ui(t.q, 1000, 1);
            mpq_div(value.q, x.q, t.q);
        } else {
            return 2;
        }
        return mpq_cmp(value.q, mid.q) > 0 ? 1 : mpq_cmp(value.q, mid.q) < 0 ? -1 : 0;
    }
    if (kind != erb::Kind::erbWidth || field == 2) {
        return 2;
    }
    // The frequency that the field's m stands for: m, 1000 m, or m w / 4 (p = 4 f / w).
    Q f;
    if (field == 0) {
        mpq_set(f.q, mid.q);
    } else if (field == 1) {
        mpq_set_ui(t.q, 1000, 1);
        mpq_mul(f.q, mid.q, t.q);
    } else {
        mpq_set_ui(t.q, 4, 1);
        mpq_mul(f.q, mid.q, x.q);
        mpq_div(f.q, f.q, t.q);
    }
    if (!quadratic && mpq_sgn(f.q) < 0) {
        return 1; // every width on the scale has a frequency of 0 or more
    }
    // The width grows with the frequency: field > m where w(f) < the width typed.
    widthQ(profile, f.q, w.q);
    const int c = mpq_cmp(x.q, w.q);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

} // namespace formulas

#endif
