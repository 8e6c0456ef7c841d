// erbtable's argument grammar.
#include "arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "getopt.h"
#include "reader.h"
#include "shortest.h"
#include "table.h"
#include "words.h"

namespace erbtable {
namespace {

// Splits text at its commas into at most 3 fields; how many there are, or 0 when more.
int fieldsOf(std::string_view text, std::string_view fields[3])
{
    int n = 0;
    for (;;) {
        // Tested before the write, so a fourth field cannot run past the array: 1,2,3,4 stores
        // three fields and gives 0, which the callers refuse like any other wrong number of
        // fields.
        if (n == 3) {
            return 0;
        }
        const std::size_t comma = text.find(',');
        // Without a comma, substr takes the rest. Empty fields count: an empty text is one field,
        // and "1,2," is three with the last empty. The fields are views into text's characters and
        // must not outlive them.
        fields[n++] = text.substr(0, comma);
        if (comma == std::string_view::npos) {
            return n;
        }
        text.remove_prefix(comma + 1);
    }
}

constexpr std::string_view digitsWanted = "-p wants DIGITS from 0 to 9";
constexpr std::string_view bandsWanted = "-b wants FS,NFFT: a sample rate in Hz and an FFT length";
constexpr std::string_view designWanted =
    "-g wants FS[,ORDER]: a sample rate in Hz and an order from 1 to 8";
constexpr std::string_view readWanted = "-r wants FS: a sample rate in Hz";

// The fields of -g FS[,ORDER] and -r FS.
bool gammatoneIn(std::string_view text, bool withOrder, GammatoneWanted& g)
{
    std::string_view fields[3];
    const int n = fieldsOf(text, fields);
    // The order when there is no second field; it goes through the range check below like a typed
    // one.
    std::size_t order = 4;
    // -r allows one field, -g two. fields[1] is read only when n is 2, so 16000 gives order 4 and
    // 16000,6 gives order 6. On a refusal g.sampleRate may already be written.
    if (n < 1 || n > (withOrder ? 2 : 1) || !rateIn(fields[0], g.sampleRate)
        || (n == 2 && !countIn(fields[1], order)) || order < 1 || order > 8) {
        return false;
    }
    g.order = static_cast<int>(order);
    return true;
}

// What is wrong with -g or -r beside the other switches, or nullptr.
const char* filtersProblem(const Settings& s, bool spacing, bool words, bool notHz,
                           bool constantsGiven)
{
    // combinationProblem calls this only when -g or -r was given. After the two refusals they
    // share, the branch on design settles -g, and what follows it is for -r alone.
    if (s.bands.on) {
        return "-g and -r cannot be used with -b";
    }
    if (constantsGiven) {
        return "-g and -r cannot be used with -C: the filters are in a profile";
    }
    if (s.gammatone.design) {
        // Value words need no check here: -g demands a spacing, and takeValues refuses words after
        // a spacing.
        if (!spacing) {
            return "-g goes with -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP";
        }
        return s.profiles.size() > 1 ? "-g takes one profile" : nullptr;
    }
    if (spacing) {
        return "-r reads filters: not with -s or -d";
    }
    if (words) {
        return "-r reads filters from standard input: no VALUE words";
    }
    if (notHz) {
        return "-r reads filters: not with -n or -e";
    }
    return s.profiles.empty() ? nullptr : "-r takes no profile";
}

constexpr std::string_view weightsWanted =
    "-W wants rectangular or triangular, and then ,none ,sum or ,area";

// The shape and normalization of -W SHAPE[,NORMALIZE].
bool weightsIn(std::string_view text, BandsWanted& bands)
{
    const std::size_t comma = text.find(',');
    const std::string_view shape = text.substr(0, comma);
    // No comma means none, while a comma with nothing after it gives an empty word, which is
    // refused below.
    const std::string_view normalize =
        comma == std::string_view::npos ? "none" : text.substr(comma + 1);
    if (shape != "rectangular" && shape != "triangular") {
        return false;
    }
    bands.shape = shape == "triangular" ? erb::BandShape::triangular : erb::BandShape::rectangular;
    if (normalize == "none") {
        bands.normalize = erb::BandNormalize::none;
    } else if (normalize == "sum") {
        bands.normalize = erb::BandNormalize::rowSum;
    } else if (normalize == "area") {
        bands.normalize = erb::BandNormalize::area;
    } else {
        return false;
    }
    // Set last, so a refused argument does not count as a -W given, though bands.shape may have
    // changed by then.
    bands.weights = true;
    return true;
}

// The message of a -P that names no profile, with the names.
std::string profilesWanted()
{
    return "-P wants NAME[,NAME...] of the profiles " + profileNames()
           + " (-P list tells their sources)";
}

// The message of a -P whose words are not all profiles, once each: the first word refused, then
// the names.
std::string profileRefused(std::string_view text)
{
    // Walks the words as profilesIn does, with the same two tests in the same order, so the word
    // named in the message is the one that made it refuse. The two loops have to change together.
    std::vector<erb::Profile> named;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        erb::Profile p{};
        if (!erb::profileNamed(word, p)) {
            return "-P: \"" + std::string(word) + "\" is no profile: " + profilesWanted();
        }
        if (std::find(named.begin(), named.end(), p) != named.end()) {
            return "-P: \"" + std::string(word) + "\" is named twice: " + profilesWanted();
        }
        named.push_back(p);
        if (comma == std::string_view::npos) {
            return profilesWanted();
        }
        text.remove_prefix(comma + 1);
    }
}

constexpr std::string_view constantsWanted =
    "-C wants C1,C2[,C3], numbers that (with the C3 worked out) are finite and above 0";

erb::Kind kindOf(bool number, bool width)
{
    // -n wins if both flags are set. That can show only in a message built during the scan, since
    // combinationProblem refuses the pair before the kind is stored.
    return number ? erb::Kind::erbNumber : width ? erb::Kind::erbWidth : erb::Kind::frequency;
}

} // namespace

