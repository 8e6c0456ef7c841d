// The spacings of erbtable -s and -d.
#include "scale.h"

#include <algorithm>
#include <cmath>

namespace erbtable {

// Checks a spacing given by a number of rows or by a step, and then makes its rows. checkSpacing
// comes first: it returns a message, or an empty string and the number of rows. spacingRows then
// fills the span it is given from row first on, so a caller can take the spacing whole or in
// chunks; count matters only for a spacing by count.
void spacingRows(const Settings& settings, std::size_t count, std::size_t first,
                 std::span<erb::ErbValues> rows, const Scale& scale)
{
    const Spacing& d = settings.spacing;
    if (d.byCount) {
        spaceByCountFrom(settings.kind, d.low, d.high, count, first, rows, scale);
    } else {
        spaceByStepFrom(settings.kind, d.low, d.high, d.step, first, rows, scale);
    }
}

std::string checkSpacing(const Settings& s, const Scale& scale, std::size_t& rows)
{
    const Spacing& d = s.spacing;
    const std::string name = d.byCount ? "-s" : "-d";
    std::string tooMany = name + " makes at most " + std::to_string(erb::maxSpacedRows) + " rows";
    if (!d.byCount && std::isinf(d.step)) {
        return name + ": STEP is beyond the scale";
    }
    erb::Status status = erb::Status::ok;
    if (d.byCount) {
        if (d.count > erb::maxSpacedRows) {
            return tooMany;
        }
        // The empty span asks for the status alone, without making a row.
        status = spaceByCountFrom(s.kind, d.low, d.high, d.count, 0, {}, scale);
        // Set before the status is looked at, so rows means something only when the returned
        // message is empty.
        rows = d.count;
    } else {
        status = stepRows(s.kind, d.low, d.high, d.step, rows, scale);
    }
    switch (status) {
    case erb::Status::ok:
        return {};
    case erb::Status::tooManyRows:
        return tooMany;
    case erb::Status::beyondScale:
    case erb::Status::aboveScale: {
        erb::ErbValues v{};
        // The status does not say which end is at fault, so each is tried alone; low and high are
        // true for an end refused, and v is not used.
        const bool low = onScale(s.kind, d.low, v, scale) != erb::Status::ok;
        const bool high = onScale(s.kind, d.high, v, scale) != erb::Status::ok;
        std::string why = name
                          + (low && high ? ": LOW and HIGH are beyond the scale"
                             : low       ? ": LOW is beyond the scale"
                                         : ": HIGH is beyond the scale");
        if (status == erb::Status::aboveScale) {
            char reason[160];
            const std::size_t n = scaleReason(s.kind, status, scale, reason, sizeof reason);
            // Caps the length at 159, the 160 bytes of reason less one for the terminator.
            why += " (" + std::string(reason, std::min(n, sizeof reason - 1)) + ")";
        }
        return why;
    }
    default:
        return spacingWants(d.byCount, s.kind, scale);
    }
}

} // namespace erbtable
