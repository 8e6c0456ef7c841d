// bandcalc: converts frequencies, ERB numbers or ERB widths typed at a prompt into the four values
// of the ERB scale of hearing, one result line per value.
#include <unistd.h>

#include "bandcalc/erb.h"
#include "dialogue.h"
#include "getopt.h"
#include "signals.h"
#include "writer.h"

namespace {

// Writes the usage text to standard error.
void info()
{
    // The text users know, bytes and all ("-[n]" included): scripts and habits rely on it.
    console::report(STDERR_FILENO, "Use:  bandcalc [-e] -[n]\n");
    console::report(STDERR_FILENO, "Default is to ask for a frequency in Hz\n");
    console::report(STDERR_FILENO, "-I  gives info\n");
    console::report(STDERR_FILENO, "-n  asks for Erb Number (Erb-Rate)\n");
    console::report(STDERR_FILENO, "-e  asks for ERB width in Hz\n\n\n");
}

} // namespace

int main(int argc, char* argv[])
{
    console::catchSignals();
    int askHz = 1;
    int n2f = 0;
    // cppcheck-suppress variableScope
    [[maybe_unused]] int e2f = 0; // set by -e; the dialogue chosen when the others are not
    const erb::ErbConstants constants = erb::makeErbConstants();

    // The comma between the letters is a letter too: -, is accepted and changes nothing.
    int c = 0;
    while ((c = options::getopt(argc, argv, "e,n,I")) != -1) {
        switch (c) {
        case 'e':
            askHz = 0;
            e2f = 1;
            break;
        case ',': // changes nothing
            break;
        case 'n':
            askHz = 0;
            n2f = 1;
            break;
        case 'I':
            info();
            break;
        case '?':
            console::report(STDERR_FILENO, "Illegal command line switch\n\n\n");
            info();
            return console::exitUsage;
        }
    }

    console::report(STDERR_FILENO, "bandcalc [-n] [-e]\n\n");

    calculator::Streams io = calculator::makeStreams(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    erb::ErbValues values{};
    calculator::Outcome outcome = calculator::Outcome::finished;
    if (askHz != 0) {
        outcome = calculator::frequencyDialogue(values, constants, io);
    } else if (n2f != 0) {
        outcome = calculator::erbNumberDialogue(values, constants, io);
    } else { // askHz is cleared only with n2f or e2f set, so e2f is set here
        outcome = calculator::erbWidthDialogue(values, constants, io);
    }
    return console::exitStatusOf(outcome);
}
