// The vector path of the plain arrays: the ERB number and width of a frequency in every
// profile, in double and in single precision, and the frequency of an ERB number or of a width
// in the linear ones (double and single), on the lanes of AVX2 (four doubles) or of AVX-512
// (eight), whichever the processor has (chooseLanes may narrow it, for the proofs).
// - The common fields have kernels of their own, written once over the width of lanes
//   (quick_lanes.h): each lane a value and an absolute bound, its steps' bounds stated beside
//   them; prove-bounds checks the bounds against MPFR.
// - The inverses (AVX2 only) run the very operations of quick.h's quick step (times, plus, the
//   exponential, decided) in their order, so that a lane has the scalar step's values and bound
//   to the bit.
// A lane its bound decides is the double (or float) nearest the exact value, the scalar path's;
// the others are left to it. Only the functions marked with the instructions' target use them,
// and they run only once the processor is known to have them. prove-vectors compares the vector
// path with the scalar one.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#include "exact/quick.h"

// The kernels are long chains of dependent steps: GCC's scheduling before register allocation
// (off by default on x86-64), mindful of the registers, interleaves the loops' four chains (some
// 20 % quicker here). For this file's functions alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("schedule-insns", "sched-pressure")
#endif

namespace erb::quick {
namespace {

// The kernels' constants, worked out once a call, and the maps as the kernels take them.

// A constant K above 0 times a value L above 0 (scaled in quick_lanes.h): K's double, K.hi
// (1 + 2^-48) and (K.rel + 2^-99) (1 + 2^-48), rounded up by up^2 for their roundings here and
// up^2 for the two in scaled.
struct Scale {
    Q K;
    double kUp;
    double kRel;
};

Scale scaleOf(const Q& K)
{
    return {K, K.hi * (1.0 + 0x1p-48) * up * up * up * up,
            (K.rel + 0x1p-99) * (1.0 + 0x1p-48) * up * up * up * up};
}

struct MooreTerms {
    double widthRel; // (q0.rel + q1.rel + q2.rel + 2^-99) with decide's widening, rounded up
    double yRel;     // the numbers' arguments: gamma.rel + beta.rel (or alpha.rel) + 2^-99
    Scale K;
    double cErr; // C.rel C.hi, rounded up
};

struct Width {
    LinearMap map;
    double slope;
};
struct Number {
    NumberMap map;
    double yRel;
    Scale K;
};
// The library's own profile in single precision: its constants widened, the range taken.
struct Own {
    double c1;
    double c2;
    double c3;
    double low;
    double high;
};
struct OwnWidth {
    Own k;
};
struct OwnNumber {
    Own k;
};

// The quadratic profiles' kernels, one for each field (so that a loop's body has no branch).
template <MooreMap::Field field> struct Moore {
    MooreMap map;
    MooreTerms terms;
};
struct PlainWidth {
    LinearMap map;
};
struct PlainNumber {
    NumberMap map;
};
template <MooreMap::Field field> struct PlainMoore {
    MooreMap map;
};

// The logarithm's sixteen rows of [1, 2) (dd_tables.h): each row's 5-bit inverse and the pair
// -log(inverse). For four lanes side by side, so that a lane's row is one load (four loads and a
// transposition are quicker than three gathers); for eight lanes as columns of two vectors
// each, which a permutation of two registers looks up.
struct Rows {
    alignas(32) double row[16][4];
};

struct Columns {
    alignas(64) double inverse[16];
    alignas(64) double logHigh[16];
    alignas(64) double logLow[16];
};

constexpr Rows rowsFromTables()
{
    Rows r{};
    for (int i = 0; i < 16; ++i) {
        r.row[i][0] = dd::tables::inverseOfSixteenth[i];
        r.row[i][1] = dd::tables::minusLogOfSixteenth[i][0];
        r.row[i][2] = dd::tables::minusLogOfSixteenth[i][1];
    }
    return r;
}

constexpr Columns columnsFromTables()
{
    Columns c{};
    for (int i = 0; i < 16; ++i) {
        c.inverse[i] = dd::tables::inverseOfSixteenth[i];
        c.logHigh[i] = dd::tables::minusLogOfSixteenth[i][0];
        c.logLow[i] = dd::tables::minusLogOfSixteenth[i][1];
    }
    return c;
}

constexpr Rows logRows = rowsFromTables();
constexpr Columns logColumns = columnsFromTables();

// The bytes of done for each mask of lanes: byte k 1 where lane k is set.
template <std::size_t W> constexpr std::array<std::array<unsigned char, W>, (1U << W)> laneBytesOf()
{
    std::array<std::array<unsigned char, W>, (1U << W)> bytes{};
    for (unsigned mask = 0; mask < (1U << W); ++mask) {
        for (unsigned k = 0; k < W; ++k) {
            bytes[mask][k] = static_cast<unsigned char>((mask >> k) & 1U);
        }
    }
    return bytes;
}

constexpr std::array<std::array<unsigned char, 4>, 16> laneBytes4 = laneBytesOf<4>();
constexpr std::array<std::array<unsigned char, 8>, 256> laneBytes8 = laneBytesOf<8>();

// Four double lanes of AVX2 with FMA.
namespace four {

#define BANDCALC_LANES [[gnu::target("avx2,fma"), gnu::always_inline]] inline
#define BANDCALC_LANES_LOOP [[gnu::target("avx2,fma")]]

struct V {
    using D = __m256d;
    using M = __m256d; // all bits set in a lane that is in
    static constexpr std::size_t width = 4;
    struct Row {
        D inverse;
        D logHigh;
        D logLow;
    };

