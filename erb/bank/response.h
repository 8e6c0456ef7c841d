// A bank channel's frequency response, for the rooms' own use (the resynthesis): channel c's H at
// ω radians a sample (−π to π), from its coefficients as the bank runs them (of an analytic
// channel, the complex filter's). Internal to the library.
#ifndef BANDCALC_ERB_RESPONSE_H
#define BANDCALC_ERB_RESPONSE_H

#include <complex>
#include <cstddef>

#include "bandcalc/bank.h"

namespace erb::bank {

std::complex<double> responseOf(const Bank& bank, std::size_t c, double omega);

} // namespace erb::bank

#endif
