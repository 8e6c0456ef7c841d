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

char* putCount(char* at, char* end, std::size_t n) { return std::to_chars(at, end, n).ptr; }

console::Outcome finished(console::Output& out)
{
    // The result of the whole run is settled here, so both forms of output end through this call,
    // including after a loop that stopped early.
    if (!console::finishOutput(out, STDERR_FILENO, "erbtable: cannot write results: ")) {
        return console::Outcome::writeFailed;
    }
    return console::Outcome::finished;
}

} // namespace

console::Outcome writeBands(const Settings& settings, const erb::BandPlan& plan)
{
    erb::BandSizes sizes;
    // The status is not looked at, so the plan must be one that bandsPlan has already accepted;
    // the sizes found here set the length of every buffer below.
    erb::bandSizes(plan, sizes);
    console::Output out = console::makeOutput(STDOUT_FILENO);
    const char separator = settings.format.csv ? ',' : '\t';
    const int digits = settings.format.digits;
    if (settings.bands.weights) {
        std::string line;
        // The matrix is stored row by row, one band after another: with 513 bins, the weight of
        // band 2 in bin 5 is at 2 * 513 + 5 = 1031.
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
        // The signal is tested between rows only, so a row that has been started is also
        // completed.
        for (std::size_t i = 0; i < sizes.bands && console::caughtSignal() == 0; ++i) {
            // assign replaces the previous row, so one string serves them all. The number buffer
            // is reused for the index and then for each weight, which works because its text is
            // copied into line at once.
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
        console::putLine(out, bandHeaderOf(settings.format));
    }
    std::string row;
    // As with the weights, a caught signal or a failed write ends the loop, and finished then
    // decides the outcome.
    for (std::size_t i = 0; i < bands.size() && console::caughtSignal() == 0; ++i) {
        row.clear();
        appendBand(row, i, bands[i], settings.format);
        if (!console::putLine(out, row)) {
            break;
        }
    }
    return finished(out);
}

} // namespace erbtable
