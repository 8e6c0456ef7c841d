// The quick step in the four double lanes of AVX2: the plain arrays' fields that have a vector
// path (a frequency's ERB number and width in every profile, the frequency of an ERB number or
// a width in the linear ones), each lane worked out by the very operations of quick.h (times,
// plus, reciprocal, the logarithm, the exponential, decided) and of profiles.cpp's formulas, in
// their order, so that a lane has the scalar step's values and bound to the bit: the error-free
// product by a fused multiply-add (exact, as Dekker's product is), the tables gathered, every
// other step an IEEE operation. A lane the bound decides is the double nearest the exact value,
// the scalar path's; the others are left to it. A float lane decides the float the same way,
// its bound's ends widened by a double. Only the functions marked avx2,fma use the instructions,
// and they run only once the processor is known to have them. proofs/vectors.cpp
// (prove-vectors) compares the two paths.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "exact/quick.h"

namespace erb::quick {
namespace {

struct Lanes {
    __m256d hi;
    __m256d lo;
};

[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d all(double x)
{
    return _mm256_set1_pd(x);
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d magnitude(__m256d x)
{
    return _mm256_andnot_pd(all(-0.0), x);
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes twoSum(__m256d a, __m256d b)
{
    const __m256d s = _mm256_add_pd(a, b);
    const __m256d bb = _mm256_sub_pd(s, a);
    return {s, _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb))};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes fastTwoSum(__m256d a, __m256d b)
{
    const __m256d s = _mm256_add_pd(a, b);
    return {s, _mm256_sub_pd(b, _mm256_sub_pd(s, a))};
}

// Lanes whose magnitude is in quick.h's range (2^-900 to 2^900), as a mask.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d inRange(__m256d x)
{
    const __m256d m = magnitude(x);
    return _mm256_and_pd(_mm256_cmp_pd(m, all(0x1p-900), _CMP_GE_OQ),
                         _mm256_cmp_pd(m, all(0x1p900), _CMP_LE_OQ));
}

// times of quick.h of a constant c and values x (hi, lo) whose bound is rel, as times(c, x) or,
// constantFirst false, times(x, c) (the order of the low terms' sum); a lane's `ok` cleared
// where the scalar step would give an unknown value or where x is 0, which the callers below
// leave to it.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes
times(const Q& c, Lanes x, __m256d rel, bool constantFirst, __m256d& outRel, __m256d& ok)
{
    const __m256d ch = all(c.hi);
    const __m256d p = _mm256_mul_pd(ch, x.hi);
    const __m256d e = _mm256_fmsub_pd(ch, x.hi, p); // exact: c.hi x.hi - p
    ok = _mm256_and_pd(ok, _mm256_and_pd(inRange(x.hi), inRange(p)));
    const __m256d cross =
        constantFirst ? _mm256_add_pd(_mm256_mul_pd(ch, x.lo), _mm256_mul_pd(all(c.lo), x.hi))
                      : _mm256_add_pd(_mm256_mul_pd(x.hi, all(c.lo)), _mm256_mul_pd(x.lo, ch));
    const __m256d lo = _mm256_add_pd(e, cross);
    const __m256d r = _mm256_add_pd(
        _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(all(c.rel), rel), _mm256_mul_pd(all(c.rel), rel)),
                      all(up)),
        all(0x1p-99));
    outRel = _mm256_mul_pd(r, all(up));
    return fastTwoSum(p, lo);
}

// plus(a, b) of quick.h, b's bound brel; the bound relative to the sum into outRel.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes
plus(Lanes a, __m256d arel, Lanes b, __m256d brel, __m256d& outRel, __m256d& ok)
{
    const Lanes s = twoSum(a.hi, b.hi);
    const Lanes out = twoSum(s.hi, _mm256_add_pd(s.lo, _mm256_add_pd(a.lo, b.lo)));
    const __m256d ma = magnitude(a.hi);
    const __m256d mb = magnitude(b.hi);
    const __m256d err =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(arel, ma), _mm256_mul_pd(brel, mb)),
                      _mm256_mul_pd(all(0x1p-102), _mm256_add_pd(ma, mb)));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(out.hi, all(0.0), _CMP_NEQ_OQ));
    outRel = _mm256_mul_pd(_mm256_mul_pd(_mm256_div_pd(err, magnitude(out.hi)), all(up)), all(up));
    return out;
}

// times(a, b) of quick.h of two values in lanes; lanes where either is 0 left to the scalar step.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes
timesBoth(Lanes a, __m256d arel, Lanes b, __m256d brel, __m256d& outRel, __m256d& ok)
{
    const __m256d p = _mm256_mul_pd(a.hi, b.hi);
    const __m256d e = _mm256_fmsub_pd(a.hi, b.hi, p); // exact
    ok = _mm256_and_pd(ok, _mm256_and_pd(_mm256_and_pd(inRange(a.hi), inRange(b.hi)), inRange(p)));
    const __m256d lo =
        _mm256_add_pd(e, _mm256_add_pd(_mm256_mul_pd(a.hi, b.lo), _mm256_mul_pd(a.lo, b.hi)));
    const __m256d r = _mm256_add_pd(
        _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(arel, brel), _mm256_mul_pd(arel, brel)), all(up)),
        all(0x1p-99));
    outRel = _mm256_mul_pd(r, all(up));
    return fastTwoSum(p, lo);
}

