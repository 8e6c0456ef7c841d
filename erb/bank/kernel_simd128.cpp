// The filterbank's loop on WebAssembly's SIMD: a group's four channels as two vectors of two
// doubles, its coefficients and state held in locals for channels of up to 8 sections (in the
// state's memory past that), each output sample's four lanes stored into the channels' rows.
// (The all-pole sections pipelined across samples, as the AVX2 loop runs them, measured slower
// here: bench/bank.mjs.)
// Each lane runs the operations of kernel.h in their order; WebAssembly has no fused
// multiply-add, so the bits are the scalar loop's. Built only into the WebAssembly module.
#if defined(BANDCALC_ERB_BANK_SIMD128) && defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstddef>

#include "bank/kernel.h"

namespace erb::bank {

namespace {

// Four lanes: lanes 0 and 1 in lo, 2 and 3 in hi.
struct Four {
    v128_t lo;
    v128_t hi;
};

inline Four operator+(Four a, Four b)
{
    return {wasm_f64x2_add(a.lo, b.lo), wasm_f64x2_add(a.hi, b.hi)};
}
inline Four operator-(Four a, Four b)
{
    return {wasm_f64x2_sub(a.lo, b.lo), wasm_f64x2_sub(a.hi, b.hi)};
}
inline Four operator*(Four a, Four b)
{
    return {wasm_f64x2_mul(a.lo, b.lo), wasm_f64x2_mul(a.hi, b.hi)};
}

inline Four load(const double* p) { return {wasm_v128_load(p), wasm_v128_load(p + 2)}; }

inline void store(double* p, Four v)
{
    wasm_v128_store(p, v.lo);
    wasm_v128_store(p + 2, v.hi);
}

inline Four splat(double x)
{
    const v128_t s = wasm_f64x2_splat(x);
    return {s, s};
}

inline double laneOf(Four v, std::size_t c)
{
    switch (c) {
    case 0:
        return wasm_f64x2_extract_lane(v.lo, 0);
    case 1:
        return wasm_f64x2_extract_lane(v.lo, 1);
    case 2:
        return wasm_f64x2_extract_lane(v.hi, 0);
    default:
        return wasm_f64x2_extract_lane(v.hi, 1);
    }
}

// The samples' lanes into the rows of the group's channels.
template <class In, class Out>
inline void storeLanes(const Group& g, const Run<In, Out>& run, Four y, std::size_t column)
{
    Out* out = run.out + g.first * run.stride + column;
    if (g.width == lanes) { // the whole group: each lane's value straight into its row
        out[0] = static_cast<Out>(wasm_f64x2_extract_lane(y.lo, 0));
        out[run.stride] = static_cast<Out>(wasm_f64x2_extract_lane(y.lo, 1));
        out[2 * run.stride] = static_cast<Out>(wasm_f64x2_extract_lane(y.hi, 0));
        out[3 * run.stride] = static_cast<Out>(wasm_f64x2_extract_lane(y.hi, 1));
        return;
    }
    for (std::size_t c = 0; c < g.width; ++c) {
        out[c * run.stride] = static_cast<Out>(laneOf(y, c));
    }
}

// The coefficients and state of S sections (Held == 0: in memory, sections of them).
template <Form F, std::size_t S> struct Sections {
    Four q[S > 0 ? S : 1][fieldsOf(F)];
    Four a[S > 0 ? S : 1];
    Four b[S > 0 ? S : 1];
};

template <Form F, std::size_t S, class In, class Out>
void runHeld(const Group& g, const Run<In, Out>& run)
{
    const double* c = run.coefficients + g.coefficients;
    double* s = run.state + g.state;
    constexpr std::size_t fields = fieldsOf(F);
    Sections<F, S> h;
    for (std::size_t k = 0; k < S; ++k) {
        for (std::size_t f = 0; f < fields; ++f) {
            h.q[k][f] = load(c + (k * fields + f) * lanes);
        }
        h.a[k] = load(s + k * 2 * lanes);
        h.b[k] = load(s + k * 2 * lanes + lanes);
    }
    for (std::size_t t = 0; t < run.n; ++t) {
        const Four x = splat(static_cast<double>(run.in[t]));
        if constexpr (F == Form::general) {
            Four v = x;
            for (std::size_t k = 0; k < S; ++k) {
                const Four* q = h.q[k];
                const Four y = q[0] * v + h.a[k];
                h.a[k] = (q[1] * v + q[3] * y) + h.b[k];
                h.b[k] = q[2] * v + q[4] * y;
                v = y;
            }
            storeLanes(g, run, v, t);
        } else if constexpr (F == Form::allPole) {
            Four v = x;
            for (std::size_t k = 0; k < S; ++k) {
                const Four* q = h.q[k];
                const Four y = ((k == 0 ? q[0] * v : v) + h.b[k]) + q[1] * h.a[k];
                h.b[k] = q[2] * h.a[k];
                h.a[k] = y;
                v = y;
            }
            storeLanes(g, run, v, t);
        } else {
            Four vr = x;
            Four vi = splat(0.0);
            for (std::size_t k = 0; k < S; ++k) {
                const Four* q = h.q[k];
                const Four wr = h.a[k];
                const Four wi = h.b[k];
                if (k == 0) {
                    h.a[k] = q[0] * x + (q[1] * wr - q[2] * wi);
                    h.b[k] = q[1] * wi + q[2] * wr;
                } else {
                    h.a[k] = vr + (q[1] * wr - q[2] * wi);
                    h.b[k] = vi + (q[1] * wi + q[2] * wr);
                }
                vr = h.a[k];
                vi = h.b[k];
            }
            Out* out = run.out + g.first * run.stride + 2 * t;
            for (std::size_t lane = 0; lane < g.width; ++lane) {
                out[lane * run.stride] = static_cast<Out>(laneOf(vr, lane));
                out[lane * run.stride + 1] = static_cast<Out>(laneOf(vi, lane));
            }
        }
    }
    for (std::size_t k = 0; k < S; ++k) {
        store(s + k * 2 * lanes, h.a[k]);
        store(s + k * 2 * lanes + lanes, h.b[k]);
    }
}

// Past 8 sections: the state in memory, a section at a time.
template <Form F, class In, class Out> void runInMemory(const Group& g, const Run<In, Out>& run)
{
    const double* c = run.coefficients + g.coefficients;
    double* s = run.state + g.state;
    constexpr std::size_t fields = fieldsOf(F);
    for (std::size_t t = 0; t < run.n; ++t) {
        const Four x = splat(static_cast<double>(run.in[t]));
        Four vr = x;
        Four vi = splat(0.0);
        for (std::size_t k = 0; k < g.sections; ++k) {
            const double* q = c + k * fields * lanes;
            double* za = s + k * 2 * lanes;
            double* zb = za + lanes;
            const Four a = load(za);
            const Four b = load(zb);
            if constexpr (F == Form::general) {
                const Four y = load(q) * vr + a;
                store(za, (load(q + lanes) * vr + load(q + 3 * lanes) * y) + b);
                store(zb, load(q + 2 * lanes) * vr + load(q + 4 * lanes) * y);
                vr = y;
            } else if constexpr (F == Form::allPole) {
                const Four y = ((k == 0 ? load(q) * vr : vr) + b) + load(q + lanes) * a;
                store(zb, load(q + 2 * lanes) * a);
                store(za, y);
                vr = y;
            } else {
                const Four pr = load(q + lanes);
                const Four pi = load(q + 2 * lanes);
                const Four nr = (k == 0 ? load(q) * x : vr) + (pr * a - pi * b);
                const Four ni = k == 0 ? pr * b + pi * a : vi + (pr * b + pi * a);
                store(za, nr);
                store(zb, ni);
                vr = nr;
                vi = ni;
            }
        }
        if constexpr (F == Form::analytic) {
            Out* out = run.out + g.first * run.stride + 2 * t;
            for (std::size_t lane = 0; lane < g.width; ++lane) {
                out[lane * run.stride] = static_cast<Out>(laneOf(vr, lane));
                out[lane * run.stride + 1] = static_cast<Out>(laneOf(vi, lane));
            }
        } else {
            storeLanes(g, run, vr, t);
        }
    }
}

template <Form F, class In, class Out> void runForm(const Group& g, const Run<In, Out>& run)
{
    switch (g.sections) {
    case 1:
        return runHeld<F, 1>(g, run);
    case 2:
        return runHeld<F, 2>(g, run);
    case 3:
        return runHeld<F, 3>(g, run);
    case 4:
        return runHeld<F, 4>(g, run);
    case 5:
        return runHeld<F, 5>(g, run);
    case 6:
        return runHeld<F, 6>(g, run);
    case 7:
        return runHeld<F, 7>(g, run);
    case 8:
        return runHeld<F, 8>(g, run);
    default:
        return runInMemory<F>(g, run);
    }
}

} // namespace

bool haveVectorKernel() { return true; }

template <class In, class Out>
void runVector(const Group* groups, std::size_t count, const Run<In, Out>& run)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Group& g = groups[i];
        switch (g.form) {
        case Form::general:
            runForm<Form::general>(g, run);
            break;
        case Form::allPole:
            runForm<Form::allPole>(g, run);
            break;
        case Form::analytic:
            runForm<Form::analytic>(g, run);
            break;
        }
    }
}

template void runVector(const Group*, std::size_t, const Run<double, double>&);
template void runVector(const Group*, std::size_t, const Run<float, float>&);
template void runVector(const Group*, std::size_t, const Run<float, double>&);
template void runVector(const Group*, std::size_t, const Run<double, float>&);

} // namespace erb::bank

#endif