namespace {

// What the switches said that the settings do not hold, for the checks after them.
struct Scan : SpacingScan {
    // The constants themselves cannot tell this, because -C may give the very values that k
    // already had.
    bool constantsGiven = false;
};

// The message for switch letter given without its argument, or a letter not known.
std::string missingArgument(int letter, const Scan& scan)
{
    // Each letter with a colon in readSwitches' getopt string has a case here; one left out would
    // be reported as an unknown switch.
    switch (letter) {
    case 'g':
        return std::string(designWanted);
    case 'r':
        return std::string(readWanted);
    case 'b':
        return std::string(bandsWanted);
    case 'W':
        return std::string(weightsWanted);
    case 'p':
        return std::string(digitsWanted);
    case 'C':
        return std::string(constantsWanted);
    case 'P':
        return profilesWanted();
    case 's':
    case 'd':
        // The kind comes from the -n or -e seen so far; the scale is a default one, not that of a
        // -P or -C.
        return spacingWants(letter == 's', kindOf(scan.number, scan.width), Scale{});
    default:
        return "unknown switch -" + console::escaped(std::string(1, static_cast<char>(letter)));
    }
}

// Takes switch c (with its argument, optarg): the run's end it asks for (usage, with problem
// set; help; version; the profiles' list), or none to go on.
std::optional<Switches> takeSwitch(int c, const char* optarg, Scan& scan, erb::ErbConstants& k,
                                   Settings& s, std::string& problem)
{
    // Copies the text into problem before returning, so a message built as a temporary for the
    // call may be passed.
    const auto refuse = [&problem](std::string_view text) {
        problem = text;
        return Switches::usage;
    };
    // true with problem empty is a shared switch accepted, true with a message is one refused.
    // problem must therefore be empty when a switch is taken.
    if (takeSharedSwitch(c, optarg, scan, s, problem)) {
        return problem.empty() ? std::nullopt : std::optional(Switches::usage);
    }
    switch (c) {
    case 'l':
        s.lineBuffered = true;
        break;
    case 'k':
        s.rowPerWord = true;
        break;
    case 'q':
        s.quiet = true;
        break;
    case 'D':
        s.wide = true;
        break;
    case 'C':
        // k changes only when the whole argument is accepted. -C may be repeated, and the last one
        // stands.
        if (!constantsIn(optarg, k)) {
            return refuse(constantsWanted);
        }
        scan.constantsGiven = true;
        break;
    case 'P':
        // Ends the run at once, so switches after -P list are not read, and list is not looked up
        // as a profile.
        if (std::string_view(optarg) == "list") {
            return Switches::profiles;
        }
        if (!s.profiles.empty()) {
            return refuse("-P is given once, with every name");
        }
        // profilesIn tells only that the text is wrong; profileRefused reads it again to find the
        // word to blame.
        if (!profilesIn(optarg, s.profiles)) {
            return refuse(profileRefused(optarg));
        }
        break;
    case 'b':
        if (s.bands.on) {
            return refuse("-b is given once");
        }
        if (!bandsIn(optarg, s.bands)) {
            return refuse(bandsWanted);
        }
        // bandsIn fills in the numbers but not this flag, which the checks after the scan go by.
        s.bands.on = true;
        break;
    case 'W':
        // weights doubles as the mark that -W was seen. -b may come before or after it, so the
        // pairing is left to combinationProblem.
        if (s.bands.weights) {
            return refuse("-W is given once");
        }
        if (!weightsIn(optarg, s.bands)) {
            return refuse(weightsWanted);
        }
        break;
    case 'g':
    case 'r':
        // Both switches keep their sample rate and order in the same fields, so a second one would
        // overwrite the first.
        if (s.gammatone.design || s.gammatone.read) {
            return refuse("-g and -r are given once, and not together");
        }
        if (!gammatoneIn(optarg, c == 'g', s.gammatone)) {
            return refuse(c == 'g' ? designWanted : readWanted);
        }
        (c == 'g' ? s.gammatone.design : s.gammatone.read) = true;
        break;
    case 'h':
        return Switches::help;
    case 'V':
        return Switches::version;
    default: // '?': a letter not known, or one whose argument is missing
        return refuse(missingArgument(options::optopt, scan));
    }
    return std::nullopt;
}

// What is wrong with the switches together, or nullptr; words: value words follow them.
const char* combinationProblem(const Scan& scan, const Settings& s, bool words)
{
    if (scan.number && scan.width) {
        return "-n and -e cannot be used together";
    }
    if (scan.constantsGiven && !s.profiles.empty()) {
        return "-P and -C cannot be used together: -C gives the constants of the bandcalc profile";
    }
    if (s.bands.weights && !s.bands.on) {
        return "-W goes with -b FS,NFFT";
    }
    if (s.bands.on) {
        if (scan.spacing == nullptr) {
            return "-b goes with -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP, the ends in Hz";
        }
        if (scan.number || scan.width) {
            return "-b takes the ends of -s and -d in Hz: not with -n or -e";
        }
        if (scan.constantsGiven) {
            return "-b and -C cannot be used together: the bands are in a profile";
        }
        // bandsPlan uses the first profile alone, so further names would be dropped without a
        // word.
        if (s.profiles.size() > 1) {
            return "-b takes one profile";
        }
    }
    // The first rule broken gives the message: -D with -g is answered here, before filtersProblem
    // is asked.
    if (s.wide) {
        if (scan.constantsGiven) {
            return "-D and -C cannot be used together: -D takes the profiles' constants as "
                   "printed";
        }
        if (s.bands.on || s.gammatone.design || s.gammatone.read) {
            return "-D takes VALUE words, standard input, -s or -d: not -b, -g or -r";
        }
    }
    if (s.gammatone.design || s.gammatone.read) {
        return filtersProblem(s, scan.spacing != nullptr, words, scan.number || scan.width,
                              scan.constantsGiven);
    }
    return nullptr;
}

// The values after the switches: the spacing's argument, or the value words from first on.
Switches takeValues(int argc, char* argv[], int first, const Scan& scan, const erb::ErbConstants& k,
                    Settings& s, std::string& problem)
{
    // a lone -, which the scanner takes as the end of the switches, is a value word too
    const bool dashEnded = first > 1 && std::string_view(argv[first - 1]) == "-";
    // The argument is parsed only now, when -n, -e, -P and -C are all known, because the message
    // for a bad one shows the lowest end for that kind and scale.
    if (scan.spacing != nullptr) {
        s.source = Source::spacing;
        if (!spacingIn(scan.spacing, scan.byCount, s.spacing)) {
            // front() is valid because scalesOf gives one scale even when no profile is named.
            // With several profiles the message shows the first one's limit.
            problem = spacingWants(scan.byCount, s.kind, scalesOf(s, k).front());
            return Switches::usage;
        }
        // first is already past a lone -, so first < argc alone would miss -s 100,8000,32 followed
        // by nothing but a -.
        if (first < argc || dashEnded) {
            problem = "VALUE words cannot follow -s or -d";
            return Switches::usage;
        }
    } else if (first < argc) {
        s.source = Source::words;
        // A lone - stands for standard input only as the only word; among values it is a word
        // like any other (and no number).
        s.firstWord = dashEnded ? first - 1 : first;
        // Switches come before the values: -c after one is a mistake, not a word to refuse.
        for (int i = s.firstWord + 1; i < argc; ++i) {
            const std::string_view word = argv[i];
            // A letter must follow the hyphen, so -5 passes as a value while -c is refused; -inf
            // is refused as well. The cast is needed because isalpha is undefined for a negative
            // char.
            if (word.size() >= 2 && word[0] == '-'
                && std::isalpha(static_cast<unsigned char>(word[1])) != 0) {
                problem = "switch " + console::escaped(word)
                          + " after a value: switches come before the values";
                return Switches::usage;
            }
        }
    }
    // With neither a spacing nor a further word, source keeps its initial value, standard input; a
    // lone - with nothing after it ends here too.
    return Switches::table;
}

} // namespace

