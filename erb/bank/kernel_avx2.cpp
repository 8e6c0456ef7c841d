// The filterbank's AVX2 loop: a group's four channels in the lanes of a vector, its state held in
// registers for channels of up to 8 sections (through the stack past that), the output
// transposed four samples at a time into the channels' rows, and stored past the caches where
// the call's output is larger than they are. Each lane runs the operations of kernel.h in their
// order, no multiply and add fused: the bits of the scalar loop. Only the functions marked avx2
// use the instructions, and only after haveVectorKernel. (Two groups interleaved, to hide the
// additions' latency, measured slower: the registers they need are more than there are; the
// sections pipelined across samples measured no faster: bench-bank prints the figures.)
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "bandcalc/filters.h"
#include "bank/kernel.h"

namespace erb::bank {

namespace {

#define AVX2 gnu::target("avx2"), gnu::always_inline

constexpr std::size_t maxHeld = 8;        // sections held in registers
constexpr std::size_t mostSections = 256; // a channel's most
static_assert(mostSections == maxFilterSections);

[[AVX2]] inline __m256d inputOf(const double* in, std::size_t t) { return _mm256_set1_pd(in[t]); }
[[AVX2]] inline __m256d inputOf(const float* in, std::size_t t)
{
    return _mm256_set1_pd(static_cast<double>(in[t]));
}

// A 4 × 4 tile, y[j] the four lanes at sample j, into lane c's four samples in rows[c].
[[AVX2]] inline void transpose(const __m256d y[4], __m256d rows[4])
{
    const __m256d t0 = _mm256_unpacklo_pd(y[0], y[1]);
    const __m256d t1 = _mm256_unpackhi_pd(y[0], y[1]);
    const __m256d t2 = _mm256_unpacklo_pd(y[2], y[3]);
    const __m256d t3 = _mm256_unpackhi_pd(y[2], y[3]);
    rows[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    rows[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    rows[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    rows[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Four values into a row, past the caches where asked (the caller aligns them for it).
[[AVX2]] inline void storeFour(double* to, __m256d v, bool stream)
{
    if (stream) {
        _mm256_stream_pd(to, v);
    } else {
        _mm256_storeu_pd(to, v);
    }
}
[[AVX2]] inline void storeFour(float* to, __m256d v, bool stream)
{
    const __m128 f = _mm256_cvtpd_ps(v);
    if (stream) {
        _mm_stream_ps(to, f);
    } else {
        _mm_storeu_ps(to, f);
    }
}

// Four samples from column t of the rows, of the lanes below width.
template <class Out>
[[AVX2]] inline void storeTile(const __m256d y[4], std::size_t width, Out* out, std::size_t stride,
                               std::size_t t, bool stream)
{
    __m256d rows[4];
    transpose(y, rows);
    for (std::size_t c = 0; c < width; ++c) {
        storeFour(out + c * stride + t, rows[c], stream);
    }
}

// Four complex samples: the re and im tiles as (re, im) pairs from column 2t.
template <class Out>
[[AVX2]] inline void storeComplexTile(const __m256d re[4], const __m256d im[4], std::size_t width,
                                      Out* out, std::size_t stride, std::size_t t, bool stream)
{
    __m256d r[4];
    __m256d i[4];
    transpose(re, r);
    transpose(im, i);
    for (std::size_t c = 0; c < width; ++c) {
        const __m256d lo = _mm256_unpacklo_pd(r[c], i[c]); // r0 i0 r2 i2
        const __m256d hi = _mm256_unpackhi_pd(r[c], i[c]); // r1 i1 r3 i3
        storeFour(out + c * stride + 2 * t, _mm256_permute2f128_pd(lo, hi, 0x20), stream);
        storeFour(out + c * stride + 2 * t + 4, _mm256_permute2f128_pd(lo, hi, 0x31), stream);
    }
}

// Fewer samples than a tile: lane by lane, sample j at column + step·j.
template <class Out>
[[AVX2]] inline void storeSome(const __m256d* y, std::size_t samples, std::size_t width, Out* out,
                               std::size_t stride, std::size_t column, std::size_t step)
{
    alignas(32) double lanesOf[lanes];
    for (std::size_t j = 0; j < samples; ++j) {
        _mm256_store_pd(lanesOf, y[j]);
        for (std::size_t c = 0; c < width; ++c) {
            out[c * stride + column + step * j] = static_cast<Out>(lanesOf[c]);
        }
    }
}

// A group's state: s1 and s2 (re w and im w) of each of its sections.
template <std::size_t S> struct Held {
    __m256d a[S];
    __m256d b[S];
};

template <Form F, std::size_t S> struct Step;

template <std::size_t S> struct Step<Form::general, S> {
    [[AVX2]] static inline __m256d run(const double* c, Held<S>& z, __m256d x, __m256d&,
                                       std::size_t sections)
    {
        __m256d v = x;
        _Pragma("GCC unroll 16") for (std::size_t k = 0; k < sections; ++k)
        {
            const double* q = c + k * 5 * lanes;
            const __m256d y = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(q), v), z.a[k]);
            z.a[k] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(q + lanes), v),
                                                 _mm256_mul_pd(_mm256_loadu_pd(q + 3 * lanes), y)),
                                   z.b[k]);
            z.b[k] = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(q + 2 * lanes), v),
                                   _mm256_mul_pd(_mm256_loadu_pd(q + 4 * lanes), y));
            v = y;
        }
        return v;
    }
};

