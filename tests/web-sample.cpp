// The five fields' bits of the native conversions of a sample of floats, for the check of the
// browser page's module against them (web/tests/module-test.js): for each of the three
// directions, the floats of bits first, first + step, ... (count of them, wrapping at 2^32), each
// converted as by erb::fromValue in the profile numbered PROFILE (0, the library's own, by
// default), written to standard output as little-endian 32-bit words. With on-scale after the
// profile, by the scale's rule instead (erb::onScale): a value off the scale gives a row of NaN, as
// the npm package's conversions with invalid 'nan' give it.
//
//   web-sample FIRST STEP COUNT [PROFILE [on-scale]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "bandcalc/erb.h"

int main(int argc, char* argv[])
{
    const bool ruled = argc == 6 && std::strcmp(argv[5], "on-scale") == 0;
    if (argc < 4 || argc > 6 || (argc == 6 && !ruled)) {
        std::fputs("usage: web-sample FIRST STEP COUNT [PROFILE [on-scale]]\n", stderr);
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