Switches readSwitches(int argc, char* argv[], erb::ErbConstants& k, Settings& s,
                      std::string& problem)
{
    // The scanner prints nothing itself; messages go out through problem.
    options::opterr = 0;
    Scan scan;
    for (;;) {
        // Looked at before getopt, which is given single letters only and would not know --help.
        // An argument that a switch has taken is already behind optind, so it is not mistaken for
        // a long word.
        switch (longWordAt(argc, argv, problem)) {
        case LongWord::none:
            break;
        case LongWord::help:
            return Switches::help;
        case LongWord::version:
            return Switches::version;
        case LongWord::unknown:
            return Switches::usage;
        }
        const int c = options::getopt(argc, argv, "necHp:lkqDC:P:s:d:b:W:g:r:hV");
        if (c == -1) {
            break;
        }
        if (const std::optional<Switches> ended =
                takeSwitch(c, options::optarg, scan, k, s, problem)) {
            return *ended;
        }
    }
    // optind has moved past a lone -, so that does not count as a value word here, and -r 16000 -
    // still reads standard input.
    if (const char* wrong = combinationProblem(scan, s, options::optind < argc); wrong != nullptr) {
        problem = wrong;
        return Switches::usage;
    }
    // Has to come before takeValues, whose message for a bad spacing uses s.kind.
    s.kind = kindOf(scan.number, scan.width);
    return takeValues(argc, argv, options::optind, scan, k, s, problem);
}

