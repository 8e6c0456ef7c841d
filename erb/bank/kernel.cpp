// The filterbank's scalar loop: a group's lanes one after the other, sample by sample, each the
// operations kernel.h writes out, in its order.
#include "bank/kernel.h"

#include <atomic>

namespace erb::bank {

namespace {
// Runs groups of filter channels over a block of samples, one lane at a time, and holds the flag
// that says whether the vector path is wanted. runScalar finds each group's coefficients, state
// and output rows and picks the loop for its form. The loops update the state in place, so the
// next call continues the signal where this one ended. In a build without a vector kernel,
// runVector hands its groups to runScalar.
std::atomic<bool> vector{true};
} // namespace

// Relaxed order is enough, as the flag guards no other data.
bool vectorWanted() { return vector.load(std::memory_order_relaxed); }
void wantVector(bool wanted) { vector.store(wanted, std::memory_order_relaxed); }

namespace {

// One lane of a group over the samples: c the group's coefficients, s its state, lane's row out.
template <class In, class Out>
void generalLane(const Group& g, const double* c, double* s, std::size_t lane,
                 const Run<In, Out>& run, Out* row)
{
    for (std::size_t t = 0; t < run.n; ++t) {
        double v = static_cast<double>(run.in[t]);
        for (std::size_t k = 0; k < g.sections; ++k) {
            // Lanes are interleaved, so one lane's successive values lie lanes doubles apart: in
            // section 1, lane 2 has its b0 at 22 and its b1 at 26.
            const double* q = c + k * 5 * lanes + lane;
            double* z = s + k * 2 * lanes + lane;
            const double y = q[0] * v + z[0];
            // Reads z[lanes] before the next line replaces it. The brackets fix the order of the
            // additions, and so the rounding, which the AVX2 kernel repeats.
            z[0] = (q[lanes] * v + q[3 * lanes] * y) + z[lanes];
            z[lanes] = q[2 * lanes] * v + q[4 * lanes] * y;
            v = y;
        }
        row[t] = static_cast<Out>(v);
    }
}

template <class In, class Out>
void allPoleLane(const Group& g, const double* c, double* s, std::size_t lane,
                 const Run<In, Out>& run, Out* row)
{
    for (std::size_t t = 0; t < run.n; ++t) {
        double v = static_cast<double>(run.in[t]);
        for (std::size_t k = 0; k < g.sections; ++k) {
            const double* q = c + k * 3 * lanes + lane;
            double* z = s + k * 2 * lanes + lane;
            const double y = ((k == 0 ? q[0] * v : v) + z[lanes]) + q[lanes] * z[0];
            // Must come before z[0] is replaced, as it needs the last output. With one section, g
            // 1, −a1 0.5 and −a2 0, the input 1, 0, 0 gives 1, 0.5, 0.25.
            z[lanes] = q[2 * lanes] * z[0];
            z[0] = y;
            v = y;
        }
        row[t] = static_cast<Out>(v);
    }
}

template <class In, class Out>
void analyticLane(const Group& g, const double* c, double* s, std::size_t lane,
                  const Run<In, Out>& run, Out* row)
{
    for (std::size_t t = 0; t < run.n; ++t) {
        const double x = static_cast<double>(run.in[t]);
        double vr = 0.0;
        double vi = 0.0;
        for (std::size_t k = 0; k < g.sections; ++k) {
            const double* q = c + k * 3 * lanes + lane;
            double* w = s + k * 2 * lanes + lane;
            const double pr = q[lanes];
            const double pi = q[2 * lanes];
            // Copied first, since w[0] is replaced while the imaginary part still needs its old
            // value.
            const double wr = w[0];
            const double wi = w[lanes];
            if (k == 0) {
                w[0] = q[0] * x + (pr * wr - pi * wi);
                w[lanes] = pr * wi + pi * wr;
            } else {
                w[0] = vr + (pr * wr - pi * wi);
                w[lanes] = vi + (pr * wi + pi * wr);
            }
            vr = w[0];
            vi = w[lanes];
        }
        // Interleaved pairs: a row takes 2·n values, so the stride must be at least that for rows
        // not to overlap.
        row[2 * t] = static_cast<Out>(vr);
        row[2 * t + 1] = static_cast<Out>(vi);
    }
}

} // namespace

template <class In, class Out>
void runScalar(const Group* groups, std::size_t count, const Run<In, Out>& run)
{
    for (std::size_t i = 0; i < count; ++i) {
        const Group& g = groups[i];
        const double* c = run.coefficients + g.coefficients;
        double* s = run.state + g.state;
        // Stops at width, so a group of 2 channels writes 2 rows and its unused lanes none.
        for (std::size_t lane = 0; lane < g.width; ++lane) {
            Out* row = run.out + (g.first + lane) * run.stride;
            switch (g.form) {
            case Form::general:
                generalLane(g, c, s, lane, run, row);
                break;
            case Form::allPole:
                allPoleLane(g, c, s, lane, run, row);
                break;
            case Form::analytic:
                analyticLane(g, c, s, lane, run, row);
                break;
            }
        }
    }
}

#if !defined(BANDCALC_ERB_BANK_AVX2) && !defined(BANDCALC_ERB_BANK_SIMD128)
// Built without a vector kernel: the scalar loop is the only one.
bool haveVectorKernel() { return false; }

template <class In, class Out>
void runVector(const Group* groups, std::size_t count, const Run<In, Out>& run)
{
    runScalar(groups, count, run);
}

template void runVector(const Group*, std::size_t, const Run<double, double>&);
template void runVector(const Group*, std::size_t, const Run<float, float>&);
template void runVector(const Group*, std::size_t, const Run<float, double>&);
template void runVector(const Group*, std::size_t, const Run<double, float>&);
#endif

// The template's body is in this file only, so a new pair of sample types needs its own line here
// to link.
template void runScalar(const Group*, std::size_t, const Run<double, double>&);
template void runScalar(const Group*, std::size_t, const Run<float, float>&);
template void runScalar(const Group*, std::size_t, const Run<float, double>&);
template void runScalar(const Group*, std::size_t, const Run<double, float>&);

} // namespace erb::bank
