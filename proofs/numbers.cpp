// Checks the number formatters on every float: for each of the 2^32 bit patterns (or every Nth,
// with --every N), the text of numbers::putShortest against the rule applied to std::to_chars's
// shortest scientific form, written out here on its own; with --fixed D, the text of
// numbers::putFixed with D decimals (bandcalc's result line, erbtable -p D) against printf's
// "%.Df"; with --line, bandcalc's result line with the float for each of its four values against
// printf's. Prints the count checked, the differences (the first few shown) and the time; exits 1
// on any difference.
// With --typed, every plain number of one to six digits and zero to ten decimals instead (11
// million, 0.0000000001 to 999999): read by the reader, its digits as typed written as its shortest
// ones against the text of putShortest, with the check that the reader gave those digits where
// it gave any (all but those read across the end of a block).
//
//   prove-numbers [--fixed D | --line] [--every N]
//   prove-numbers --typed
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "every-float.h"
#include "fixed.h"
#include "format.h"
#include "reader.h"
#include "table.h"

namespace {

// The rule: the digits of the shortest scientific form, in fixed notation when the exponent is
// from -4 to 15, that scientific form otherwise.
std::string byRule(float value)
{
    char text[64];
    const char* last =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const std::string scientific(static_cast<const char*>(text), last);
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos) {
        return scientific; // inf, nan
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (value != 0.0F && (exponent < -4 || exponent >= 16)) {
        return scientific;
    }
    const std::string sign = scientific[0] == '-' ? "-" : "";
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (scientific[i] != '-' && scientific[i] != '.') {
            digits += scientific[i];
        }
    }
    if (value == 0.0F) {
        return sign + "0";
    }
    if (exponent < 0) {
        return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto integer = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integer) {
        return sign + digits + std::string(integer - digits.size(), '0');
    }
    return sign + digits.substr(0, integer) + "." + digits.substr(integer);
}

// printf's text of value with decimals decimals.
std::string byPrintf(float value, int decimals)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return {text, static_cast<std::size_t>(n)};
}

// The word of digits / 10^decimals as a plain number: 0.00123, 12.3, 123.
std::string plainWord(std::uint32_t digits, int decimals)
{
    std::string text = std::to_string(digits);
    const auto point = static_cast<std::size_t>(decimals);
    if (text.size() <= point) {
        text.insert(0, point + 1 - text.size(), '0');
    }
    if (point > 0) {
        text.insert(text.size() - point, 1, '.');
    }
    return text;
}

// Checks the numbers typed with decimals decimals, each thread those of its share of the digits;
// adds those whose digits the reader gave to known and returns the count of differences.
std::uint64_t checkTyped(int decimals, std::uint32_t from, std::uint32_t to,
                         std::atomic<std::uint64_t>& knownAll, std::mutex& shown)
{
    std::uint64_t known = 0;
    std::string input;
    for (std::uint32_t m = from; m < to; ++m) {
        input += plainWord(m, decimals) + '\n';
    }
    console::Input in = console::makeInput(input);
    std::uint64_t wrong = 0;
    for (std::uint32_t m = from; m < to; ++m) {
        const console::ReadResult r = console::readNumber(in);
        char want[64];
        char got[64];
        const char* wantEnd = numbers::putShortest(want, want + sizeof want, r.value);
        // the reader gives the digits typed, or none for a number read by the general scan
        // (across the end of a block); the digits typed are the shortest in either case
        known += r.digits != 0 ? 1 : 0;
        const bool given = r.digits == 0 || (r.digits == m && r.decimals == decimals);
        const char* gotEnd = got;
        if (given && numbers::shortestAsTyped(m, decimals)) {
            gotEnd = numbers::putShortest(got, r.value, {m, -decimals});
        }
        const std::string_view g(got, static_cast<std::size_t>(gotEnd - got));
        const std::string_view w(want, static_cast<std::size_t>(wantEnd - want));
        if (g != w && wrong++ < 5) {
            const std::lock_guard<std::mutex> lock(shown);
            std::printf("%s: as typed %.*s, shortest %.*s\n", plainWord(m, decimals).c_str(),
                        static_cast<int>(g.size()), g.data(), static_cast<int>(w.size()), w.data());
        }
    }
    knownAll += known;
    return wrong;
}

