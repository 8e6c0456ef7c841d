// erbtable -b: ERB bands over the bins of a spectrum, a row per band, or with -W their weight
// matrix, a row per band and a column per bin.
#ifndef ERBTABLE_BANDS_H
#define ERBTABLE_BANDS_H

#include <string>

#include "arguments.h"
#include "bandcalc/bands.h"
#include "ending.h"

namespace erbtable {

// Writes the bands of plan, or their weights with -W, to standard output: header (without -H),
// then the rows. A caught signal ends the run with every complete row written.
console::Outcome writeBands(const Settings& settings, const erb::BandPlan& plan);

} // namespace erbtable

#endif
