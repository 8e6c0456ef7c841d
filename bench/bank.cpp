// The filterbank's speed: 64 channels of order 4 (50 Hz to 8 kHz) at 44.1 kHz on 10 s of noise,
// channel-major into an output buffer given, the nanoseconds a sample a channel (the median of
// the rounds): the designs (all-pole) into doubles and into floats, any sections (b1, b2 not 0)
// and the analytic form, on 1 thread and on more; and the floor, the time the multiplies and
// adds alone take at the rate this processor does them (measured on independent chains of
// vector multiplies and adds, no fused ones), for the all-pole form and for any sections.
//
//   bench-bank [--rounds R] [--seconds S]
//
// Prints "name ns" lines, which bench/bank.py reads.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bandcalc/bank.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::size_t channels = 64;
constexpr int order = 4;
constexpr double fs = 44100.0;

struct Freed {
    void operator()(erb::Bank* b) const { erb::freeBank(b); }
};
using Owned = std::unique_ptr<erb::Bank, Freed>;

Owned designed(bool analytic)
{
    erb::Bank* b = nullptr;
    const erb::BankDesign d{erb::Kind::frequency,
                            50.0F,
                            8000.0F,
                            channels,
                            fs,
                            order,
                            erb::Profile::glasbergMoore1990,
                            analytic};
    if (erb::makeBank(d, b) != erb::Status::ok) {
        std::fprintf(stderr, "bench-bank: the design is refused\n");
        std::exit(1);
    }
    return Owned(b);
}

// The design's poles under numerators with b1 and b2 not 0: the general form.
Owned anySections()
{
    Owned d = designed(false);
    std::vector<erb::Section> all;
    std::vector<std::size_t> counts;
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<erb::Section> s(erb::bankSections(*d, c, {}));
        erb::bankSections(*d, c, s);
        for (erb::Section& x : s) {
            x.b1 = -0.3 * x.b0;
            x.b2 = 0.1 * x.b0;
            all.push_back(x);
        }
        counts.push_back(s.size());
    }
    erb::Bank* b = nullptr;
    std::size_t refused = 0;
    double radius = 0.0;
    if (erb::bankFromSections(all, counts, fs, b, refused, radius) != erb::Status::ok) {
        std::fprintf(stderr, "bench-bank: the sections are refused\n");
        std::exit(1);
    }
    return Owned(b);
}

template <class T> struct Aligned {
    T* data = nullptr;
    explicit Aligned(std::size_t n)
        : data(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64)))
    {
        std::memset(data, 0, n * sizeof(T)); // the pages touched before the timing
    }
    ~Aligned() { std::free(data); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
};

template <class Out>
double timed(erb::Bank& b, const std::vector<double>& x, int rounds, unsigned threads)
{
    const std::size_t per = erb::bankIsAnalytic(b) ? 2 : 1;
    Aligned<Out> y(channels * per * x.size());
    erb::setBankThreads(b, threads);
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        erb::resetBank(b);
        const auto start = std::chrono::steady_clock::now();
        if (erb::process(b, std::span<const double>(x), y.data, per * x.size())
            != erb::Status::ok) {
            std::fprintf(stderr, "bench-bank: process refused\n");
            std::exit(1);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2] * 1e9 / (static_cast<double>(x.size()) * channels);
}

// Vector multiplies and adds a nanosecond, on independent chains (a mul then an add each step),
// chains of them in registers.
#if defined(__x86_64__)
template <std::size_t chains> [[gnu::target("avx2")]] double vectorOpsPerNs()
{
    __m256d acc[chains];
    for (std::size_t i = 0; i < chains; ++i) {
        acc[i] = _mm256_set1_pd(1.0 + static_cast<double>(i) * 1e-3);
    }
    const __m256d m = _mm256_set1_pd(0.999999);
    const __m256d a = _mm256_set1_pd(1e-6);
    constexpr long steps = 20000000;
    const auto start = std::chrono::steady_clock::now();
    for (long s = 0; s < steps; ++s) {
        _Pragma("GCC unroll 16") for (std::size_t i = 0; i < chains; ++i)
        {
            acc[i] = _mm256_add_pd(_mm256_mul_pd(acc[i], m), a);
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    double sink = 0.0;
    for (std::size_t i = 0; i < chains; ++i) {
        alignas(32) double v[4];
        _mm256_store_pd(v, acc[i]);
        sink += v[0];
    }
    if (sink == 42.0) {
        std::puts("");
    }
    return 2.0 * static_cast<double>(chains) * static_cast<double>(steps) / (took.count() * 1e9);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(0.01, std::atof(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench-bank [--rounds R] [--seconds S]\n");
            return 2;
        }
    }
    const auto n = static_cast<std::size_t>(seconds * fs);
    std::vector<double> x(n);
    std::mt19937_64 g(11);
    std::normal_distribution<double> d;
    for (double& v : x) {
        v = d(g);
    }
    Owned allPole = designed(false);
    Owned general = anySections();
    Owned analytic = designed(true);
    std::printf("designs %.3f\n", timed<double>(*allPole, x, rounds, 1));
    std::printf("designs-float %.3f\n", timed<float>(*allPole, x, rounds, 1));
    std::printf("sections %.3f\n", timed<double>(*general, x, rounds, 1));
    std::printf("analytic %.3f\n", timed<double>(*analytic, x, rounds, 1));
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    for (unsigned t = 2; t <= std::min(16U, cores); t *= 2) {
        std::printf("designs-threads-%u %.3f\n", t, timed<double>(*allPole, x, rounds, t));
    }
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) {
        // Per sample a channel: 4 sections of 3 multiplies and 2 adds (all-pole), of 5 and 4
        // (any sections), four channels to a vector.
        const double rate =
            std::max({vectorOpsPerNs<8>(), vectorOpsPerNs<10>(), vectorOpsPerNs<12>()});
        std::printf("floor-designs %.3f\n", 4.0 * 5.0 / 4.0 / rate);
        std::printf("floor-sections %.3f\n", 4.0 * 9.0 / 4.0 / rate);
    }
#endif
    return 0;
}
