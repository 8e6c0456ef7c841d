// The filterbank's inner loop: channels four at a time (a group, the lanes of one AVX2 vector of
// doubles), each lane's arithmetic the same operations in the same order on every path, so that
// the scalar loop and the AVX2 one give the same bits. Internal to the library.
#ifndef BANDCALC_ERB_KERNEL_H
#define BANDCALC_ERB_KERNEL_H

#include <cstddef>

namespace erb::bank {

inline constexpr std::size_t lanes = 4;

// The forms of a group's sections, and their coefficients per section, each a row of lanes
// doubles (a channel with fewer sections than its group is padded with sections that pass their
// input through, 1 and 0s, whose state stays 0):
//   general   b0, b1, b2, −a1, −a2:  y = b0·x + s1, s1 = (b1·x + (−a1)·y) + s2, s2 = b2·x + (−a2)·y
//   allPole   g, −a1, −a2:           y = (v + s2) + (−a1)·y1, s2 = (−a2)·y1, y1 = y: the
//                                    recursion's chain from one sample to the next one
//                                    multiply and one add long (y1 the last output, s2 the
//                                    term of the one before it); v = g·x for the first section,
//                                    g the product of the channel's b0 (1 for the others), the
//                                    previous section's y after it
//   analytic  g, re p, im p:         w = v + p·w, complex: for the first section, of the real
//                                    input, re w = g·x + ((re p·re w) − (im p·im w)) and
//                                    im w = (re p·im w) + (im p·re w); for those after it, of the
//                                    previous section's w = v, re w = re v + (...) and
//                                    im w = im v + (...), the same products (g unused)
// The state, per section, two rows of lanes doubles: s1 and s2, y1 and s2, or re w and im w.
enum class Form { general, allPole, analytic };

constexpr std::size_t fieldsOf(Form form) { return form == Form::general ? 5 : 3; }

struct Group {
    Form form;
    std::size_t first;        // its first channel
    std::size_t width;        // its channels, 1 to lanes
    std::size_t sections;     // per channel, padded
    std::size_t coefficients; // where its coefficients start
    std::size_t state;        // where its state starts
};

// What a run of groups needs: the bank's coefficients and state, the samples and the rows out.
template <class In, class Out> struct Run {
    const double* coefficients;
    double* state;
    const In* in;
    std::size_t n;
    Out* out;
    std::size_t stride;
    bool stream; // output larger than the caches: stored past them where it can be
};

// Runs groups [first, last) over the samples.
template <class In, class Out>
void runScalar(const Group* groups, std::size_t count, const Run<In, Out>& run);

// The same, on the vector path (where haveVectorKernel is true): AVX2 on x86-64 (where the
// processor has it), WebAssembly's SIMD in the module built for it; the bits of the scalar loop.
bool haveVectorKernel();
// Whether processing takes the vector path where there is one (true unless a test that compares
// the paths says otherwise).
bool vectorWanted();
void wantVector(bool wanted);
template <class In, class Out>
void runVector(const Group* groups, std::size_t count, const Run<In, Out>& run);

} // namespace erb::bank

#endif