    BANDCALC_LANES static D all(double x) { return _mm256_set1_pd(x); }
    BANDCALC_LANES static D add(D a, D b) { return _mm256_add_pd(a, b); }
    BANDCALC_LANES static D sub(D a, D b) { return _mm256_sub_pd(a, b); }
    BANDCALC_LANES static D mul(D a, D b) { return _mm256_mul_pd(a, b); }
    BANDCALC_LANES static D div(D a, D b) { return _mm256_div_pd(a, b); }
    BANDCALC_LANES static D fma(D a, D b, D c) { return _mm256_fmadd_pd(a, b, c); }   // a b + c
    BANDCALC_LANES static D fms(D a, D b, D c) { return _mm256_fmsub_pd(a, b, c); }   // a b - c
    BANDCALC_LANES static D fnma(D a, D b, D c) { return _mm256_fnmadd_pd(a, b, c); } // c - a b
    BANDCALC_LANES static D max(D a, D b) { return _mm256_max_pd(a, b); }
    BANDCALC_LANES static D min(D a, D b) { return _mm256_min_pd(a, b); }
    BANDCALC_LANES static D magnitude(D x) { return _mm256_andnot_pd(all(-0.0), x); }
    BANDCALC_LANES static M ge(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    BANDCALC_LANES static M gt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    BANDCALC_LANES static M le(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    BANDCALC_LANES static M lt(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    BANDCALC_LANES static M eq(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    BANDCALC_LANES static M both(M a, M b) { return _mm256_and_pd(a, b); }
    BANDCALC_LANES static D select(M m, D a, D b) { return _mm256_blendv_pd(a, b, m); } // m ? b : a

    BANDCALC_LANES static __m256i bitsOf(D x) { return _mm256_castpd_si256(x); }
    BANDCALC_LANES static D ofBits(__m256i x) { return _mm256_castsi256_pd(x); }
    // the exponent of x (normal, positive) as a double: its bits under those of 2^52, less 2^52
    BANDCALC_LANES static D exponentOf(D x)
    {
        const __m256i biased = _mm256_srli_epi64(bitsOf(x), 52);
        return sub(sub(ofBits(_mm256_or_si256(biased, bitsOf(all(0x1p52)))), all(0x1p52)),
                   all(1023.0));
    }
    BANDCALC_LANES static D mantissaOf(D x) // in [1, 2)
    {
        const __m256i fraction = _mm256_set1_epi64x(static_cast<long long>((1ULL << 52U) - 1U));
        return ofBits(_mm256_or_si256(_mm256_and_si256(bitsOf(x), fraction), bitsOf(all(1.0))));
    }
    BANDCALC_LANES static Row rowOf(D x) // the row of x's sixteenth
    {
        const __m256i i =
            _mm256_and_si256(_mm256_srli_epi64(bitsOf(x), 48), _mm256_set1_epi64x(15));
        const D r0 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 0)]);
        const D r1 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 1)]);
        const D r2 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 2)]);
        const D r3 = _mm256_load_pd(logRows.row[_mm256_extract_epi64(i, 3)]);
        const D low01 = _mm256_unpacklo_pd(r0, r1);  // r0[0] r1[0] r0[2] r1[2]
        const D high01 = _mm256_unpackhi_pd(r0, r1); // r0[1] r1[1] r0[3] r1[3]
        const D low23 = _mm256_unpacklo_pd(r2, r3);
        const D high23 = _mm256_unpackhi_pd(r2, r3);
        return {_mm256_permute2f128_pd(low01, low23, 0x20),
                _mm256_permute2f128_pd(high01, high23, 0x20),
                _mm256_permute2f128_pd(low01, low23, 0x31)};
    }
    // the doubles next below and above positive x, by their bits
    BANDCALC_LANES static D below(D x)
    {
        return ofBits(_mm256_sub_epi64(bitsOf(x), _mm256_set1_epi64x(1)));
    }
    BANDCALC_LANES static D above(D x)
    {
        return ofBits(_mm256_add_epi64(bitsOf(x), _mm256_set1_epi64x(1)));
    }
    BANDCALC_LANES static D throughFloat(D x) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(x)); }
    // Where positive doubles low <= high, floats' normal doubles, round to the same float: a
    // double's float is its bits above the 29 a float lacks, plus one where those 29 are above
    // the midpoint 2^28 (and, at the midpoint, the even one of the two); adding 2^28 and
    // shifting gives it (at a midpoint, the one above), which rises just at the midpoints, so
    // that the two agree, with low no midpoint, just where no midpoint lies between them.
    BANDCALC_LANES static M oneFloat(D low, D high)
    {
        const __m256i half = _mm256_set1_epi64x(1LL << 28);
        const __m256i a = _mm256_srli_epi64(_mm256_add_epi64(bitsOf(low), half), 29);
        const __m256i b = _mm256_srli_epi64(_mm256_add_epi64(bitsOf(high), half), 29);
        const __m256i rest = _mm256_and_si256(bitsOf(low), _mm256_set1_epi64x((1LL << 29) - 1));
        return ofBits(
            _mm256_andnot_si256(_mm256_cmpeq_epi64(rest, half), _mm256_cmpeq_epi64(a, b)));
    }

    BANDCALC_LANES static D load(const double* p) { return _mm256_loadu_pd(p); }
    BANDCALC_LANES static void store(double* p, D x) { _mm256_storeu_pd(p, x); }
    BANDCALC_LANES static D loadFloats(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
    BANDCALC_LANES static void storeFloats(float* p, D x) { _mm_storeu_ps(p, _mm256_cvtpd_ps(x)); }
    BANDCALC_LANES static void storeDone(unsigned char* done, M m)
    {
        std::memcpy(done, &laneBytes4[static_cast<std::size_t>(_mm256_movemask_pd(m))], 4);
    }
};