// reciprocal(a) of quick.h.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes
reciprocal(Lanes a, __m256d arel, __m256d& outRel, __m256d& ok)
{
    ok = _mm256_and_pd(ok, inRange(a.hi));
    const __m256d q1 = _mm256_div_pd(all(1.0), a.hi);
    const __m256d p = _mm256_mul_pd(q1, a.hi);
    const __m256d pl = _mm256_fmsub_pd(q1, a.hi, p); // exact
    const __m256d e =
        _mm256_sub_pd(_mm256_sub_pd(_mm256_sub_pd(all(1.0), p), pl), _mm256_mul_pd(q1, a.lo));
    const __m256d r = _mm256_add_pd(
        _mm256_mul_pd(_mm256_mul_pd(arel, _mm256_add_pd(all(1.0), _mm256_mul_pd(all(2.0), arel))),
                      all(up)),
        all(0x1p-100));
    outRel = _mm256_mul_pd(r, all(up));
    return fastTwoSum(q1, _mm256_mul_pd(e, q1));
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes broadcast(const Q& c)
{
    return {all(c.hi), all(c.lo)};
}

// A value in lanes with an absolute bound: |exact - (y.hi + y.lo)| <= err where ok is set.
struct Within {
    Lanes y;
    __m256d err;
    __m256d ok;
};

// decided of quick.h: the lanes whose bound decides them, as a mask, their doubles into out. The
// bound's ends are widened by 2^-100 |hi| past the rounding of lo - err and lo + err. A bound of
// 2^-50 |hi| or more never decides (the ends are then more than four ulps of hi apart), so that
// the maps below need not test theirs against |hi|.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d decide(const Within& x, __m256d& out)
{
    const __m256d size = magnitude(x.y.hi);
    const __m256d err = _mm256_add_pd(x.err, _mm256_mul_pd(all(0x1p-100), size));
    const __m256d low = _mm256_add_pd(x.y.hi, _mm256_sub_pd(x.y.lo, err));
    const __m256d high = _mm256_add_pd(x.y.hi, _mm256_add_pd(x.y.lo, err));
    out = low;
    return _mm256_and_pd(x.ok, _mm256_cmp_pd(low, high, _CMP_EQ_OQ));
}

// The lanes of typed that the caller lets the vector path take (between low and high).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d taken(__m256d x, double low,
                                                                     double high)
{
    return _mm256_and_pd(_mm256_cmp_pd(x, all(low), _CMP_GE_OQ),
                         _mm256_cmp_pd(x, all(high), _CMP_LE_OQ));
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d bitsAsDouble(__m256i x)
{
    return _mm256_castsi256_pd(x);
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256i doubleAsBits(__m256d x)
{
    return _mm256_castpd_si256(x);
}

// logAtLeastOne of quick.h, lane by lane: its bound into outRel, `ok` cleared where it gives an
// unknown value.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes
logAtLeastOne(Lanes y, __m256d yRel, __m256d& outRel, __m256d& ok)
{
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(y.hi, all(1.0), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(y.hi, all(0x1p1000), _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(yRel, all(0x1p-60), _CMP_LT_OQ));
    const __m256i bits = doubleAsBits(y.hi);
    // the exponent, 0 to 2047, as a double: its bits under those of 2^52, less 2^52
    const __m256i biased = _mm256_srli_epi64(bits, 52);
    const __m256d k = _mm256_sub_pd(
        _mm256_sub_pd(bitsAsDouble(_mm256_or_si256(biased, doubleAsBits(all(0x1p52)))),
                      all(0x1p52)),
        all(1023.0));
    const __m256i i = _mm256_and_si256(_mm256_srli_epi64(bits, 45), _mm256_set1_epi64x(127));
    const __m256i fraction = _mm256_set1_epi64x(static_cast<long long>((1ULL << 52U) - 1U));
    const __m256d m =
        bitsAsDouble(_mm256_or_si256(_mm256_and_si256(bits, fraction), doubleAsBits(all(1.0))));
    const __m256i low27 = _mm256_set1_epi64x((1LL << 27) - 1);
    const __m256d mHigh = bitsAsDouble(_mm256_andnot_si256(low27, doubleAsBits(m)));
    const __m256d mLow = _mm256_sub_pd(m, mHigh);
    const __m256d v = _mm256_i64gather_pd(dd::tables::inverseOfCentre, i, 8);
    const __m256d z =
        _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(mHigh, v), all(1.0)), _mm256_mul_pd(mLow, v));
    __m256d h = all(1.0 / 10.0);
    for (const double c :
         {1.0 / 9.0, 1.0 / 8.0, 1.0 / 7.0, 1.0 / 6.0, 1.0 / 5.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0}) {
        h = _mm256_sub_pd(all(c), _mm256_mul_pd(z, h));
    }
    const __m256d squares =
        _mm256_mul_pd(_mm256_sub_pd(all(0.0), _mm256_mul_pd(z, z)), h); // -(z z) h
    const __m256i pair = _mm256_slli_epi64(i, 1);
    const double* logs = &dd::tables::minusLogOfInverse[0][0];
    const __m256d logHigh = _mm256_i64gather_pd(logs, pair, 8);
    const __m256d logLow = _mm256_i64gather_pd(logs + 1, pair, 8);
    const Lanes s1 = twoSum(_mm256_mul_pd(k, all(dd::tables::ln2Head)), logHigh);
    const Lanes s2 = twoSum(s1.hi, z);
    const __m256d small =
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_add_pd(s1.lo, s2.lo),
                                                  _mm256_mul_pd(k, all(dd::tables::ln2Rest))),
                                    logLow),
                      _mm256_div_pd(y.lo, y.hi));
    const __m256d lo = _mm256_add_pd(squares, small);
    const Lanes sum = twoSum(s2.hi, lo);
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(sum.hi, all(0.0), _CMP_GT_OQ));
    const __m256d err = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(all(0x1p-51), magnitude(squares)),
                                                  _mm256_mul_pd(all(0x1p-52), magnitude(lo))),
                                    all(0x1p-79)),
                      _mm256_mul_pd(all(0x1p-94), sum.hi)),
        _mm256_mul_pd(all(1.01), yRel));
    outRel = _mm256_mul_pd(_mm256_div_pd(err, sum.hi), all(up));
    return sum;
}

// 2^q for whole numbers q in double lanes (0 to 1023 here), by the exponent's bits.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d powerOfTwo(__m256i q)
{
    return bitsAsDouble(_mm256_slli_epi64(_mm256_add_epi64(q, _mm256_set1_epi64x(1023)), 52));
}

// expm1From of quick.h, lane by lane.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes expm1From(Lanes t, __m256d tRel,
                                                                       __m256d& outRel, __m256d& ok)
{
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(t.hi, all(0x1p-6), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(t.hi, all(700.0), _CMP_LE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(tRel, all(0x1p-60), _CMP_LT_OQ));
    const __m256d k = _mm256_round_pd(_mm256_mul_pd(t.hi, all(64.0 / 0x1.62e42fefa39efp-1)),
                                      _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    // k as a whole number in each lane: the low bits of k + 2^52 (k from 0 to 2^16 here; a lane
    // outside, which ok excludes, gives some other number, masked below to stay in the tables)
    const __m256i whole =
        _mm256_and_si256(doubleAsBits(_mm256_add_pd(k, all(0x1p52))), _mm256_set1_epi64x(0xFFFFF));
    const __m256i j = _mm256_and_si256(whole, _mm256_set1_epi64x(63));
    const __m256i q = _mm256_srli_epi64(whole, 6);
    const __m256d minusK = _mm256_sub_pd(all(0.0), k);
    const Lanes head = twoSum(t.hi, _mm256_mul_pd(minusK, all(dd::tables::ln2Over64Head)));
    const Lanes r =
        twoSum(head.hi, _mm256_sub_pd(_mm256_add_pd(head.lo, t.lo),
                                      _mm256_mul_pd(k, all(dd::tables::ln2Over64Rest[0]))));
    __m256d h = all(1.0 / 40320.0);
    for (const double c : {1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0, 1.0 / 24.0, 1.0 / 6.0, 0.5}) {
        h = _mm256_add_pd(all(c), _mm256_mul_pd(r.hi, h));
    }
    const __m256d squares = _mm256_mul_pd(_mm256_mul_pd(r.hi, r.hi), h);
    const __m256i pair = _mm256_slli_epi64(j, 1);
    const double* powers = &dd::tables::exp2OfSixtyFourth[0][0];
    const __m256d powerHigh = _mm256_i64gather_pd(powers, pair, 8);
    const __m256d powerLow = _mm256_i64gather_pd(powers + 1, pair, 8);
    const __m256d ah = _mm256_mul_pd(powerHigh, r.hi);
    const __m256d al = _mm256_fmsub_pd(powerHigh, r.hi, ah); // exact
    const Lanes s = fastTwoSum(powerHigh, ah);
    const __m256d scaled = _mm256_mul_pd(powerHigh, squares);
    const __m256d lo = _mm256_add_pd(
        _mm256_add_pd(
            _mm256_add_pd(s.lo, al),
            _mm256_add_pd(_mm256_mul_pd(powerHigh, _mm256_add_pd(r.lo, _mm256_mul_pd(r.hi, r.lo))),
                          scaled)),
        _mm256_mul_pd(powerLow, _mm256_add_pd(all(1.0), r.hi)));
    const __m256d errScaled =
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(all(0x1p-49), magnitude(scaled)),
                                                  _mm256_mul_pd(all(0x1p-50), magnitude(lo))),
                                    all(0x1p-79)),
                      _mm256_mul_pd(_mm256_mul_pd(all(2.05), tRel), t.hi));
    const __m256d scale = powerOfTwo(q);
    const Lanes less = twoSum(_mm256_mul_pd(s.hi, scale), all(-1.0));
    const __m256d lo2 = _mm256_add_pd(less.lo, _mm256_mul_pd(lo, scale));
    const Lanes out = fastTwoSum(less.hi, lo2);
    const __m256d err = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(errScaled, scale), all(up)),
                                      _mm256_mul_pd(all(0x1p-52), magnitude(lo2)));
    outRel = _mm256_mul_pd(_mm256_div_pd(err, out.hi), all(up));
    return out;
}

