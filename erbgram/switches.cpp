// erbgram's switches.
#include "switches.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "getopt.h"
#include "words.h"

namespace erbgram {
namespace {

// Turns erbgram's command line into one Settings value, or into a reason to stop. readSwitches
// loops over argv, looking for a word that begins with -- before getopt takes a letter; takeSwitch
// hands the letter first to the grammar shared with erbtable and then to its own cases, which
// check and store the argument. Scan holds the spacing's raw argument and the -n and -e flags
// until the loop ends, because those switches may come in any order. Only then are the
// combinations checked, the spacing parsed and the file word taken. A refusal leaves its message
// in problem and returns Switches::usage.
constexpr std::string_view orderWanted = "-O wants ORDER from 1 to 8";
constexpr std::string_view measureWanted = "-m wants rms, power, db or envelope";
constexpr std::string_view floorWanted = "-f wants FLOOR: a level in dB";
constexpr std::string_view channelWanted = "-i wants CHANNEL: a channel of the file from 1, or mix";
constexpr std::string_view npyWanted = "-o wants FILE.npy";
constexpr std::string_view digitsWanted = "-p wants DIGITS from 0 to 9";

std::string durationWanted(char letter)
{
    const std::string what = letter == 'w' ? "WINDOW" : "HOP";
    return std::string("-") + letter + " wants " + what
           + " in milliseconds (25 or 25ms) or in samples (400samples)";
}

std::string profileWanted()
{
    return "-P wants NAME, one of the profiles " + erbtable::profileNames()
           + " (-P list tells their sources)";
}

using erbtable::countIn;

// "25", "25ms" (milliseconds above 0) or "400samples" (a count above 0).
bool durationIn(std::string_view text, Duration& d)
{
    constexpr std::string_view samples = "samples";
    if (text.ends_with(samples)) {
        text.remove_suffix(samples.size());
        // d is changed before the count is checked, so it may be half written when this returns
        // false; the caller then ends the run with a usage error. 400samples gives 400, while
        // 0samples is refused.
        d.inSamples = true;
        d.given = true;
        return countIn(text, d.samples) && d.samples > 0;
    }
    if (text.ends_with("ms")) {
        text.remove_suffix(2);
    }
    double ms = 0.0;
    // Written as !(ms > 0.0), the test refuses a NaN as well as zero and negative values; isfinite
    // then refuses infinity.
    if (!erbtable::rateIn(text, ms) || !(ms > 0.0) || !std::isfinite(ms)) {
        return false;
    }
    // Replaces the whole of d, so -w 25 after -w 400samples leaves neither inSamples nor the old
    // count behind.
    d = {true, false, ms, 0};
    return true;
}

bool measureIn(std::string_view text, erb::FrameMeasure& m)
{
    constexpr std::pair<std::string_view, erb::FrameMeasure> names[] = {
        {"rms", erb::FrameMeasure::rms},
        {"power", erb::FrameMeasure::power},
        {"db", erb::FrameMeasure::db},
        {"envelope", erb::FrameMeasure::envelope},
    };
    for (const auto& [name, measure] : names) {
        if (text == name) {
            m = measure;
            return true;
        }
    }
    return false;
}

using Scan = erbtable::SpacingScan;

std::string missingArgument(int letter)
{
    // Each letter that the getopt string marks with a colon needs a case here, or its missing
    // argument would be reported as an unknown switch.
    switch (letter) {
    case 'p':
        return std::string(digitsWanted);
    case 'O':
        return std::string(orderWanted);
    case 'w':
    case 't':
        return durationWanted(static_cast<char>(letter));
    case 'm':
        return std::string(measureWanted);
    case 'f':
        return std::string(floorWanted);
    case 'i':
        return std::string(channelWanted);
    case 'o':
        return std::string(npyWanted);
    case 'P':
        return profileWanted();
    case 's':
    case 'd':
        return erbtable::spacingWants(letter == 's', erb::Kind::frequency, erbtable::Scale{});
    default:
        return "unknown switch -" + console::escaped(std::string(1, static_cast<char>(letter)));
    }
}

// Takes switch c with its argument: the run's end it asks for, or none to go on.
std::optional<Switches> takeSwitch(int c, const char* arg, Scan& scan, Settings& s,
                                   std::string& problem)
{
    const auto refuse = [&problem](std::string_view text) {
        problem = text;
        return Switches::usage;
    };
    // The shared letters -n, -e, -c, -H, -p, -s and -d are dealt with there and do not reach the
    // cases below. problem must be empty on entry, since a message left in it would make an
    // accepted switch look refused.
    if (erbtable::takeSharedSwitch(c, arg, scan, s.table, problem)) {
        return problem.empty() ? std::nullopt : std::optional(Switches::usage);
    }
    switch (c) {
    case 'P':
        if (std::string_view(arg) == "list") {
            return Switches::profiles;
        }
        if (!s.table.profiles.empty()) {
            return refuse("-P is given once");
        }
        // profilesIn accepts several names, but erbgram takes one. A list of two is already stored
        // by the time its size is tested, so it is cleared before the refusal.
        if (!erbtable::profilesIn(arg, s.table.profiles) || s.table.profiles.size() != 1) {
            s.table.profiles.clear();
            return refuse(profileWanted());
        }
        break;
    case 'O': {
        std::size_t order = 0;
        if (!countIn(arg, order) || order < 1 || order > 8) {
            return refuse(orderWanted);
        }
        s.order = static_cast<int>(order);
        break;
    }
    case 'w':
    case 't':
        if (!durationIn(arg, c == 'w' ? s.window : s.hop)) {
            return refuse(durationWanted(static_cast<char>(c)));
        }
        break;
    case 'm':
        if (!measureIn(arg, s.measure)) {
            return refuse(measureWanted);
        }
        s.measureGiven = true;
        break;
    case 'f':
        if (!erbtable::rateIn(arg, s.floorDb) || !std::isfinite(s.floorDb)) {
            return refuse(floorWanted);
        }
        s.floorGiven = true;
        break;
    case 'i':
        if (std::string_view(arg) == "mix") {
            // Zero is the code for the mix, so a typed 0 is refused below; otherwise -i 0 would
            // quietly mean -i mix.
            s.channel = 0;
        } else if (!countIn(arg, s.channel) || s.channel < 1) {
            return refuse(channelWanted);
        }
        break;
    case 'o':
        s.npy = arg;
        // More than four characters means that a name is left before the suffix: a.npy passes and
        // .npy does not. sidecarOf relies on this.
        if (s.npy.size() <= 4 || !s.npy.ends_with(".npy")) {
            return refuse(npyWanted);
        }
        break;
    case 'h':
        return Switches::help;
    case 'V':
        return Switches::version;
    default: // '?': a letter not known, or one whose argument is missing
        return refuse(missingArgument(options::optopt));
    }
    return std::nullopt;
}

// What is wrong with the switches together, or nullptr.
const char* combinationProblem(const Scan& scan, const Settings& s)
{
    if (scan.number && scan.width) {
        return "-n and -e cannot be used together";
    }
    if ((scan.number || scan.width) && scan.spacing == nullptr) {
        return "-n and -e give the ends of -s or -d: not without them";
    }
    // Checked after the loop, so -f and -m may come in either order. -f alone is refused too, the
    // measure being rms by default.
    if (s.floorGiven && s.measure != erb::FrameMeasure::db) {
        return "-f is the floor of -m db";
    }
    // digitsIn stores 0 to 9, so digits at 0 or above counts as -p given.
    if (!s.npy.empty() && (s.table.format.csv || !s.table.header || s.table.format.digits >= 0)) {
        return "-o writes numpy's format: not with -c, -H or -p";
    }
    return nullptr;
}

} // namespace

Switches readSwitches(int argc, char* argv[], Settings& s, std::string& problem)
{
    options::opterr = 0;
    Scan scan;
    for (;;) {
        switch (erbtable::longWordAt(argc, argv, problem)) {
        case erbtable::LongWord::none:
            break;
        case erbtable::LongWord::help:
            return Switches::help;
        case erbtable::LongWord::version:
            return Switches::version;
        case erbtable::LongWord::unknown:
            return Switches::usage;
        }
        const int c = options::getopt(argc, argv, "neP:cHp:s:d:O:w:t:m:f:i:o:hV");
        if (c == -1) {
            break;
        }
        if (const std::optional<Switches> ended =
                takeSwitch(c, options::optarg, scan, s, problem)) {
            return *ended;
        }
    }
    if (const char* wrong = combinationProblem(scan, s); wrong != nullptr) {
        problem = wrong;
        return Switches::usage;
    }
    // The kind is set before the spacing is parsed, because the message for a bad spacing names
    // the lowest end for that kind.
    s.table.kind = scan.number  ? erb::Kind::erbNumber
                   : scan.width ? erb::Kind::erbWidth
                                : erb::Kind::frequency;
    if (scan.spacing != nullptr) {
        s.spaced = true;
        s.table.source = erbtable::Source::spacing;
        if (!erbtable::spacingIn(scan.spacing, scan.byCount, s.table.spacing)) {
            problem = erbtable::spacingWants(
                scan.byCount, s.table.kind,
                erbtable::scalesOf(s.table, erb::makeErbConstants()).front());
            return Switches::usage;
        }
    }
    // The file: the one word after the switches; a lone - (which ends the scan) is standard input.
    int first = options::optind;
    // The scanner has stepped past a lone -, so one step back makes it the file: for "erbgram -",
    // first goes from 2 to 1. Testing first > 1 keeps the program's name out of this.
    if (first > 1 && std::string_view(argv[first - 1]) == "-") {
        --first;
    }
    if (first >= argc) {
        problem = "a sound FILE is wanted (- for standard input)";
        return Switches::usage;
    }
    if (first + 1 < argc) {
        problem = "one sound FILE at a time, after the switches";
        return Switches::usage;
    }
    s.file = argv[first];
    return Switches::run;
}

std::size_t samplesIn(const Duration& d, double fs)
{
    // 25 ms goes to samplesOf as 0.025 s, which at 16000 Hz spans 400 samples; a duration given in
    // samples ignores fs.
    return d.inSamples ? d.samples : erb::samplesOf(d.milliseconds / 1000.0, fs);
}

std::string sidecarOf(const std::string& npy, const char* what)
{
    // npy must end in the four characters .npy, as -o demands: out.npy with centres gives
    // out.centres.npy.
    return npy.substr(0, npy.size() - 4) + "." + what + ".npy";
}

} // namespace erbgram
