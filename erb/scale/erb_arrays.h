// The array conversions' vector path, beside the scalar loop of erb.cpp: four values at a time in
// the AVX2 lanes of x86-64, where the processor and the maths library have them. Internal to the
// library; its tests and benchmarks use it through the static build.
#ifndef BANDCALC_ERB_ARRAYS_H
#define BANDCALC_ERB_ARRAYS_H

#include <cstddef>

#include "bandcalc/erb.h"

namespace erb::arrays {

// The path the array conversions take on this machine: "avx2" or "scalar".
const char* path();

// Makes the array conversions take the vector path from now on, at any length, instead of once the
// run's arrays have come to enough values to pay for opening it: for the checks and timings of
// that path.
void useVectorsAtOnce();

#ifdef BANDCALC_ERB_AVX2
// Whether this processor has AVX2 and the maths library its vector log10 and exp10. Asked once.
bool haveAvx2();

// The array conversions in the vector lanes of the first values of n, four at a time: values[i]
// is, to the bit, what the single conversion makes of typed[i] (the other fields 0 first).
// Return the count converted, n less the last values that fill no four lanes. Only where
// haveAvx2().
std::size_t frequenciesAvx2(const float* freqHz, ErbValues* values, std::size_t n,
                            const ErbConstants& constants);
std::size_t erbNumbersAvx2(const float* ErbNo, ErbValues* values, std::size_t n,
                           const ErbConstants& constants);
std::size_t erbWidthsAvx2(const float* ERBwidth, ErbValues* values, std::size_t n,
                          const ErbConstants& constants);
#endif

} // namespace erb::arrays

#endif
