// The vector path's own kernels, written once over a width of lanes: quick_avx2.cpp includes this
// file once for each, inside a namespace of its own that defines V (the lanes' type D, their mask
// M, the operations) and the attributes BANDCALC_LANES (a step, inlined) and BANDCALC_LANES_LOOP
// (a loop), which name the instructions; no include guard for that reason. Internal to the
// library.
//
// The kernels, each lane a value and its bound:
// - the ERB width and number of a frequency in double precision, as hi + lo with an absolute
//   bound err: each bound stated beside its kernel, worked out lane by lane without a division
//   of it, the logarithm's tables (dd_tables.h) as rows;
// - the same in single precision ("plain"), as one double with its bound, plain double
//   arithmetic: a float is decided by a bound some 2^-49 of the value.
// A lane is decided where both ends of its bound round to the same double (or float); the loops
// leave the others to the scalar path, each holding the value typed meanwhile.

struct Pair {
    V::D hi;
    V::D lo;
};

// |exact - (y.hi + y.lo)| <= err where ok is set, err widened by 2^-100 |y.hi| for the
// roundings of y.lo - err and y.lo + err in decide (each kernel adds it to a term of its own
// bound that is at least that).
struct Within {
    Pair y;
    V::D err;
    V::M ok;
};

// |exact - y| <= err where ok is set, err covering the roundings of y - err and y + err (the
// plain kernels add 2^-52 y for them).
struct Near {
    V::D y;
    V::D err;
    V::M ok;
};

BANDCALC_LANES V::D all(double x) { return V::all(x); }

BANDCALC_LANES Pair twoSum(V::D a, V::D b)
{
    const V::D s = V::add(a, b);
    const V::D bb = V::sub(s, a);
    return {s, V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb))};
}

BANDCALC_LANES Pair fastTwoSum(V::D a, V::D b)
{
    const V::D s = V::add(a, b);
    return {s, V::sub(b, V::sub(s, a))};
}

// The lanes of x that the caller lets the vector path take (between low and high).
BANDCALC_LANES V::M taken(V::D x, double low, double high)
{
    return V::both(V::ge(x, all(low)), V::le(x, all(high)));
}

// The lanes whose bound decides them, their doubles into out (the bound's own widening covers
// the rounding of lo - err and lo + err). A bound of 2^-50 |hi| or more never decides (the ends
// are then more than four ulps of hi apart), so that the kernels need not test theirs against
// |hi|.
BANDCALC_LANES V::M decide(const Within& x, V::D& out)
{
    const V::D low = V::add(x.y.hi, V::sub(x.y.lo, x.err));
    const V::D high = V::add(x.y.hi, V::add(x.y.lo, x.err));
    out = low;
    return V::both(x.ok, V::eq(low, high));
}

// Where doubles low <= high, from the least normal float 2^-126 to below 3.4e38, round to the
// same float (V::oneFloat, by their bits).
BANDCALC_LANES V::M sameFloat(V::D low, V::D high)
{
    return V::both(V::oneFloat(low, high),
                   V::both(V::ge(low, all(0x1p-126)), V::lt(high, all(3.4e38))));
}

// The float nearest the exact value that a bound holds (positive values): its ends widened by a
// double each, so that they lie outside the bound even where their own rounding to double lands
// one on a midpoint between two floats; into out the double whose float it is.
BANDCALC_LANES V::M decideFloat(const Within& r, V::D& out)
{
    const V::D low = V::below(V::add(r.y.hi, V::sub(r.y.lo, r.err)));
    const V::D high = V::above(V::add(r.y.hi, V::add(r.y.lo, r.err)));
    out = low;
    return V::both(r.ok, sameFloat(low, high));
}

BANDCALC_LANES V::M decideFloat(const Near& r, V::D& out)
{
    const V::D low = V::sub(r.y, r.err);
    const V::D high = V::add(r.y, r.err);
    out = low;
    return V::both(r.ok, sameFloat(low, high));
}

