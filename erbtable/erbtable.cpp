// erbtable: the four values of the ERB scale of hearing for each value given, as a table for
// scripts, spreadsheets and other programs, with the numbers bandcalc computes.
#include <unistd.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "bandcalc/erb.h"
#include "bands.h"
#include "ending.h"
#include "filters.h"
#include "rows.h"
#include "scale.h"
#include "signals.h"
#include "writer.h"

namespace {

// Turns the command line into one run of the program and that run's outcome into an exit status.
// main sets up the signals and calls run, which reads the switches into the constants and settings
// and then takes one path: a fixed text, bands, filters from standard input, gammatones or the
// table of values. Bands and filters branch off before the scales are made, since they don't use
// them. A spacing is checked in every scale before the gammatones or the table write anything.
constexpr std::string_view usageLine =
    "usage: erbtable [-n | -e] [-c] [-H] [-p DIGITS] [-l] [-k] [-q] [-D] [-C C1,C2[,C3] | -P "
    "NAME,...]"
    " [VALUE ... | -s LOW,HIGH,COUNT | -d LOW,HIGH,STEP] [-b FS,NFFT [-W SHAPE] | -g FS[,ORDER]]"
    " | -r FS\n";

constexpr std::string_view helpText =
    "usage: erbtable [OPTIONS] [VALUE ...]\n"
    "       erbtable [OPTIONS] -s LOW,HIGH,COUNT\n"
    "       erbtable [OPTIONS] -d LOW,HIGH,STEP\n"
    "       erbtable [-c] [-H] [-p DIGITS] [-P NAME] -s LOW,HIGH,COUNT | -d LOW,HIGH,STEP\n"
    "                -b FS,NFFT [-W SHAPE[,NORMALIZE]]\n"
    "       erbtable [-c] [-H] [-P NAME] [-n | -e] -s LOW,HIGH,COUNT | -d LOW,HIGH,STEP -g "
    "FS[,ORDER]\n"
    "       erbtable [-c] [-H] -r FS\n"
    "       erbtable -P list | -h | --help | -V | --version\n"
    "OPTIONS: [-n | -e] [-c] [-H] [-p DIGITS] [-l] [-k] [-q] [-D] [-C C1,C2[,C3] | -P NAME,...],\n"
    "before the values\n"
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
    "  -q        no message for a word refused (the status still tells)\n"
    "  -D        the values in double precision: each field the double nearest the exact\n"
    "            value of the profile's formulas with their constants as printed\n"
    "  -C C1,C2[,C3]  other constants; C3 left out is 2302.6 / (C1 * C2)\n"
    "  -P NAME   the values of a profile of the field (-P list names them), each the float\n"
    "            nearest the exact value of its formulas; -P NAME,NAME,... a row for each\n"
    "            profile, after a first column profile\n"
    "  -b FS,NFFT  bands over the bins of a spectrum (sample rate FS Hz, FFT length NFFT)\n"
    "            between the edges of -s (COUNT bands) or -d, in Hz: a row per band\n"
    "  -W SHAPE[,NORMALIZE]  with -b, the weight matrix, a row per band: SHAPE rectangular\n"
    "            or triangular, NORMALIZE none, sum or area\n"
    "  -g FS[,ORDER]  the gammatone of each row of -s or -d at sample rate FS (order 1 to 8,\n"
    "            4 by default) with the row's ERB realised: a row per second-order section\n"
    "  -r FS     the ERB of the filters of standard input at sample rate FS: a section\n"
    "            b0,b1,b2,a0,a1,a2 a line, a blank line between filters; a row per filter\n"
    "  -h        this text;  -V  the version\n";

// Only prints the problem with the usage line; the caller must still return exitUsage itself.
void fail(std::string_view text) { console::reportUsage("erbtable", text, usageLine); }

// Gives back printText's result as the exit status, so run can return it directly.
int print(std::string_view text) { return console::printText("erbtable", text); }

// The run after the signals are caught: its exit status.
int run(int argc, char* argv[])
{
    // Passed to readSwitches before scalesOf uses it, so the scales have to be made after the
    // switches are read.
    erb::ErbConstants k = erb::makeErbConstants();
    erbtable::Settings s;
    std::string problem;
    // Only table goes on past this switch; the other cases return from it.
    switch (erbtable::readSwitches(argc, argv, k, s, problem)) {
    case erbtable::Switches::table:
        break;
    case erbtable::Switches::usage:
        fail(problem);
        return console::exitUsage;
    case erbtable::Switches::help:
        return print(helpText);
    case erbtable::Switches::version:
        // The two literals and the macro are joined at compile time, so BANDCALC_VERSION has to be
        // a string literal.
        return print("erbtable " BANDCALC_VERSION "\n");
    case erbtable::Switches::profiles:
        return print(erbtable::profileList());
    }
    if (s.bands.on) {
        erb::BandPlan plan;
        problem = erbtable::bandsPlan(s, plan);
        // Looked at before problem, so that a check cut short by a signal isn't taken for a usage
        // error.
        if (console::caughtSignal() != 0) { // asked to end while the plan was checked
            console::endBySignal(console::caughtSignal());
        }
        if (!problem.empty()) {
            fail(problem);
            return console::exitUsage;
        }
        return console::exitStatusOf(erbtable::writeBands(s, plan));
    }
    // This path reads standard input itself and takes its sample rate from the settings, so it
    // needs no row counts.
    if (s.gammatone.read) {
        return console::exitStatusOf(erbtable::writeFilterErbs(s));
    }
    const std::vector<erbtable::Scale> scales = erbtable::scalesOf(s, k);
    // Runs parallel to scales: rows[j] is the count for scales[j]. The counts stay 0 unless the
    // values come from a spacing, and writeTable reads them only then.
    std::vector<std::size_t> rows(scales.size(), 0);
    if (s.source == erbtable::Source::spacing) {
        // All the scales are checked before a row is written: if the second of two profiles
        // refuses the spacing, nothing of the first has gone out. A check that passes leaves
        // problem empty for the next one and for the gammatones below.
        for (std::size_t j = 0; j < scales.size(); ++j) {
            if (problem = erbtable::checkSpacing(s, scales[j], rows[j]); !problem.empty()) {
                // With a single scale there is no doubt which one refused, so the name is added
                // only when there are several.
                if (scales.size() > 1) {
                    problem += std::string(" in profile ") + erb::profileName(scales[j].profile);
                }
                fail(problem);
                return console::exitUsage;
            }
        }
    }
    if (s.gammatone.design) {
        // Takes the first scale and its count only. It fills problem just for a channel refused,
        // and finishes its output before returning, so the message below comes after the rows
        // already made.
        const console::Outcome outcome =
            erbtable::writeGammatones(s, scales.front(), rows.front(), problem);
        if (!problem.empty()) { // a design that cannot be made, refused as a value is
            console::report(STDERR_FILENO, "erbtable: " + problem + "\n");
        }
        return console::exitStatusOf(outcome);
    }
    // argc and argv go along because words are read straight from argv, starting at the settings'
    // firstWord.
    return console::exitStatusOf(erbtable::writeTable(s, scales, rows, argc, argv));
}

} // namespace

int main(int argc, char* argv[])
{
    // Comes first because the loops that write rows poll caughtSignal, which is how a signal ends
    // them between rows and not within one.
    console::catchSignals();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) { // the rows written so far are complete lines
        // writeTable handles running out of memory in its row loops itself; this covers the rest,
        // such as reading switches, making the scales and writing bands or filters.
        console::report(STDERR_FILENO, "erbtable: out of memory\n");
        return console::exitInputOutputFailed;
    }
}
