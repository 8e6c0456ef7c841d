// erbtable -g: a gammatone filterbank of a spacing's rows, a row per second-order section; and
// erbtable -r: the ERB of the filters read from standard input, a row per filter.
#ifndef ERBTABLE_FILTERS_H
#define ERBTABLE_FILTERS_H

#include <span>

#include "arguments.h"
#include "ending.h"
#include "scales.h"

namespace erbtable {

// Writes the gammatones of the rows of the spacing (rows of them, as checkSpacing gave them) in
// scale: each channel's four columns, then section, b0, b1, b2, a0, a1, a2, a row per section;
// a message and usage status for a channel the design refuses. A caught signal ends the run.
console::Outcome writeGammatones(const Settings& settings, const Scale& scale, std::size_t rows,
                                 std::string& problem);

// Reads filters from standard input, a section b0,b1,b2,a0,a1,a2 a line and a blank line
// between filters, and writes a row for each: erb_hz, peak_hz, peak_gain, bandwidth_3db_hz,
// stable, pole_radius; empty fields where a filter has none of them (unstable, or a line that
// is no section), with a message for each such filter.
console::Outcome writeFilterErbs(const Settings& settings);

} // namespace erbtable

#endif
