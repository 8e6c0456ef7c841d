// erbtable's rows: the table of the values of the argument words, of standard input or of a
// spacing, written to standard output, with a message on standard error for each word refused.
#ifndef ERBTABLE_ROWS_H
#define ERBTABLE_ROWS_H

#include <cstddef>
#include <span>

#include "arguments.h"
#include "bandcalc/erb.h"
#include "ending.h"
#include "scales.h"

namespace erbtable {

// How a table went: finished (a row for every value), someRefused (as that, but some words were
// no numbers or outside the scale), readFailed (the rows so far are written), writeFailed, or
// outOfMemory (the rows so far are written).
using Outcome = console::Outcome;

// Writes the table that settings ask for, in each of scales (with a first column of the profile
// when there are more than one): the header, then the rows of the spacing (of rows[j] rows in
// scale j, as checkSpacing gave them; each scale's rows in turn), of the argument words
// argv[firstWord] to argv[argc - 1] or of the words of standard input (each value's rows in
// turn). A caught signal ends the run, with every complete row written.
Outcome writeTable(const Settings& settings, std::span<const Scale> scales,
                   std::span<const std::size_t> rows, int argc, const char* const argv[]);

} // namespace erbtable

#endif
