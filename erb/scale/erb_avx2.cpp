// The array conversions in the four double lanes of AVX2, with the maths library's vector log10 and
// exp10 (libmvec), found when first needed. Only the functions marked avx2 use the instructions,
// and they run only once the processor is known to have them.
//
// Every step but the logarithm and the power is an IEEE operation (divide, multiply, add,
// subtract, a float widened or a double rounded to float), which gives the same bits in a lane as
// in the scalar code of erb.cpp, done in the same order. The logarithm and the power are not: the
// lanes' log10 and exp10 come within 4 ulp of the exact value (libmvec's stated criterion), and
// the scalar log10 and pow(10, x) are taken to be as close (the scalar library lists its known
// errors per function and processor), so a lane's value and the scalar one differ by at most
// 8 ulp, a relative 2^-49. The steps after them are the same in both and, each rounded, add a
// few 2^-53 at most. So where a lane's result y and y - d and y + d all round to the same float,
// with d far above the most the two can differ, the scalar code's float is that float too; every
// other lane is done again by the scalar code. d is:
// - for the ERB number, y = log10(a) * c3 with a = c2 * f + 1 the same in both: d = 2^-40 * |y|,
//   2^9 times the most they can differ. a = 1 (0 Hz) and a <= 0 go to the scalar code.
// - for the frequency of an ERB number E, y = (P - 1) * 1000 / c2 with P = 10^(E / c3): the
//   subtraction turns P's error, relative to P, into one relative to P - 1 that is |P / (P - 1)|
//   times larger, without bound as E nears 0 and P nears 1. So d = 2^-40 * |y| * (1 + |P / (P -
//   1)|), which is 2^-40 * (|y| + |P| * 1000 / c2); at P = 1, y is 0 and d is not, so such lanes go
//   to the scalar code.
// One step is done in single precision instead: the frequency in kHz, f / 1000 of a float f. A
// quotient of two floats rounded to double and then to float is the quotient rounded to float
// once, since double rounding cannot change a quotient when the wider format has at least
// 2p + 2 bits (53 against 2 * 24 + 2), so the single division gives the scalar code's float.
// A lane whose checked result is not finite goes to the scalar code too, so that infinities and
// not-a-numbers from the logarithm or the power, payloads included, are the scalar ones; the IEEE
// steps make the same ones in a lane as in the scalar code.
// proofs/arrays.cpp checks the outcome on every float in each direction (prove-arrays), the
// vector path taken from the first value.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include <dlfcn.h>
#include <immintrin.h>

#include "scale/erb_arrays.h"

namespace erb::arrays {
namespace {

using Unary = __m256d (*)(__m256d);

struct VectorMaths {
    Unary log10 = nullptr;
    Unary exp10 = nullptr;
};

// The vector functions, where the processor has AVX2 and the maths library has them; none else.
VectorMaths load()
{
    VectorMaths maths;
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) {
        return maths;
    }
    void* library = ::dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL); // kept for the whole run
    if (library == nullptr) {
        return maths;
    }
    maths.log10 = reinterpret_cast<Unary>(::dlsym(library, "_ZGVdN4v_log10"));
    maths.exp10 = reinterpret_cast<Unary>(::dlsym(library, "_ZGVdN4v_exp10"));
    if (maths.log10 == nullptr || maths.exp10 == nullptr) {
        maths = {};
    }
    return maths;
}

const VectorMaths& vectorMaths()
{
    static const VectorMaths maths = load();
    return maths;
}

constexpr double margin = 0x1p-40;
constexpr std::size_t lanes = 4;

// The constants, widened, in every lane.
struct Wide {
    __m256d c1;
    __m256d c2;
    __m256d c3;
};

[[gnu::target("avx2")]] Wide wideOf(const ErbConstants& k)
{
    return {_mm256_set1_pd(static_cast<double>(k.c1)), _mm256_set1_pd(static_cast<double>(k.c2)),
            _mm256_set1_pd(static_cast<double>(k.c3))};
}

[[gnu::target("avx2")]] __m256d widen(__m128 x) { return _mm256_cvtps_pd(x); }

[[gnu::target("avx2")]] __m256d absolute(__m256d x)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
}

// The lanes (bit i for lane i) where y is finite and y - d and y + d round to the same float.
[[gnu::target("avx2")]] unsigned sureOf(__m256d y, __m256d d)
{
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(y, d));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(y, d));
    const __m256d finite =
        _mm256_cmp_pd(absolute(y), _mm256_set1_pd(HUGE_VAL), _CMP_LT_OQ); // false for NaN
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmp_ps(low, high, _CMP_EQ_OQ)))
           & static_cast<unsigned>(_mm256_movemask_pd(finite));
}

