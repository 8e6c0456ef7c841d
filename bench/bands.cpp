// The time to make ERB bands over a spectrum's bins, their triangular weight matrix and its
// pseudo-inverse: 64 bands from 100 Hz to 24 kHz over the 1025 bins of a 2048-point transform
// at 48 kHz. Prints "name seconds" lines, the median of ROUNDS rounds each.
//
//   bench-bands [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bandcalc/bands.h"

namespace {

template <typename Call> double median(int rounds, Call call)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (call() != erb::Status::ok) {
            std::fputs("bench-bands: the library refused the plan\n", stderr);
            std::exit(1);
        }
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    erb::BandPlan plan = erb::bandPlan(48000.0, 2048, 64);
    plan.lowHz = 100.0F;
    std::vector<erb::Band> bands(64);
    std::vector<float> matrix(64 * 1025);
    std::printf("bands %.9f\n", median(rounds, [&] { return erb::makeBands(plan, bands); }));
    std::printf("triangular-weights %.9f\n", median(rounds, [&] {
                    return erb::bandWeights(plan, erb::BandShape::triangular,
                                            erb::BandNormalize::none, matrix);
                }));
    std::printf("triangular-inverse %.9f\n", median(rounds, [&] {
                    return erb::bandInverse(plan, erb::BandShape::triangular,
                                            erb::BandNormalize::none, matrix);
                }));
    std::printf("rectangular-weights %.9f\n", median(rounds, [&] {
                    return erb::bandWeights(plan, erb::BandShape::rectangular,
                                            erb::BandNormalize::none, matrix);
                }));
}