// Each map's value of four typed values x, with its bound and the lanes it may decide.
struct Result {
    Lanes y;
    __m256d rel;
    __m256d ok;
};

// A result's bound as an absolute one, in the lanes whose bound decided's checks let through
// (bound below 2^-58, magnitude from 2^-1000 to 2^1020).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within absolute(const Result& r)
{
    const __m256d size = magnitude(r.y.hi);
    __m256d ok = _mm256_and_pd(r.ok, _mm256_cmp_pd(r.rel, all(0x1p-58), _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p-1000), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p1020), _CMP_LE_OQ));
    return {r.y, _mm256_mul_pd(_mm256_mul_pd(r.rel, size), all(up)), ok};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const FrequencyMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    __m256d ok = taken(x, map.low, map.high);
    __m256d tRel = zero;
    const Lanes t = times(map.overK, {x, zero}, zero, false, tRel, ok);
    __m256d lessRel = zero;
    const Lanes less = expm1From(t, tRel, lessRel, ok);
    __m256d rel = zero;
    const Lanes f = times(map.overR, less, lessRel, false, rel, ok);
    return {f, rel, ok};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const NumberMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    __m256d ok = taken(x, map.low, map.high);
    __m256d productRel = zero;
    const Lanes product = times(map.r, {x, zero}, zero, true, productRel, ok);
    __m256d yRel = zero;
    const Lanes y = plus({all(1.0), zero}, zero, product, productRel, yRel, ok);
    __m256d logRel = zero;
    const Lanes log = logAtLeastOne(y, yRel, logRel, ok);
    __m256d rel = zero;
    const Lanes number = times(map.K, log, logRel, true, rel, ok);
    return {number, rel, ok};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const LinearMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    const Lanes a{all(map.a.hi), all(map.a.lo)};
    __m256d ok = taken(x, map.low, map.high);
    __m256d rel = zero;
    Lanes y{};
    if (map.widthOf) { // a + b f
        __m256d productRel = zero;
        const Lanes product = times(map.b, {x, zero}, zero, true, productRel, ok);
        y = plus(a, all(map.a.rel), product, productRel, rel, ok);
    } else { // (w - a) (1/b)
        __m256d differenceRel = zero;
        const Lanes difference = plus({x, zero}, zero, {all(-map.a.hi), all(-map.a.lo)},
                                      all(map.a.rel), differenceRel, ok);
        y = times(map.b, difference, differenceRel, false, rel, ok);
    }
    return {y, rel, ok};
}

// The 1983 width, q0 + f (q1 + q2 f), and the quadratic profiles' and voicebox's numbers, as
// quickWidth and quickNumber of profiles.cpp work them out.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const MooreMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    const Lanes f{x, zero};
    __m256d ok = taken(x, map.low, map.high);
    __m256d rel = zero;
    if (map.field == MooreMap::width) {
        __m256d r1 = zero;
        const Lanes q2f = times(map.q2, f, zero, true, r1, ok);
        __m256d r2 = zero;
        const Lanes inner = plus(broadcast(map.q1), all(map.q1.rel), q2f, r1, r2, ok);
        __m256d r3 = zero;
        const Lanes outer = timesBoth(f, zero, inner, r2, r3, ok);
        const Lanes w = plus(broadcast(map.q0), all(map.q0.rel), outer, r3, rel, ok);
        return {w, rel, ok};
    }
    Lanes y{};
    __m256d yRel = zero;
    if (map.field == MooreMap::quadraticNumber) { // (f + gamma) / (f + beta)
        __m256d r1 = zero;
        const Lanes above = plus(f, zero, broadcast(map.gamma), all(map.gamma.rel), r1, ok);
        __m256d r2 = zero;
        const Lanes below = plus(f, zero, broadcast(map.beta), all(map.beta.rel), r2, ok);
        __m256d r3 = zero;
        const Lanes over = reciprocal(below, r2, r3, ok);
        y = timesBoth(above, r1, over, r3, yRel, ok);
    } else { // 1 + alpha f / (f + gamma)
        __m256d r1 = zero;
        const Lanes scaled = times(map.alpha, f, zero, true, r1, ok);
        __m256d r2 = zero;
        const Lanes below = plus(f, zero, broadcast(map.gamma), all(map.gamma.rel), r2, ok);
        __m256d r3 = zero;
        const Lanes over = reciprocal(below, r2, r3, ok);
        __m256d r4 = zero;
        const Lanes share = timesBoth(scaled, r1, over, r3, r4, ok);
        y = plus({all(1.0), zero}, zero, share, r4, yRel, ok);
    }
    __m256d logRel = zero;
    const Lanes log = logAtLeastOne(y, yRel, logRel, ok);
    __m256d kRel = zero;
    const Lanes scaledLog = times(map.K, log, logRel, true, kRel, ok);
    if (map.field == MooreMap::voiceboxNumber) {
        return {scaledLog, kRel, ok};
    }
    const Lanes number =
        plus(broadcast(map.C), all(map.C.rel),
             {_mm256_sub_pd(zero, scaledLog.hi), _mm256_sub_pd(zero, scaledLog.lo)}, kRel, rel, ok);
    return {number, rel, ok};
}

