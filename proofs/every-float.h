// The proofs over every float: the 2^32 bit patterns, or every Nth of them,
// shared out among the processor's threads, with one line of result.
#ifndef BANDCALC_PROOFS_EVERY_FLOAT_H
#define BANDCALC_PROOFS_EVERY_FLOAT_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace proofs {

constexpr std::uint64_t floatPatterns = std::uint64_t{1} << 32;

// What a thread's share of the checks came to.
struct Count {
    std::uint64_t checked = 0;
    std::uint64_t differences = 0;
};

// Runs share(t, threads) on each of the processor's threads, t from 0: thread t checks the
// patterns t * every, (t + threads) * every and so on, and returns its count. Then prints
// "<what>checked C floats (every N), D differences, S s on T threads" and returns D.
template <typename Share>
std::uint64_t checkEveryFloat(const char* what, std::uint64_t every, Share share)
{
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> differences{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const Count c = share(t, threads);
            checked += c.checked;
            differences += c.differences;
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%schecked %llu floats (every %llu), %llu differences, %.1f s on %u threads\n",
                what, static_cast<unsigned long long>(checked.load()),
                static_cast<unsigned long long>(every),
                static_cast<unsigned long long>(differences.load()), took.count(), threads);
    return differences.load();
}

} // namespace proofs

#endif
