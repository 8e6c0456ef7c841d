// Exact sums of products of doubles, for the sign of a polynomial at a point: each value an
// expansion, the unevaluated sum of nonoverlapping doubles in increasing magnitude (Shewchuk's),
// grown by exact sums and products, so that its sign is that of its largest part. Internal to the
// library.
#ifndef BANDCALC_ERB_EXPANSION_H
#define BANDCALC_ERB_EXPANSION_H

#include <array>
#include <cstddef>

#include "exact/double_double.h"

namespace erb::expansion {

struct Expansion {
    std::array<double, 160> parts{};
    std::size_t n = 0;
    bool overflow = false; // too many parts to hold: the value is not known
};

// e + b, exactly.
inline void grow(Expansion& e, double b)
{
    Expansion out;
    double q = b;
    for (std::size_t i = 0; i < e.n; ++i) {
        const dd::DD s = dd::twoSum(q, e.parts[i]);
        if (s.lo != 0.0) {
            out.parts[out.n++] = s.lo;
        }
        q = s.hi;
    }
    if (q != 0.0 || out.n == 0) {
        out.parts[out.n++] = q;
    }
    out.overflow = e.overflow || out.n >= out.parts.size() - 2;
    e = out;
}

// e * b, exactly (short of underflow).
inline Expansion times(const Expansion& e, double b)
{
    Expansion out;
    out.overflow = e.overflow;
    for (std::size_t i = 0; i < e.n && !out.overflow; ++i) {
        const dd::DD p = dd::twoProduct(e.parts[i], b);
        grow(out, p.lo);
        grow(out, p.hi);
    }
    return out;
}

inline void add(Expansion& into, const Expansion& e)
{
    for (std::size_t i = 0; i < e.n && !into.overflow; ++i) {
        grow(into, e.parts[i]);
    }
    into.overflow = into.overflow || e.overflow;
}

// -1, 0 or 1; 2 where it is not known.
inline int signOf(const Expansion& e)
{
    if (e.overflow) {
        return 2;
    }
    for (std::size_t i = e.n; i > 0; --i) {
        if (e.parts[i - 1] != 0.0) {
            return e.parts[i - 1] > 0.0 ? 1 : -1;
        }
    }
    return 0;
}

} // namespace erb::expansion

#endif
