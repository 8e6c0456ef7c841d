// erbtable: the four values of the ERB scale of hearing for each value given, as a table for
// scripts, spreadsheets and other programs, with the numbers bandcalc computes.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "erb.h"
#include "getopt.h"
#include "reader.h"
#include "signals.h"
#include "writer.h"

namespace {

// The exit statuses, as the manual page lists them.
enum ExitStatus {
    exitRowsWritten = 0,
    exitUsage = 1,
    exitSomeRefused = 2,
    exitInputOutputFailed = 3,
};

constexpr std::string_view usageLine =
    "usage: erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] [VALUE ... | -s LOW,HIGH,COUNT |"
    " -d LOW,HIGH,STEP]\n";

constexpr std::string_view help =
    "usage: erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] [VALUE ...]\n"
    "       erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] -s LOW,HIGH,COUNT\n"
    "       erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] -d LOW,HIGH,STEP\n"
    "       erbtable -h | -V\n"
    "Prints frequency_hz, p, erb_width_hz and erb_number for each value: frequencies in Hz,\n"
    "from the VALUE words or else from standard input.\n"
    "  -n        the values are ERB numbers\n"
    "  -e        the values are ERB widths in Hz\n"
    "  -s L,H,N  N rows equally spaced in ERB number from L to H\n"
    "  -d L,H,S  rows from L in steps of S ERB numbers up to H\n"
    "  -c        CSV instead of tab-separated columns\n"
    "  -H        no header line\n"
    "  -p DIGITS every number with DIGITS (0 to 9) decimals, not the shortest exact text\n"
    "  -l        write each row at once\n"
    "  -h        this text;  -V  the version\n";

// The longest number written: -3.4e38 with nine decimals.
constexpr std::size_t numberMax = 52;
constexpr int maxDigits = 9;

enum class Source { words, input, count, step };

struct Settings {
    erb::Kind kind = erb::Kind::frequency;
    bool csv = false;
    bool header = true;
    bool lineBuffered = false;
    int digits = -1; // -1: the shortest text that reads back to the same float
    Source source = Source::input;
    float low = 0.0F;
    float high = 0.0F;
    float step = 0.0F;
    std::size_t count = 0;
};

void fail(std::string_view text)
{
    std::string message = "erbtable: ";
    message += text;
    message += '\n';
    message += usageLine;
    console::report(STDERR_FILENO, message);
}

// The float that text is, when it is one number word and nothing else (-0 is 0).
bool numberIn(std::string_view text, float& value)
{
    console::Input in = console::makeInput(text);
    const console::ReadResult first = console::readWord(in);
    if (first.status != console::ReadStatus::number
        || console::readWord(in).status != console::ReadStatus::end) {
        return false;
    }
    value = first.value == 0.0F ? 0.0F : first.value;
    return true;
}

// Splits "LOW,HIGH,LAST" into its three fields.
bool threeFields(std::string_view text, std::string_view fields[3])
{
    for (int i = 0; i < 2; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return false;
        }
        fields[i] = text.substr(0, comma);
        text.remove_prefix(comma + 1);
    }
    fields[2] = text;
    return text.find(',') == std::string_view::npos;
}

bool hasSpace(std::string_view text)
{
    return text.find_first_of(" \t\n\r\v\f") != std::string_view::npos;
}

// Reads the argument of -s or -d into settings.
bool spacingArgument(std::string_view text, Source source, Settings& s)
{
    std::string_view fields[3];
    if (hasSpace(text) || !threeFields(text, fields) || !numberIn(fields[0], s.low)
        || !numberIn(fields[1], s.high)) {
        return false;
    }
    s.source = source;
    if (source == Source::step) {
        return numberIn(fields[2], s.step);
    }
    const char* last = fields[2].data() + fields[2].size();
    auto [ptr, ec] = std::from_chars(fields[2].data(), last, s.count);
    return ec == std::errc() && ptr == last && !fields[2].empty();
}

std::string spacingWants(Source source, erb::Kind kind)
{
    const std::string lowest = kind == erb::Kind::erbWidth ? "24.673" : "0";
    return source == Source::count
               ? "-s wants LOW,HIGH,COUNT with " + lowest + " <= LOW < HIGH and COUNT >= 2"
               : "-d wants LOW,HIGH,STEP with " + lowest + " <= LOW < HIGH and STEP > 0";
}