int typedMain()
{
    const auto start = std::chrono::steady_clock::now();
    constexpr int mostDecimals = 10;
    constexpr std::uint32_t shares = 8;
    constexpr std::uint32_t digitsEnd = 1000000;
    std::atomic<std::uint64_t> differences{0};
    std::atomic<std::uint64_t> known{0};
    std::mutex shown;
    std::vector<std::thread> workers;
    for (int k = 0; k <= mostDecimals; ++k) {
        for (std::uint32_t i = 0; i < shares; ++i) {
            workers.emplace_back([&, k, i] {
                differences += checkTyped(k, std::max(1U, i * digitsEnd / shares),
                                          (i + 1) * digitsEnd / shares, known, shown);
            });
        }
    }
    for (std::thread& w : workers) {
        w.join();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("checked %u typed numbers, their digits given by the reader for %llu, %llu "
                "differences, %.1f s\n",
                (mostDecimals + 1) * (digitsEnd - 1), static_cast<unsigned long long>(known.load()),
                static_cast<unsigned long long>(differences.load()), took.count());
    return differences == 0 ? 0 : 1;
}

// The result line of value for each of the four values, by printf.
std::string lineByPrintf(float value)
{
    char text[512];
    const auto v = static_cast<double>(value);
    const int n = std::snprintf(
        text, sizeof text,
        "Frequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f\n", v, v, v, v);
    return {text, static_cast<std::size_t>(n)};
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--typed") {
        return typedMain();
    }
    std::uint64_t every = 1;
    constexpr int shortest = -1;
    constexpr int line = -2;
    int decimals = shortest; // or the count of decimals, or line
    bool usage = false;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view word = argv[i];
        if (word == "--line") {
            decimals = line;
            --i; // a switch without a value
        } else if (i + 1 == argc) {
            usage = true;
        } else if (word == "--every") {
            every = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (word == "--fixed") {
            decimals = std::atoi(argv[i + 1]);
            usage = usage || decimals < 0 || decimals > numbers::maxFixedDecimals;
        } else {
            usage = true;
        }
    }
    if (usage || every == 0) {
        std::fputs("usage: prove-numbers [--fixed D | --line] [--every N] | --typed\n", stderr);
        return 2;
    }
    // The text of value by the formatter checked, and by its reference.
    const auto got = [&](float value, char* text) -> const char* {
        if (decimals == line) {
            return text
                   + calculator::formatResult(text, {value, value, value, value, value},
                                              "ERB width");
        }
        if (decimals == shortest) {
            return numbers::putShortest(text, text + calculator::resultLineMax, value);
        }
        return numbers::putFixed(text, text + calculator::resultLineMax, value, decimals);
    };
    const auto want = [&](float value) {
        return decimals == line       ? lineByPrintf(value)
               : decimals == shortest ? byRule(value)
                                      : byPrintf(value, decimals);
    };
    std::mutex shown;
    // A sample takes, beside every Nth float, every power of two of both signs and its
    // neighbours: the floats whose rounding interval is lopsided, where the digits are hardest.
    std::vector<std::uint32_t> powers;
    if (every > 1) {
        for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
            for (std::uint32_t sign : {0U, 0x80000000U}) {
                const std::uint32_t power = sign | exponent << 23U;
                powers.insert(powers.end(), {power - 1U, power, power + 1U});
            }
        }
    }
    const auto check = [&](std::uint32_t bits, proofs::Count& mine) {
        const auto value = std::bit_cast<float>(bits);
        char text[calculator::resultLineMax];
        const std::string_view have(text, static_cast<std::size_t>(got(value, text) - text));
        ++mine.checked;
        if (const std::string reference = want(value); have != reference) {
            if (mine.differences++ < 5) {
                const std::lock_guard<std::mutex> lock(shown);
                std::printf("0x%08x: %.*s, by the reference %s\n", static_cast<unsigned>(bits),
                            static_cast<int>(have.size()), have.data(), reference.c_str());
            }
        }
    };
    const auto share = [&](unsigned t, unsigned threads) {
        proofs::Count mine;
        for (std::uint64_t i = t * every; i < proofs::floatPatterns; i += threads * every) {
            check(static_cast<std::uint32_t>(i), mine);
        }
        if (t == 0) {
            for (const std::uint32_t bits : powers) {
                check(bits, mine);
            }
        }
        return mine;
    };
    return proofs::checkEveryFloat("", every, share) == 0 ? 0 : 1;
}
