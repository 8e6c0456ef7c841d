// erbtable -b.
#include "bands.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "signals.h"
#include "table.h"
#include "writer.h"

namespace erbtable {
namespace {

// Writes a plan's bands as rows of text, or with weights on a matrix of a row per band and a
// column per bin. The plan's sizes are asked first; they bound both loops and size the buffers.
// Rows are then made in index order, built in a reused string and handed to one Output. Both
// branches end through finished, directly or by way of refused, so rows still held are written out
// before the outcome is returned.
char* putCount(char* at, char* end, std::size_t n) { return std::to_chars(at, end, n).ptr; }

// The loops leave on a failed putLine without recording it, so the failure has to show here.
console::Outcome finished(console::Output& out)
{
    if (!console::finishOutput(out, STDERR_FILENO, "erbtable: cannot write results: ")) {
        return console::Outcome::writeFailed;
    }
    return console::Outcome::finished;
}

} // namespace

console::Outcome writeBands(const Settings& settings, const erb::BandPlan& plan)
{
    erb::BandSizes sizes;
    erb::bandSizes(plan, sizes);
    console::Output out = console::makeOutput(STDOUT_FILENO);
    const char separator = settings.format.csv ? ',' : '\t';
    const int digits = settings.format.digits;
    // Rows are made as they are written, a row of weights or a block of bands at a time: the
    // memory is that of a row whatever the count, and a signal is heard between rows.
    const auto refused = [&](erb::Status s, std::size_t band) {
        char why[256];
        erb::bandReason(plan, s, why, sizeof why);
        console::report(STDERR_FILENO,
                        "erbtable: -b: band " + std::to_string(band) + ": " + why + "\n");
        // Rows of earlier bands may still be held in out, and are written before the run ends.
        finished(out);
        return console::Outcome::someRefused;
    };
    if (settings.bands.weights) {
        std::string line;
        if (settings.header) {
            line = "band";
            for (std::size_t k = 0; k < sizes.bins; ++k) {
                line += separator;
                line += "bin_" + std::to_string(k);
            }
            line += '\n';
            console::putLine(out, line);
        }
        std::vector<float> w(sizes.bins);
        // Shared by the index and the weights. With 9 decimals the largest float takes 39 digits,
        // a point and 9 more.
        char number[numbers::shortestRoom + 64];
        for (std::size_t i = 0; i < sizes.bands && console::caughtSignal() == 0; ++i) {
            if (const erb::Status s = erb::bandWeightsFrom(plan, settings.bands.shape,
                                                           settings.bands.normalize, i, 1, w);
                s != erb::Status::ok) {
                return refused(s, i);
            }
            // assign drops the previous row, so each line starts afresh with its zero-based band
            // number.
            line.assign(number, putCount(number, number + sizeof number, i));
            for (const float x : w) {
                line += separator;
                line.append(number, putValue(number, number + sizeof number, x, digits));
            }
            line += '\n';
            if (!console::putLine(out, line)) {
                break;
            }
        }
        return finished(out);
    }
    if (settings.header) {
        console::putLine(out, bandHeaderOf(settings.format));
    }
    constexpr std::size_t block = 4096;
    std::vector<erb::Band> bands(std::min(sizes.bands, block));
    std::string row;
    for (std::size_t i = 0; i < sizes.bands && console::caughtSignal() == 0; ++i) {
        // With 10000 bands this fills at 0, 4096 and 8192, the last time with 1808 bands; band
        // 5000 is then read from place 904.
        if (i % block == 0) {
            const std::size_t n = std::min(block, sizes.bands - i);
            if (const erb::Status s = erb::makeBandsFrom(plan, i, std::span(bands).first(n));
                s != erb::Status::ok) {
                return refused(s, i);
            }
        }
        row.clear();
        appendBand(row, i, bands[i % block], settings.format);
        if (!console::putLine(out, row)) {
            break;
        }
    }
    return finished(out);
}

} // namespace erbtable
