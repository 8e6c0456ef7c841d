// erbtable's argument grammar: the switches, value words, the fields of -s and -d, the decimals of
// -p.
#ifndef ERBTABLE_ARGUMENTS_H
#define ERBTABLE_ARGUMENTS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bandcalc/bands.h"
#include "bandcalc/erb.h"
#include "scales.h"
#include "table.h"

namespace erbtable {

// The ends and the count or step of -s LOW,HIGH,COUNT or -d LOW,HIGH,STEP.
struct Spacing {
    bool byCount = true; // -s; false for -d
    float low = 0.0F;
    float high = 0.0F;
    float step = 0.0F;     // -d
    std::size_t count = 0; // -s
    // the same numbers as the doubles nearest them, for -D
    double wideLow = 0.0;
    double wideHigh = 0.0;
    double wideStep = 0.0;
};

enum class Source {
    input,   // the words of standard input
    words,   // the argument words from Settings::firstWord on
    spacing, // the rows of -s or -d
};

// -b FS,NFFT: bands over the bins of a spectrum, from the spacing's ends and its count or step;
// with -W the weight matrix instead of the bands.
struct BandsWanted {
    bool on = false;
    double sampleRate = 0.0; // as the library takes it
    std::size_t nfft = 0;
    bool weights = false;
    erb::BandShape shape = erb::BandShape::rectangular;
    erb::BandNormalize normalize = erb::BandNormalize::none;
};

// -g FS[,ORDER]: the gammatones of a spacing's rows at sample rate FS; -r FS: the ERB of the
// filters of standard input at sample rate FS.
struct GammatoneWanted {
    bool design = false;
    bool read = false;
    double sampleRate = 0.0; // as the library takes it
    int order = 4;
};

// What the switches asked for.
struct Settings {
    erb::Kind kind = erb::Kind::frequency;
    Format format;
    bool header = true;
    bool lineBuffered = false; // each row is written at once
    bool rowPerWord = false;   // -k: a word refused gets a row of empty fields
    bool quiet = false;        // -q: no message for a word refused
    Source source = Source::input;
    Spacing spacing;
    int firstWord = 0; // of the argument words, with Source::words
    // -P: the profiles named, in their order; none is the library's own, with the constants
    std::vector<erb::Profile> profiles;
    BandsWanted bands;
    GammatoneWanted gammatone;
    bool wide = false; // -D: the values in double precision
};

// The outcome of the switches: go on to the table, or end with a status.
enum class Switches { table, usage, help, version, profiles };

// Reads the switches of argv (from the scanner's start) into the settings s and the constants k;
// with Switches::usage, problem is the message that tells what is wrong, as the usage error shows
// it; Switches::profiles is -P list.
// A word beginning with -- is --help, --version, -- (the end of the switches) or a usage error; a
// lone - is standard input as the only word and a word like any other among values; a switch after
// a value is a usage error.
Switches readSwitches(int argc, char* argv[], erb::ErbConstants& k, Settings& s,
                      std::string& problem);

// The message of a -s or -d whose argument does not have the switch's form.
std::string spacingWants(bool byCount, erb::Kind kind, const Scale& scale);

// -P list: each profile's name, source and formulas, tab-separated, a line each.
std::string profileList();

// The profiles' names, separated by ", ".
std::string profileNames();

// The word at the scanner's place when it begins with --: --help, --version, or another (a usage
// error: problem says so); none for any other word, -- (the end of the switches) among them.
enum class LongWord { none, help, version, unknown };
LongWord longWordAt(int argc, const char* const argv[], std::string& problem);

// What the switches that erbtable and erbgram share said that the settings do not hold yet: the
// kind of the spacing's ends and the argument of -s or -d, read once every switch is seen.
struct SpacingScan {
    bool number = false;           // -n
    bool width = false;            // -e
    const char* spacing = nullptr; // the argument of -s or -d
    bool byCount = true;
};

// Takes switch c with its argument when it is one of those the programs share, -n, -e, -c, -H,
// -p DIGITS, -s and -d: taken (true, problem empty), or refused (true, problem set); false for
// any other letter.
bool takeSharedSwitch(int c, const char* arg, SpacingScan& scan, Settings& s, std::string& problem);

// A count: decimal digits only, no sign, no white space.
bool countIn(std::string_view text, std::size_t& count);

// The profiles of -P NAME[,NAME...] in text, each named once at most. False when text is not of
// that form.
bool profilesIn(std::string_view text, std::vector<erb::Profile>& profiles);

// The scales a table is worked out on: one per profile of settings, or the library's own with
// the constants k.
std::vector<Scale> scalesOf(const Settings& settings, const erb::ErbConstants& k);

// The fields of -b FS,NFFT in text, into bands' sample rate and FFT length.
bool bandsIn(std::string_view text, BandsWanted& bands);

// The plan of the bands that settings ask for (-b with -s or -d, and -P), and the message of a
// plan the library refuses, empty when it takes it.
std::string bandsPlan(const Settings& settings, erb::BandPlan& plan);

// The float that text is, when text is one number word and nothing else, no white space either.
bool numberIn(std::string_view text, float& value);

// A number as numberIn reads one, taken as the double nearest it: a sample rate (the library
// takes sample rates as doubles), or a value of -D.
bool rateIn(std::string_view text, double& value);

// The fields of -s (byCount) or -d in text: three fields split at commas, the ends and a step as
// number words, a count as decimal digits. False when text is not of that form.
bool spacingIn(std::string_view text, bool byCount, Spacing& spacing);

// The constants of -C C1,C2[,C3] in text, C3 left out worked out as for the defaults. False when
// text is not of that form, or a constant, given or worked out, is not a finite number above 0.
bool constantsIn(std::string_view text, erb::ErbConstants& constants);

// The decimals of -p: one digit from 0 to maxDigits.
bool digitsIn(std::string_view text, int& digits);

} // namespace erbtable

#endif
