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
#include <cstddef>
#include <cstdint>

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

// decided of quick.h: the lanes whose bound decides them, as a mask, their doubles into out.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d decide(Lanes x, __m256d rel,
                                                                      __m256d ok, __m256d& out)
{
    const __m256d size = magnitude(x.hi);
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(rel, all(0x1p-58), _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p-1000), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p1020), _CMP_LE_OQ));
    const __m256d err = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(rel, size), all(up)),
                                      _mm256_mul_pd(all(0x1p-100), size));
    const __m256d low = _mm256_add_pd(x.hi, _mm256_sub_pd(x.lo, err));
    const __m256d high = _mm256_add_pd(x.hi, _mm256_add_pd(x.lo, err));
    out = low;
    return _mm256_and_pd(ok, _mm256_cmp_pd(low, high, _CMP_EQ_OQ));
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

// The float nearest the exact value that a result bounds, where decide's ends round to the same
// float once widened by a double each (so that they lie outside the bound even where decide's
// own rounding to double lands one on a midpoint between two floats, which rounds to even):
// rounding to float is monotonic. Only positive values (the maps' values are).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m128 decideFloat(const Result& r,
                                                                          __m256d& sure)
{
    const __m256d size = magnitude(r.y.hi);
    __m256d ok = _mm256_and_pd(r.ok, _mm256_cmp_pd(r.rel, all(0x1p-58), _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p-1000), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p1020), _CMP_LE_OQ));
    const __m256d err = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(r.rel, size), all(up)),
                                      _mm256_mul_pd(all(0x1p-100), size));
    const __m256d low = _mm256_add_pd(r.y.hi, _mm256_sub_pd(r.y.lo, err));
    const __m256d high = _mm256_add_pd(r.y.hi, _mm256_add_pd(r.y.lo, err));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(low, all(0.0), _CMP_GT_OQ));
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

template <class Map>
[[gnu::target("avx2,fma")]] void runDoubles(const Map& map, const double* typed, double* out,
                                            unsigned char* done, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Result r = compute(map, _mm256_loadu_pd(typed + i));
        __m256d value = all(0.0);
        const int lanes = _mm256_movemask_pd(decide(r.y, r.rel, r.ok, value));
        _mm256_storeu_pd(out + i, value);
        for (int k = 0; k < 4; ++k) {
            done[i + static_cast<std::size_t>(k)] = static_cast<unsigned char>((lanes >> k) & 1);
        }
    }
    for (; i < n; ++i) {
        done[i] = 0;
    }
}

template <class Map>
[[gnu::target("avx2,fma")]] void runFloats(const Map& map, const float* typed, float* out,
                                           unsigned char* done, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Result r = compute(map, _mm256_cvtps_pd(_mm_loadu_ps(typed + i)));
        __m256d sure = all(0.0);
        const __m128 value = decideFloat(r, sure);
        _mm_storeu_ps(out + i, value);
        const int lanes = _mm256_movemask_pd(sure);
        for (int k = 0; k < 4; ++k) {
            done[i + static_cast<std::size_t>(k)] = static_cast<unsigned char>((lanes >> k) & 1);
        }
    }
    for (; i < n; ++i) {
        done[i] = 0;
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
    runDoubles(map, typed, out, done, n);
}

void linearAvx2(const LinearMap& map, const double* typed, double* out, unsigned char* done,
                std::size_t n)
{
    runDoubles(map, typed, out, done, n);
}

void frequenciesOfNumbersAvx2(const FrequencyMap& map, const float* typed, float* out,
                              unsigned char* done, std::size_t n)
{
    runFloats(map, typed, out, done, n);
}

void numbersAvx2(const NumberMap& map, const float* typed, float* out, unsigned char* done,
                 std::size_t n)
{
    runFloats(map, typed, out, done, n);
}

void linearAvx2(const LinearMap& map, const float* typed, float* out, unsigned char* done,
                std::size_t n)
{
    runFloats(map, typed, out, done, n);
}

void mooreAvx2(const MooreMap& map, const double* typed, double* out, unsigned char* done,
               std::size_t n)
{
    runDoubles(map, typed, out, done, n);
}

void mooreAvx2(const MooreMap& map, const float* typed, float* out, unsigned char* done,
               std::size_t n)
{
    runFloats(map, typed, out, done, n);
}

bool haveAvx2AndFma()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

} // namespace erb::quick
