// Checks the double-precision arrays' vector path against the scalar path: for every profile,
// kind and field that has a vector path on this machine, COUNT values (--count, 10^8 by default)
// given to the vector path a block at a time, and each value it decided worked out again by the
// scalar path (fieldInDouble), bit for bit. The values: half log-uniform over the whole range of
// doubles (subnormals to the largest), half log-uniform over the range people use (1 Hz to
// 100 kHz, its ERB numbers and widths), and every 64th the neighbour of the scale's lowest value.
// Prints per profile, kind and field the count, the share the vector path decided and the
// differences (the first few shown); exits 1 on any difference, 77 where no vector path runs.
// With --floats, the single-precision arrays' vector path instead, on every float (the 2^32 bit
// patterns; every Nth with --every N), each value it decided against exactField, the scalar path
// that prove-profiles proves.
//
// With --lanes 4, the kernels on four lanes (AVX2) where the processor has wider ones (AVX-512).
//
//   prove-vectors [--count N] [--seed S] [--lanes 4]
//   prove-vectors --floats [--every N] [--lanes 4]
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bandcalc/erb.h"
#include "exact/profiles.h"
#include "random.h"

namespace {

// Makes the i-th test value for one scale. The index alone picks the sort of value, so the mix is
// fixed whatever the generator yields: of 4096 indices in a row, 2048 span the range of doubles,
// 64 sit just above the scale's lowest and 1984 come from everyday frequencies.
double valueOf(Random& random, erb::Kind kind, erb::Profile profile, std::uint64_t i)
{
    const double lowest = erb::lowestOf64(kind, profile);
    if (i % 64 == 63) {
        // Since 63 is odd, these indices are taken from the everyday values and not from the even
        // ones below. Where the lowest is 0 the neighbour is the smallest subnormal, 2^-1074.
        return std::nextafter(lowest, std::numeric_limits<double>::infinity());
    }
    if (i % 2 == 0) { // the whole range
        // The exponent runs from -1075 to 1022, each equally likely, which makes the draw
        // log-uniform. At the bottom, 1.5 * 2^-1075 rounds to the smallest subnormal. Nothing is
        // clamped to the scale, so for ERB numbers and widths a value can fall below the lowest.
        return std::ldexp(1.0 + random.unit(), static_cast<int>(random.next() % 2098) - 1075);
    }
    // unit() is below 1, so f lies between 1 Hz and 100 kHz; a draw of 0.5 gives the geometric
    // middle, about 316 Hz.
    const double f = std::exp(std::log(1.0) + random.unit() * std::log(1e5));
    erb::ErbValues64 v{};
    // ERB numbers and widths are drawn by way of a frequency, so that they spread as those of
    // everyday frequencies do on this profile's own scale.
    static_cast<void>(erb::onScale64(erb::Kind::frequency, f, v, profile));
    return kind == erb::Kind::frequency ? f : kind == erb::Kind::erbNumber ? v.ErbNo : v.ERBwidth;
}

} // namespace

