// Checks the bounds of the vector path's own kernels against MPFR: for every profile, the ERB
// number and the ERB width of a frequency, in double precision and in the single-precision
// arrays' kernels, COUNT frequencies (--count, 10^6 by default) given to the kernel four at a
// time, and for each lane it takes, the exact value of the profile's formula (formulas.h, 512
// bits) against the kernel's value and bound: |exact - (hi + lo)| <= err. The frequencies: half
// log-uniform over 2^-40 to 2^50 Hz, half over 1 Hz to 100 kHz (floats: each rounded to a
// float first). Prints per profile, field and precision the count, the share the kernel took
// and the largest |exact - value| / err; exits 1 where a bound fails, 77 where no kernel runs
// here. The results the bounds decide are compared with the scalar path by prove-vectors.
//
// With --lanes 4, the kernels on four lanes (AVX2) where the processor has wider ones (AVX-512).
//
//   prove-bounds [--count N] [--seed S] [--lanes 4]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "bandcalc/erb.h"
#include "exact/profiles.h"
#include "formulas.h"
#include "random.h"

namespace {

using formulas::Big;
using formulas::Formulas;

double frequencyOf(Random& random, std::uint64_t i, bool floats)
{
    const double f = i % 2 == 0 ? std::exp2(-40.0 + 90.0 * random.unit())
                                : std::exp(random.unit() * std::log(1e5));
    return floats ? static_cast<double>(static_cast<float>(f)) : f;
}

struct Part {
    std::uint64_t checked = 0;
    std::uint64_t taken = 0;
    std::uint64_t failed = 0;
    double worst = 0.0; // the largest |exact - value| / err
};

// |exact - (hi + lo)| / err for one lane, in MPFR.
double ratioOf(const Formulas<Big>& f, int field, double x, double hi, double lo, double err)
{
    formulas::precision = 512;
    const formulas::Fields<Big> all = f.of(erb::Kind::frequency, x);
    const Big& exact = field == 2 ? all.ErbNo.value : all.ERBwidth.value;
    Big d;
    mpfr_set_d(d.x, hi, MPFR_RNDN);
    mpfr_add_d(d.x, d.x, lo, MPFR_RNDN); // exact at 512 bits
    mpfr_sub(d.x, exact.x, d.x, MPFR_RNDN);
    mpfr_abs(d.x, d.x, MPFR_RNDN);
    if (!(err > 0.0)) {
        return mpfr_zero_p(d.x) != 0 ? 0.0 : HUGE_VAL;
    }
    mpfr_div_d(d.x, d.x, err, MPFR_RNDU);
    return mpfr_get_d(d.x, MPFR_RNDU);
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t count = 1000000;
    std::uint64_t seed = 1990;
    int lanes = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option(argv[i]);
        if (option == "--count") {
            count = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--lanes") {
            lanes = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: prove-bounds [--count N] [--seed S] [--lanes 4]\n");
            return 2;
        }
    }
    if (const int width = erb::profiles::chooseVectorLanes(lanes); width != 0) {
        std::printf("the vector kernels on %d lanes\n", width);
    }
    count -= count % 4;
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    constexpr std::uint64_t block = 256;
    int served = 0;
    std::uint64_t failures = 0;
    for (int p = 0; p < erb::profileCount; ++p) {
        const auto profile = static_cast<erb::Profile>(p);
        const Formulas<Big> formulas{profile};
        for (const int field : {2, 3}) {
            for (const bool floats : {false, true}) {
                {
                    double probe[4] = {1000.0, 1000.0, 1000.0, 1000.0};
                    double h[4];
                    double l[4];
                    double e[4];
                    unsigned char t[4];
                    if (!erb::profiles::vectorBounds(profile, field, floats, probe, h, l, e, t,
                                                     4)) {
                        continue;
                    }
                }
                ++served;
                Part total;
                std::mutex mutex;
                std::atomic<std::uint64_t> nextBlock{0};
                const std::uint64_t blocks = (count + block - 1) / block;
                std::vector<std::thread> pool;
                for (unsigned w = 0; w < threads; ++w) {
                    pool.emplace_back([&] {
                        Part part;
                        std::vector<double> typed(block);
                        std::vector<double> hi(block);
                        std::vector<double> lo(block);
                        std::vector<double> err(block);
                        std::vector<unsigned char> taken(block);
                        for (std::uint64_t b = nextBlock++; b < blocks; b = nextBlock++) {
                            Random random{seed ^ (b * 0x100000001b3ULL)
                                          ^ (static_cast<std::uint64_t>(p * 8 + field) << 56U)
                                          ^ (floats ? 1ULL << 63U : 0)};
                            const std::uint64_t n = std::min(block, count - b * block);
                            for (std::uint64_t i = 0; i < n; ++i) {
                                typed[i] = frequencyOf(random, i, floats);
                            }
                            erb::profiles::vectorBounds(profile, field, floats, typed.data(),
                                                        hi.data(), lo.data(), err.data(),
                                                        taken.data(), n);
                            for (std::uint64_t i = 0; i < n; ++i) {
                                ++part.checked;
                                if (taken[i] == 0) {
                                    continue;
                                }
                                ++part.taken;
                                const double r =
                                    ratioOf(formulas, field, typed[i], hi[i], lo[i], err[i]);
                                part.worst = std::max(part.worst, r);
                                if (!(r <= 1.0)) {
                                    if (part.failed < 3) {
                                        const std::lock_guard<std::mutex> lock(mutex);
                                        std::printf("  bound fails: %s field %d %s f %a: value "
                                                    "%a + %a, bound %a, %.3g of it\n",
                                                    erb::profileName(profile), field,
                                                    floats ? "floats" : "doubles", typed[i], hi[i],
                                                    lo[i], err[i], r);
                                    }
                                    ++part.failed;
                                }
                            }
                        }
                        const std::lock_guard<std::mutex> lock(mutex);
                        total.checked += part.checked;
                        total.taken += part.taken;
                        total.failed += part.failed;
                        total.worst = std::max(total.worst, part.worst);
                        mpfr_free_cache(); // this thread's constants, kept by MPFR
                    });
                }
                for (std::thread& t : pool) {
                    t.join();
                }
                std::printf("%s, field %d, %s: %llu frequencies, the kernel took %.2f %%, "
                            "largest error %.3g of its bound, %llu bounds failed\n",
                            erb::profileName(profile), field, floats ? "floats" : "doubles",
                            static_cast<unsigned long long>(total.checked),
                            100.0 * static_cast<double>(total.taken)
                                / static_cast<double>(std::max<std::uint64_t>(total.checked, 1)),
                            total.worst, static_cast<unsigned long long>(total.failed));
                failures += total.failed;
            }
        }
    }
    if (served == 0) {
        std::printf("no vector kernel runs on this machine\n");
        return 77;
    }
    mpfr_free_cache();
    std::printf("%d kernels, %llu bounds failed in all\n", served,
                static_cast<unsigned long long>(failures));
    return failures == 0 ? 0 : 1;
}
