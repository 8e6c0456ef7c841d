// The proofs' random numbers: splitmix64, the same values on every machine for a seed.
#ifndef BANDCALC_PROOFS_RANDOM_H
#define BANDCALC_PROOFS_RANDOM_H

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31U);
    }
    double unit() { return static_cast<double>(next() >> 11U) * 0x1p-53; } // [0, 1)
    // log-uniform in [low, high], low > 0
    double between(double low, double high)
    {
        const double v = std::exp2(std::log2(low) + unit() * (std::log2(high) - std::log2(low)));
        return std::clamp(v, low, high);
    }
};

#endif
