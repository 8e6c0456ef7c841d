// Times the array conversions against the loop of single conversions over N values of each
// direction (20 to 20000 Hz, ERB numbers 1 to 40, widths 25 to 2500 Hz), the median of R rounds,
// and prints "path avx2" (or scalar), "direction-array seconds" and "direction-loop seconds"
// lines, and the array conversions of each profile, "profile-direction seconds", for bench/run.
//
//   bench-arrays N R
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "bandcalc/erb.h"
#include "scale/erb_arrays.h"

namespace {

struct Direction {
    erb::Kind kind;
    std::size_t (*array)(std::span<const float>, std::span<erb::ErbValues>,
                         const erb::ErbConstants&);
};

const Direction directions[] = {
    {erb::Kind::frequency, erb::fromFrequencies},
    {erb::Kind::erbNumber, erb::fromErbNumbers},
    {erb::Kind::erbWidth, erb::fromErbWidths},
};

// The median time of rounds calls of run, in seconds, after one call not timed (the first touch
// of the memory written).
template <typename Run> double medianTime(int rounds, Run run)
{
    run();
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int timeArrays(std::size_t n, int rounds)
{
    const erb::ErbConstants k = erb::makeErbConstants();
    const char* names[] = {"frequencies", "numbers", "widths"};
    const float ranges[][2] = {{20.0F, 20000.0F}, {1.0F, 40.0F}, {25.0F, 2500.0F}};
    std::mt19937 random(6);
    std::vector<erb::ErbValues> rows(n);
    std::printf("path %s\n", erb::arrays::path());
    for (std::size_t d = 0; d < std::size(directions); ++d) {
        std::uniform_real_distribution<float> uniform(ranges[d][0], ranges[d][1]);
        std::vector<float> typed(n);
        for (float& x : typed) {
            x = uniform(random);
        }
        const Direction& dir = directions[d];
        const double array = medianTime(rounds, [&] { dir.array(typed, rows, k); });
        const double loop = medianTime(rounds, [&] {
            for (std::size_t i = 0; i < n; ++i) {
                rows[i] = erb::fromValue(dir.kind, typed[i], k);
            }
        });
        std::printf("%s-array %.6f\n%s-loop %.6f\n", names[d], array, names[d], loop);
        // The profiles: each value worked out with its bound, correctly rounded.
        for (int p = 1; p < erb::profileCount; ++p) {
            const auto profile = static_cast<erb::Profile>(p);
            const double t =
                medianTime(rounds, [&] { erb::fromValues(dir.kind, typed, rows, profile); });
            std::printf("%s-%s %.6f\n", erb::profileName(profile), names[d], t);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto n = argc == 3 ? static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)) : 0;
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 0;
    if (n == 0 || rounds <= 0) {
        std::fputs("usage: bench-arrays N R\n", stderr);
        return 2;
    }
    erb::arrays::useVectorsAtOnce();
    return timeArrays(n, rounds);
}