// A two-sum whose first two steps run as FMAs (x 1 + y, rounded as the sum is): the adding units
// are the busier ones in the width's loop, the multiplying ones idle.
BANDCALC_LANES Pair twoSumOnFma(V::D a, V::D b)
{
    const V::D one = all(1.0);
    const V::D s = V::fma(a, one, b);
    const V::D bb = V::fms(s, one, a);
    return {s, V::add(V::sub(a, V::sub(s, bb)), V::sub(b, bb))};
}

// The width a + b f of a linear profile (a and b above 0), f from 2^-900 to 2^900: b.hi f is
// p + e exactly (by FMA), p + a.hi is s + t exactly, and the small terms b.lo f + a.lo are one
// FMA (within 2^-106 s: each is below 2^-53 of its constant's part), added to t + e (below
// 2^-52 s) in two roundings (below 2^-105 s and 2^-104 s). Every term is positive, so that the
// constants' own bounds add to at most (a.rel + b.rel) s (1 + 2^-52): the bound is
// (a.rel + b.rel + 2^-103) s (1 + 2^-51), with decide's 2^-100 s one constant times s (`slope`,
// rounded up).
BANDCALC_LANES Within widthOf(const LinearMap& map, double slope, V::D x)
{
    const V::D b = all(map.b.hi);
    const V::D p = V::mul(b, x);
    const V::D e = V::fms(b, x, p); // exact
    const Pair s = twoSumOnFma(p, all(map.a.hi));
    const V::D small = V::fma(all(map.b.lo), x, all(map.a.lo));
    const V::D lo = V::add(V::add(s.lo, e), small);
    return {{s.hi, lo}, V::mul(all(slope), s.hi), taken(x, map.low, map.high)};
}

// log(y) of values y.hi + y.lo within yRel y.hi of y, y.hi from 1 to 2^1000, |y.lo| below
// 2^-51 y.hi and yRel below 2^-60, the bound absolute, with the tables of sixteen rows
// (dd_tables.h), which V::rowOf looks up:
// - y.hi = 2^k m, v the row's inverse (a whole number of 32nds), z = m v - 1 exact by one FMA
//   (a whole number of 2^-57 below 2^-4 in size); log(1 + z) = z - z^2/2 + z^3 g(z), z^2 =
//   zz + zzLow exactly (by FMA), -zz/2 exact; g = 1/3 - z/4 + ... + z^12/15 by Estrin's scheme
//   (what is left out is below 2^-54 of g, four roundings in its chain and the constants' within
//   2^-50.5 of it), so that z^3 g (`cube`: two more products) is within 2^-49.5 of itself.
// - The head: k ln2Head + the row's head is exact by one FMA (both on the grid of 2^-42, below
//   2^10); it is 0 (k = 0, the first row) or at least 0.098, above |z| and z^2/2, so that the
//   two fast two-sums that add z and -zz/2 are exact, as is the last one.
// - The low terms: the rows' and ln 2's rests (within 2^-97 and 2^-98 each, k ln2Rest below
//   2^-34), log(y.hi + y.lo) - log(y.hi) by y.lo / y.hi (within 2^-103), the roundings of their
//   sum (three of cube's size, below 2^-51.4 of it, and below 2^-85 for the rest): the bound is
//   1.13 2^-49 |cube| + 2^-84 + 1.01 yRel, the constant rounded up.
BANDCALC_LANES Within logOf(Pair y, double yRel, V::M ok)
{
    const V::D k = V::exponentOf(y.hi);
    const V::D m = V::mantissaOf(y.hi);
    const V::Row row = V::rowOf(y.hi);
    const V::D z = V::fms(m, row.inverse, all(1.0)); // exact
    const V::D zz = V::mul(z, z);
    const V::D zzLow = V::fms(z, z, zz); // exact
    const V::D half = V::mul(all(-0.5), zz);
    // g by Estrin's scheme: pairs, then pairs of pairs, zz, z^4 and z^8 as the steps
    const V::D z4 = V::mul(zz, zz);
    const V::D z8 = V::mul(z4, z4);
    const V::D g01 = V::fma(z, all(-1.0 / 4.0), all(1.0 / 3.0));
    const V::D g23 = V::fma(z, all(-1.0 / 6.0), all(1.0 / 5.0));
    const V::D g45 = V::fma(z, all(-1.0 / 8.0), all(1.0 / 7.0));
    const V::D g67 = V::fma(z, all(-1.0 / 10.0), all(1.0 / 9.0));
    const V::D g89 = V::fma(z, all(-1.0 / 12.0), all(1.0 / 11.0));
    const V::D g1011 = V::fma(z, all(-1.0 / 14.0), all(1.0 / 13.0));
    const V::D g03 = V::fma(zz, g23, g01);
    const V::D g47 = V::fma(zz, g67, g45);
    const V::D g811 = V::fma(zz, g1011, g89);
    const V::D g07 = V::fma(z4, g47, g03);
    const V::D g812 = V::fma(z4, all(1.0 / 15.0), g811);
    const V::D g = V::fma(z8, g812, g07);
    const V::D cube = V::mul(V::mul(zz, z), g);
    const V::D head = V::fma(k, all(dd::tables::ln2Head), row.logHigh); // exact
    const Pair s1 = fastTwoSum(head, z);
    const Pair s2 = fastTwoSum(s1.hi, half);
    // the small terms first, cube (the last to be ready) on its own
    const V::D small = V::add(V::fma(k, all(dd::tables::ln2Rest), row.logLow), V::div(y.lo, y.hi));
    const V::D early = V::add(V::add(s1.lo, s2.lo), V::fma(all(-0.5), zzLow, small));
    const V::D lo = V::add(early, cube);
    const Pair log = fastTwoSum(s2.hi, lo);
    const V::D err =
        V::fma(all(0x1.22p-49), V::magnitude(cube), all((0x1p-84 + 1.01 * yRel) * (1.0 + 0x1p-50)));
    return {log, err, ok};
}