// Reads the switches into settings; returns -1 to go on, or the exit status.
int readSwitches(int argc, char* argv[], Settings& s)
{
    options::opterr = 0;
    bool number = false;
    bool width = false;
    const char* spacing = nullptr;
    int c = 0;
    while ((c = options::getopt(argc, argv, "necHp:ls:d:hV")) != -1) {
        switch (c) {
        case 'n':
            number = true;
            break;
        case 'e':
            width = true;
            break;
        case 'c':
            s.csv = true;
            break;
        case 'H':
            s.header = false;
            break;
        case 'p': {
            const std::string_view digits = options::optarg;
            if (digits.size() != 1 || digits[0] < '0' || digits[0] > '0' + maxDigits) {
                fail("-p wants DIGITS from 0 to 9");
                return exitUsage;
            }
            s.digits = digits[0] - '0';
            break;
        }
        case 'l':
            s.lineBuffered = true;
            break;
        case 's':
        case 'd':
            if (spacing != nullptr) {
                fail("-s and -d cannot be used together, nor either twice");
                return exitUsage;
            }
            spacing = options::optarg;
            s.source = c == 's' ? Source::count : Source::step;
            break;
        case 'h':
            console::report(STDOUT_FILENO, help);
            return exitRowsWritten;
        case 'V':
            console::report(STDOUT_FILENO, "erbtable " BANDCALC_VERSION "\n");
            return exitRowsWritten;
        case '?': // a letter not known, or one whose argument is missing
            switch (options::optopt) {
            case 'p':
                fail("-p wants DIGITS from 0 to 9");
                break;
            case 's':
                fail(spacingWants(Source::count, s.kind));
                break;
            case 'd':
                fail(spacingWants(Source::step, s.kind));
                break;
            default:
                fail("unknown switch -" + std::string(1, static_cast<char>(options::optopt)));
            }
            return exitUsage;
        }
    }
    if (number && width) {
        fail("-n and -e cannot be used together");
        return exitUsage;
    }
    s.kind = number ? erb::Kind::erbNumber : width ? erb::Kind::erbWidth : erb::Kind::frequency;
    if (spacing != nullptr) {
        const Source source = s.source;
        if (!spacingArgument(spacing, source, s)) {
            fail(spacingWants(source, s.kind));
            return exitUsage;
        }
        if (options::optind < argc) {
            fail("VALUE words cannot follow -s or -d");
            return exitUsage;
        }
    } else if (options::optind < argc) {
        s.source = Source::words;
    }
    return -1;
}

// The table on standard output: the columns' separator, the line end and the numbers' form.
struct Table {
    console::Output out;
    char separator = '\t';
    std::string_view lineEnd = "\n";
    int digits = -1;
};

char* putNumber(char* at, char* end, float value, int digits)
{
    if (digits < 0) {
        return std::to_chars(at, end, value).ptr;
    }
    return std::to_chars(at, end, static_cast<double>(value), std::chars_format::fixed, digits).ptr;
}

bool putRow(Table& t, const erb::ErbValues& v)
{
    char line[4 * (numberMax + 1) + 2];
    char* const end = line + sizeof line;
    char* at = putNumber(line, end, v.freqHz, t.digits);
    *at++ = t.separator;
    at = putNumber(at, end, v.p, t.digits);
    *at++ = t.separator;
    at = putNumber(at, end, v.ERBwidth, t.digits);
    *at++ = t.separator;
    at = putNumber(at, end, v.ErbNo, t.digits);
    for (char c : t.lineEnd) {
        *at++ = c;
    }
    return console::putLine(t.out, std::string_view(line, static_cast<std::size_t>(at - line)));
}

// After a failed write of results: a pipe whose reader has gone ends the process as SIGPIPE would
// have; any other failure is reported.
int writeFailed(const Table& t)
{
    if (t.out.error == EPIPE) {
        console::endBySignal(SIGPIPE);
    }
    console::reportError(STDERR_FILENO, "erbtable: cannot write results: ", t.out.error);
    return exitInputOutputFailed;
}

// Writes what is held back and gives the exit status: status, or the failure to write.
int finish(Table& t, int status)
{
    if (!console::flush(t.out)) {
        return writeFailed(t);
    }
    if (console::caughtSignal() != 0) {
        console::endBySignal(console::caughtSignal());
    }
    return status;
}

// The values of one typed value, or false when it is outside the scale: a negative frequency or
// ERB number, a width below c1, or any of the four values not finite.
bool convert(const Settings& s, float typed, const erb::ErbConstants& k, erb::ErbValues& v)
{
    typed = typed == 0.0F ? 0.0F : typed; // -0 is 0
    v = erb::fromValue(s.kind, typed, k);
    const float lowest = s.kind == erb::Kind::erbWidth ? k.c1 : 0.0F;
    return typed >= lowest && std::isfinite(v.freqHz) && std::isfinite(v.p)
           && std::isfinite(v.ERBwidth) && std::isfinite(v.ErbNo);
}

// Tells why a word gets no row; where is "line L" or "argument N".
void refuse(const std::string& where, std::string_view why, const console::Word& word)
{
    console::reportWord(STDERR_FILENO, "erbtable: " + where + ": " + std::string(why) + ": ",
                        std::string_view(word.bytes, word.length), word.cut);
}