#include "exact/quick_lanes.h"

// The inverses: the scalar step's operations lane by lane.

BANDCALC_LANES __m256d magnitude(__m256d x) { return V::magnitude(x); }

// The lanes whose magnitude is in quick.h's range (2^-900 to 2^900), as a mask.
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
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Pair
times(const Q& c, Pair x, __m256d rel, bool constantFirst, __m256d& outRel, __m256d& ok)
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
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Pair
plus(Pair a, __m256d arel, Pair b, __m256d brel, __m256d& outRel, __m256d& ok)
{
    const Pair s = twoSum(a.hi, b.hi);
    const Pair out = twoSum(s.hi, _mm256_add_pd(s.lo, _mm256_add_pd(a.lo, b.lo)));
    const __m256d ma = magnitude(a.hi);
    const __m256d mb = magnitude(b.hi);
    const __m256d err =
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(arel, ma), _mm256_mul_pd(brel, mb)),
                      _mm256_mul_pd(all(0x1p-102), _mm256_add_pd(ma, mb)));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(out.hi, all(0.0), _CMP_NEQ_OQ));
    outRel = _mm256_mul_pd(_mm256_mul_pd(_mm256_div_pd(err, magnitude(out.hi)), all(up)), all(up));
    return out;
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d bitsAsDouble(__m256i x)
{
    return _mm256_castsi256_pd(x);
}
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256i doubleAsBits(__m256d x)
{
    return _mm256_castpd_si256(x);
}