// A constant K above 0 times a value L of at least 0 with an absolute bound: K.hi L.hi = P + E
// exactly, the cross terms in three roundings and K.lo L.lo left out (below 2^-103 P); with K's
// own bound and decide's widening, (K.rel + 2^-99) P (1 + 2^-48) + K.hi (1 + 2^-48) L.err, the
// two constants (`kRel`, `kUp`) rounded up by up^2 for their two roundings here.
BANDCALC_LANES Within scaled(const Scale& c, const Within& L)
{
    const V::D K = all(c.K.hi);
    const V::D P = V::mul(K, L.y.hi);
    const V::D E = V::fms(K, L.y.hi, P); // exact
    const V::D low = V::add(E, V::fma(K, L.y.lo, V::mul(all(c.K.lo), L.y.hi)));
    const V::D err = V::fma(all(c.kUp), L.err, V::mul(all(c.kRel), P));
    return {{P, low}, err, L.ok};
}

// The ERB number K log(1 + r f) of a linear profile, f from 2^-900 to 2^900 (r and K above 0):
// r.hi f = p + e exactly, 1 + p = yh + t exactly (a fast two-sum, the larger first), yl = t +
// (r.lo f + e) in two roundings (below 2^-105 p and 2^-104 yh); with r's own bound, y is within
// (r.rel + 2^-103) yh (1 + 2^-52) of them (`yRel`), yh at least 1 and below 2^1000, |yl| below
// 2^-51 yh.
BANDCALC_LANES Within numberOf(const NumberMap& map, double yRel, const Scale& K, V::D x)
{
    const V::D r = all(map.r.hi);
    const V::D p = V::mul(r, x);
    const V::D e = V::fms(r, x, p); // exact
    const Pair y = fastTwoSum(V::max(all(1.0), p), V::min(all(1.0), p));
    const V::D yl = V::add(y.lo, V::fma(all(map.r.lo), x, e));
    return scaled(K, logOf({y.hi, yl}, yRel, taken(x, map.low, map.high)));
}