// A row for each word read from standard input.
int tableOfInput(const Settings& s, Table& t, const erb::ErbConstants& k)
{
    console::Input in = console::makeInput(STDIN_FILENO);
    bool refused = false;
    for (;;) {
        if (console::caughtSignal() != 0) {
            return finish(t, exitInputOutputFailed);
        }
        const console::ReadResult r = console::readWord(in);
        switch (r.status) {
        case console::ReadStatus::end:
            return finish(t, refused ? exitSomeRefused : exitRowsWritten);
        case console::ReadStatus::interrupted:
            return finish(t, exitInputOutputFailed);
        case console::ReadStatus::failed: {
            const int status = finish(t, exitInputOutputFailed);
            if (t.out.error == 0) {
                console::reportError(STDERR_FILENO, "erbtable: cannot read input: ", in.error);
            }
            return status;
        }
        case console::ReadStatus::notNumber:
            refuse("line " + std::to_string(r.line), "not a number", r.word);
            refused = true;
            break;
        case console::ReadStatus::number: {
            erb::ErbValues v{};
            if (!convert(s, r.value, k, v)) {
                refuse("line " + std::to_string(r.line), "out of range", r.word);
                refused = true;
            } else if (!putRow(t, v)) {
                return writeFailed(t);
            }
            break;
        }
        }
    }
}

// A row for each argument word from first on.
int tableOfWords(const Settings& s, Table& t, const erb::ErbConstants& k, int first, int argc,
                 const char* const argv[])
{
    bool refused = false;
    for (int i = first; i < argc; ++i) {
        const std::string_view text = argv[i];
        // The word as given, whole, cut as any word shown.
        console::Word word;
        word.length = std::min(text.size(), console::shownWordBytes);
        word.cut = text.size() > console::shownWordBytes;
        std::memcpy(word.bytes, text.data(), word.length);
        float typed = 0.0F;
        if (!numberIn(text, typed)) {
            refuse("argument " + std::to_string(i), "not a number", word);
            refused = true;
            continue;
        }
        erb::ErbValues v{};
        if (!convert(s, typed, k, v)) {
            refuse("argument " + std::to_string(i), "out of range", word);
            refused = true;
        } else if (!putRow(t, v)) {
            return writeFailed(t);
        }
        if (console::caughtSignal() != 0) {
            return finish(t, exitInputOutputFailed);
        }
    }
    return finish(t, refused ? exitSomeRefused : exitRowsWritten);
}

// The rows of a spacing, worked out before anything is written; false with the message written
// when the switch's argument does not make one.
bool spacedRows(const Settings& s, const erb::ErbConstants& k, std::vector<erb::ErbValues>& rows)
{
    const bool byCount = s.source == Source::count;
    const std::string name = byCount ? "-s" : "-d";
    erb::SpacingStatus status = erb::SpacingStatus::ok;
    if (byCount) {
        if (s.count > erb::maxSpacedRows) {
            status = erb::SpacingStatus::tooManyRows;
        } else {
            rows.resize(s.count);
            status = erb::spaceByCount(s.kind, s.low, s.high, rows, k);
        }
    } else {
        std::size_t n = 0;
        status = erb::stepRows(s.kind, s.low, s.high, s.step, n, k);
        if (status == erb::SpacingStatus::ok) {
            rows.resize(n);
            status = erb::spaceByStep(s.kind, s.low, s.high, s.step, rows, n, k);
        }
    }
    switch (status) {
    case erb::SpacingStatus::ok:
        return true;
    case erb::SpacingStatus::tooManyRows:
        fail(name + " makes at most " + std::to_string(erb::maxSpacedRows) + " rows");
        return false;
    case erb::SpacingStatus::beyondScale:
        fail(name + ": HIGH is beyond the scale");
        return false;
    default:
        fail(spacingWants(s.source, s.kind));
        return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    console::catchSignals();
    Settings s;
    if (const int status = readSwitches(argc, argv, s); status >= 0) {
        return status;
    }
    const erb::ErbConstants k = erb::makeErbConstants();
    std::vector<erb::ErbValues> rows;
    if ((s.source == Source::count || s.source == Source::step) && !spacedRows(s, k, rows)) {
        return exitUsage;
    }

    Table t;
    t.out = console::makeOutput(STDOUT_FILENO);
    t.out.direct = t.out.direct || s.lineBuffered;
    t.separator = s.csv ? ',' : '\t';
    t.lineEnd = s.csv ? "\r\n" : "\n"; // CSV lines end as RFC 4180 has them
    t.digits = s.digits;
    if (s.header) {
        const std::string header = s.csv ? "frequency_hz,p,erb_width_hz,erb_number\r\n"
                                         : "frequency_hz\tp\terb_width_hz\terb_number\n";
        if (!console::putLine(t.out, header)) {
            return writeFailed(t);
        }
    }
    switch (s.source) {
    case Source::input:
        return tableOfInput(s, t, k);
    case Source::words:
        return tableOfWords(s, t, k, options::optind, argc, argv);
    case Source::count:
    case Source::step:
        for (const erb::ErbValues& v : rows) {
            if (console::caughtSignal() != 0) {
                break;
            }
            if (!putRow(t, v)) {
                return writeFailed(t);
            }
        }
        return finish(t, exitRowsWritten);
    }
    return exitRowsWritten;
}
