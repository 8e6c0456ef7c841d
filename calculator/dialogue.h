// The three conversion dialogues: each prompts for one kind of value, converts every value typed
// and prints the result line, until a value not above 0 or the end of input.
#ifndef BANDCALC_DIALOGUE_H
#define BANDCALC_DIALOGUE_H

#include "erb.h"
#include "reader.h"
#include "writer.h"

namespace calculator {

// The three standard streams as the dialogues use them.
struct Console {
    console::Input input;
    console::Output output;
    int errorFd = 2;
    bool inputIsTerminal = false;
    bool promptsSeen = true; // false when standard error is the null device: prompts are skipped
};

Console makeConsole(int inputFd, int outputFd, int errorFd);

enum class Outcome {
    finished,              // a value not above 0, or the end of input
    finishedAfterBadInput, // as finished, after at least one value was refused
    readFailed,            // reading input failed; the results so far are written
    writeFailed,           // writing results failed
};

// Each dialogue reads values into its own field of values, converts them with constants, and
// returns once the results are written out (or could not be).
Outcome frequencyDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io);
Outcome erbNumberDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io);
Outcome erbWidthDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Console& io);

} // namespace calculator

#endif