// The width a + b f of a linear profile (a and b above 0), f from 2^-900 to 2^900: b.hi f is
// p + e exactly (by FMA), p + a.hi is s + t exactly, and the small terms b.lo f + a.lo are one
// FMA (within 2^-106 s: each is below 2^-53 of its constant's part), added to t + e (below
// 2^-52 s) in two roundings (below 2^-105 s and 2^-104 s). Every term is positive, so that the
// constants' own bounds add to at most (a.rel + b.rel) s (1 + 2^-52): the bound is
// (a.rel + b.rel + 2^-103) s (1 + 2^-51), one constant times s, worked out once by the caller
// (`slope`) rounded up.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within widthOf(const LinearMap& map,
                                                                      double slope, __m256d x)
{
    const __m256d ok = taken(x, map.low, map.high);
    const __m256d b = all(map.b.hi);
    const __m256d p = _mm256_mul_pd(b, x);
    const __m256d e = _mm256_fmsub_pd(b, x, p); // exact
    const Lanes s = twoSum(p, all(map.a.hi));
    const __m256d small = _mm256_fmadd_pd(all(map.b.lo), x, all(map.a.lo));
    const __m256d lo = _mm256_add_pd(_mm256_add_pd(s.lo, e), small);
    return {{s.hi, lo}, _mm256_mul_pd(all(slope), s.hi), ok};
}

// The logarithm's tables side by side, a row a 128th of [1, 2): its 8-bit inverse and the
// pair -log(inverse), so that a lane's row is one load (four loads and a transposition for four
// lanes are quicker than the three gathers).
struct Rows {
    alignas(32) double row[128][4];
};

constexpr Rows rowsFromTables()
{
    Rows r{};
    for (int i = 0; i < 128; ++i) {
        r.row[i][0] = dd::tables::inverseOfCentre[i];
        r.row[i][1] = dd::tables::minusLogOfInverse[i][0];
        r.row[i][2] = dd::tables::minusLogOfInverse[i][1];
    }
    return r;
}

constexpr Rows logRows = rowsFromTables();

struct Row {
    __m256d inverse;
    __m256d logHigh;
    __m256d logLow;
};

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Row rowsOf(__m256i i)
{
    const __m256d r0 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 0)]);
    const __m256d r1 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 1)]);
    const __m256d r2 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 2)]);
    const __m256d r3 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 3)]);
    const __m256d low01 = _mm256_unpacklo_pd(r0, r1);  // r0[0] r1[0] r0[2] r1[2]
    const __m256d high01 = _mm256_unpackhi_pd(r0, r1); // r0[1] r1[1] r0[3] r1[3]
    const __m256d low23 = _mm256_unpacklo_pd(r2, r3);
    const __m256d high23 = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(low01, low23, 0x20),
            _mm256_permute2f128_pd(high01, high23, 0x20),
            _mm256_permute2f128_pd(low01, low23, 0x31)};
}

// log(y) of values y.hi + y.lo within yRel y.hi of y, y.hi from 1 to 2^1000 and yRel below
// 2^-60 (where `check`, the lanes outside are cleared from ok; else the caller's values are),
// as logAtLeastOne of quick.h takes it, with its tables, its bound absolute and without a
// division of it:
// - y.hi = 2^k m, v the 8-bit inverse for m's 128th, z = m v - 1 exact by one FMA (a whole
//   number of 2^-60 below 2^-7 in size), log(1 + z) - z = -(z z) h, h = 1/2 - z/3 + ... -
//   z^8/10 by Estrin's scheme with FMA (three roundings of about 1/2 each in h's own chain, the
//   other parts' below 2^-14 of it, and two in the products: within 2^-50 of itself in all);
//   log(y.hi + y.lo) = log(y.hi) + y.lo/y.hi, the division's error and (y.lo/y.hi)^2/2 below
//   2^-104.
// - The sums: k ln2Head is exact (ln2Head has 42 bits, k at most 10); it is 0 or at least ln 2
//   and the table's -log(v) is 0 (i = 0, v = 1) or at least 2.9 times |z| (checked over the
//   table), so that both head sums are exact as fast two-sums, as is the last one (the low
//   terms are below |z| z / 2 + 2^-51 of the head, and z is 0 or at least 2^-52 where the head
//   is z alone). The bound is logAtLeastOne's with 2^-50 for the polynomial: 2^-50 |squares| +
//   2^-52 |lo| + 2^-79 + 2^-94 L + 1.01 yRel.
template <bool check>
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within logOf(Lanes y, __m256d yRel,
                                                                    __m256d ok)
{
    if constexpr (check) {
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(y.hi, all(1.0), _CMP_GE_OQ));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(y.hi, all(0x1p1000), _CMP_LT_OQ));
        ok = _mm256_and_pd(ok, _mm256_cmp_pd(yRel, all(0x1p-60), _CMP_LT_OQ));
    }
    const __m256i bits = doubleAsBits(y.hi);
    const __m256i biased = _mm256_srli_epi64(bits, 52);
    const __m256d k = _mm256_sub_pd(
        _mm256_sub_pd(bitsAsDouble(_mm256_or_si256(biased, doubleAsBits(all(0x1p52)))),
                      all(0x1p52)),
        all(1023.0));
    const __m256i i = _mm256_and_si256(_mm256_srli_epi64(bits, 45), _mm256_set1_epi64x(127));
    const __m256i fraction = _mm256_set1_epi64x(static_cast<long long>((1ULL << 52U) - 1U));
    const __m256d m =
        bitsAsDouble(_mm256_or_si256(_mm256_and_si256(bits, fraction), doubleAsBits(all(1.0))));
    const Row row = rowsOf(i);
    const __m256d z = _mm256_fmsub_pd(m, row.inverse, all(1.0)); // exact
    // h by Estrin's scheme: pairs, then pairs of pairs, z^2 and z^4 as the steps
    const __m256d z2 = _mm256_mul_pd(z, z);
    const __m256d z4 = _mm256_mul_pd(z2, z2);
    const __m256d h01 = _mm256_fnmadd_pd(z, all(1.0 / 3.0), all(1.0 / 2.0));
    const __m256d h23 = _mm256_fnmadd_pd(z, all(1.0 / 5.0), all(1.0 / 4.0));
    const __m256d h45 = _mm256_fnmadd_pd(z, all(1.0 / 7.0), all(1.0 / 6.0));
    const __m256d h67 = _mm256_fnmadd_pd(z, all(1.0 / 9.0), all(1.0 / 8.0));
    const __m256d h03 = _mm256_fmadd_pd(z2, h23, h01);
    const __m256d h47 = _mm256_fmadd_pd(z2, h67, h45);
    const __m256d h48 = _mm256_fmadd_pd(z4, all(1.0 / 10.0), h47);
    const __m256d h = _mm256_fmadd_pd(z4, h48, h03);
    const __m256d squares = _mm256_fnmadd_pd(z2, h, all(0.0)); // -(z z) h
    const Lanes s1 = fastTwoSum(_mm256_mul_pd(k, all(dd::tables::ln2Head)), row.logHigh);
    const Lanes s2 = fastTwoSum(s1.hi, z);
    const __m256d small =
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(s1.lo, s2.lo),
                                    _mm256_fmadd_pd(k, all(dd::tables::ln2Rest), row.logLow)),
                      _mm256_div_pd(y.lo, y.hi));
    const __m256d lo = _mm256_add_pd(squares, small);
    const Lanes log = fastTwoSum(s2.hi, lo);
    const __m256d err = _mm256_fmadd_pd(
        all(0x1p-50), magnitude(squares),
        _mm256_fmadd_pd(
            all(0x1p-52), magnitude(lo),
            _mm256_fmadd_pd(all(0x1p-94), log.hi, _mm256_fmadd_pd(all(1.01), yRel, all(0x1p-79)))));
    return {log, err, ok};
}

