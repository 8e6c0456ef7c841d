// Checks the array conversions against the single ones on every float: for each of the 2^32 bit
// patterns (or every Nth, with --every N, and then the floats that matter most as well: zeros,
// infinities, not-a-numbers, the ends of the float range and of the scale, and the neighbours of
// the values where a conversion has no digits to spare), in each direction, the five fields that
// erb::fromFrequencies, fromErbNumbers and fromErbWidths give against those of the single
// conversion, bit for bit; and a frequency's ERB number and width alone (erb::fieldOnScale, which
// has a path of its own) against that field of the single conversion by the scale's rule. Prints
// the path the arrays took, the count checked, the differences (the first few shown) and the
// time; exits 1 on any difference. With --lanes 4, the kernels of a field alone on four lanes
// (AVX2) where the processor has wider ones (AVX-512).
//
//   prove-arrays [--every N] [--lanes 4]
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bandcalc/erb.h"
#include "every-float.h"
#include "exact/profiles.h"
#include "scale/erb_arrays.h"

namespace {

struct Direction {
    const char* name;
    erb::Kind kind;
    std::size_t (*array)(std::span<const float>, std::span<erb::ErbValues>,
                         const erb::ErbConstants&);
};

const Direction directions[] = {
    {"frequencies", erb::Kind::frequency, erb::fromFrequencies},
    {"ERB numbers", erb::Kind::erbNumber, erb::fromErbNumbers},
    {"ERB widths", erb::Kind::erbWidth, erb::fromErbWidths},
};

// The plain arrays of one field of frequencies, which take a path of their own.
struct OneField {
    const char* name;
    erb::Field field;
};

const OneField oneFields[] = {
    {"frequencies' ERB numbers alone", erb::Field::ErbNo},
    {"frequencies' ERB widths alone", erb::Field::ERBwidth},
};

// The floats each direction is checked on beside a sample: the specials and, in both signs, the
// floats next to 0, 1, c1 and the ends of the range.
std::vector<float> specials(const erb::ErbConstants& k)
{
    std::vector<float> out;
    const float around[] = {0.0F,
                            1.0F,
                            k.c1,
                            1000.0F,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    for (float x : around) {
        float below = x;
        float above = x;
        for (int i = 0; i < 64; ++i) {
            out.push_back(below);
            out.push_back(above);
            out.push_back(-below);
            out.push_back(-above);
            below = std::nextafter(below, 0.0F);
            above = std::nextafter(above, std::numeric_limits<float>::infinity());
        }
    }
    for (std::uint32_t nan :
         {0x7fc00000U, 0x7f800001U, 0x7fbfffffU, 0xffc00000U, 0xff800001U, 0x7fc12345U}) {
        out.push_back(std::bit_cast<float>(nan));
    }
    return out;
}

std::mutex shown;

// Checks the array conversion of typed against the single one of each value.
proofs::Count check(const Direction& d, std::span<const float> typed,
                    std::span<erb::ErbValues> rows, const erb::ErbConstants& k)
{
    proofs::Count c;
    d.array(typed, rows, k);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const erb::ErbValues want = erb::fromValue(d.kind, typed[i], k);
        ++c.checked;
        if (std::memcmp(&want, &rows[i], sizeof want) != 0 && c.differences++ < 5) {
            const std::lock_guard<std::mutex> lock(shown);
            const auto bits = [](const erb::ErbValues& v) {
                std::uint32_t b[5];
                std::memcpy(b, &v, sizeof b);
                char text[64];
                std::snprintf(text, sizeof text, "%08x %08x %08x %08x %08x", b[0], b[1], b[2], b[3],
                              b[4]);
                return std::string(text);
            };
            std::printf("%s: 0x%08x: array %s, single %s\n", d.name,
                        std::bit_cast<std::uint32_t>(typed[i]), bits(rows[i]).c_str(),
                        bits(want).c_str());
        }
    }
    return c;
}

// Checks fieldOnScale of typed against the field of each value's onScale (not a number off the
// scale).
proofs::Count checkField(const OneField& d, std::span<const float> typed, std::span<float> out,
                         const erb::ErbConstants& k)
{
    proofs::Count c;
    erb::fieldOnScale(erb::Kind::frequency, d.field, typed, out.first(typed.size()), k);
    for (std::size_t i = 0; i < typed.size(); ++i) {
        erb::ErbValues v{};
        const bool on = erb::onScale(erb::Kind::frequency, typed[i], v, k) == erb::Status::ok;
        const float want = !on                            ? std::numeric_limits<float>::quiet_NaN()
                           : d.field == erb::Field::ErbNo ? v.ErbNo
                                                          : v.ERBwidth;
        ++c.checked;
        const bool same = std::bit_cast<std::uint32_t>(want) == std::bit_cast<std::uint32_t>(out[i])
                          || (!on && std::isnan(out[i]));
        if (!same && c.differences++ < 5) {
            const std::lock_guard<std::mutex> lock(shown);
            std::printf("%s: 0x%08x: array %08x, single %08x\n", d.name,
                        std::bit_cast<std::uint32_t>(typed[i]),
                        std::bit_cast<std::uint32_t>(out[i]), std::bit_cast<std::uint32_t>(want));
        }
    }
    return c;
}

} // namespace

