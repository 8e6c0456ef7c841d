// erbtable: the four values of the ERB scale of hearing for each value given, as a table for
// scripts, spreadsheets and other programs, with the numbers bandcalc computes.
#include <unistd.h>

#include <cctype>
#include <new>
#include <string>
#include <string_view>

#include "arguments.h"
#include "bandcalc/erb.h"
#include "ending.h"
#include "getopt.h"
#include "rows.h"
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
    "usage: erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] [-k] [-C C1,C2[,C3]]"
    " [VALUE ... | -s LOW,HIGH,COUNT | -d LOW,HIGH,STEP]\n";

constexpr std::string_view helpText =
    "usage: erbtable [OPTIONS] [VALUE ...]\n"
    "       erbtable [OPTIONS] -s LOW,HIGH,COUNT\n"
    "       erbtable [OPTIONS] -d LOW,HIGH,STEP\n"
    "       erbtable -h | --help | -V | --version\n"
    "OPTIONS: [-n | -e] [-c] [-H] [-p DIGITS] [-l] [-k] [-C C1,C2[,C3]], before the values\n"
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
    "  -k        a row of empty fields for each word refused, so that row i answers word i\n"
    "  -C C1,C2[,C3]  other constants; C3 left out is 2302.6 / (C1 * C2)\n"
    "  -h        this text;  -V  the version\n";

constexpr std::string_view digitsWanted = "-p wants DIGITS from 0 to 9";

constexpr std::string_view constantsWanted =
    "-C wants C1,C2[,C3], numbers that (with the C3 worked out) are finite and above 0";

// The outcome of the switches: go on to the table, or end with a status.
enum class Switches { table, usage, help, version };

// Writes a usage error: the message and the usage line.
void fail(std::string_view text)
{
    std::string message = "erbtable: ";
    message += text;
    message += '\n';
    message += usageLine;
    console::report(STDERR_FILENO, message);
}

erb::Kind kindOf(bool number, bool width)
{
    return number ? erb::Kind::erbNumber : width ? erb::Kind::erbWidth : erb::Kind::frequency;
}

// Reads the switches into settings; a usage error is written here.
Switches readSwitches(int argc, char* argv[], erb::ErbConstants& k, erbtable::Settings& s)
{
    options::opterr = 0;
    bool number = false;
    bool width = false;
    const char* spacing = nullptr;
    bool byCount = true;
    for (;;) {
        // A word of its own that begins with -- (the scanner ends the switches at one).
        if (options::optind < argc) {
            const std::string_view word = argv[options::optind];
            if (word == "--help") {
                return Switches::help;
            }
            if (word == "--version") {
                return Switches::version;
            }
            if (word.starts_with("--") && word != "--") {
                fail("unknown switch " + console::escaped(word));
                return Switches::usage;
            }
        }
        const int c = options::getopt(argc, argv, "necHp:lkC:s:d:hV");
        if (c == -1) {
            break;
        }
        switch (c) {
        case 'n':
            number = true;
            break;
        case 'e':
            width = true;
            break;
        case 'c':
            s.format.csv = true;
            break;
        case 'H':
            s.header = false;
            break;
        case 'p':
            if (!erbtable::digitsIn(options::optarg, s.format.digits)) {
                fail(digitsWanted);
                return Switches::usage;
            }
            break;
        case 'l':
            s.lineBuffered = true;
            break;
        case 'k':
            s.rowPerWord = true;
            break;
        case 'C':
            if (!erbtable::constantsIn(options::optarg, k)) {
                fail(constantsWanted);
                return Switches::usage;
            }
            break;
        case 's':
        case 'd':
            if (spacing != nullptr) {
                fail("-s and -d cannot be used together, nor either twice");
                return Switches::usage;
            }
            spacing = options::optarg;
            byCount = c == 's';
            break;
        case 'h':
            return Switches::help;
        case 'V':
            return Switches::version;
        case '?': // a letter not known, or one whose argument is missing
            switch (options::optopt) {
            case 'p':
                fail(digitsWanted);
                break;
            case 'C':
                fail(constantsWanted);
                break;
            case 's':
            case 'd':
                fail(erbtable::spacingWants(options::optopt == 's', kindOf(number, width), k));
                break;
            default:
                fail("unknown switch -"
                     + console::escaped(std::string(1, static_cast<char>(options::optopt))));
            }
            return Switches::usage;
        }
    }
    if (number && width) {
        fail("-n and -e cannot be used together");
        return Switches::usage;
    }
    s.kind = kindOf(number, width);
    if (spacing != nullptr) {
        s.source = erbtable::Source::spacing;
        if (!erbtable::spacingIn(spacing, byCount, s.spacing)) {
            fail(erbtable::spacingWants(byCount, s.kind, k));
            return Switches::usage;
        }
        if (options::optind < argc) {
            fail("VALUE words cannot follow -s or -d");
            return Switches::usage;
        }
    } else if (options::optind < argc) {
        s.source = erbtable::Source::words;
        // A lone - stands for standard input only as the only word; among values it is a word
        // like any other (and no number).
        const bool dashEnded =
            options::optind > 1 && std::string_view(argv[options::optind - 1]) == "-";
        s.firstWord = dashEnded ? options::optind - 1 : options::optind;
        // Switches come before the values: -c after one is a mistake, not a word to refuse.
        for (int i = s.firstWord + 1; i < argc; ++i) {
            const std::string_view word = argv[i];
            if (word.size() >= 2 && word[0] == '-'
                && std::isalpha(static_cast<unsigned char>(word[1])) != 0) {
                fail("switch " + console::escaped(word)
                     + " after a value: switches come before the values");
                return Switches::usage;
            }
        }
    }
    return Switches::table;
}

// Writes text to standard output: the status of the run.
int print(std::string_view text)
{
    console::Output out = console::makeOutput(STDOUT_FILENO);
    console::putLine(out, text); // a failure stays in out, for the ending to tell
    return console::finishOutput(out, STDERR_FILENO, "erbtable: cannot write results: ")
               ? exitRowsWritten
               : exitInputOutputFailed;
}

// The run after the signals are caught: its exit status.
int run(int argc, char* argv[])
{
    erb::ErbConstants k = erb::makeErbConstants();
    erbtable::Settings s;
    switch (readSwitches(argc, argv, k, s)) {
    case Switches::table:
        break;
    case Switches::usage:
        return exitUsage;
    case Switches::help:
        return print(helpText);
    case Switches::version:
        return print("erbtable " BANDCALC_VERSION "\n");
    }
    std::size_t rows = 0;
    if (s.source == erbtable::Source::spacing) {
        if (const std::string problem = erbtable::checkSpacing(s, k, rows); !problem.empty()) {
            fail(problem);
            return exitUsage;
        }
    }
    switch (erbtable::writeTable(s, k, rows, argc, argv)) {
    case erbtable::Outcome::written:
        return exitRowsWritten;
    case erbtable::Outcome::someRefused:
        return exitSomeRefused;
    case erbtable::Outcome::readFailed:
    case erbtable::Outcome::writeFailed:
    case erbtable::Outcome::outOfMemory:
        return exitInputOutputFailed;
    }
    return exitInputOutputFailed;
}

} // namespace

int main(int argc, char* argv[])
{
    console::catchSignals();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) { // the rows written so far are complete lines
        console::report(STDERR_FILENO, "erbtable: out of memory\n");
        return exitInputOutputFailed;
    }
}