// A constant K above 0 times a value L above 0 with an absolute bound: K.hi L.hi = P + E exactly,
// the cross terms in three roundings and K.lo L.lo left out (below 2^-103 P); with K's own bound,
// (K.rel + 2^-100) P (1 + 2^-48) + K.hi (1 + 2^-48) L.err, rounded up by `up`.
struct Scale {
    Q K;
    double kUp;  // K.hi (1 + 2^-48)
    double kRel; // (K.rel + 2^-100) (1 + 2^-48)
};

Scale scaleOf(const Q& K)
{
    return {K, K.hi * (1.0 + 0x1p-48), (K.rel + 0x1p-100) * (1.0 + 0x1p-48) * up};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within scaled(const Scale& c,
                                                                     const Within& L)
{
    const __m256d K = all(c.K.hi);
    const __m256d P = _mm256_mul_pd(K, L.y.hi);
    const __m256d E = _mm256_fmsub_pd(K, L.y.hi, P); // exact
    const __m256d low =
        _mm256_add_pd(E, _mm256_fmadd_pd(K, L.y.lo, _mm256_mul_pd(all(c.K.lo), L.y.hi)));
    const __m256d err =
        _mm256_mul_pd(_mm256_fmadd_pd(all(c.kUp), L.err, _mm256_mul_pd(all(c.kRel), P)), all(up));
    return {{P, low}, err, L.ok};
}

// The ERB number K log(1 + r f) of a linear profile, f from 2^-900 to 2^900 (r and K above 0):
// r.hi f = p + e exactly, 1 + p = yh + t exactly, yl = t + (r.lo f + e) in two roundings (below
// 2^-105 p and 2^-104 yh); with r's own bound, y is within (r.rel + 2^-103) yh (1 + 2^-52) of
// them (`yRel`, from the caller), yh at least 1 and below 2^1000.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within
numberOf(const NumberMap& map, double yRel, const Scale& K, __m256d x)
{
    const __m256d ok = taken(x, map.low, map.high);
    const __m256d r = all(map.r.hi);
    const __m256d p = _mm256_mul_pd(r, x);
    const __m256d e = _mm256_fmsub_pd(r, x, p); // exact
    const Lanes y = twoSum(all(1.0), p);
    const __m256d yl = _mm256_add_pd(y.lo, _mm256_fmadd_pd(all(map.r.lo), x, e));
    return scaled(K, logOf<false>({y.hi, yl}, all(yRel), ok));
}

// f + c for f from 2^-900 to 2^900 and a constant c above 0, as hi + lo: f + c.hi exactly, c.lo
// added in one rounding (below 2^-105 of the sum), within (c.rel + 2^-105) of the sum.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes plusConstant(__m256d f, const Q& c)
{
    const Lanes s = twoSum(f, all(c.hi));
    return {s.hi, _mm256_add_pd(s.lo, all(c.lo))};
}

// a / b for a and b above 0 as hi + lo, a.lo and b.lo below 2^-51 of a.hi and b.hi: q = a.hi /
// b.hi, a.hi - q b.hi exact by FMA, a / b = q + (a - q b) / b, the remainder's other terms and its
// division in three roundings and b.lo / b.hi left out of the divisor: within 2^-101 of a / b.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes over(Lanes a, Lanes b)
{
    const __m256d q = _mm256_div_pd(a.hi, b.hi);
    const __m256d remainder = _mm256_fnmadd_pd(q, b.hi, a.hi); // exact
    const __m256d rest = _mm256_add_pd(remainder, _mm256_fnmadd_pd(q, b.lo, a.lo));
    return {q, _mm256_div_pd(rest, b.hi)};
}

// The quadratic profiles' and voicebox's fields of a frequency f (from 2^-900 to 2^900) with
// bounds: every constant is above 0 and every term of the width and of the logarithm's argument
// is too, so that their bounds are the constants' own added, and the rounding of the steps, times
// the value (`terms`, from the caller):
// - the width q0 + f (q1 + q2 f): q2.hi f and f times the inner sum's head exact, the low terms
//   in a few roundings each below 2^-104 of the value;
// - the 1983 number C - K log((f + gamma) / (f + beta)), gamma above beta so that the argument is
//   at least 1: the quotient by over(); then C less K L, whose absolute bound is K L's, C's own
//   and the two roundings of the low terms (below 2^-103 (C + K L));
// - voicebox's K log(1 + alpha f / (f + gamma)).
struct MooreTerms {
    double widthRel; // (q0.rel + q1.rel + q2.rel + 2^-100), rounded up
    double yRel;     // the numbers' arguments: gamma.rel + beta.rel (or alpha.rel) + 2^-99
    Scale K;
    double cErr; // C.rel C.hi, rounded up
};

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within
mooreOf(const MooreMap& map, const MooreTerms& terms, __m256d f)
{
    const __m256d ok = taken(f, map.low, map.high);
    if (map.field == MooreMap::width) {
        const __m256d q2 = all(map.q2.hi);
        const __m256d p = _mm256_mul_pd(q2, f);
        const __m256d e = _mm256_fmsub_pd(q2, f, p); // exact
        const Lanes inner = twoSum(all(map.q1.hi), p);
        const __m256d innerLow = _mm256_add_pd(_mm256_add_pd(inner.lo, e),
                                               _mm256_fmadd_pd(all(map.q2.lo), f, all(map.q1.lo)));
        const __m256d outer = _mm256_mul_pd(f, inner.hi);
        const __m256d outerLow =
            _mm256_fmadd_pd(f, innerLow, _mm256_fmsub_pd(f, inner.hi, outer)); // the product exact
        const Lanes w = twoSum(all(map.q0.hi), outer);
        const __m256d low = _mm256_add_pd(_mm256_add_pd(w.lo, outerLow), all(map.q0.lo));
        return {{w.hi, low}, _mm256_mul_pd(all(terms.widthRel), w.hi), ok};
    }
    Lanes y{};
    if (map.field == MooreMap::quadraticNumber) {
        y = over(plusConstant(f, map.gamma), plusConstant(f, map.beta));
    } else {
        const __m256d alpha = all(map.alpha.hi);
        const __m256d product = _mm256_mul_pd(alpha, f);
        const __m256d productLow =
            _mm256_fmadd_pd(all(map.alpha.lo), f, _mm256_fmsub_pd(alpha, f, product));
        const Lanes share = over({product, productLow}, plusConstant(f, map.gamma));
        const Lanes sum = twoSum(all(1.0), share.hi);
        y = {sum.hi, _mm256_add_pd(sum.lo, share.lo)};
    }
    const Within scaledLog = scaled(terms.K, logOf<false>(y, all(terms.yRel), ok));
    if (map.field == MooreMap::voiceboxNumber) {
        return scaledLog;
    }
    const Lanes n = twoSum(all(map.C.hi), _mm256_sub_pd(all(0.0), scaledLog.y.hi));
    const __m256d low = _mm256_add_pd(n.lo, _mm256_sub_pd(all(map.C.lo), scaledLog.y.lo));
    const __m256d rounding =
        _mm256_mul_pd(all(0x1p-103), _mm256_add_pd(all(map.C.hi), scaledLog.y.hi));
    const __m256d err = _mm256_mul_pd(
        _mm256_add_pd(_mm256_add_pd(scaledLog.err, all(terms.cErr)), rounding), all(up));
    return {{n.hi, low}, err, ok};
}

// The float nearest the exact value that a bound holds, where decide's ends round to the same
// float once widened by a double each (so that they lie outside the bound even where decide's
// own rounding to double lands one on a midpoint between two floats, which rounds to even):
// rounding to float is monotonic. Only positive values (the maps' values are).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m128 decideFloat(const Within& r,
                                                                          __m256d& sure)
{
    const __m256d size = magnitude(r.y.hi);
    const __m256d err = _mm256_add_pd(r.err, _mm256_mul_pd(all(0x1p-100), size));
    const __m256d low = _mm256_add_pd(r.y.hi, _mm256_sub_pd(r.y.lo, err));
    const __m256d high = _mm256_add_pd(r.y.hi, _mm256_add_pd(r.y.lo, err));
    const __m256d ok = _mm256_and_pd(r.ok, _mm256_cmp_pd(low, all(0.0), _CMP_GT_OQ));
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256d below = bitsAsDouble(_mm256_sub_epi64(doubleAsBits(low), one));
    const __m256d above = bitsAsDouble(_mm256_add_epi64(doubleAsBits(high), one));
    const __m128 lowFloat = _mm256_cvtpd_ps(below);
    const __m128 highFloat = _mm256_cvtpd_ps(above);
    const __m128 same = _mm_and_ps(_mm_cmp_ps(lowFloat, highFloat, _CMP_EQ_OQ),
                                   _mm_cmp_ps(lowFloat, _mm_set1_ps(3.4e38F), _CMP_LT_OQ));
    sure = _mm256_and_pd(ok, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(same))));
    return lowFloat;
}

