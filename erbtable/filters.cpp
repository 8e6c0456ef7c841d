// erbtable -g and -r.
#include "filters.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "bandcalc/filters.h"
#include "scale.h"
#include "signals.h"
#include "table.h"
#include "words.h"
#include "writer.h"

namespace erbtable {
namespace {

// Writes designed gammatone filters, a line per section, and measures filters read from standard
// input, a line per filter. writeGammatones designs all its channels before it opens the output,
// while writeFilterErbs takes in the whole input, splits it into lines for sectionIn and closes a
// filter at each blank line. Both append their doubles with putDouble, which gives the shortest
// text that reads back as the same value, and both end in finished, which must follow the last row
// because it writes what is held back.
void putDouble(std::string& line, double value)
{
    // The longest shortest text of a double has 24 characters, as in -2.2250738585072014e-308.
    // to_chars adds no terminator, so the pointer it returns marks the end.
    char text[32];
    line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

console::Outcome finished(console::Output& out, bool refused)
{
    // A failed write outranks refused filters in the outcome.
    if (!console::finishOutput(out, STDERR_FILENO, "erbtable: cannot write results: ")) {
        return console::Outcome::writeFailed;
    }
    return refused ? console::Outcome::someRefused : console::Outcome::finished;
}

// The longest line that is read as one: a section's six numbers take far fewer bytes.
constexpr std::size_t longestLine = 4096;

// Standard input a block at a time, each line (without its end, and whether it ran past
// longestLine, when only its start is given) handed to take as it is read; false when reading
// failed or a signal came.
template <typename Take> bool eachLine(Take take)
{
    char block[65536];
    std::string line;
    bool tooLong = false;
    for (;;) {
        if (console::caughtSignal() != 0) {
            return false;
        }
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got == 0) {
            if (!line.empty() || tooLong) {
                take(std::string_view(line), tooLong);
            }
            return true;
        }
        if (got < 0) {
            if (errno != EINTR) {
                return false;
            }
            continue;
        }
        std::string_view rest(block, static_cast<std::size_t>(got));
        while (!rest.empty() && console::caughtSignal() == 0) {
            const std::size_t end = rest.find('\n');
            const std::string_view part = rest.substr(0, end);
            const std::size_t room = longestLine - line.size();
            tooLong = tooLong || part.size() > room;
            line.append(part.substr(0, std::min(room, part.size())));
            if (end == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(end + 1);
            take(std::string_view(line), tooLong);
            line.clear();
            tooLong = false;
        }
    }
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// The six numbers of a section line "b0,b1,b2,a0,a1,a2" (white space around them allowed).
bool sectionIn(std::string_view line, erb::Section& s)
{
    double c[6];
    for (int i = 0; i < 6; ++i) {
        const std::size_t comma = i < 5 ? line.find(',') : line.size();
        if (comma == std::string_view::npos) {
            return false;
        }
        std::string_view field = line.substr(0, comma);
        while (!field.empty() && isBlank(static_cast<unsigned char>(field.front()))) {
            field.remove_prefix(1);
        }
        while (!field.empty() && isBlank(static_cast<unsigned char>(field.back()))) {
            field.remove_suffix(1);
        }
        if (field.size() > 1 && field.front() == '+' && field[1] != '-' && field[1] != '+') {
            field.remove_prefix(1); // a sign, as the values take it
        }
        const char* end = field.data() + field.size();
        auto [ptr, ec] = std::from_chars(field.data(), end, c[i]);
        if (ec != std::errc() || ptr != end || field.empty()) {
            return false;
        }
        line.remove_prefix(i < 5 ? comma + 1 : comma);
    }
    s = {c[0], c[1], c[2], c[3], c[4], c[5]};
    return true;
}

} // namespace

// A row of -g, "frequency_hz p erb_width_hz erb_number section b0 b1 b2 a0 a1 a2" separated by
// tabs or commas: its section and the section's number; false for a line of another shape.
bool gammatoneRowIn(std::string_view line, erb::Section& s, bool& first)
{
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    if (std::count(line.begin(), line.end(), separator) != 10) {
        return false;
    }
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        at = line.find(separator, at) + 1;
    }
    const std::size_t end = line.find(separator, at);
    const std::string_view number = line.substr(at, end - at);
    std::string section(line.substr(end + 1));
    std::replace(section.begin(), section.end(), '\t', ',');
    first = number == "0";
    return number.find_first_not_of("0123456789") == std::string_view::npos && !number.empty()
           && sectionIn(section, s);
}

console::Outcome writeGammatones(const Settings& settings, const Scale& scale, std::size_t rows,
                                 std::string& problem)
{
    const int order = settings.gammatone.order;
    const double fs = settings.gammatone.sampleRate;
    console::Output out = console::makeOutput(STDOUT_FILENO);
    const char separator = settings.format.csv ? ',' : '\t';
    if (settings.header) {
        std::string header(headerOf(settings.format));
        header.pop_back();
        for (const char* name : {"section", "b0", "b1", "b2", "a0", "a1", "a2"}) {
            header += separator;
            header += name;
        }
        header += '\n';
        console::putLine(out, header);
    }
    // Each channel designed and written in turn, the spacing's rows made a block at a time: the
    // memory stays the same whatever the count, a signal is heard between channels, and a
    // channel that cannot be made ends the table there, the rows before it written.
    constexpr std::size_t block = 4096;
    std::vector<erb::ErbValues> values(std::min(rows, block));
    std::vector<erb::Section> sections(static_cast<std::size_t>(order));
    std::vector<char> row(rowMax);
    std::string line;
    float previousHz = 0.0F;
    for (std::size_t i = 0; i < rows && console::caughtSignal() == 0; ++i) {
        if (i % block == 0) {
            spacingRows(settings, rows, i, std::span(values).first(std::min(block, rows - i)),
                        scale);
        }
        const erb::ErbValues& v = values[i % block];
        if (const erb::Status s =
                erb::gammatone(static_cast<double>(v.freqHz), fs, order, scale.profile, sections);
            s != erb::Status::ok) {
            char why[256];
            if (i > 0) { // the library's reason for the last channel made and this one
                erb::gammatoneBankReason(erb::Kind::frequency, previousHz, v.freqHz, 2, fs, order,
                                         scale.profile, why, sizeof why);
                problem = std::string("-g: ") + why;
            } else {
                erb::filterReason(s, why, sizeof why);
                problem = "-g: the channel at " + numbers::shortestText(v.freqHz) + " Hz: " + why;
            }
            return finished(out, true);
        }
        previousHz = v.freqHz;
        const std::size_t n = formatRow(row.data(), v, settings.format);
        for (int k = 0; k < order; ++k) {
            const erb::Section& c = sections[static_cast<std::size_t>(k)];
            line.assign(row.data(), n - 1);
            line += separator;
            line += std::to_string(k);
            for (const double x : {c.b0, c.b1, c.b2, c.a0, c.a1, c.a2}) {
                line += separator;
                putDouble(line, x);
            }
            line += '\n';
            if (!console::putLine(out, line)) {
                return finished(out, false);
            }
        }
    }
    return finished(out, false);
}

namespace {

// The row of a filter's figures (erb_hz, peak_hz, peak_gain, bandwidth_3db_hz, stable,
// pole_radius), or of what is known of one refused with status s: an unstable filter's stable
// and pole radius, nothing of others.
std::string filterRow(erb::Status s, const erb::FilterErb& e, char separator)
{
    std::string row;
    if (s == erb::Status::ok) {
        for (const double v : {e.erbHz, e.peakHz, e.peakGain, e.bandwidth3dbHz}) {
            putDouble(row, v);
            row += separator;
        }
        row += e.stable ? "1" : "0";
        row += separator;
        putDouble(row, e.poleRadius);
    } else {
        row = std::string(4, separator) + (s == erb::Status::unstable ? "0" : "") + separator;
        if (s == erb::Status::unstable) {
            putDouble(row, e.poleRadius);
        }
    }
    return row + '\n';
}

// What a line of -r's input is.
enum class LineIs { blank, header, section, firstOfChannel, notSection };

LineIs lineOf(std::string_view line, bool tooLong, std::size_t lineNumber, erb::Section& s)
{
    bool first = false;
    if (tooLong) {
        return LineIs::notSection;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
        return LineIs::blank;
    }
    if (lineNumber == 1 && line.substr(0, 12) == "frequency_hz") {
        return LineIs::header; // of -g's rows
    }
    if (sectionIn(line, s)) {
        return LineIs::section;
    }
    if (gammatoneRowIn(line, s, first)) {
        return first ? LineIs::firstOfChannel : LineIs::section;
    }
    return LineIs::notSection;
}

} // namespace

console::Outcome writeFilterErbs(const Settings& settings)
{
    console::Output out = console::makeOutput(STDOUT_FILENO);
    const char separator = settings.format.csv ? ',' : '\t';
    if (settings.header) {
        std::string header;
        for (const char* name :
             {"erb_hz", "peak_hz", "peak_gain", "bandwidth_3db_hz", "stable", "pole_radius"}) {
            header += header.empty() ? "" : std::string(1, separator);
            header += name;
        }
        header += '\n';
        console::putLine(out, header);
    }
    const double fs = settings.gammatone.sampleRate;
    bool refused = false;
    std::size_t lineNumber = 0;
    std::size_t filterNumber = 0;
    std::vector<erb::Section> filter;
    std::size_t badLine = 0;
    const auto endFilter = [&]() {
        if (filter.empty() && badLine == 0) {
            return;
        }
        ++filterNumber;
        erb::FilterErb e{};
        erb::Status s = erb::Status::badFilter;
        if (badLine != 0) {
            console::report(STDERR_FILENO, "erbtable: line " + std::to_string(badLine)
                                               + ": not a section b0,b1,b2,a0,a1,a2: filter "
                                               + std::to_string(filterNumber) + " left out\n");
        } else if (s = erb::sectionsErb(filter, fs, e); s != erb::Status::ok) {
            char why[256];
            erb::filterReason(s, why, sizeof why, e.poleRadius);
            console::report(STDERR_FILENO,
                            "erbtable: filter " + std::to_string(filterNumber) + ": " + why + "\n");
        }
        refused = refused || s != erb::Status::ok;
        console::putLine(out, filterRow(s, e, separator));
        filter.clear();
        badLine = 0;
    };
    // A filter is measured as soon as its last section is read; of one with more sections than
    // the library takes, one past them is kept, for the library to refuse.
    const bool read = eachLine([&](std::string_view line, bool tooLong) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        erb::Section s{};
        switch (lineOf(line, tooLong, lineNumber, s)) {
        case LineIs::blank:
            endFilter();
            return;
        case LineIs::header:
            return;
        case LineIs::firstOfChannel:
            endFilter(); // -g's next channel
            [[fallthrough]];
        case LineIs::section:
            if (filter.size() <= erb::maxFilterSections) {
                filter.push_back(s);
            }
            return;
        case LineIs::notSection:
            badLine = badLine == 0 ? lineNumber : badLine;
            return;
        }
    });
    endFilter();
    if (!read) {
        console::report(STDERR_FILENO, "erbtable: cannot read the filters\n");
        finished(out, refused);
        return console::Outcome::readFailed;
    }
    return finished(out, refused);
}

} // namespace erbtable
