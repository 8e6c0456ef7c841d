// Micro benchmarks of the work done per value: reading a number, converting it, formatting the
// result line. Each runs over 100,000 values and reports the time per value ("per_value", in
// seconds with an SI prefix: 40n is 40 ns).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "bandcalc/erb.h"
#include "format.h"
#include "reader.h"

namespace {

constexpr int values = 100'000;

void perValue(benchmark::State& state)
{
    state.counters["per_value"] = benchmark::Counter(
        values, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<float> frequencies()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<float> hz(20.0F, 20000.0F);
    std::vector<float> all(values);
    for (float& f : all) {
        f = hz(random);
    }
    return all;
}

// values frequencies as text, one a line, in a file in memory.
int inputFile()
{
    std::string text;
    char number[32];
    for (float f : frequencies()) {
        text.append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%.1f\n",
                                                                   static_cast<double>(f))));
    }
    int fd = ::memfd_create("bench", 0);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return -1;
    }
    return fd;
}

// The values of the result lines for the frequencies.
std::vector<erb::ErbValues> converted()
{
    std::vector<erb::ErbValues> lines;
    const erb::ErbConstants k = erb::makeErbConstants();
    for (float f : frequencies()) {
        erb::ErbValues v{};
        v.freqHz = f;
        erb::fromFrequency(v, k);
        lines.push_back(v);
    }
    return lines;
}

void readNumbers(benchmark::State& state)
{
    const int fd = inputFile();
    for (auto _ : state) {
        ::lseek(fd, 0, SEEK_SET);
        console::Input in = console::makeInput(fd);
        for (int i = 0; i < values; ++i) {
            benchmark::DoNotOptimize(console::readNumber(in).value);
        }
    }
    perValue(state);
    ::close(fd);
}

void convertFrequencies(benchmark::State& state)
{
    const std::vector<float> all = frequencies();
    const erb::ErbConstants k = erb::makeErbConstants();
    for (auto _ : state) {
        for (float f : all) {
            erb::ErbValues v{};
            v.freqHz = f;
            erb::fromFrequency(v, k);
            benchmark::DoNotOptimize(v);
        }
    }
    perValue(state);
}

// The same conversions through the array function, into an array of results.
void convertFrequencyArray(benchmark::State& state)
{
    const std::vector<float> all = frequencies();
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<erb::ErbValues> out(all.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(erb::fromFrequencies(all, out, k));
        benchmark::ClobberMemory();
    }
    perValue(state);
}

// The single conversion in a loop into the same array, as a caller without the array function
// would write it.
void convertFrequencyLoop(benchmark::State& state)
{
    const std::vector<float> all = frequencies();
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<erb::ErbValues> out(all.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            erb::ErbValues v{};
            v.freqHz = all[i];
            erb::fromFrequency(v, k);
            out[i] = v;
        }
        benchmark::ClobberMemory();
    }
    perValue(state);
}

void formatLines(benchmark::State& state)
{
    const std::vector<erb::ErbValues> lines = converted();
    char line[calculator::resultLineMax];
    for (auto _ : state) {
        for (const erb::ErbValues& v : lines) {
            benchmark::DoNotOptimize(calculator::formatResult(line, v, "ERB width"));
        }
    }
    perValue(state);
}

void printfLines(benchmark::State& state)
{
    const std::vector<erb::ErbValues> lines = converted();
    char line[512];
    for (auto _ : state) {
        for (const erb::ErbValues& v : lines) {
            benchmark::DoNotOptimize(std::snprintf(
                line, sizeof line,
                "Frequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f\n",
                static_cast<double>(v.freqHz), static_cast<double>(v.p),
                static_cast<double>(v.ERBwidth), static_cast<double>(v.ErbNo)));
        }
    }
    perValue(state);
}

} // namespace

BENCHMARK(readNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(convertFrequencies)->Unit(benchmark::kMillisecond);
BENCHMARK(convertFrequencyArray)->Unit(benchmark::kMillisecond);
BENCHMARK(convertFrequencyLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(formatLines)->Unit(benchmark::kMillisecond);
BENCHMARK(printfLines)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