template <std::size_t S> struct Step<Form::allPole, S> {
    [[AVX2]] static inline __m256d run(const double* c, Held<S>& z, __m256d x, __m256d&,
                                       std::size_t sections)
    {
        __m256d v = x;
        _Pragma("GCC unroll 16") for (std::size_t k = 0; k < sections; ++k)
        {
            const double* q = c + k * 3 * lanes;
            const __m256d gained = k == 0 ? _mm256_mul_pd(_mm256_loadu_pd(q), v) : v;
            const __m256d u = _mm256_add_pd(gained, z.b[k]);
            const __m256d y = _mm256_add_pd(u, _mm256_mul_pd(_mm256_loadu_pd(q + lanes), z.a[k]));
            z.b[k] = _mm256_mul_pd(_mm256_loadu_pd(q + 2 * lanes), z.a[k]);
            z.a[k] = y;
            v = y;
        }
        return v;
    }
};

// The analytic form: the real parts returned, the imaginary ones into im.
template <std::size_t S> struct Step<Form::analytic, S> {
    [[AVX2]] static inline __m256d run(const double* c, Held<S>& w, __m256d x, __m256d& im,
                                       std::size_t sections)
    {
        _Pragma("GCC unroll 16") for (std::size_t k = 0; k < sections; ++k)
        {
            const double* q = c + k * 3 * lanes;
            const __m256d pr = _mm256_loadu_pd(q + lanes);
            const __m256d pi = _mm256_loadu_pd(q + 2 * lanes);
            const __m256d real =
                _mm256_sub_pd(_mm256_mul_pd(pr, w.a[k]), _mm256_mul_pd(pi, w.b[k]));
            const __m256d imaginary =
                _mm256_add_pd(_mm256_mul_pd(pr, w.b[k]), _mm256_mul_pd(pi, w.a[k]));
            if (k == 0) {
                w.a[k] = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(q), x), real);
                w.b[k] = imaginary;
            } else {
                w.a[k] = _mm256_add_pd(w.a[k - 1], real);
                w.b[k] = _mm256_add_pd(w.b[k - 1], imaginary);
            }
        }
        im = w.b[sections - 1];
        return w.a[sections - 1];
    }
};

// The samples before a row's first column that a streaming store can start at: rows that all
// start alike (a stride of whole tiles) on a whole value; else none can stream.
template <class Out>
bool streamable(const Out* out, std::size_t stride, std::size_t perSample, std::size_t& lead)
{
    constexpr std::size_t tileBytes = sizeof(Out) == 8 ? 32 : 16; // a store of four values
    const auto address = reinterpret_cast<std::uintptr_t>(out);
    if (address % sizeof(Out) != 0 || (stride * sizeof(Out)) % tileBytes != 0) {
        return false;
    }
    const std::size_t values = (tileBytes - address % tileBytes) % tileBytes / sizeof(Out);
    if (values % perSample != 0) {
        return false;
    }
    lead = values / perSample;
    return true;
}

// The all-pole sections pipelined across samples: in step i section k takes sample i − k, the
// output of section k − 1 in the step before (in[k]), so that the sections' recursions run side
// by side instead of each waiting on the one before it. Each section's operations on each sample
// are those of Step<allPole>: the bits are the same. Step i gives sample i − (S − 1) of the last
// section; at the ends (edge) only the sections with a sample in 0 to n − 1 run.
template <std::size_t S> struct Pipe {
    __m256d in[S] = {};

    template <bool edge, class In>
    [[AVX2]] inline __m256d step(const double* c, Held<S>& z, const In* x, std::size_t i,
                                 std::size_t n)
    {
        __m256d out = _mm256_setzero_pd();
        _Pragma("GCC unroll 16") for (std::size_t down = 0; down < S; ++down)
        {
            const std::size_t k = S - 1 - down; // the last first: each takes the step before's
            if (edge && (i < k || i - k >= n)) {
                continue;
            }
            const double* q = c + k * 3 * lanes;
            const __m256d v = k == 0 ? _mm256_mul_pd(_mm256_loadu_pd(q), inputOf(x, i)) : in[k];
            const __m256d u = _mm256_add_pd(v, z.b[k]);
            const __m256d y = _mm256_add_pd(u, _mm256_mul_pd(_mm256_loadu_pd(q + lanes), z.a[k]));
            z.b[k] = _mm256_mul_pd(_mm256_loadu_pd(q + 2 * lanes), z.a[k]);
            z.a[k] = y;
            if (k + 1 < S) {
                in[k + 1] = y;
            } else {
                out = y;
            }
        }
        return out;
    }
};