std::string spacingWants(bool byCount, erb::Kind kind, const Scale& scale)
{
    // The bound in the message is worked out for the kind and scale passed in, so a caller that
    // wants the user's own limit must settle both first.
    const std::string lowest = numbers::shortestText(lowestOf(kind, scale));
    return byCount ? "-s wants LOW,HIGH,COUNT with " + lowest + " <= LOW < HIGH and COUNT >= 2"
                   : "-d wants LOW,HIGH,STEP with " + lowest + " <= LOW < HIGH and STEP > 0";
}

bool numberIn(std::string_view text, float& value)
{
    if (text.find_first_of(console::whiteSpace) != std::string_view::npos) {
        return false; // one word, as typed: " 5" and "5 " are not numbers
    }
    console::Input in = console::makeInput(text); // without white space: one word or none
    const console::ReadResult read = console::readWord(in);
    if (read.status != console::ReadStatus::number) {
        return false;
    }
    // Written only for a number, so after a refusal the caller's old value stands.
    value = read.value;
    return true;
}

bool rateIn(std::string_view text, double& value)
{
    float single = 0.0F;
    if (!numberIn(text, single)) { // the numbers' own grammar, as every other value has it
        return false;
    }
    // the double nearest the number typed: the library takes sample rates as doubles
    const std::string word(text);
    // strtod needs a terminated string, and text may be a field inside a longer one, as 100 is in
    // 100,8000,32; hence the copy. Widening single instead would carry the float's rounding along:
    // 0.1 would become about 0.1000000015.
    value = std::strtod(word.c_str(), nullptr);
    return true;
}