// The floats' own paths: a float is decided by a bound some 2^-49 of the value, so that plain
// double arithmetic serves, each step's rounding (2^-53) and each constant's (its double within
// 2^-53 of it, beside its low part and bound) counted in the bound, which is absolute and covers
// the roundings of y - err and y + err too (2^-52 y more).
struct Near {
    __m256d y;
    __m256d err;
    __m256d ok;
};

// log(y) for y from 1 to 2^1000, within 2^-49 of it relatively: y = 2^k m, m in [sqrt(1/2),
// sqrt(2)], f = m - 1 exact, log m = 2 atanh(s), s = f / (2 + f) (two roundings), atanh by its
// series 1 + s^2/3 + ... + s^20/21 (|s| below 0.172: what is left out is below 2^-60), by
// Estrin's scheme (every term positive: four roundings in the chain and u's), then k ln 2 by one
// FMA; |log m| is at most the result, and k ln 2 at most twice it, so that the errors add to
// 1.31 2^-50 of it.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d plainLog(__m256d y)
{
    const __m256i bits = doubleAsBits(y);
    const __m256d exponent =
        _mm256_sub_pd(_mm256_sub_pd(bitsAsDouble(_mm256_or_si256(_mm256_srli_epi64(bits, 52),
                                                                 doubleAsBits(all(0x1p52)))),
                                    all(0x1p52)),
                      all(1023.0));
    const __m256i fraction = _mm256_set1_epi64x(static_cast<long long>((1ULL << 52U) - 1U));
    const __m256d m1 =
        bitsAsDouble(_mm256_or_si256(_mm256_and_si256(bits, fraction), doubleAsBits(all(1.0))));
    const __m256d big = _mm256_cmp_pd(m1, all(0x1.6a09e667f3bcdp0), _CMP_GT_OQ); // above sqrt(2)
    const __m256d m = _mm256_blendv_pd(m1, _mm256_mul_pd(m1, all(0.5)), big);
    const __m256d k = _mm256_add_pd(exponent, _mm256_and_pd(big, all(1.0)));
    const __m256d f = _mm256_sub_pd(m, all(1.0));
    const __m256d sv = _mm256_div_pd(f, _mm256_add_pd(all(2.0), f));
    const __m256d u = _mm256_mul_pd(sv, sv);
    const __m256d u2 = _mm256_mul_pd(u, u);
    const __m256d u4 = _mm256_mul_pd(u2, u2);
    const __m256d u8 = _mm256_mul_pd(u4, u4);
    const __m256d p01 = _mm256_fmadd_pd(u, all(1.0 / 3.0), all(1.0));
    const __m256d p23 = _mm256_fmadd_pd(u, all(1.0 / 7.0), all(1.0 / 5.0));
    const __m256d p45 = _mm256_fmadd_pd(u, all(1.0 / 11.0), all(1.0 / 9.0));
    const __m256d p67 = _mm256_fmadd_pd(u, all(1.0 / 15.0), all(1.0 / 13.0));
    const __m256d p89 = _mm256_fmadd_pd(u, all(1.0 / 19.0), all(1.0 / 17.0));
    const __m256d p03 = _mm256_fmadd_pd(u2, p23, p01);
    const __m256d p47 = _mm256_fmadd_pd(u2, p67, p45);
    const __m256d p810 = _mm256_fmadd_pd(u2, all(1.0 / 21.0), p89);
    const __m256d p07 = _mm256_fmadd_pd(u4, p47, p03);
    const __m256d series = _mm256_fmadd_pd(u8, p810, p07);
    const __m256d t = _mm256_mul_pd(_mm256_add_pd(sv, sv), series);
    return _mm256_fmadd_pd(k, all(0x1.62e42fefa39efp-1), t);
}

// a + b f (f above 0; the caller's range): one FMA, the constants' doubles and its rounding
// within 2^-52 (1 + 2^-40) y of the exact value.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near plainWidth(const LinearMap& map,
                                                                       __m256d x)
{
    const __m256d y = _mm256_fmadd_pd(all(map.b.hi), x, all(map.a.hi));
    return {y, _mm256_mul_pd(all(0x1p-50), y), taken(x, map.low, map.high)};
}

// K log(1 + r f): y by one FMA within 2^-52 (1 + 2^-40) y, so that log y is within 1.01 of that
// absolutely beside plainLog's 2^-49 of it; K.hi L within 2^-52 (1 + 2^-40) of K L.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near plainNumber(const NumberMap& map,
                                                                        __m256d x)
{
    const __m256d y = _mm256_fmadd_pd(all(map.r.hi), x, all(1.0));
    const __m256d L = plainLog(y);
    const __m256d errL = _mm256_fmadd_pd(all(0x1p-49), L, all(0x1.04p-52));
    const __m256d N = _mm256_mul_pd(all(map.K.hi), L);
    const __m256d err =
        _mm256_fmadd_pd(all(map.K.hi * (1.0 + 0x1p-45)), errL, _mm256_mul_pd(all(0x1p-50), N));
    return {N, err, taken(x, map.low, map.high)};
}