// The lanes where a is above 0 and not 1: where log10(a) needs no scalar look.
[[gnu::target("avx2")]] unsigned ordinaryLog(__m256d a)
{
    const __m256d above = _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_GT_OQ);
    const __m256d notOne = _mm256_cmp_pd(a, _mm256_set1_pd(1.0), _CMP_NEQ_OQ);
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_and_pd(above, notOne)));
}

// The fields of four sets of values, each as four floats.
struct Four {
    alignas(16) float freqHz[lanes];
    alignas(16) float freqkHz[lanes];
    alignas(16) float ErbNo[lanes];
    alignas(16) float ERBwidth[lanes];
    alignas(16) float p[lanes];
};

// Stores the four sets into values, the lanes not in sure given to convert instead. The upper
// halves of the vector registers are cleared before the scalar code runs: legacy SSE code (the
// maths library's) after AVX code with them set is many times slower on some processors.
[[gnu::target("avx2"), gnu::always_inline]] inline void
store(const Four& four, unsigned sure, const float* typed, float ErbValues::*field,
      void (*convert)(ErbValues&, const ErbConstants&), ErbValues* values,
      const ErbConstants& constants)
{
    // Four fields of the four sets, one set a row (the layout of ErbValues), and then p.
    __m128 row0 = _mm_load_ps(four.freqHz);
    __m128 row1 = _mm_load_ps(four.freqkHz);
    __m128 row2 = _mm_load_ps(four.ErbNo);
    __m128 row3 = _mm_load_ps(four.ERBwidth);
    _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
    const __m128 rows[lanes] = {row0, row1, row2, row3};
    static_assert(sizeof(ErbValues) == 5 * sizeof(float) && offsetof(ErbValues, p) == 16);
    for (std::size_t j = 0; j < lanes; ++j) {
        std::memcpy(&values[j], &rows[j], sizeof rows[j]);
        values[j].p = four.p[j];
    }
    if (sure == (1U << lanes) - 1) {
        return;
    }
    for (std::size_t j = 0; j < lanes; ++j) {
        if ((sure >> j & 1U) == 0) {
            ErbValues& v = values[j];
            v = {};
            v.*field = typed[j];
            _mm256_zeroupper();
            convert(v, constants);
        }
    }
}

// Keeps the set's frequencies freqHz and, worked out from them, their frequencies in kHz, f / 1000
// in single precision (see above); returns those widened.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d putFrequency(__m128 freqHz, Four& four)
{
    _mm_store_ps(four.freqHz, freqHz);
    const __m128 freqkHz = _mm_div_ps(freqHz, _mm_set1_ps(1000.0F));
    _mm_store_ps(four.freqkHz, freqkHz);
    return widen(freqkHz);
}

// The steps that follow the frequency in kHz, as the scalar code takes them: each stores its
// field of the four sets. a is c2 * f + 1, of the widened frequency in kHz f.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d argumentOf(__m256d fk, const Wide& k)
{
    return _mm256_add_pd(_mm256_mul_pd(k.c2, fk), _mm256_set1_pd(1.0));
}

// The ERB number; returns the lanes where it is sure.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned putNumber(__m256d a, const Wide& k,
                                                                      Unary log10, Four& four)
{
    const __m256d number = _mm256_mul_pd(log10(a), k.c3);
    _mm_store_ps(four.ErbNo, _mm256_cvtpd_ps(number));
    return sureOf(number, _mm256_mul_pd(absolute(number), _mm256_set1_pd(margin))) & ordinaryLog(a);
}

// The ERB width; returns it, rounded and widened again.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d putWidth(__m256d a, const Wide& k,
                                                                    Four& four)
{
    const __m128 width = _mm256_cvtpd_ps(_mm256_mul_pd(k.c1, a));
    _mm_store_ps(four.ERBwidth, width);
    return widen(width);
}

// p, of the widened frequency in kHz and ERB width.
[[gnu::target("avx2"), gnu::always_inline]] inline void putP(__m256d fk, __m256d width, Four& four)
{
    _mm_store_ps(four.p,
                 _mm256_cvtpd_ps(_mm256_div_pd(_mm256_mul_pd(fk, _mm256_set1_pd(4000.0)), width)));
}

} // namespace

bool haveAvx2()
{
    const VectorMaths& maths = vectorMaths();
    return maths.log10 != nullptr;
}

// The sets of four taken at a time: the steps of several sets without a call of the vector
// maths between them, their divisions free to overlap, which a call between them would keep apart.
constexpr std::size_t sets = 4;

// The sets of four that the values from i to n make, sets at most.
std::size_t setsFrom(std::size_t i, std::size_t n) { return std::min(sets, (n - i) / lanes); }