bool spacingIn(std::string_view text, bool byCount, Spacing& spacing)
{
    std::string_view fields[3];
    spacing.byCount = byCount;
    // For -s 100,8000,32 low is 100, high 8000 and count 32, and both steps are left alone; for -d
    // the third field goes to step and wideStep, and count is left alone. The chain stops at the
    // first bad field, so earlier ones may be written by then. Only the form is checked: the order
    // of the ends and the least count are not tested here.
    return fieldsOf(text, fields) == 3 && numberIn(fields[0], spacing.low)
           && numberIn(fields[1], spacing.high)
           && (byCount ? countIn(fields[2], spacing.count) : numberIn(fields[2], spacing.step))
           && rateIn(fields[0], spacing.wideLow) && rateIn(fields[1], spacing.wideHigh)
           && (byCount || rateIn(fields[2], spacing.wideStep));
}

bool bandsIn(std::string_view text, BandsWanted& bands)
{
    std::string_view fields[3];
    // 16000,512 gives a sample rate of 16000 and an nfft of 512. Whether the library takes such
    // values is asked later, in bandsPlan.
    return fieldsOf(text, fields) == 2 && rateIn(fields[0], bands.sampleRate)
           && countIn(fields[1], bands.nfft);
}

std::string bandsPlan(const Settings& settings, erb::BandPlan& plan)
{
    plan.profile = settings.profiles.empty() ? erb::Profile::bandcalc : settings.profiles.front();
    plan.sampleRateHz = settings.bands.sampleRate;
    plan.nfft = settings.bands.nfft;
    plan.lowHz = settings.spacing.low;
    plan.highHz = settings.spacing.high;
    // The switch given decides which of count and step is filled; the other is set to zero, so
    // nothing left in the plan from before can remain.
    plan.count = settings.spacing.byCount ? settings.spacing.count : 0;
    plan.step = settings.spacing.byCount ? 0.0F : settings.spacing.step;
    erb::BandSizes sizes;
    // Called for its status alone: the sizes are dropped. The plan stays filled in even when it is
    // refused.
    const erb::Status status = erb::bandSizes(plan, sizes);
    if (status == erb::Status::ok) {
        return {};
    }
    char why[256];
    erb::bandReason(plan, status, why, sizeof why);
    return std::string("-b: ") + why;
}

bool constantsIn(std::string_view text, erb::ErbConstants& constants)
{
    std::string_view fields[3];
    const int n = fieldsOf(text, fields);
    float c[3] = {};
    // n is 0 for more than three fields; the loop is then skipped, and the test after it refuses
    // the text.
    for (int i = 0; i < n; ++i) {
        if (!numberIn(fields[i], c[i])) {
            return false;
        }
    }
    if (n != 2 && n != 3) {
        return false;
    }
    // Works out C3 from C1 and C2, and a third field then replaces it. The check below sees the
    // final three either way, and constants is assigned only once it passes.
    erb::ErbConstants k = erb::makeErbConstants(c[0], c[1]);
    if (n == 3) {
        k.c3 = c[2];
    }
    if (erb::checkConstants(k) != erb::Status::ok) {
        return false;
    }
    constants = k;
    return true;
}