// The quadratic profiles' and voicebox's fields: the width q0 + f (q1 + q2 f) by two FMAs
// (within 3 2^-53 (1 + 2^-40) y); the 1983 number C - K log((f + gamma) / (f + beta)), its
// argument within 5 2^-53 of itself (two sums, a quotient, the two constants), less than C by
// K L (rounded, and K's double), its own rounding and C's double; voicebox's K log(1 + alpha f /
// (f + gamma)), the argument within 6 2^-53 of itself.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near plainMoore(const MooreMap& map,
                                                                       __m256d x)
{
    const __m256d ok = taken(x, map.low, map.high);
    if (map.field == MooreMap::width) {
        const __m256d inner = _mm256_fmadd_pd(all(map.q2.hi), x, all(map.q1.hi));
        const __m256d y = _mm256_fmadd_pd(inner, x, all(map.q0.hi));
        return {y, _mm256_mul_pd(all(0x1p-49), y), ok};
    }
    const __m256d kUp = all(map.K.hi * (1.0 + 0x1p-45));
    if (map.field == MooreMap::quadraticNumber) {
        const __m256d y =
            _mm256_div_pd(_mm256_add_pd(x, all(map.gamma.hi)), _mm256_add_pd(x, all(map.beta.hi)));
        const __m256d L = plainLog(y);
        const __m256d errL = _mm256_fmadd_pd(all(0x1p-49), L, all(0x1.1p-50));
        const __m256d KL = _mm256_mul_pd(all(map.K.hi), L);
        const __m256d N = _mm256_sub_pd(all(map.C.hi), KL);
        const __m256d err =
            _mm256_fmadd_pd(kUp, errL,
                            _mm256_fmadd_pd(all(0x1p-51), _mm256_add_pd(KL, magnitude(N)),
                                            all(0x1p-52 * map.C.hi)));
        return {N, err, ok};
    }
    const __m256d share =
        _mm256_div_pd(_mm256_mul_pd(all(map.alpha.hi), x), _mm256_add_pd(x, all(map.gamma.hi)));
    const __m256d L = plainLog(_mm256_add_pd(all(1.0), share));
    const __m256d errL = _mm256_fmadd_pd(all(0x1p-49), L, all(0x1.1p-50));
    const __m256d N = _mm256_mul_pd(all(map.K.hi), L);
    return {N, _mm256_fmadd_pd(kUp, errL, _mm256_mul_pd(all(0x1p-50), N)), ok};
}

// The float nearest the exact value where both ends of the bound (each a double below or above
// every value the bound holds) round to the same float: rounding is monotonic.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m128 decideFloat(const Near& r,
                                                                          __m256d& sure)
{
    const __m256d low = _mm256_sub_pd(r.y, r.err);
    const __m256d high = _mm256_add_pd(r.y, r.err);
    const __m256d ok = _mm256_and_pd(r.ok, _mm256_cmp_pd(low, all(0.0), _CMP_GT_OQ));
    const __m128 lowFloat = _mm256_cvtpd_ps(low);
    const __m128 highFloat = _mm256_cvtpd_ps(high);
    const __m128 same = _mm_and_ps(_mm_cmp_ps(lowFloat, highFloat, _CMP_EQ_OQ),
                                   _mm_cmp_ps(lowFloat, _mm_set1_ps(3.4e38F), _CMP_LT_OQ));
    sure = _mm256_and_pd(ok, _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_castps_si128(same))));
    return lowFloat;
}

