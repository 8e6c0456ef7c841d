// The three conversion dialogues: each prompts for one kind of value, converts every value typed
// and prints the result line, until a value not above 0 or the end of input.
#ifndef BANDCALC_DIALOGUE_H
#define BANDCALC_DIALOGUE_H

#include "bandcalc/erb.h"
#include "ending.h"
#include "reader.h"
#include "writer.h"

namespace calculator {

// The three standard streams as the dialogues use them.
struct Streams {
    console::Input input;
    console::Output output;
    int errorFd = 2;
    bool errorIsTerminal = false;
    bool promptsSeen = true; // false when standard error is the null device: prompts are skipped
};

// The streams on three file descriptors, each looked at once: which of them is a terminal, and
// whether standard error is the null device.
Streams makeStreams(int inputFd, int outputFd, int errorFd);

// How a dialogue went: finished at a value not above 0 or the end of input, someRefused as that
// after at least one value was refused, or a failure of reading or writing, or a signal caught
// (signals.h), with the results so far written.
using Outcome = console::Outcome;

// Each dialogue reads values into its own field of values, converts them with constants, and
// returns once the results are written out (or could not be). When the results go to a pipe that
// nobody reads any more, the process ends by SIGPIPE, quietly, as a command-line filter does; after
// a signal caught (signals.h) it ends by that signal, once the results held back are written
// (console::finishOutput), so that a dialogue never returns Outcome::interrupted.
Outcome frequencyDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io);
Outcome erbNumberDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io);
Outcome erbWidthDialogue(erb::ErbValues& values, const erb::ErbConstants& constants, Streams& io);

} // namespace calculator

#endif