bool takeSharedSwitch(int c, const char* arg, SpacingScan& scan, Settings& s, std::string& problem)
{
    switch (c) {
    case 'n':
        scan.number = true;
        return true;
    case 'e':
        scan.width = true;
        return true;
    case 'c':
        s.format.csv = true;
        return true;
    case 'H':
        s.header = false;
        return true;
    case 'p':
        // A refusal returns true as well: the letter belongs to this function, and the message in
        // problem is what tells the caller that it was refused.
        if (!digitsIn(arg, s.format.digits)) {
            problem = digitsWanted;
        }
        return true;
    case 's':
    case 'd':
        // A pointer that is set marks -s or -d as seen. The text stays unparsed and is not copied,
        // so the argument must outlive the scan.
        if (scan.spacing != nullptr) {
            problem = "-s and -d cannot be used together, nor either twice";
        } else {
            scan.spacing = arg;
            scan.byCount = c == 's';
        }
        return true;
    default:
        return false;
    }
}

bool countIn(std::string_view text, std::size_t& count)
{
    const char* last = text.data() + text.size();
    // For an unsigned type from_chars takes no sign and no leading white space, and it reports a
    // count too large for size_t as an error. The ptr test refuses trailing text: 12x stops at the
    // x and gives false, but has already put 12 in count.
    auto [ptr, ec] = std::from_chars(text.data(), last, count);
    return ec == std::errc() && ptr == last && !text.empty();
}

LongWord longWordAt(int argc, const char* const argv[], std::string& problem)
{
    // Past the last word argv holds a null pointer, from which no string_view may be made.
    if (options::optind >= argc) {
        return LongWord::none;
    }
    // a word of its own (the scanner ends the switches at one)
    const std::string_view word = argv[options::optind];
    if (word == "--help") {
        return LongWord::help;
    }
    if (word == "--version") {
        return LongWord::version;
    }
    // A bare -- is left to getopt, which ends the switches there.
    if (word.starts_with("--") && word != "--") {
        problem = "unknown switch " + console::escaped(word);
        return LongWord::unknown;
    }
    return LongWord::none;
}

std::string profileNames()
{
    std::string names;
    // The cast needs the profiles to be numbered from 0 to profileCount - 1 without a gap.
    for (int i = 0; i < erb::profileCount; ++i) {
        names += i == 0 ? "" : ", ";
        names += erb::profileName(static_cast<erb::Profile>(i));
    }
    return names;
}

std::string profileList()
{
    std::string list;
    for (int i = 0; i < erb::profileCount; ++i) {
        const auto p = static_cast<erb::Profile>(i);
        list += std::string(erb::profileName(p)) + "\t" + erb::profileSource(p) + "\t"
                + erb::profileFormulas(p) + "\n";
    }
    return list;
}

bool profilesIn(std::string_view text, std::vector<erb::Profile>& profiles)
{
    // Gathered aside and stored at the end, so a refused text leaves profiles as it was.
    std::vector<erb::Profile> named;
    for (;;) {
        const std::size_t comma = text.find(',');
        erb::Profile p{};
        if (!erb::profileNamed(text.substr(0, comma), p)
            || std::find(named.begin(), named.end(), p) != named.end()) {
            return false;
        }
        named.push_back(p);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    profiles = named;
    return true;
}

std::vector<Scale> scalesOf(const Settings& settings, const erb::ErbConstants& k)
{
    // One scale for each profile in the order of -P, each with the default constants. k is used
    // only when no profile is named, so -C would have no effect beside -P; combinationProblem
    // refuses that pair.
    std::vector<Scale> scales(settings.profiles.size());
    std::transform(settings.profiles.begin(), settings.profiles.end(), scales.begin(),
                   [](erb::Profile p) {
                       return Scale{p, erb::makeErbConstants()};
                   });
    if (scales.empty()) {
        scales.push_back({erb::Profile::bandcalc, k});
    }
    return scales;
}

bool digitsIn(std::string_view text, int& digits)
{
    // Exactly one character, so 10 and an empty text are refused. '0' + maxDigits is a digit only
    // while maxDigits is at most 9.
    if (text.size() != 1 || text[0] < '0' || text[0] > '0' + maxDigits) {
        return false;
    }
    // Digits have consecutive codes, so '7' - '0' is 7.
    digits = text[0] - '0';
    return true;
}

} // namespace erbtable