// f + c for f from 2^-900 to 2^900 and a constant c above 0, as hi + lo: f + c.hi exactly, c.lo
// added in one rounding (below 2^-105 of the sum), within (c.rel + 2^-105) of the sum.
BANDCALC_LANES Pair plusConstant(V::D f, const Q& c)
{
    const Pair s = twoSum(f, all(c.hi));
    return {s.hi, V::add(s.lo, all(c.lo))};
}

// a / b for a and b above 0 as hi + lo, a.lo and b.lo below 2^-51 of a.hi and b.hi: q = a.hi /
// b.hi, a.hi - q b.hi exact by FMA, a / b = q + (a - q b) / b, the remainder's other terms and
// its division in three roundings and b.lo / b.hi left out of the divisor: within 2^-101 of
// a / b.
BANDCALC_LANES Pair over(Pair a, Pair b)
{
    const V::D q = V::div(a.hi, b.hi);
    const V::D remainder = V::fnma(q, b.hi, a.hi); // exact
    const V::D rest = V::add(remainder, V::fnma(q, b.lo, a.lo));
    return {q, V::div(rest, b.hi)};
}

// The quadratic profiles' and voicebox's fields of a frequency f (from 2^-900 to 2^900) with
// bounds: every constant is above 0 and every term of the width and of the logarithm's argument
// is too, so that their bounds are the constants' own added, and the rounding of the steps, times
// the value (`terms`):
// - the width q0 + f (q1 + q2 f): q2.hi f and f times the inner sum's head exact, the low terms
//   in a few roundings each below 2^-104 of the value;
// - the 1983 number C - K log((f + gamma) / (f + beta)), gamma above beta so that the argument is
//   at least 1: the quotient by over(); then C less K L, whose absolute bound is K L's, C's own
//   and the two roundings of the low terms (below 2^-103 (C + K L)), with decide's widening
//   2^-100 (C + K L) in all;
// - voicebox's K log(1 + alpha f / (f + gamma)).
template <MooreMap::Field field>
BANDCALC_LANES Within mooreOf(const MooreMap& map, const MooreTerms& terms, V::D f)
{
    const V::M ok = taken(f, map.low, map.high);
    if constexpr (field == MooreMap::width) {
        const V::D q2 = all(map.q2.hi);
        const V::D p = V::mul(q2, f);
        const V::D e = V::fms(q2, f, p); // exact
        const Pair inner = twoSum(all(map.q1.hi), p);
        const V::D innerLow =
            V::add(V::add(inner.lo, e), V::fma(all(map.q2.lo), f, all(map.q1.lo)));
        const V::D outer = V::mul(f, inner.hi);
        const V::D outerLow = V::fma(f, innerLow, V::fms(f, inner.hi, outer)); // the product exact
        const Pair w = twoSum(all(map.q0.hi), outer);
        const V::D low = V::add(V::add(w.lo, outerLow), all(map.q0.lo));
        return {{w.hi, low}, V::mul(all(terms.widthRel), w.hi), ok}; // decide's widening in it
    }
    Pair y{};
    if constexpr (field == MooreMap::quadraticNumber) {
        y = over(plusConstant(f, map.gamma), plusConstant(f, map.beta));
    } else {
        const V::D alpha = all(map.alpha.hi);
        const V::D product = V::mul(alpha, f);
        const V::D productLow = V::fma(all(map.alpha.lo), f, V::fms(alpha, f, product));
        const Pair share = over({product, productLow}, plusConstant(f, map.gamma));
        const Pair sum = twoSum(all(1.0), share.hi);
        y = {sum.hi, V::add(sum.lo, share.lo)};
    }
    const Within scaledLog = scaled(terms.K, logOf(y, terms.yRel, ok));
    if constexpr (field == MooreMap::voiceboxNumber) {
        return scaledLog;
    }
    const Pair n = twoSum(all(map.C.hi), V::sub(all(0.0), scaledLog.y.hi));
    const V::D low = V::add(n.lo, V::sub(all(map.C.lo), scaledLog.y.lo));
    const V::D rounding = V::mul(all(0x1.2p-100), V::add(all(map.C.hi), scaledLog.y.hi));
    const V::D err = V::mul(V::add(V::add(scaledLog.err, all(terms.cErr)), rounding), all(up));
    return {{n.hi, low}, err, ok};
}