struct PlainWidth {
    LinearMap map;
};
struct PlainNumber {
    NumberMap map;
};
struct PlainMoore {
    MooreMap map;
};
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near valueOf(const PlainWidth& w, __m256d x)
{
    return plainWidth(w.map, x);
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near valueOf(const PlainNumber& n, __m256d x)
{
    return plainNumber(n.map, x);
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Near valueOf(const PlainMoore& m, __m256d x)
{
    return plainMoore(m.map, x);
}

// Each map's values in lanes with their bounds: the maps with a path of their own above, the
// others by the scalar step's operations.
struct Width {
    LinearMap map;
    double slope;
};
struct Number {
    NumberMap map;
    double yRel;
    Scale K;
};

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within valueOf(const Width& w, __m256d x)
{
    return widthOf(w.map, w.slope, x);
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within valueOf(const Number& n, __m256d x)
{
    return numberOf(n.map, n.yRel, n.K, x);
}
struct Moore {
    MooreMap map;
    MooreTerms terms;
};
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within valueOf(const Moore& m, __m256d x)
{
    return mooreOf(m.map, m.terms, x);
}
template <class Map>
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within valueOf(const Map& map, __m256d x)
{
    return absolute(compute(map, x));
}

// The four bytes of done for each mask of lanes: byte k 1 where lane k is set.
constexpr std::array<std::array<unsigned char, 4>, 16> laneBytesOf()
{
    std::array<std::array<unsigned char, 4>, 16> bytes{};
    for (unsigned mask = 0; mask < 16; ++mask) {
        for (unsigned k = 0; k < 4; ++k) {
            bytes[mask][k] = static_cast<unsigned char>((mask >> k) & 1U);
        }
    }
    return bytes;
}

constexpr std::array<std::array<unsigned char, 4>, 16> laneBytes = laneBytesOf();

template <class Map>
[[gnu::target("avx2,fma")]] void runDoubles(const Map& map, const double* typed, double* out,
                                            unsigned char* done, std::size_t n)
{
    const Map local = map; // not aliased by the stores, so that its terms stay in registers
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(typed + i);
        const Within r = valueOf(local, x);
        __m256d value = all(0.0);
        const __m256d sure = decide(r, value);
        // the lanes left keep the value typed, so that typed may be out itself
        _mm256_storeu_pd(out + i, _mm256_blendv_pd(x, value, sure));
        const int lanes = _mm256_movemask_pd(sure);
        std::memcpy(done + i, &laneBytes[static_cast<std::size_t>(lanes)], 4);
    }
    for (; i < n; ++i) {
        done[i] = 0;
    }
}

template <class Map>
[[gnu::target("avx2,fma")]] void runFloats(const Map& map, const float* typed, float* out,
                                           unsigned char* done, std::size_t n)
{
    const Map local = map; // not aliased by the stores, so that its terms stay in registers
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(typed + i);
        const auto r = valueOf(local, _mm256_cvtps_pd(x));
        __m256d sure = all(0.0);
        const __m128 value = decideFloat(r, sure);
        // the lanes left keep the value typed, so that typed may be out itself
        const __m128 lanesSure = _mm256_castps256_ps128(_mm256_permutevar8x32_ps(
            _mm256_castpd_ps(sure), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
        _mm_storeu_ps(out + i, _mm_blendv_ps(x, value, lanesSure));
        const int lanes = _mm256_movemask_pd(sure);
        std::memcpy(done + i, &laneBytes[static_cast<std::size_t>(lanes)], 4);
    }
    for (; i < n; ++i) {
        done[i] = 0;
    }
}

// The maps' own paths' constants, rounded up; the map itself narrowed to the range they hold in.
double slopeOf(const LinearMap& map)
{
    return (map.a.rel + map.b.rel + 0x1p-103) * (1.0 + 0x1p-51) * up;
}

double yRelOf(const NumberMap& map) { return (map.r.rel + 0x1p-103) * (1.0 + 0x1p-52) * up; }

template <class Map> Map narrowed(Map map)
{
    map.low = std::max(map.low, 0x1p-900);
    map.high = std::min(map.high, 0x1p900);
    return map;
}

bool ownPath(const LinearMap& map) { return map.widthOf && map.a.hi > 0.0 && map.b.hi > 0.0; }

bool ownPath(const NumberMap& map)
{
    return map.r.hi > 0.0 && map.K.hi > 0.0 && map.r.rel < 0x1p-70;
}

template <class T>
void linear(const LinearMap& map, const T* typed, T* out, unsigned char* done, std::size_t n)
{
    if (ownPath(map)) {
        const LinearMap inRange = narrowed(map);
        if constexpr (sizeof(T) == sizeof(double)) {
            runDoubles(Width{inRange, slopeOf(map)}, typed, out, done, n);
        } else {
            runFloats(PlainWidth{inRange}, typed, out, done, n);
        }
    } else if constexpr (sizeof(T) == sizeof(double)) {
        runDoubles(map, typed, out, done, n);
    } else {
        runFloats(map, typed, out, done, n);
    }
}

bool ownPath(const MooreMap& map)
{
    switch (map.field) {
    case MooreMap::width:
        return map.q0.hi > 0.0 && map.q1.hi > 0.0 && map.q2.hi > 0.0;
    case MooreMap::quadraticNumber:
        return map.K.hi > 0.0 && map.C.hi > 0.0 && map.beta.hi > 0.0 && map.gamma.hi > map.beta.hi;
    case MooreMap::voiceboxNumber:
        return map.K.hi > 0.0 && map.alpha.hi > 0.0 && map.gamma.hi > 0.0;
    }
    return false;
}

MooreTerms termsOf(const MooreMap& map)
{
    const double arguments = map.field == MooreMap::quadraticNumber ? map.gamma.rel + map.beta.rel
                                                                    : map.alpha.rel + map.gamma.rel;
    return {(map.q0.rel + map.q1.rel + map.q2.rel + 0x1p-100) * up, (arguments + 0x1p-99) * up,
            scaleOf(map.K), map.C.rel * map.C.hi * up};
}

template <class T>
void moore(const MooreMap& map, const T* typed, T* out, unsigned char* done, std::size_t n)
{
    if (ownPath(map)) {
        const MooreMap inRange = narrowed(map);
        if constexpr (sizeof(T) == sizeof(double)) {
            runDoubles(Moore{inRange, termsOf(map)}, typed, out, done, n);
        } else {
            runFloats(PlainMoore{inRange}, typed, out, done, n);
        }
    } else if constexpr (sizeof(T) == sizeof(double)) {
        runDoubles(map, typed, out, done, n);
    } else {
        runFloats(map, typed, out, done, n);
    }
}

template <class T>
void numbers(const NumberMap& map, const T* typed, T* out, unsigned char* done, std::size_t n)
{
    if (ownPath(map)) {
        const NumberMap inRange = narrowed(map);
        if constexpr (sizeof(T) == sizeof(double)) {
            runDoubles(Number{inRange, yRelOf(map), scaleOf(map.K)}, typed, out, done, n);
        } else {
            runFloats(PlainNumber{inRange}, typed, out, done, n);
        }
    } else if constexpr (sizeof(T) == sizeof(double)) {
        runDoubles(map, typed, out, done, n);
    } else {
        runFloats(map, typed, out, done, n);
    }
}

// The values and bounds of the maps' own paths lane by lane, for the proofs.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes partsOf(const Within& r)
{
    return r.y;
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Lanes partsOf(const Near& r)
{
    return {r.y, all(0.0)};
}

template <class Map>
[[gnu::target("avx2,fma")]] void boundsOf(const Map& map, const double* typed, LaneBounds into,
                                          std::size_t n)
{
    const Map local = map;
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        const auto r = valueOf(local, _mm256_loadu_pd(typed + i));
        const Lanes y = partsOf(r);
        _mm256_storeu_pd(into.hi + i, y.hi);
        _mm256_storeu_pd(into.lo + i, y.lo);
        _mm256_storeu_pd(into.err + i, r.err);
        std::memcpy(into.taken + i, &laneBytes[static_cast<std::size_t>(_mm256_movemask_pd(r.ok))],
                    4);
    }
}

} // namespace

void frequenciesOfNumbersAvx2(const FrequencyMap& map, const double* typed, double* out,
                              unsigned char* done, std::size_t n)
{
    runDoubles(map, typed, out, done, n);
}

void numbersAvx2(const NumberMap& map, const double* typed, double* out, unsigned char* done,
                 std::size_t n)
{
    numbers(map, typed, out, done, n);
}

void linearAvx2(const LinearMap& map, const double* typed, double* out, unsigned char* done,
                std::size_t n)
{
    linear(map, typed, out, done, n);
}

void frequenciesOfNumbersAvx2(const FrequencyMap& map, const float* typed, float* out,
                              unsigned char* done, std::size_t n)
{
    runFloats(map, typed, out, done, n);
}

void numbersAvx2(const NumberMap& map, const float* typed, float* out, unsigned char* done,
                 std::size_t n)
{
    numbers(map, typed, out, done, n);
}

void linearAvx2(const LinearMap& map, const float* typed, float* out, unsigned char* done,
                std::size_t n)
{
    linear(map, typed, out, done, n);
}

void mooreAvx2(const MooreMap& map, const double* typed, double* out, unsigned char* done,
               std::size_t n)
{
    moore(map, typed, out, done, n);
}

void mooreAvx2(const MooreMap& map, const float* typed, float* out, unsigned char* done,
               std::size_t n)
{
    moore(map, typed, out, done, n);
}

bool haveAvx2AndFma()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

bool boundsAvx2(const LinearMap& map, bool floats, const double* typed, LaneBounds into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        boundsOf(PlainWidth{narrowed(map)}, typed, into, n);
    } else {
        boundsOf(Width{narrowed(map), slopeOf(map)}, typed, into, n);
    }
    return true;
}

bool boundsAvx2(const NumberMap& map, bool floats, const double* typed, LaneBounds into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        boundsOf(PlainNumber{narrowed(map)}, typed, into, n);
    } else {
        boundsOf(Number{narrowed(map), yRelOf(map), scaleOf(map.K)}, typed, into, n);
    }
    return true;
}

bool boundsAvx2(const MooreMap& map, bool floats, const double* typed, LaneBounds into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        boundsOf(PlainMoore{narrowed(map)}, typed, into, n);
    } else {
        boundsOf(Moore{narrowed(map), termsOf(map)}, typed, into, n);
    }
    return true;
}

} // namespace erb::quick
