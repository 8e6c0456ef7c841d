// The time the library takes to measure a filter's ERB, by the size of the filter: second-order
// sections whose poles are spread over the circle or crowded together (the largest of them need
// the highest precisions, or find no two that agree: the most it ever costs), a comb as b and a of
// as many coefficients, and FIR taps. A row per filter: its kind, its size, the seconds and the
// status. It shows how the cost grows (as the square of the sections at most) and which sizes the
// library's bounds (maxFilterSections and the others in filters.h) allow.
//
// bench-filters [LARGEST]   sizes doubling from 16 up to LARGEST sections (default the bound),
//                           then FIR taps up to the bound
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

#include "bandcalc/filters.h"

namespace {

constexpr double fs = 16000.0;

// n sections, each a pole pair at radius r and an angle from `from` to `to` radians.
std::vector<erb::Section> sectionsOf(std::size_t n, double r, double from, double to)
{
    std::vector<erb::Section> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double angle =
            from + (to - from) * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        s[i] = {1.0 - r, 0.0, 0.0, 1.0, -2.0 * r * std::cos(angle), r * r};
    }
    return s;
}

// b = 1 − r and a = 1 − r·z^−(n − 1): a comb of n coefficients, its poles spread evenly on a
// circle of radius r^(1/(n − 1)).
std::vector<double> combOf(std::size_t n, double r)
{
    std::vector<double> a(n, 0.0);
    a.front() = 1.0;
    a.back() = -r;
    return a;
}

// A windowed sinc lowpass of n taps.
std::vector<double> tapsOf(std::size_t n)
{
    std::vector<double> h(n);
    const double middle = static_cast<double>(n - 1) / 2.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double x = static_cast<double>(k) - middle;
        const double sinc =
            x == 0.0 ? 0.25 : std::sin(0.25 * std::numbers::pi * x) / (std::numbers::pi * x);
        const double window = 0.54
                              - 0.46
                                    * std::cos(2.0 * std::numbers::pi * static_cast<double>(k)
                                               / static_cast<double>(n > 1 ? n - 1 : 1));
        h[k] = sinc * window;
    }
    return h;
}

template <typename Measure> void row(const char* kind, std::size_t size, Measure measure)
{
    erb::FilterErb e{};
    const auto start = std::chrono::steady_clock::now();
    const erb::Status s = measure(e);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    char why[160];
    erb::filterReason(s, why, sizeof why, e.poleRadius);
    std::printf("%-20s %8zu %9.3f  %s\n", kind, size, took.count(),
                s == erb::Status::ok ? "measured" : why);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const std::size_t largest =
        argc > 1 ? std::strtoull(argv[1], nullptr, 10) : erb::maxFilterSections;
    std::printf("%-20s %8s %9s  %s\n", "filter", "size", "seconds", "status");
    for (std::size_t n = 16; n <= largest; n *= 2) {
        const std::vector<erb::Section> spread = sectionsOf(n, 0.95, 0.05, 3.0);
        const std::vector<erb::Section> crowded = sectionsOf(n, 0.9, 0.1, 0.5);
        row("sections, spread", n,
            [&](erb::FilterErb& e) { return erb::sectionsErb(spread, fs, e); });
        row("sections, crowded", n,
            [&](erb::FilterErb& e) { return erb::sectionsErb(crowded, fs, e); });
        const std::vector<double> a = combOf(2 * n + 1, 0.5);
        const std::vector<double> b{0.5};
        row("b, a (comb)", a.size(),
            [&](erb::FilterErb& e) { return erb::transferErb(b, a, fs, e); });
    }
    for (std::size_t n = 1024; n <= erb::maxFirTaps; n *= 4) {
        const std::vector<double> taps = tapsOf(n);
        row("FIR taps", n, [&](erb::FilterErb& e) { return erb::firErb(taps, fs, e); });
    }
    return 0;
}
