// The quick step's linear maps in the four double lanes of AVX2: a linear profile's width of a
// frequency, a + b f, and frequency of a width, (w - a) (1/b), each lane worked out by the very
// operations of quick.h's times, plus and decided, in their order, so that a lane has the scalar
// step's values and bound to the bit: the error-free product by a fused multiply-add (exact, as
// Dekker's product is), every other step an IEEE operation. A lane the bound decides is the
// double nearest the exact value, the scalar path's; the others are left to it. Only the
// functions marked avx2,fma use the instructions, and they run only once the processor is known
// to have them. tests/erb-test.cpp (Doubles.vectorPathIsTheScalarPath) compares the two paths.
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

[[gnu::target("avx2,fma")]] __m256d all(double x) { return _mm256_set1_pd(x); }

[[gnu::target("avx2,fma")]] __m256d magnitude(__m256d x)
{
    return _mm256_andnot_pd(all(-0.0), x);
}

[[gnu::target("avx2,fma")]] Lanes twoSum(__m256d a, __m256d b)
{
    const __m256d s = _mm256_add_pd(a, b);
    const __m256d bb = _mm256_sub_pd(s, a);
    return {s, _mm256_add_pd(_mm256_sub_pd(a, _mm256_sub_pd(s, bb)), _mm256_sub_pd(b, bb))};
}

[[gnu::target("avx2,fma")]] Lanes fastTwoSum(__m256d a, __m256d b)
{
    const __m256d s = _mm256_add_pd(a, b);
    return {s, _mm256_sub_pd(b, _mm256_sub_pd(s, a))};
}

// Lanes whose magnitude is in quick.h's range (2^-900 to 2^900), as a mask.
[[gnu::target("avx2,fma")]] __m256d inRange(__m256d x)
{
    const __m256d m = magnitude(x);
    return _mm256_and_pd(_mm256_cmp_pd(m, all(0x1p-900), _CMP_GE_OQ),
                         _mm256_cmp_pd(m, all(0x1p900), _CMP_LE_OQ));
}

// times of quick.h of a constant c and values x (hi, lo) whose bound is rel, as times(c, x) or,
// constantFirst false, times(x, c) (the order of the low terms' sum); a lane's `ok` cleared
// where the scalar step would give an unknown value or where x is 0, which the callers below
// leave to it.
[[gnu::target("avx2,fma")]] Lanes times(const Q& c, Lanes x, __m256d rel, bool constantFirst,
                                        __m256d& outRel, __m256d& ok)
{
    const __m256d ch = all(c.hi);
    const __m256d p = _mm256_mul_pd(ch, x.hi);
    const __m256d e = _mm256_fmsub_pd(ch, x.hi, p); // exact: c.hi x.hi - p
    ok = _mm256_and_pd(ok, _mm256_and_pd(inRange(x.hi), inRange(p)));
    const __m256d cross = constantFirst
                              ? _mm256_add_pd(_mm256_mul_pd(ch, x.lo), _mm256_mul_pd(all(c.lo), x.hi))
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
[[gnu::target("avx2,fma")]] Lanes plus(Lanes a, __m256d arel, Lanes b, __m256d brel,
                                       __m256d& outRel, __m256d& ok)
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

// decided of quick.h: the lanes whose bound decides them, as a mask, their doubles into out.
[[gnu::target("avx2,fma")]] __m256d decide(Lanes x, __m256d rel, __m256d ok, __m256d& out)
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
[[gnu::target("avx2,fma")]] __m256d taken(__m256d x, double low, double high)
{
    return _mm256_and_pd(_mm256_cmp_pd(x, all(low), _CMP_GE_OQ),
                         _mm256_cmp_pd(x, all(high), _CMP_LE_OQ));
}

} // namespace

[[gnu::target("avx2,fma")]] void linearAvx2(const LinearMap& map, const double* typed, double* out,
                                            unsigned char* done, std::size_t n)
{
    const Lanes a{all(map.a.hi), all(map.a.lo)};
    const __m256d zero = all(0.0);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(typed + i);
        __m256d ok = taken(x, map.low, map.high);
        __m256d rel = zero;
        Lanes y{};
        if (map.widthOf) { // a + b f
            __m256d productRel = zero;
            const Lanes product = times(map.b, {x, zero}, zero, true, productRel, ok);
            y = plus(a, all(map.a.rel), product, productRel, rel, ok);
        } else { // (w - a) (1/b)
            __m256d differenceRel = zero;
            const Lanes difference =
                plus({x, zero}, zero, {all(-map.a.hi), all(-map.a.lo)}, all(map.a.rel),
                     differenceRel, ok);
            y = times(map.b, difference, differenceRel, false, rel, ok);
        }
        __m256d value = zero;
        const int decided = _mm256_movemask_pd(decide(y, rel, ok, value));
        _mm256_storeu_pd(out + i, value);
        for (int k = 0; k < 4; ++k) {
            done[i + static_cast<std::size_t>(k)] = static_cast<unsigned char>((decided >> k) & 1);
        }
    }
    for (; i < n; ++i) {
        done[i] = 0;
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

} // namespace erb::quick
