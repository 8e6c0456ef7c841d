// bandcalc: converts frequencies, ERB numbers or ERB widths typed at a prompt into the four values
// of the ERB scale of hearing, one result line per value.
#include "dialogue.h"
#include "erb.h"
#include "getopt.h"
#include "writer.h"

namespace {

// Writes the usage text to standard error.
void info()
{
    console::report(2, "Use:  bandcalc [-e] -[n]\n");
    console::report(2, "Default is to ask for a frequency in Hz\n");
    console::report(2, "-I  gives info\n");
    console::report(2, "-n  asks for Erb Number (Erb-Rate)\n");
    console::report(2, "-e  asks for ERB width in Hz\n\n\n");
}

// The exit statuses, as the manual page lists them.
enum ExitStatus {
    exitFinished = 0,
    exitIllegalSwitch = 1,
    exitSomeInputRefused = 2,
    exitInputOutputFailed = 3,
};

// The exit status for how the dialogue went.
int exitStatus(calculator::Outcome outcome)
{
    switch (outcome) {
    case calculator::Outcome::finished:
        return exitFinished;
    case calculator::Outcome::finishedAfterBadInput:
        return exitSomeInputRefused;
    case calculator::Outcome::readFailed:
    case calculator::Outcome::writeFailed:
        return exitInputOutputFailed;
    }
    return exitInputOutputFailed;
}

} // namespace

int main(int argc, char* argv[])
{
    int askHz = 1;
    int n2f = 0;
    int e2f = 0;
    const erb::ErbConstants constants = erb::makeErbConstants();

    // The comma between the letters is a letter too: -, is accepted and changes nothing.
    int c = 0;
    while ((c = options::getopt(argc, argv, "e,n,I")) != -1) {
        switch (c) {
        case 'e':
            askHz = 0;
            e2f = 1;
            break;
        case ',':
            break;
        case 'n':
            askHz = 0;
            n2f = 1;
            break;
        case 'I':
            info();
            break;
        case '?':
            console::report(2, "Illegal command line switch\n\n\n");
            info();
            return exitIllegalSwitch;
        default:
            break;
        }
    }

    console::report(2, "bandcalc [-n] [-e]\n\n");

    calculator::Console io = calculator::makeConsole(0, 1, 2);
    erb::ErbValues values{};
    calculator::Outcome outcome = calculator::Outcome::finished;
    if (askHz != 0) {
        outcome = calculator::frequencyDialogue(values, constants, io);
    } else if (n2f != 0) {
        outcome = calculator::erbNumberDialogue(values, constants, io);
    } else if (e2f != 0) {
        outcome = calculator::erbWidthDialogue(values, constants, io);
    }
    return exitStatus(outcome);
}
