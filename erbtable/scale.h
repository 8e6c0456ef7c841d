// The spacings of erbtable -s and -d: the rows they make, or why they make none.
#ifndef ERBTABLE_SCALE_H
#define ERBTABLE_SCALE_H

#include <cstddef>
#include <span>
#include <string>

#include "arguments.h"
#include "bandcalc/erb.h"
#include "scales.h"

namespace erbtable {

// How many rows the spacing of settings makes (with -D, in double precision), into rows; or,
// when it makes none, the message that tells why, as the usage error shows it.
std::string checkSpacing(const Settings& settings, const Scale& scale, std::size_t& rows);

// Rows first to first + rows.size() - 1 of the spacing of settings, of count rows as checkSpacing
// found it, into rows.
void spacingRows(const Settings& settings, std::size_t count, std::size_t first,
                 std::span<erb::ErbValues> rows, const Scale& scale);
// The same in double precision, for -D.
void spacingRows64(const Settings& settings, std::size_t count, std::size_t first,
                   std::span<erb::ErbValues64> rows, const Scale& scale);

} // namespace erbtable

#endif