// 2^q for whole numbers q in double lanes (0 to 1023 here), by the exponent's bits.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256d powerOfTwo(__m256i q)
{
    return bitsAsDouble(_mm256_slli_epi64(_mm256_add_epi64(q, _mm256_set1_epi64x(1023)), 52));
}

// expm1From of quick.h, lane by lane.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Pair expm1From(Pair t, __m256d tRel,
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
    const Pair head = twoSum(t.hi, _mm256_mul_pd(minusK, all(dd::tables::ln2Over64Head)));
    const Pair r =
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
    const Pair s = fastTwoSum(powerHigh, ah);
    const __m256d scaledSquares = _mm256_mul_pd(powerHigh, squares);
    const __m256d lo = _mm256_add_pd(
        _mm256_add_pd(
            _mm256_add_pd(s.lo, al),
            _mm256_add_pd(_mm256_mul_pd(powerHigh, _mm256_add_pd(r.lo, _mm256_mul_pd(r.hi, r.lo))),
                          scaledSquares)),
        _mm256_mul_pd(powerLow, _mm256_add_pd(all(1.0), r.hi)));
    const __m256d errScaled = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(all(0x1p-49), magnitude(scaledSquares)),
                                    _mm256_mul_pd(all(0x1p-50), magnitude(lo))),
                      all(0x1p-79)),
        _mm256_mul_pd(_mm256_mul_pd(all(2.05), tRel), t.hi));
    const __m256d scale = powerOfTwo(q);
    const Pair less = twoSum(_mm256_mul_pd(s.hi, scale), all(-1.0));
    const __m256d lo2 = _mm256_add_pd(less.lo, _mm256_mul_pd(lo, scale));
    const Pair out = fastTwoSum(less.hi, lo2);
    const __m256d err = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(errScaled, scale), all(up)),
                                      _mm256_mul_pd(all(0x1p-52), magnitude(lo2)));
    outRel = _mm256_mul_pd(_mm256_div_pd(err, out.hi), all(up));
    return out;
}

// Each map's value of four typed values x, with its bound and the lanes it may decide.
struct Result {
    Pair y;
    __m256d rel;
    __m256d ok;
};

// A result's bound as an absolute one, with decide's widening, in the lanes whose bound
// decided's checks let through (bound below 2^-58, magnitude from 2^-1000 to 2^1020).
[[gnu::target("avx2,fma"), gnu::always_inline]] inline Within absolute(const Result& r)
{
    const __m256d size = magnitude(r.y.hi);
    __m256d ok = _mm256_and_pd(r.ok, _mm256_cmp_pd(r.rel, all(0x1p-58), _CMP_LT_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p-1000), _CMP_GE_OQ));
    ok = _mm256_and_pd(ok, _mm256_cmp_pd(size, all(0x1p1020), _CMP_LE_OQ));
    const __m256d rel = _mm256_add_pd(r.rel, all(0x1p-100));
    return {r.y, _mm256_mul_pd(_mm256_mul_pd(rel, size), all(up * up)), ok};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const FrequencyMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    __m256d ok = taken(x, map.low, map.high);
    __m256d tRel = zero;
    const Pair t = times(map.overK, {x, zero}, zero, false, tRel, ok);
    __m256d lessRel = zero;
    const Pair less = expm1From(t, tRel, lessRel, ok);
    __m256d rel = zero;
    const Pair f = times(map.overR, less, lessRel, false, rel, ok);
    return {f, rel, ok};
}

[[gnu::target("avx2,fma"), gnu::always_inline]] inline Result compute(const LinearMap& map,
                                                                      __m256d x)
{
    const __m256d zero = all(0.0);
    const Pair a{all(map.a.hi), all(map.a.lo)};
    __m256d ok = taken(x, map.low, map.high);
    __m256d rel = zero;
    Pair y{};
    if (map.widthOf) { // a + b f
        __m256d productRel = zero;
        const Pair product = times(map.b, {x, zero}, zero, true, productRel, ok);
        y = plus(a, all(map.a.rel), product, productRel, rel, ok);
    } else { // (w - a) (1/b)
        __m256d differenceRel = zero;
        const Pair difference = plus({x, zero}, zero, {all(-map.a.hi), all(-map.a.lo)},
                                     all(map.a.rel), differenceRel, ok);
        y = times(map.b, difference, differenceRel, false, rel, ok);
    }
    return {y, rel, ok};
}