// log(y) for y from 1 to 2^1000, within 2^-49 of it relatively: y = 2^k m, m in [sqrt(1/2),
// sqrt(2)], f = m - 1 exact, log m = 2 atanh(s), s = f / (2 + f) (two roundings), atanh by its
// series 1 + s^2/3 + ... + s^20/21 (|s| below 0.172: what is left out is below 2^-60), by
// Estrin's scheme (every term positive: four roundings in the chain and u's), then k ln 2 by one
// FMA; |log m| is at most the result, and k ln 2 at most twice it, so that the errors add to
// 1.31 2^-50 of it.
BANDCALC_LANES V::D plainLog(V::D y)
{
    const V::D m1 = V::mantissaOf(y);
    const V::M big = V::gt(m1, all(0x1.6a09e667f3bcdp0)); // above sqrt(2)
    const V::D m = V::select(big, m1, V::mul(m1, all(0.5)));
    const V::D k = V::add(V::exponentOf(y), V::select(big, all(0.0), all(1.0)));
    const V::D f = V::sub(m, all(1.0));
    const V::D s = V::div(f, V::add(all(2.0), f));
    const V::D u = V::mul(s, s);
    const V::D u2 = V::mul(u, u);
    const V::D u4 = V::mul(u2, u2);
    const V::D u8 = V::mul(u4, u4);
    const V::D p01 = V::fma(u, all(1.0 / 3.0), all(1.0));
    const V::D p23 = V::fma(u, all(1.0 / 7.0), all(1.0 / 5.0));
    const V::D p45 = V::fma(u, all(1.0 / 11.0), all(1.0 / 9.0));
    const V::D p67 = V::fma(u, all(1.0 / 15.0), all(1.0 / 13.0));
    const V::D p89 = V::fma(u, all(1.0 / 19.0), all(1.0 / 17.0));
    const V::D p03 = V::fma(u2, p23, p01);
    const V::D p47 = V::fma(u2, p67, p45);
    const V::D p810 = V::fma(u2, all(1.0 / 21.0), p89);
    const V::D p07 = V::fma(u4, p47, p03);
    const V::D series = V::fma(u8, p810, p07);
    const V::D t = V::mul(V::add(s, s), series);
    return V::fma(k, all(0x1.62e42fefa39efp-1), t);
}

// a + b f (f above 0; the caller's range): one FMA, the constants' doubles and its rounding
// within 2^-52 (1 + 2^-40) y of the exact value.
BANDCALC_LANES Near plainWidth(const LinearMap& map, V::D x)
{
    const V::D y = V::fma(all(map.b.hi), x, all(map.a.hi));
    return {y, V::mul(all(0x1p-50), y), taken(x, map.low, map.high)};
}

// K log(1 + r f): y by one FMA within 2^-52 (1 + 2^-40) y, so that log y is within 1.01 of that
// absolutely beside plainLog's 2^-49 of it; K.hi L within 2^-52 (1 + 2^-40) of K L.
BANDCALC_LANES Near plainNumber(const NumberMap& map, V::D x)
{
    const V::D y = V::fma(all(map.r.hi), x, all(1.0));
    const V::D L = plainLog(y);
    const V::D errL = V::fma(all(0x1p-49), L, all(0x1.04p-52));
    const V::D N = V::mul(all(map.K.hi), L);
    const V::D err = V::fma(all(map.K.hi * (1.0 + 0x1p-45)), errL, V::mul(all(0x1p-50), N));
    return {N, err, taken(x, map.low, map.high)};
}