// One group of form F over the samples, its sections S (a compile-time count where not 0).
template <Form F, std::size_t S, class In, class Out>
[[gnu::target("avx2")]] void runGroup(const Group& g, const Run<In, Out>& run)
{
    constexpr std::size_t room = S == 0 ? mostSections : S;
    constexpr std::size_t perSample = F == Form::analytic ? 2 : 1;
    const std::size_t sections = S == 0 ? g.sections : S;
    const double* c = run.coefficients + g.coefficients;
    double* state = run.state + g.state;
    Held<room> z;
    _Pragma("GCC unroll 16") for (std::size_t k = 0; k < sections; ++k)
    {
        z.a[k] = _mm256_loadu_pd(state + k * 2 * lanes);
        z.b[k] = _mm256_loadu_pd(state + k * 2 * lanes + lanes);
    }
    Out* rows = run.out + g.first * run.stride;
    std::size_t lead = 0;
    const bool stream =
        run.stream && streamable(rows, run.stride, perSample, lead) && lead <= run.n;
    if (!stream) {
        lead = 0;
    }
    __m256d tile[4] = {};
    __m256d tileIm[4] = {};
    constexpr bool pipelined = F == Form::allPole && S > 1;
    Pipe<room> pipe;
    if constexpr (pipelined) {
        for (std::size_t i = 0; i + 1 < S; ++i) { // the pipeline filled: no output yet
            (void)pipe.template step<true>(c, z, run.in, i, run.n);
        }
    }
    // Blocks of four samples from lead on, after the lead's samples (where it streams): each into
    // the tiles, then into the rows.
    std::size_t t = 0;
    while (t < run.n) {
        const std::size_t samples = t < lead ? lead - t : std::min<std::size_t>(4, run.n - t);
        _Pragma("GCC unroll 1") for (std::size_t j = 0; j < samples; ++j)
        {
            if constexpr (pipelined) {
                const std::size_t i = t + j + S - 1;
                tile[j] = i < run.n ? pipe.template step<false>(c, z, run.in, i, run.n)
                                    : pipe.template step<true>(c, z, run.in, i, run.n);
            } else {
                tile[j] = Step<F, room>::run(c, z, inputOf(run.in, t + j), tileIm[j], sections);
            }
        }
        if (samples == 4 && t >= lead) {
            if constexpr (F == Form::analytic) {
                storeComplexTile(tile, tileIm, g.width, rows, run.stride, t, stream);
            } else {
                storeTile(tile, g.width, rows, run.stride, t, stream);
            }
        } else {
            storeSome(tile, samples, g.width, rows, run.stride, perSample * t, perSample);
            if constexpr (F == Form::analytic) {
                storeSome(tileIm, samples, g.width, rows + 1, run.stride, 2 * t, 2);
            }
        }
        t += samples;
    }
    if (stream) {
        _mm_sfence(); // the streamed rows in memory before the call returns
    }
    _Pragma("GCC unroll 16") for (std::size_t k = 0; k < sections; ++k)
    {
        _mm256_storeu_pd(state + k * 2 * lanes, z.a[k]);
        _mm256_storeu_pd(state + k * 2 * lanes + lanes, z.b[k]);
    }
}

template <Form F, class In, class Out> void bySections(const Group& g, const Run<In, Out>& run)
{
    switch (g.sections) {
    case 1:
        return runGroup<F, 1>(g, run);
    case 2:
        return runGroup<F, 2>(g, run);
    case 3:
        return runGroup<F, 3>(g, run);
    case 4:
        return runGroup<F, 4>(g, run);
    case 5:
        return runGroup<F, 5>(g, run);
    case 6:
        return runGroup<F, 6>(g, run);
    case 7:
        return runGroup<F, 7>(g, run);
    case maxHeld:
        return runGroup<F, maxHeld>(g, run);
    default:
        return runGroup<F, 0>(g, run);
    }
}

} // namespace

bool haveVectorKernel()
{
    static const bool have = [] {
        __builtin_cpu_init();
        return static_cast<bool>(__builtin_cpu_supports("avx2"));
    }();
    return have;
}

template <class In, class Out>
void runVector(const Group* groups, std::size_t count, const Run<In, Out>& run)
{
    for (std::size_t i = 0; i < count; ++i) {
        switch (groups[i].form) {
        case Form::general:
            bySections<Form::general>(groups[i], run);
            break;
        case Form::allPole:
            bySections<Form::allPole>(groups[i], run);
            break;
        case Form::analytic:
            bySections<Form::analytic>(groups[i], run);
            break;
        }
    }
}

template void runVector(const Group*, std::size_t, const Run<double, double>&);
template void runVector(const Group*, std::size_t, const Run<float, float>&);
template void runVector(const Group*, std::size_t, const Run<float, double>&);
template void runVector(const Group*, std::size_t, const Run<double, float>&);

#undef AVX2

} // namespace erb::bank