int main(int argc, char* argv[])
{
    std::uint64_t every = 1;
    int lanes = 0;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--every" && i + 1 < argc) {
            every = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--lanes" && i + 1 < argc) {
            lanes = std::atoi(argv[++i]);
        } else {
            usage = true;
        }
    }
    if (usage || every == 0 || (lanes != 0 && lanes != 4)) {
        std::fputs("usage: prove-arrays [--every N] [--lanes 4]\n", stderr);
        return 2;
    }
    const erb::ErbConstants k = erb::makeErbConstants();
    erb::arrays::useVectorsAtOnce(); // from the first float on, not once it would pay
    constexpr std::size_t chunk = 4096;
    std::printf("array path: %s\n", erb::arrays::path());
    if (const int width = erb::profiles::chooseVectorLanes(lanes); width != 0) {
        std::printf("a field alone: the vector kernels on %d lanes\n", width);
    }
    bool allSame = true;
    // Thread t's share of the floats, a chunk at a time into the results of Out, checked by
    // check(typed, out).
    const auto everyFloat = [&]<class Out>(const char* name, const auto& check) {
        const std::string what = std::string(name) + ": ";
        const auto share = [&](unsigned t, unsigned threads) {
            std::vector<float> typed;
            std::vector<Out> out(chunk);
            proofs::Count mine;
            const auto flush = [&] {
                const proofs::Count c = check(typed, out);
                mine.checked += c.checked;
                mine.differences += c.differences;
                typed.clear();
            };
            for (std::uint64_t i = t * every; i < proofs::floatPatterns; i += threads * every) {
                typed.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(i)));
                if (typed.size() == chunk) {
                    flush();
                }
            }
            if (t == 0 && every > 1) {
                const std::vector<float> more = specials(k);
                typed.insert(typed.end(), more.begin(), more.end());
                out.resize(std::max(out.size(), typed.size()));
            }
            flush();
            return mine;
        };
        return proofs::checkEveryFloat(what.c_str(), every, share) == 0;
    };
    for (const Direction& d : directions) {
        allSame =
            everyFloat.template operator()<erb::ErbValues>(
                d.name, [&](std::span<const float> typed,
                            std::span<erb::ErbValues> rows) { return check(d, typed, rows, k); })
            && allSame;
    }
    for (const OneField& d : oneFields) {
        allSame = everyFloat.template operator()<float>(d.name, [&](std::span<const float> typed,
                                                                    std::span<float> out) {
            return checkField(d, typed, out, k);
        }) && allSame;
    }
    return allSame ? 0 : 1;
}
