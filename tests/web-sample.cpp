// The five fields' bits of the native conversions of a sample of floats, for the check of the
// browser page's module against them (web/tests/module-test.js): for each of the three
// directions, the floats of bits first, first + step, ... (count of them, wrapping at 2^32), each
// converted as by erb::fromValue in the profile numbered PROFILE (0, the library's own, by
// default), written to standard output as little-endian 32-bit words.
//
//   web-sample FIRST STEP COUNT [PROFILE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bandcalc/erb.h"

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 5) {
        std::fputs("usage: web-sample FIRST STEP COUNT [PROFILE]\n", stderr);
        return 2;
    }
    const auto profile = static_cast<erb::Profile>(argc == 5 ? std::atoi(argv[4]) : 0);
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
            const erb::ErbValues v = profile == erb::Profile::bandcalc
                                         ? erb::fromValue(kind, typed, k)
                                         : erb::fromValue(kind, typed, profile);
            std::memcpy(&out[std::size_t{5} * i], &v, sizeof v);
        }
        if (std::fwrite(out.data(), sizeof out[0], out.size(), stdout) != out.size()) {
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
