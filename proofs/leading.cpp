// Which of the profiles' leading terms near 0 any float reaches: where double-double leaves a
// field undecided, the library asks whether L·x is exactly the point m halfway between two
// floats, L = P/Q a ratio of integer products (exact/profiles.h). This counts, over every positive
// float x, the x for which P·x/Q is such a point, by integer arithmetic alone: P·x/Q is a binary
// fraction only where Q's odd part divides x's significand, and then a point halfway between two
// floats where its odd significand has 25 bits (between two normal floats) or it is an odd
// multiple of 2^-150 (between two subnormal ones). A term that no float reaches is never the
// reason for a result; for those reached it checks that the library's field lies on the term's
// side of the point (exit status 1 where one does not).
//
//   prove-leading [--every N]
//
// Prints a line per term: its ratio and the floats that reach it.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bandcalc/erb.h"
#include "every-float.h" // floatPatterns
#include "exact/profiles.h"

namespace {

__extension__ typedef unsigned __int128 Wide; // products of up to five factors of 10^10

Wide productOf(const double (&factors)[5])
{
    Wide p = 1;
    for (const double f : factors) {
        p *= static_cast<Wide>(static_cast<std::uint64_t>(f));
    }
    return p;
}

Wide gcdOf(Wide a, Wide b)
{
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

int twosOf(Wide& x)
{
    int n = 0;
    while (x != 0 && (x & 1) == 0) {
        x >>= 1;
        ++n;
    }
    return n;
}

int bitsOf(Wide x)
{
    int n = 0;
    while (x != 0) {
        x >>= 1;
        ++n;
    }
    return n;
}

// The term L = above/below as odd parts and a power of 2: L = (po / qo)·2^shift, po and qo
// odd and without a common factor.
struct Term {
    Wide po;
    Wide qo;
    int shift;
};

Term termOf(const erb::profiles::Leading& l)
{
    Wide p = productOf(l.above);
    Wide q = productOf(l.below);
    const Wide g = gcdOf(p, q);
    p /= g;
    q /= g;
    const int shift = twosOf(p) - twosOf(q);
    return {p, q, shift};
}

// Where t·x is a point halfway between two floats, x = the positive finite float of bits: that
// point (else 0).
double halfwayAt(const Term& t, std::uint32_t bits)
{
    const std::uint32_t field = bits >> 23;
    Wide significand = bits & 0x7FFFFFU;
    int exponent = -149; // x = significand·2^exponent
    if (field != 0) {
        significand |= 0x800000U;
        exponent = static_cast<int>(field) - 150;
    }
    if (significand % t.qo != 0) {
        return 0.0; // not a binary fraction
    }
    Wide m = t.po * (significand / t.qo);
    const int at = exponent + t.shift + twosOf(m); // m now odd: the point is m·2^at
    const auto point = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(m)), at);
    if (bitsOf(m) == 25) {
        const int top = at + 24; // the point lies in [2^top, 2^(top+1))
        const bool pastLargest = top == 127 && m == (Wide{1} << 25) - 1; // above FLT_MAX
        return top >= -126 && top <= 127 && !pastLargest ? point : 0.0;
    }
    return at == -150 && bitsOf(m) <= 24 ? point : 0.0; // between two subnormal floats
}

float fieldOf(const erb::ErbValues& v, int field)
{
    const float fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
    return fields[field];
}

std::string ratioText(const erb::profiles::Leading& l)
{
    std::string text;
    for (int half = 0; half < 2; ++half) {
        bool first = true;
        for (const double f : half == 0 ? l.above : l.below) {
            if (f != 1.0 || (first && &f == &(half == 0 ? l.above : l.below)[4])) {
                text += (first ? "" : "*") + std::to_string(static_cast<long long>(f));
                first = false;
            }
        }
        if (first) {
            text += "1";
        }
        text += half == 0 ? " / " : "";
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t every = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
            every = std::max<std::uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: prove-leading [--every N]\n");
            return 2;
        }
    }
    static const char* const kinds[] = {"a frequency", "an ERB number", "an ERB width"};
    static const char* const fields[] = {"Hz", "kHz", "ERB number", "ERB width", "p"};
    int terms = 0;
    std::uint64_t bad = 0;
    for (int i = 0; i < erb::profileCount; ++i) {
        const auto profile = static_cast<erb::Profile>(i);
        for (int k = 0; k < 3; ++k) {
            for (int field = 0; field < 5; ++field) {
                erb::profiles::Leading l{};
                if (!erb::profiles::leadingTerm(profile, static_cast<erb::Kind>(k), field, l)) {
                    continue;
                }
                ++terms;
                const Term t = termOf(l);
                std::atomic<std::uint64_t> checked{0};
                std::atomic<std::uint64_t> reached{0};
                std::atomic<std::uint64_t> wrong{0};
                const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
                std::vector<std::thread> workers;
                for (unsigned thread = 0; thread < threads; ++thread) {
                    workers.emplace_back([&, thread] {
                        std::uint64_t mine = 0;
                        std::uint64_t hits = 0;
                        std::uint64_t wrongSide = 0;
                        for (std::uint64_t b = thread * every; b < proofs::floatPatterns / 2;
                             b += static_cast<std::uint64_t>(threads) * every) {
                            const auto bits = static_cast<std::uint32_t>(b);
                            if ((bits >> 23) == 0xFF || bits == 0) {
                                continue; // not finite, or 0
                            }
                            ++mine;
                            const double m = halfwayAt(t, bits);
                            if (m == 0.0) {
                                continue;
                            }
                            ++hits;
                            // The library's field, correctly rounded, lies on the term's side of
                            // m (the log grows slower than its argument at every x above 0, its
                            // inverse faster): the side that decides it where x is small.
                            const auto value = static_cast<double>(
                                fieldOf(erb::fromValue(static_cast<erb::Kind>(k),
                                                       std::bit_cast<float>(bits), profile),
                                        field));
                            wrongSide += (value > m) != (l.side > 0) ? 1U : 0U;
                        }
                        checked += mine;
                        reached += hits;
                        wrong += wrongSide;
                    });
                }
                for (std::thread& w : workers) {
                    w.join();
                }
                std::printf("%s, %s of %s: L = %s; %llu of %llu positive floats reach it, %llu "
                            "of them on the wrong side\n",
                            erb::profileName(profile), fields[field], kinds[k],
                            ratioText(l).c_str(), static_cast<unsigned long long>(reached.load()),
                            static_cast<unsigned long long>(checked.load()),
                            static_cast<unsigned long long>(wrong.load()));
                bad += wrong.load();
                std::fflush(stdout);
            }
        }
    }
    std::printf("%d terms\n", terms);
    return terms > 0 && bad == 0 ? 0 : 1;
}