// The four values typed from at on, kept in their field of a set too.
[[gnu::target("avx2"), gnu::always_inline]] inline __m128 typedAt(const float* at,
                                                                  float (&field)[lanes])
{
    const __m128 typed = _mm_loadu_ps(at);
    _mm_store_ps(field, typed);
    return typed;
}

[[gnu::target("avx2")]] std::size_t frequenciesAvx2(const float* freqHz, ErbValues* values,
                                                    std::size_t n, const ErbConstants& constants)
{
    const Wide k = wideOf(constants);
    const Unary log10 = vectorMaths().log10;
    std::size_t i = 0;
    while (i + lanes <= n) {
        const std::size_t count = setsFrom(i, n);
        Four four[sets];
        __m256d a[sets];
        for (std::size_t s = 0; s < count; ++s) {
            const __m256d fk = putFrequency(_mm_loadu_ps(freqHz + i + s * lanes), four[s]);
            a[s] = argumentOf(fk, k);
            putP(fk, putWidth(a[s], k, four[s]), four[s]);
        }
        for (std::size_t s = 0; s < count; ++s) {
            const unsigned sure = putNumber(a[s], k, log10, four[s]);
            store(four[s], sure, freqHz + i, &ErbValues::freqHz, fromFrequency, values + i,
                  constants);
            i += lanes;
        }
    }
    return i;
}

[[gnu::target("avx2")]] std::size_t erbNumbersAvx2(const float* ErbNo, ErbValues* values,
                                                   std::size_t n, const ErbConstants& constants)
{
    const Wide k = wideOf(constants);
    const Unary exp10 = vectorMaths().exp10;
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d thousand = _mm256_set1_pd(1000.0);
    // 1000 / c2, for the margin only, where a rounding more or less is nothing
    const __m256d scale = _mm256_div_pd(thousand, k.c2);
    std::size_t i = 0;
    while (i + lanes <= n) {
        const std::size_t count = setsFrom(i, n);
        Four four[sets];
        __m256d power[sets];
        for (std::size_t s = 0; s < count; ++s) {
            const __m128 typed = typedAt(ErbNo + i + s * lanes, four[s].ErbNo);
            power[s] = _mm256_div_pd(widen(typed), k.c3);
        }
        for (std::size_t s = 0; s < count; ++s) {
            power[s] = exp10(power[s]);
        }
        for (std::size_t s = 0; s < count; ++s) {
            const __m256d hz =
                _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(power[s], one), thousand), k.c2);
            // 2^-40 * (1 + |P / (P - 1)|) of hz, which is 2^-40 * (|hz| + |P| * 1000 / c2)
            const __m256d d = _mm256_mul_pd(
                _mm256_set1_pd(margin),
                _mm256_add_pd(absolute(hz), _mm256_mul_pd(absolute(power[s]), scale)));
            const unsigned sure = sureOf(hz, d);
            const __m256d fk = putFrequency(_mm256_cvtpd_ps(hz), four[s]);
            putP(fk, putWidth(argumentOf(fk, k), k, four[s]), four[s]);
            store(four[s], sure, ErbNo + i, &ErbValues::ErbNo, fromErbNumber, values + i,
                  constants);
            i += lanes;
        }
    }
    return i;
}

[[gnu::target("avx2")]] std::size_t erbWidthsAvx2(const float* ERBwidth, ErbValues* values,
                                                  std::size_t n, const ErbConstants& constants)
{
    const Wide k = wideOf(constants);
    const Unary log10 = vectorMaths().log10;
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d thousand = _mm256_set1_pd(1000.0);
    std::size_t i = 0;
    while (i + lanes <= n) {
        const std::size_t count = setsFrom(i, n);
        Four four[sets];
        __m256d width[sets];
        __m256d fk[sets];
        for (std::size_t s = 0; s < count; ++s) {
            width[s] = widen(typedAt(ERBwidth + i + s * lanes, four[s].ERBwidth));
            const __m256d hz = _mm256_div_pd(
                _mm256_mul_pd(_mm256_sub_pd(_mm256_div_pd(width[s], k.c1), one), thousand), k.c2);
            fk[s] = putFrequency(_mm256_cvtpd_ps(hz), four[s]);
        }
        for (std::size_t s = 0; s < count; ++s) {
            const unsigned sure = putNumber(argumentOf(fk[s], k), k, log10, four[s]);
            putP(fk[s], width[s], four[s]);
            store(four[s], sure, ERBwidth + i, &ErbValues::ERBwidth, fromErbWidth, values + i,
                  constants);
            i += lanes;
        }
    }
    return i;
}

} // namespace erb::arrays