// The quadratic profiles' and voicebox's fields: the width q0 + f (q1 + q2 f) by two FMAs
// (within 3 2^-53 (1 + 2^-40) y); the 1983 number C - K log((f + gamma) / (f + beta)), its
// argument within 5 2^-53 of itself (two sums, a quotient, the two constants), less than C by
// K L (rounded, and K's double), its own rounding and C's double; voicebox's K log(1 + alpha f /
// (f + gamma)), the argument within 6 2^-53 of itself.
template <MooreMap::Field field> BANDCALC_LANES Near plainMoore(const MooreMap& map, V::D x)
{
    const V::M ok = taken(x, map.low, map.high);
    if constexpr (field == MooreMap::width) {
        const V::D inner = V::fma(all(map.q2.hi), x, all(map.q1.hi));
        const V::D y = V::fma(inner, x, all(map.q0.hi));
        return {y, V::mul(all(0x1p-49), y), ok};
    }
    const V::D kUp = all(map.K.hi * (1.0 + 0x1p-45));
    if constexpr (field == MooreMap::quadraticNumber) {
        const V::D y = V::div(V::add(x, all(map.gamma.hi)), V::add(x, all(map.beta.hi)));
        const V::D L = plainLog(y);
        const V::D errL = V::fma(all(0x1p-49), L, all(0x1.1p-50));
        const V::D KL = V::mul(all(map.K.hi), L);
        const V::D N = V::sub(all(map.C.hi), KL);
        const V::D err = V::fma(
            kUp, errL, V::fma(all(0x1p-51), V::add(KL, V::magnitude(N)), all(0x1p-52 * map.C.hi)));
        return {N, err, ok};
    }
    const V::D share = V::div(V::mul(all(map.alpha.hi), x), V::add(x, all(map.gamma.hi)));
    const V::D L = plainLog(V::add(all(1.0), share));
    const V::D errL = V::fma(all(0x1p-49), L, all(0x1.1p-50));
    const V::D N = V::mul(all(map.K.hi), L);
    return {N, V::fma(kUp, errL, V::mul(all(0x1p-50), N)), ok};
}

// The library's own profile's fields of a frequency f in single precision, by the calculator's
// steps, each as in the scalar code (so that a lane has its bits): the frequency in kHz F, the
// float nearest f / 1000, as the float of f 0.001 (f from 2^-100: the float f is never 1000
// times a midpoint of two floats, since 125 times an odd 25-bit number has 32 bits, and f / 1000
// lies at least 2^-31 of itself from every one, where f 0.001 is within 2^-52 of it); a = c2 F +
// 1 (a product, then a sum), the width c1 a. The number log10(a) c3, whose log10 in the scalar
// code is the maths library's (within a few ulps): plainLog's times 1/ln 10 and c3 is within
// 2^-48 of it, so that a lane whose value 2^-40 of itself either side rounds to one float has
// the scalar code's float.
BANDCALC_LANES V::D ownArgument(const Own& k, V::D f)
{
    const V::D F = V::throughFloat(V::mul(f, all(0.001)));
    return V::add(V::mul(all(k.c2), F), all(1.0));
}

BANDCALC_LANES Near ownWidth(const Own& k, V::D f)
{
    return {V::mul(all(k.c1), ownArgument(k, f)), all(0.0), taken(f, k.low, k.high)};
}

BANDCALC_LANES Near ownNumber(const Own& k, V::D f)
{
    const V::D L = plainLog(ownArgument(k, f));
    const V::D y = V::mul(V::mul(L, all(0x1.bcb7b1526e50ep-2)), all(k.c3)); // 1/ln 10's double
    return {y, V::mul(all(0x1p-40), y), taken(f, k.low, k.high)};
}

