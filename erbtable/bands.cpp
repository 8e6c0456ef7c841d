// erbtable -b.
#include "bands.h"

#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "signals.h"
#include "table.h"
#include "writer.h"

namespace erbtable {
namespace {

constexpr std::string_view bandColumns[] = {"band",    "low_hz",       "centre_hz",
                                            "high_hz", "first_bin",    "last_bin",
                                            "p",       "erb_width_hz", "erb_number"};

// The room for a row of the bands: nine fields of at most 53 bytes and the line end.
constexpr std::size_t bandRowMax = 9 * 54 + 1;

char* putCount(char* at, char* end, std::size_t n) { return std::to_chars(at, end, n).ptr; }

console::Outcome finished(console::Output& out)
{
    if (!console::finishOutput(out, STDERR_FILENO, "erbtable: cannot write results: ")) {
        return console::Outcome::writeFailed;
    }
    return console::Outcome::finished;
}

} // namespace

std::string bandsPlan(const Settings& settings, erb::BandPlan& plan)
{
    plan.profile = settings.profiles.empty() ? erb::Profile::bandcalc : settings.profiles.front();
    plan.sampleRateHz = static_cast<double>(settings.bands.sampleRate);
    plan.nfft = settings.bands.nfft;
    plan.lowHz = settings.spacing.low;
    plan.highHz = settings.spacing.high;
    plan.count = settings.spacing.byCount ? settings.spacing.count : 0;
    plan.step = settings.spacing.byCount ? 0.0F : settings.spacing.step;
    erb::BandSizes sizes;
    const erb::Status status = erb::bandSizes(plan, sizes);
    if (status == erb::Status::ok) {
        return {};
    }
    char why[256];
    erb::bandReason(plan, status, why, sizeof why);
    return std::string("-b: ") + why;
}

console::Outcome writeBands(const Settings& settings, const erb::BandPlan& plan)
{
    erb::BandSizes sizes;
    erb::bandSizes(plan, sizes);
    console::Output out = console::makeOutput(STDOUT_FILENO);
    const char separator = settings.format.csv ? ',' : '\t';
    const int digits = settings.format.digits;
    std::string line;
    if (settings.bands.weights) {
        std::vector<float> w(sizes.bands * sizes.bins);
        erb::bandWeights(plan, settings.bands.shape, settings.bands.normalize, w);
        if (settings.header) {
            line = "band";
            for (std::size_t k = 0; k < sizes.bins; ++k) {
                line += separator;
                line += "bin_" + std::to_string(k);
            }
            line += '\n';
            console::putLine(out, line);
        }
        char number[numbers::shortestRoom + 64];
        for (std::size_t i = 0; i < sizes.bands && console::caughtSignal() == 0; ++i) {
            line.assign(number, putCount(number, number + sizeof number, i));
            for (std::size_t k = 0; k < sizes.bins; ++k) {
                line += separator;
                line.append(number, putValue(number, number + sizeof number, w[i * sizes.bins + k],
                                             digits));
            }
            line += '\n';
            if (!console::putLine(out, line)) {
                break;
            }
        }
        return finished(out);
    }
    std::vector<erb::Band> bands(sizes.bands);
    erb::makeBands(plan, bands);
    if (settings.header) {
        line.clear();
        for (const std::string_view column : bandColumns) {
            line += line.empty() ? "" : std::string(1, separator);
            line += column;
        }
        line += '\n';
        console::putLine(out, line);
    }
    char row[bandRowMax];
    char* const end = row + sizeof row;
    for (std::size_t i = 0; i < bands.size() && console::caughtSignal() == 0; ++i) {
        const erb::Band& b = bands[i];
        char* at = putCount(row, end, i);
        for (const float hz : {b.lowHz, b.centre.freqHz, b.highHz}) {
            *at++ = separator;
            at = putValue(at, end, hz, digits);
        }
        for (const std::size_t bin : {b.firstBin, b.lastBin}) {
            *at++ = separator;
            at = putCount(at, end, bin);
        }
        for (const float v : {b.centre.p, b.centre.ERBwidth, b.centre.ErbNo}) {
            *at++ = separator;
            at = putValue(at, end, v, digits);
        }
        *at++ = '\n';
        if (!console::putLine(out, std::string_view(row, static_cast<std::size_t>(at - row)))) {
            break;
        }
    }
    return finished(out);
}

} // namespace erbtable
