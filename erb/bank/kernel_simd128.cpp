// The filterbank's loop on WebAssembly's SIMD: a group's four channels as two passes over the
// samples, each two lanes in one vector of two doubles, its coefficients and state held in locals
// for channels of up to 8 sections (in the state's memory past that). One pass of two lanes
// rather than both vectors together: the engines give WebAssembly 16 vector registers, which the
// four lanes' coefficients and state overflow, and the spills cost more than the second chain of
// recursions gains (1.05 against 1.5 ns a sample a channel for order 4 in node 20:
// bench/bank.mjs); the all-pole sections pipelined across samples, as the AVX2 loop runs them,
// measured slower too.
// Each lane runs the operations of kernel.h in their order; WebAssembly has no fused
// multiply-add, so the bits are the scalar loop's. Built only into the WebAssembly module.
#if defined(BANDCALC_ERB_BANK_SIMD128) && defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstddef>

#include "bank/kernel.h"

namespace erb::bank {

namespace {

// Two lanes of a group.
struct Two {
    v128_t v;
};

inline Two operator+(Two a, Two b) { return {wasm_f64x2_add(a.v, b.v)}; }
inline Two operator-(Two a, Two b) { return {wasm_f64x2_sub(a.v, b.v)}; }
inline Two operator*(Two a, Two b) { return {wasm_f64x2_mul(a.v, b.v)}; }
inline Two load(const double* p) { return {wasm_v128_load(p)}; }
inline void store(double* p, Two v) { wasm_v128_store(p, v.v); }
inline Two splat(double x) { return {wasm_f64x2_splat(x)}; }

// A pass: lanes [lane, lane + width) of a group, width 1 or 2, from lane's column of its
// coefficients and state.
struct Pass {
    const double* coefficients;
    double* state;
    std::size_t width;
    std::size_t row; // the first lane's channel
};

inline Pass passOf(const Group& g, const double* coefficients, double* state, std::size_t lane)
{
    return {coefficients + g.coefficients + lane, state + g.state + lane,
            g.width - lane < 2 ? g.width - lane : 2, g.first + lane};
}

// A sample's output, y (and the imaginary part w of the analytic form), into the pass's rows.
template <Form F, class Out>
inline void storeSample(Out* out, std::size_t stride, std::size_t width, Two y, Two w)
{
    out[0] = static_cast<Out>(wasm_f64x2_extract_lane(y.v, 0));
    if constexpr (F == Form::analytic) {
        out[1] = static_cast<Out>(wasm_f64x2_extract_lane(w.v, 0));
    }
    if (width == 2) {
        out[stride] = static_cast<Out>(wasm_f64x2_extract_lane(y.v, 1));
        if constexpr (F == Form::analytic) {
            out[stride + 1] = static_cast<Out>(wasm_f64x2_extract_lane(w.v, 1));
        }
    }
}

// One section of a sample: v (and vi) in, the section's output out; q its coefficients, a and b
// its state.
template <Form F> inline void step(const Two* q, Two& a, Two& b, bool first, Two x, Two& v, Two& vi)
{
    if constexpr (F == Form::general) {
        const Two y = q[0] * v + a;
        a = (q[1] * v + q[3] * y) + b;
        b = q[2] * v + q[4] * y;
        v = y;
    } else if constexpr (F == Form::allPole) {
        const Two y = ((first ? q[0] * v : v) + b) + q[1] * a;
        b = q[2] * a;
        a = y;
        v = y;
    } else {
        const Two wr = a;
        const Two wi = b;
        if (first) {
            a = q[0] * x + (q[1] * wr - q[2] * wi);
            b = q[1] * wi + q[2] * wr;
        } else {
            a = v + (q[1] * wr - q[2] * wi);
            b = vi + (q[1] * wi + q[2] * wr);
        }
        v = a;
        vi = b;
    }
}

// S sections held in locals.
template <Form F, std::size_t S, class In, class Out>
void runHeld(const Pass& p, const Run<In, Out>& run)
{
    constexpr std::size_t fields = fieldsOf(F);
    constexpr std::size_t per = F == Form::analytic ? 2 : 1;
    Two q[S][fields];
    Two a[S];
    Two b[S];
    for (std::size_t k = 0; k < S; ++k) {
        for (std::size_t f = 0; f < fields; ++f) {
            q[k][f] = load(p.coefficients + (k * fields + f) * lanes);
        }
        a[k] = load(p.state + k * 2 * lanes);
        b[k] = load(p.state + k * 2 * lanes + lanes);
    }
    Out* out = run.out + p.row * run.stride;
    for (std::size_t t = 0; t < run.n; ++t) {
        const Two x = splat(static_cast<double>(run.in[t]));
        Two v = x;
        Two vi = splat(0.0);
        for (std::size_t k = 0; k < S; ++k) {
            step<F>(q[k], a[k], b[k], k == 0, x, v, vi);
        }
        storeSample<F>(out + per * t, run.stride, p.width, v, vi);
    }
    for (std::size_t k = 0; k < S; ++k) {
        store(p.state + k * 2 * lanes, a[k]);
        store(p.state + k * 2 * lanes + lanes, b[k]);
    }
}

// Past 8 sections: the coefficients and state in memory, a section at a time.
template <Form F, class In, class Out>
void runInMemory(const Pass& p, std::size_t sections, const Run<In, Out>& run)
{
    constexpr std::size_t fields = fieldsOf(F);
    constexpr std::size_t per = F == Form::analytic ? 2 : 1;
    Out* out = run.out + p.row * run.stride;
    for (std::size_t t = 0; t < run.n; ++t) {
        const Two x = splat(static_cast<double>(run.in[t]));
        Two v = x;
        Two vi = splat(0.0);
        for (std::size_t k = 0; k < sections; ++k) {
            Two q[fields];
            for (std::size_t f = 0; f < fields; ++f) {
                q[f] = load(p.coefficients + (k * fields + f) * lanes);
            }
            double* za = p.state + k * 2 * lanes;
            double* zb = za + lanes;
            Two a = load(za);
            Two b = load(zb);
            step<F>(q, a, b, k == 0, x, v, vi);
            store(za, a);
            store(zb, b);
        }
        storeSample<F>(out + per * t, run.stride, p.width, v, vi);
    }
}

template <Form F, class In, class Out>
void runPass(const Pass& p, std::size_t sections, const Run<In, Out>& run)
{
    switch (sections) {
    case 1:
        return runHeld<F, 1>(p, run);
    case 2:
        return runHeld<F, 2>(p, run);
    case 3:
        return runHeld<F, 3>(p, run);
    case 4:
        return runHeld<F, 4>(p, run);
    case 5:
        return runHeld<F, 5>(p, run);
    case 6:
        return runHeld<F, 6>(p, run);
    case 7:
        return runHeld<F, 7>(p, run);
    case 8:
        return runHeld<F, 8>(p, run);
    default:
        return runInMemory<F>(p, sections, run);
    }
}

template <Form F, class In, class Out> void runForm(const Group& g, const Run<In, Out>& run)
{
    for (std::size_t lane = 0; lane < g.width; lane += 2) {
        runPass<F>(passOf(g, run.coefficients, run.state, lane), g.sections, run);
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
