// The end of a run that writes results, the same for every program: what is held back is written,
// then the run ends as its outcome, its failure to write or a caught signal says.
#ifndef BANDCALC_ENDING_H
#define BANDCALC_ENDING_H

#include <string_view>

#include "writer.h"

namespace console {

// Writes what out holds back and settles how the run ends. When writing the results failed
// because nobody reads the pipe any more, the process ends by SIGPIPE, quietly, as a command-line
// filter does; after any other failure prefix and the reason are written to errorFd and the
// result is false. When a signal was caught (signals.h), the process ends by that signal, every
// complete line written that could be (and a message dropped, as every message after a signal
// is); and else the result is true.
bool finishOutput(Output& out, int errorFd, std::string_view prefix);

} // namespace console

#endif