template <class Map> struct Mirrored {
    Map map;
};

template <class Map> BANDCALC_LANES Within valueOf(const Mirrored<Map>& m, __m256d x)
{
    return absolute(compute(m.map, x));
}

#undef BANDCALC_LANES
#undef BANDCALC_LANES_LOOP

} // namespace four

// Eight double lanes of AVX-512 (its FMA and masks). GCC 12's own intrinsics start some
// results from a deliberately undefined vector, which its uninitialised-use warning takes for a
// fault: not one here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
namespace eight {

#define BANDCALC_LANES [[gnu::target("avx512f"), gnu::always_inline]] inline
#define BANDCALC_LANES_LOOP [[gnu::target("avx512f")]]

struct V {
    using D = __m512d;
    using M = __mmask8; // bit k set for a lane k that is in
    static constexpr std::size_t width = 8;
    struct Row {
        D inverse;
        D logHigh;
        D logLow;
    };

    BANDCALC_LANES static D all(double x) { return _mm512_set1_pd(x); }
    BANDCALC_LANES static D add(D a, D b) { return _mm512_add_pd(a, b); }
    BANDCALC_LANES static D sub(D a, D b) { return _mm512_sub_pd(a, b); }
    BANDCALC_LANES static D mul(D a, D b) { return _mm512_mul_pd(a, b); }
    BANDCALC_LANES static D div(D a, D b) { return _mm512_div_pd(a, b); }
    BANDCALC_LANES static D fma(D a, D b, D c) { return _mm512_fmadd_pd(a, b, c); }
    BANDCALC_LANES static D fms(D a, D b, D c) { return _mm512_fmsub_pd(a, b, c); }
    BANDCALC_LANES static D fnma(D a, D b, D c) { return _mm512_fnmadd_pd(a, b, c); }
    BANDCALC_LANES static D max(D a, D b) { return _mm512_max_pd(a, b); }
    BANDCALC_LANES static D min(D a, D b) { return _mm512_min_pd(a, b); }
    BANDCALC_LANES static D magnitude(D x) { return _mm512_abs_pd(x); }
    BANDCALC_LANES static M ge(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    BANDCALC_LANES static M gt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    BANDCALC_LANES static M le(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    BANDCALC_LANES static M lt(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    BANDCALC_LANES static M eq(D a, D b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    BANDCALC_LANES static M both(M a, M b) { return static_cast<M>(a & b); }
    BANDCALC_LANES static D select(M m, D a, D b) { return _mm512_mask_blend_pd(m, a, b); }

    BANDCALC_LANES static D exponentOf(D x) { return _mm512_getexp_pd(x); } // x normal
    BANDCALC_LANES static D mantissaOf(D x)
    {
        return _mm512_getmant_pd(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
    }
    // the row of x's sixteenth: the low four bits of i (those of x's mantissa's top four) pick
    // one of a column's sixteen doubles, the rest of i unread
    BANDCALC_LANES static D pick(const double (&column)[16], __m512i i)
    {
        return _mm512_permutex2var_pd(_mm512_load_pd(&column[0]), i, _mm512_load_pd(&column[8]));
    }
    BANDCALC_LANES static Row rowOf(D x)
    {
        const __m512i i = _mm512_srli_epi64(_mm512_castpd_si512(x), 48);
        return {pick(logColumns.inverse, i), pick(logColumns.logHigh, i),
                pick(logColumns.logLow, i)};
    }
    BANDCALC_LANES static D below(D x)
    {
        return _mm512_castsi512_pd(_mm512_sub_epi64(_mm512_castpd_si512(x), _mm512_set1_epi64(1)));
    }
    BANDCALC_LANES static D above(D x)
    {
        return _mm512_castsi512_pd(_mm512_add_epi64(_mm512_castpd_si512(x), _mm512_set1_epi64(1)));
    }
    BANDCALC_LANES static D throughFloat(D x) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(x)); }
    BANDCALC_LANES static M oneFloat(D low, D high) // as four's
    {
        const __m512i half = _mm512_set1_epi64(1LL << 28);
        const __m512i a = _mm512_srli_epi64(_mm512_add_epi64(_mm512_castpd_si512(low), half), 29);
        const __m512i b = _mm512_srli_epi64(_mm512_add_epi64(_mm512_castpd_si512(high), half), 29);
        const __m512i rest =
            _mm512_and_si512(_mm512_castpd_si512(low), _mm512_set1_epi64((1LL << 29) - 1));
        return _mm512_mask_cmpneq_epi64_mask(_mm512_cmpeq_epi64_mask(a, b), rest, half);
    }

    BANDCALC_LANES static D load(const double* p) { return _mm512_loadu_pd(p); }
    BANDCALC_LANES static void store(double* p, D x) { _mm512_storeu_pd(p, x); }
    BANDCALC_LANES static D loadFloats(const float* p)
    {
        return _mm512_cvtps_pd(_mm256_loadu_ps(p));
    }
    BANDCALC_LANES static void storeFloats(float* p, D x)
    {
        _mm256_storeu_ps(p, _mm512_cvtpd_ps(x));
    }
    BANDCALC_LANES static void storeDone(unsigned char* done, M m)
    {
        std::memcpy(done, &laneBytes8[m], 8);
    }
};

#include "exact/quick_lanes.h"

#undef BANDCALC_LANES
#undef BANDCALC_LANES_LOOP

} // namespace eight
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The widths of lanes the processor has, and the one chosen (0: the widest).
bool haveAvx512()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f");
    }();
    return have;
}

std::atomic<int> chosenLanes{0};

bool eightLanes() { return haveAvx512() && chosenLanes.load(std::memory_order_relaxed) != 4; }

template <class Kernel>
void runOn(const Kernel& k, const double* typed, double* out, unsigned char* done, std::size_t n)
{
    if (eightLanes()) {
        eight::runLanes(k, typed, out, done, n);
    } else {
        four::runLanes(k, typed, out, done, n);
    }
}

template <class Kernel>
void runOn(const Kernel& k, const float* typed, float* out, unsigned char* done, std::size_t n)
{
    if (eightLanes()) {
        eight::runLanes(k, typed, out, done, n);
    } else {
        four::runLanes(k, typed, out, done, n);
    }
}

template <class Kernel>
void boundsOn(const Kernel& k, const double* typed, const LaneBounds& into, std::size_t n)
{
    if (eightLanes()) {
        eight::boundsOf(k, typed, into, n);
    } else {
        four::boundsOf(k, typed, into, n);
    }
}

// The maps' own kernels' constants, rounded up; the map itself narrowed to the range they hold.
double slopeOf(const LinearMap& map)
{
    return (map.a.rel + map.b.rel + 0x1p-103 + 0x1p-100) * (1.0 + 0x1p-51) * up;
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

// act(std::integral_constant of map's field), so that act may name the field's kernel.
template <class Act> void onField(const MooreMap& map, Act act)
{
    switch (map.field) {
    case MooreMap::width:
        act(std::integral_constant<MooreMap::Field, MooreMap::width>{});
        return;
    case MooreMap::quadraticNumber:
        act(std::integral_constant<MooreMap::Field, MooreMap::quadraticNumber>{});
        return;
    case MooreMap::voiceboxNumber:
        act(std::integral_constant<MooreMap::Field, MooreMap::voiceboxNumber>{});
        return;
    }
}

MooreTerms termsOf(const MooreMap& map)
{
    const double arguments = map.field == MooreMap::quadraticNumber ? map.gamma.rel + map.beta.rel
                                                                    : map.alpha.rel + map.gamma.rel;
    return {(map.q0.rel + map.q1.rel + map.q2.rel + 0x1p-99) * up, (arguments + 0x1p-99) * up,
            scaleOf(map.K), map.C.rel * map.C.hi * up};
}

} // namespace

void frequenciesOfNumbersAvx2(const FrequencyMap& map, const double* typed, double* out,
                              unsigned char* done, std::size_t n)
{
    four::runLanes(four::Mirrored<FrequencyMap>{map}, typed, out, done, n);
}

void frequenciesOfNumbersAvx2(const FrequencyMap& map, const float* typed, float* out,
                              unsigned char* done, std::size_t n)
{
    four::runLanes(four::Mirrored<FrequencyMap>{map}, typed, out, done, n);
}

void linearAvx2(const LinearMap& map, const double* typed, double* out, unsigned char* done,
                std::size_t n)
{
    if (ownPath(map)) {
        runOn(Width{narrowed(map), slopeOf(map)}, typed, out, done, n);
    } else {
        four::runLanes(four::Mirrored<LinearMap>{map}, typed, out, done, n);
    }
}

void linearAvx2(const LinearMap& map, const float* typed, float* out, unsigned char* done,
                std::size_t n)
{
    if (ownPath(map)) {
        runOn(PlainWidth{narrowed(map)}, typed, out, done, n);
    } else {
        four::runLanes(four::Mirrored<LinearMap>{map}, typed, out, done, n);
    }
}

void numbersAvx2(const NumberMap& map, const double* typed, double* out, unsigned char* done,
                 std::size_t n)
{
    if (ownPath(map)) {
        runOn(Number{narrowed(map), yRelOf(map), scaleOf(map.K)}, typed, out, done, n);
    } else {
        std::fill_n(done, n, 0);
    }
}

void numbersAvx2(const NumberMap& map, const float* typed, float* out, unsigned char* done,
                 std::size_t n)
{
    if (ownPath(map)) {
        runOn(PlainNumber{narrowed(map)}, typed, out, done, n);
    } else {
        std::fill_n(done, n, 0);
    }
}

void mooreAvx2(const MooreMap& map, const double* typed, double* out, unsigned char* done,
               std::size_t n)
{
    if (ownPath(map)) {
        onField(map, [&](auto field) {
            runOn(Moore<decltype(field)::value>{narrowed(map), termsOf(map)}, typed, out, done, n);
        });
    } else {
        std::fill_n(done, n, 0);
    }
}

void mooreAvx2(const MooreMap& map, const float* typed, float* out, unsigned char* done,
               std::size_t n)
{
    if (ownPath(map)) {
        onField(map, [&](auto field) {
            runOn(PlainMoore<decltype(field)::value>{narrowed(map)}, typed, out, done, n);
        });
    } else {
        std::fill_n(done, n, 0);
    }
}

void ownFieldAvx2(bool number, float c1, float c2, float c3, const float* typed, float* out,
                  unsigned char* done, std::size_t n)
{
    const Own k{static_cast<double>(c1), static_cast<double>(c2), static_cast<double>(c3), 0x1p-100,
                1e15};
    if (number) {
        runOn(OwnNumber{k}, typed, out, done, n);
    } else {
        runOn(OwnWidth{k}, typed, out, done, n);
    }
}

bool haveAvx2AndFma()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

int chooseLanes(int lanes)
{
    chosenLanes.store(lanes == 4 ? 4 : 0, std::memory_order_relaxed);
    return eightLanes() ? 8 : 4;
}

bool boundsAvx2(const LinearMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        boundsOn(PlainWidth{narrowed(map)}, typed, into, n);
    } else {
        boundsOn(Width{narrowed(map), slopeOf(map)}, typed, into, n);
    }
    return true;
}

bool boundsAvx2(const NumberMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        boundsOn(PlainNumber{narrowed(map)}, typed, into, n);
    } else {
        boundsOn(Number{narrowed(map), yRelOf(map), scaleOf(map.K)}, typed, into, n);
    }
    return true;
}

bool boundsAvx2(const MooreMap& map, bool floats, const double* typed, const LaneBounds& into,
                std::size_t n)
{
    if (!ownPath(map)) {
        return false;
    }
    if (floats) {
        onField(map, [&](auto field) {
            boundsOn(PlainMoore<decltype(field)::value>{narrowed(map)}, typed, into, n);
        });
    } else {
        onField(map, [&](auto field) {
            boundsOn(Moore<decltype(field)::value>{narrowed(map), termsOf(map)}, typed, into, n);
        });
    }
    return true;
}

} // namespace erb::quick