// The floats' vector path on every every-th float, against exactField.
int floats(std::uint64_t every)
{
    // hardware_concurrency may return 0 when the number is not known. Without the floor of 1 no
    // worker would start, nothing would be decided and the run would end in 77.
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::uint64_t allDifferences = 0;
    int served = 0;
    for (int p = 1; p < erb::profileCount; ++p) {
        const auto profile = static_cast<erb::Profile>(p);
        for (const auto& spot :
             {std::pair{erb::Kind::frequency, 2}, std::pair{erb::Kind::frequency, 3},
              std::pair{erb::Kind::erbNumber, 0}, std::pair{erb::Kind::erbWidth, 0}}) {
            const erb::Kind kind = spot.first;
            const int field = spot.second;
            // The workers share these by reference. The counters are atomic, while showing is a
            // plain int that may be touched only with the mutex held.
            std::atomic<std::uint64_t> differences{0};
            std::atomic<std::uint64_t> vectored{0};
            std::atomic<std::uint64_t> checked{0};
            std::mutex shown;
            int showing = 0;
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < threads; ++t) {
                // t is captured by value because the loop changes it while earlier workers are
                // still running.
                workers.emplace_back([&, t] {
                    constexpr std::uint64_t block = 4096;
                    std::vector<float> typed(block);
                    std::vector<float> out(block);
                    std::vector<unsigned char> decided(block);
                    // A block holds 4096 floats but covers 4096 * every bit patterns. Thread t
                    // starts at its own span and jumps over those of the others, so no pattern is
                    // taken twice and none is left out. With every = 3 and 4 threads a span is
                    // 12288, and thread 1 takes the spans from 12288, 61440 and so on.
                    const std::uint64_t span = block * every;
                    for (std::uint64_t first = t * span; first < (1ULL << 32U);
                         first += threads * span) {
                        std::size_t m = 0;
                        // The second condition cuts the last block short when 2^32 is not a
                        // multiple of the span; m then counts what was really filled.
                        for (std::uint64_t b = first; b < first + span && b < (1ULL << 32U);
                             b += every) {
                            const auto bits = static_cast<std::uint32_t>(b);
                            std::memcpy(&typed[m++], &bits, sizeof bits);
                        }
                        checked += m;
                        // A false return ends this worker at its first block. checked has grown by
                        // then, but with nothing in vectored the pair is passed over below and the
                        // number is not printed.
                        if (!erb::profiles::vectorField(profile, kind, field, typed.data(),
                                                        out.data(), decided.data(), m,
                                                        -std::numeric_limits<float>::infinity(),
                                                        std::numeric_limits<float>::infinity())) {
                            return;
                        }
                        for (std::size_t i = 0; i < m; ++i) {
                            if (decided[i] == 0) {
                                continue;
                            }
                            ++vectored;
                            const float one =
                                erb::profiles::exactField(profile, kind, field, typed[i]);
                            // Comparing bytes is stricter than ==: it tells 0 from -0, and it lets
                            // a NaN match a NaN of the same bits, which == would count as a
                            // difference.
                            if (std::memcmp(&one, &out[i], sizeof one) == 0) {
                                continue;
                            }
                            ++differences;
                            const std::lock_guard<std::mutex> lock(shown);
                            // Only the printing stops after five for a pair; differences goes on
                            // counting. The %a format shows each value exactly, so a difference in
                            // the last bit can be seen.
                            if (showing++ < 5) {
                                std::printf("  difference: %s kind %d field %d typed %a: "
                                            "vector %a, scalar %a\n",
                                            erb::profileName(profile), static_cast<int>(kind),
                                            field, static_cast<double>(typed[i]),
                                            static_cast<double>(out[i]), static_cast<double>(one));
                            }
                        }
                    }
                });
            }
            // The counters are final only once every worker has ended, and the workers hold
            // references to locals of this loop, so the joins must come before both the reads and
            // the end of the pass.
            for (std::thread& w : workers) {
                w.join();
            }
            if (vectored.load() == 0) {
                continue;
            }
            ++served;
            std::printf("%s, kind %d, field %d: %llu floats (every %llu), the vector path decided "
                        "%llu, %llu differences\n",
                        erb::profileName(profile), static_cast<int>(kind), field,
                        static_cast<unsigned long long>(checked.load()),
                        static_cast<unsigned long long>(every),
                        static_cast<unsigned long long>(vectored.load()),
                        static_cast<unsigned long long>(differences.load()));
            std::fflush(stdout);
            allDifferences += differences.load();
        }
    }
    if (served == 0) {
        std::printf("no vector path for floats on this machine\n");
        return 77;
    }
    std::printf("%d vector paths, %llu differences in all\n", served,
                static_cast<unsigned long long>(allDifferences));
    // The number of differences is not returned itself, as an exit status usually keeps only 8
    // bits and 256 differences would read as success.
    return allDifferences == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    std::uint64_t count = 100'000'000;
    std::uint64_t seed = 2027;
    std::uint64_t every = 1;
    bool inFloats = false;
    int lanes = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--floats") {
            inFloats = true;
        } else if (a == "--count" && i + 1 < argc) {
            count = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--every" && i + 1 < argc) {
            // A step of 0, which strtoull also gives for text that is no number, would leave the
            // loops in floats() standing still for ever.
            every = std::max<std::uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
        } else if (a == "--lanes" && i + 1 < argc) {
            // An option that needs a value but comes last fails its i + 1 < argc test and ends in
            // the usage message.
            lanes = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: prove-vectors [--count N] [--seed S] [--lanes 4]\n"
                                 "       prove-vectors --floats [--every N] [--lanes 4]\n");
            return 2;
        }
    }
    // The choice is made once, before any worker starts, and holds for both modes. Without --lanes
    // the argument is 0.
    if (const int width = erb::profiles::chooseVectorLanes(lanes); width != 0) {
        std::printf("the vector path on %d lanes\n", width);
    }
    if (inFloats) {
        return floats(every);
    }
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    const erb::Field fields[] = {erb::Field::freqHz, erb::Field::ErbNo, erb::Field::ERBwidth};
    std::uint64_t allDifferences = 0;
    int served = 0;
    for (int p = 0; p < erb::profileCount; ++p) {
        const auto profile = static_cast<erb::Profile>(p);
        for (const erb::Kind kind :
             {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
            for (const erb::Field field : fields) {
                // A kind's own field would only give the input back, so it is left out; six pairs
                // of kind and field remain for each profile.
                if ((kind == erb::Kind::frequency && field == erb::Field::freqHz)
                    || (kind == erb::Kind::erbNumber && field == erb::Field::ErbNo)
                    || (kind == erb::Kind::erbWidth && field == erb::Field::ERBwidth)) {
                    continue;
                }
                std::atomic<std::uint64_t> differences{0};
                std::atomic<std::uint64_t> vectored{0};
                std::mutex shown;
                int showing = 0;
                std::vector<std::thread> workers;
                for (unsigned t = 0; t < threads; ++t) {
                    workers.emplace_back([&, t] {
                        constexpr std::size_t block = 4096;
                        std::vector<double> typed(block);
                        std::vector<double> whole(block);
                        // Each thread, profile, kind and field starts from its own state: the low
                        // 40 bits hold 435 * (t + 1) and the shifted parts lie above them. As each
                        // thread draws its own sequence, the values depend on the number of
                        // threads as well as on the seed, and repeating a run takes both.
                        Random random{seed ^ (0x100000001b3ULL * (t + 1))
                                      ^ (static_cast<std::uint64_t>(p) << 40U)
                                      ^ (static_cast<std::uint64_t>(kind) << 48U)
                                      ^ (static_cast<std::uint64_t>(field) << 56U)};
                        std::vector<unsigned char> decided(block);
                        // Blocks are dealt out in turn. With a count of 10000 and 4 threads, the
                        // first two take 4096 values each, the third 1808 and the fourth none.
                        for (std::uint64_t done = t * block; done < count;
                             done += threads * block) {
                            const std::size_t m = std::min<std::uint64_t>(block, count - done);
                            for (std::size_t i = 0; i < m; ++i) {
                                // The index runs over the whole count, not over the block, and
                                // blocks start at multiples of 4096, so each full block holds the
                                // same mix of values.
                                typed[i] = valueOf(random, kind, profile, done + i);
                            }
                            if (!erb::profiles::vectorFieldInDouble(
                                    profile, kind, static_cast<int>(field), typed.data(),
                                    whole.data(), decided.data(), m, erb::lowestOf64(kind, profile),
                                    std::numeric_limits<double>::infinity())) {
                                return;
                            }
                            for (std::size_t i = 0; i < m; ++i) {
                                if (decided[i] == 0) {
                                    continue;
                                }
                                ++vectored;
                                const double one = erb::profiles::fieldInDouble(
                                    profile, kind, static_cast<int>(field), typed[i]);
                                if (std::memcmp(&one, &whole[i], sizeof one) == 0) {
                                    continue;
                                }
                                ++differences;
                                const std::lock_guard<std::mutex> lock(shown);
                                if (showing++ < 5) {
                                    std::printf("  difference: %s kind %d field %d typed %a: "
                                                "vector %a, scalar %a\n",
                                                erb::profileName(profile), static_cast<int>(kind),
                                                static_cast<int>(field), typed[i], whole[i], one);
                                }
                            }
                        }
                    });
                }
                for (std::thread& w : workers) {
                    w.join();
                }
                // A --count of 0 also comes here for each pair, so such a run ends in 77 and not
                // in success.
                if (vectored.load() == 0) {
                    continue; // no vector path for this one
                }
                ++served;
                // The share is of all the values drawn, rounded to four digits: 99.996 % prints as
                // 100, so a printed 100 does not prove that every value was decided.
                std::printf("%s, kind %d, field %d: %llu values, the vector path decided %.4g %%, "
                            "%llu differences\n",
                            erb::profileName(profile), static_cast<int>(kind),
                            static_cast<int>(field), static_cast<unsigned long long>(count),
                            100.0 * static_cast<double>(vectored.load())
                                / static_cast<double>(count),
                            static_cast<unsigned long long>(differences.load()));
                std::fflush(stdout);
                allDifferences += differences.load();
            }
        }
    }
    if (served == 0) {
        std::printf("no vector path for doubles on this machine\n");
        return 77;
    }
    std::printf("%d vector paths, %llu differences in all\n", served,
                static_cast<unsigned long long>(allDifferences));
    return allDifferences == 0 ? 0 : 1;
}
