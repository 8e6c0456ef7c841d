// The five fields' bits of the native conversions of a sample of floats, for the check of the
// browser page's module against them (web/tests/module-test.js): for each of the three
// directions, the floats of bits first, first + step, ... (count of them, wrapping at 2^32), each
// converted as by erb::fromValue in the profile numbered PROFILE (0, the library's own, by
// default), written to standard output as little-endian 32-bit words. With on-scale after the
// profile, by the scale's rule instead (erb::onScale): a value off the scale gives a row of NaN, as
// the npm package's conversions with invalid 'nan' give it.
//
//   web-sample FIRST STEP COUNT [PROFILE [on-scale]]
//
// With bank, the band signals of the library's bank (the design of FS LOW HIGH COUNT ORDER, real
// or analytic) for N samples of noise (noiseAt below, exact in every language's doubles), as
// doubles, or as floats of the samples rounded to float with float: channel after channel; for a
// real bank its sections first (COUNT x ORDER rows of b0 b1 b2 a0 a1 a2, doubles), which the
// design's maths library rounds its own way, so that a bank of those sections can be compared
// bit for bit.
//
//   web-sample bank FS LOW HIGH COUNT ORDER real|analytic double|float N
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "bandcalc/bank.h"
#include "bandcalc/erb.h"

namespace {

// Sample i of the noise: a linear congruential generator's top 24 bits, a fraction in [-0.5, 0.5).
double noiseAt(std::uint32_t i)
{
    const std::uint32_t state = (i + 1U) * 1664525U + 1013904223U;
    return static_cast<double>(state >> 8U) / 16777216.0 - 0.5;
}

template <class T> int writeBank(erb::Bank& bank, std::size_t n)
{
    for (std::size_t c = 0; c < erb::bankChannels(bank) && !erb::bankIsAnalytic(bank); ++c) {
        std::vector<erb::Section> sections(erb::bankSections(bank, c, {}));
        erb::bankSections(bank, c, sections);
        if (std::fwrite(sections.data(), sizeof sections[0], sections.size(), stdout)
            != sections.size()) {
            return 1;
        }
    }
    std::vector<T> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = static_cast<T>(noiseAt(static_cast<std::uint32_t>(i)));
    }
    const std::size_t width = erb::bankIsAnalytic(bank) ? 2 * n : n;
    std::vector<T> out(erb::bankChannels(bank) * width);
    if (erb::process(bank, std::span<const T>(x), out.data(), width) != erb::Status::ok
        || std::fwrite(out.data(), sizeof(T), out.size(), stdout) != out.size()) {
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int bankSample(char* argv[])
{
    const erb::BankDesign design{
        erb::Kind::frequency,          std::strtof(argv[3], nullptr),
        std::strtof(argv[4], nullptr), std::strtoul(argv[5], nullptr, 10),
        std::strtod(argv[2], nullptr), std::atoi(argv[6]),
        erb::Profile::bandcalc,        std::strcmp(argv[7], "analytic") == 0};
    erb::Bank* bank = nullptr;
    if (erb::makeBank(design, bank) != erb::Status::ok) {
        std::fputs("web-sample: the bank cannot be made\n", stderr);
        return 1;
    }
    const std::size_t n = std::strtoul(argv[9], nullptr, 10);
    const int status = std::strcmp(argv[8], "float") == 0 ? writeBank<float>(*bank, n)
                                                          : writeBank<double>(*bank, n);
    erb::freeBank(bank);
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 10 && std::strcmp(argv[1], "bank") == 0) {
        return bankSample(argv);
    }
    const bool ruled = argc == 6 && std::strcmp(argv[5], "on-scale") == 0;
    if (argc < 4 || argc > 6 || (argc == 6 && !ruled)) {
        std::fputs("usage: web-sample FIRST STEP COUNT [PROFILE [on-scale]]\n"
                   "       web-sample bank FS LOW HIGH COUNT ORDER real|analytic double|float N\n",
                   stderr);
        return 2;
    }
    const auto profile = static_cast<erb::Profile>(argc >= 5 ? std::atoi(argv[4]) : 0);
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto step = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto count = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<std::uint32_t> out(std::size_t{5} * count);
    for (const erb::Kind kind : {erb::Kind::frequency, erb::Kind::erbNumber, erb::Kind::erbWidth}) {
        std::uint32_t bits = first;
        for (std::uint32_t i = 0; i < count; ++i, bits += step) {
            float typed = 0.0F;
            std::memcpy(&typed, &bits, sizeof typed);
            erb::ErbValues v{};
            if (!ruled) {
                v = profile == erb::Profile::bandcalc ? erb::fromValue(kind, typed, k)
                                                      : erb::fromValue(kind, typed, profile);
            } else if ((profile == erb::Profile::bandcalc ? erb::onScale(kind, typed, v, k)
                                                          : erb::onScale(kind, typed, v, profile))
                       != erb::Status::ok) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                v = {nan, nan, nan, nan, nan};
            }
            std::memcpy(&out[std::size_t{5} * i], &v, sizeof v);
        }
        if (std::fwrite(out.data(), sizeof out[0], out.size(), stdout) != out.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