BANDCALC_LANES Within valueOf(const Width& w, V::D x) { return widthOf(w.map, w.slope, x); }
BANDCALC_LANES Within valueOf(const Number& n, V::D x) { return numberOf(n.map, n.yRel, n.K, x); }
template <MooreMap::Field field> BANDCALC_LANES Within valueOf(const Moore<field>& m, V::D x)
{
    return mooreOf<field>(m.map, m.terms, x);
}
BANDCALC_LANES Near valueOf(const PlainWidth& w, V::D x) { return plainWidth(w.map, x); }
BANDCALC_LANES Near valueOf(const PlainNumber& n, V::D x) { return plainNumber(n.map, x); }
BANDCALC_LANES Near valueOf(const OwnWidth& w, V::D x) { return ownWidth(w.k, x); }
BANDCALC_LANES Near valueOf(const OwnNumber& n, V::D x) { return ownNumber(n.k, x); }
template <MooreMap::Field field> BANDCALC_LANES Near valueOf(const PlainMoore<field>& m, V::D x)
{
    return plainMoore<field>(m.map, x);
}

BANDCALC_LANES Pair partsOf(const Within& r) { return r.y; }
BANDCALC_LANES Pair partsOf(const Near& r) { return {r.y, all(0.0)}; }

// The loops, `unrolled` vectors of V::width values at a time, then one, the last few left to
// the scalar path: out[i] the value where done[i] is set, else typed[i] as it was, so that typed
// may be out itself. A lane's steps are a long chain of dependent operations: four chains side by
// side (the compiler's scheduling pass interleaves them, quick_avx2.cpp) keep the units busy.
constexpr std::size_t unrolled = 4;

// A lane's load, its decision and its store, for doubles and floats (a float's lanes are doubles).
BANDCALC_LANES V::D loadLanes(const double* p) { return V::load(p); }
BANDCALC_LANES V::D loadLanes(const float* p) { return V::loadFloats(p); }
BANDCALC_LANES void storeLanes(double* p, V::D x) { V::store(p, x); }
BANDCALC_LANES void storeLanes(float* p, V::D x) { V::storeFloats(p, x); } // each x a float
template <class R> BANDCALC_LANES V::M decideLanes(const double*, const R& r, V::D& out)
{
    return decide(r, out);
}
template <class R> BANDCALC_LANES V::M decideLanes(const float*, const R& r, V::D& out)
{
    return decideFloat(r, out);
}

template <class Map, class T>
BANDCALC_LANES_LOOP void runLanes(const Map& map, const T* typed, T* out, unsigned char* done,
                                  std::size_t n)
{
    const Map local = map; // not aliased by the stores, so that its terms stay in registers
    std::size_t i = 0;
    constexpr std::size_t U = unrolled;
    for (; i + U * V::width <= n; i += U * V::width) {
        V::D x[U];
        V::D value[U];
        V::M sure[U];
#pragma GCC unroll 8
        for (std::size_t u = 0; u < U; ++u) {
            x[u] = loadLanes(typed + i + u * V::width);
        }
#pragma GCC unroll 8
        for (std::size_t u = 0; u < U; ++u) {
            sure[u] = decideLanes(typed, valueOf(local, x[u]), value[u]);
        }
#pragma GCC unroll 8
        for (std::size_t u = 0; u < U; ++u) {
            storeLanes(out + i + u * V::width, V::select(sure[u], x[u], value[u]));
            V::storeDone(done + i + u * V::width, sure[u]);
        }
    }
    for (; i + V::width <= n; i += V::width) {
        const V::D x = loadLanes(typed + i);
        V::D value = all(0.0);
        const V::M sure = decideLanes(typed, valueOf(local, x), value);
        storeLanes(out + i, V::select(sure, x, value));
        V::storeDone(done + i, sure);
    }
    for (; i < n; ++i) {
        done[i] = 0;
    }
}

template <class Map>
BANDCALC_LANES_LOOP void boundsOf(const Map& map, const double* typed, const LaneBounds& into,
                                  std::size_t n)
{
    const Map local = map;
    std::size_t i = 0;
    for (; i + V::width <= n; i += V::width) {
        const auto r = valueOf(local, V::load(typed + i));
        const Pair y = partsOf(r);
        V::store(into.hi + i, y.hi);
        V::store(into.lo + i, y.lo);
        V::store(into.err + i, r.err);
        V::storeDone(into.taken + i, r.ok);
    }
    for (; i < n; ++i) {
        into.taken[i] = 0; // the last few fill no lanes
    }
}
