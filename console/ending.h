// The end of a run that writes results, the same for every program: what is held back is written,
// then the run ends as its outcome, its failure to write or a caught signal says.
#ifndef BANDCALC_ENDING_H
#define BANDCALC_ENDING_H

#include <string_view>

#include "writer.h"

namespace console {

// How a run that writes results went.
enum class Outcome {
    finished,    // every value was answered, up to the end of input or of the values
    someRefused, // as finished, with some values refused (no number, or outside the scale)
    readFailed,  // reading input failed; the results so far are written
    writeFailed, // writing the results failed
    interrupted, // a signal was caught (signals.h); the results so far are written
    outOfMemory, // memory ran out; the results so far are written
};

// The exit statuses of the programs, as their manual pages list them.
enum ExitStatus {
    exitFinished = 0,
    exitUsage = 1, // a switch or its argument was wrong
    exitSomeRefused = 2,
    exitInputOutputFailed = 3,
};

// The exit status of a run that went as outcome says. A run interrupted by a signal ends by that
// signal (finishOutput), so its status is only ever seen where the signal is not the end.
int exitStatusOf(Outcome outcome);

// Writes what out holds back and settles how the run ends. When writing the results failed
// because nobody reads the pipe any more, the process ends by SIGPIPE, quietly, as a command-line
// filter does; after any other failure prefix and the reason are written to errorFd and the
// result is false. When a signal was caught (signals.h), the process ends by that signal, every
// complete line written that could be (and a message dropped, as every message after a signal
// is); and else the result is true.
bool finishOutput(Output& out, int errorFd, std::string_view prefix);

// Writes "PROGRAM: text", a line end and the usage line to standard error, in one write: a usage
// error.
void reportUsage(std::string_view program, std::string_view text, std::string_view usageLine);

// Writes text (help, the version) to standard output: the run's exit status, its failure to
// write told as "PROGRAM: cannot write results: ...".
int printText(std::string_view program, std::string_view text);

} // namespace console

#endif
