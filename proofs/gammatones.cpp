// Checks the gammatone design over a grid: for each sample rate, order 1 to 8, centre frequency
// (41 from 20 Hz to 0.45·fs, equally spaced in log frequency) and profile, the design is made and
// measured as any filter is (sectionsErb), and its realised ERB is held against the profile's ERB
// at fc: within 1e-9, its peak at fc to 1e-9·fs and its peak gain 1 to 1e-9. A design refused is
// counted apart (noDesign, where the ERB asked for is beyond what the sample rate allows). Prints
// the worst deviation of each figure and the designs beyond the bound; exits 1 if any is.
//
//   prove-gammatones [--sample]   (--sample: 3 sample rates, orders 1, 4 and 8, 9 frequencies)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "bandcalc/filters.h"

namespace {

struct Design {
    double fs;
    int order;
    double fc;
    erb::Profile profile;
};

struct Worst {
    double erb = 0.0;
    double peak = 0.0;
    double gain = 0.0;
    std::size_t beyond = 0;
    std::size_t refused = 0;
    std::size_t made = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const bool sample = argc > 1 && std::strcmp(argv[1], "--sample") == 0;
    const std::vector<double> rates =
        sample ? std::vector<double>{8000.0, 48000.0, 192000.0}
               : std::vector<double>{8000.0,  11025.0, 16000.0, 22050.0, 32000.0,
                                     44100.0, 48000.0, 96000.0, 192000.0};
    const std::vector<int> orders =
        sample ? std::vector<int>{1, 4, 8} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    const int frequencies = sample ? 9 : 41;
    std::vector<Design> designs;
    for (const double fs : rates) {
        for (const int order : orders) {
            for (int i = 0; i < frequencies; ++i) {
                const double fc = 20.0 * std::pow(0.45 * fs / 20.0, i / (frequencies - 1.0));
                for (int p = 0; p < erb::profileCount; ++p) {
                    designs.push_back({fs, order, fc, static_cast<erb::Profile>(p)});
                }
            }
        }
    }
    std::atomic<std::size_t> next{0};
    Worst worst;
    std::mutex lock;
    const auto work = [&] {
        Worst mine;
        for (std::size_t i = next++; i < designs.size(); i = next++) {
            const Design& d = designs[i];
            std::vector<erb::Section> s(static_cast<std::size_t>(d.order));
            if (erb::gammatone(d.fc, d.fs, d.order, d.profile, s) != erb::Status::ok) {
                ++mine.refused;
                continue;
            }
            ++mine.made;
            erb::FilterErb e{};
            const erb::Status status = erb::sectionsErb(s, d.fs, e);
            const double target = static_cast<double>(
                erb::fromValue(erb::Kind::frequency, static_cast<float>(d.fc), d.profile).ERBwidth);
            const double erbOff =
                status == erb::Status::ok ? std::fabs(e.erbHz / target - 1.0) : HUGE_VAL;
            const double peakOff = std::fabs(e.peakHz - d.fc) / d.fs;
            const double gainOff = std::fabs(e.peakGain - 1.0);
            if (!(erbOff <= 1e-9 && peakOff <= 1e-9 && gainOff <= 1e-9)) {
                ++mine.beyond;
                const std::lock_guard<std::mutex> guard(lock);
                std::printf("beyond: fs %g order %d fc %.17g profile %d: erb %.3g peak %.3g gain "
                            "%.3g (status %d)\n",
                            d.fs, d.order, d.fc, static_cast<int>(d.profile), erbOff, peakOff,
                            gainOff, static_cast<int>(status));
            }
            mine.erb = std::max(mine.erb, erbOff);
            mine.peak = std::max(mine.peak, peakOff);
            mine.gain = std::max(mine.gain, gainOff);
        }
        const std::lock_guard<std::mutex> guard(lock);
        worst.erb = std::max(worst.erb, mine.erb);
        worst.peak = std::max(worst.peak, mine.peak);
        worst.gain = std::max(worst.gain, mine.gain);
        worst.beyond += mine.beyond;
        worst.refused += mine.refused;
        worst.made += mine.made;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1U, std::thread::hardware_concurrency()); ++t) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::printf("%zu designs (%zu sample rates x %zu orders x %d frequencies x %d profiles): %zu "
                "made, %zu refused as beyond the sample rate\n",
                designs.size(), rates.size(), orders.size(), frequencies, erb::profileCount,
                worst.made, worst.refused);
    std::printf("worst |realised ERB / profile's - 1| %.3g, |peak - fc| / fs %.3g, |gain - 1| "
                "%.3g; beyond 1e-9: %zu\n",
                worst.erb, worst.peak, worst.gain, worst.beyond);
    return worst.beyond == 0 ? 0 : 1;
}
