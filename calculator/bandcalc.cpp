// bandcalc: converts frequencies, ERB numbers or ERB widths typed at a prompt into the four values
// of the ERB scale of hearing, one result line per value.
#include "dialogue.h"
#include "erb.h"
#include "writer.h"

namespace {

// The exit status for how the dialogue went.
int exitStatus(calculator::Outcome outcome)
{
    switch (outcome) {
    case calculator::Outcome::finished:
        return 0;
    case calculator::Outcome::finishedAfterBadInput:
        return 2;
    case calculator::Outcome::readFailed:
    case calculator::Outcome::writeFailed:
        return 3;
    }
    return 3;
}

} // namespace

int main()
{
    int askHz = 1;
    int n2f = 0;
    int e2f = 0;
    const erb::ErbConstants constants = erb::makeErbConstants();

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
