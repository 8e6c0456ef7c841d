// The spacings of erbtable -s and -d.
#include "scale.h"

#include <algorithm>
#include <cmath>

namespace erbtable {

// Picks the library call for a spacing by two choices: by count or by step, and single or double
// precision. checkSpacing comes first: it returns an empty string and the number of rows, or the
// message that tells why there are none. The two row functions then fill a caller's span with a
// slice of the spacing that starts at row first, so a long table can be made in pieces. They
// return nothing, so a spacing has to pass checkSpacing before they are called.
void spacingRows64(const Settings& settings, std::size_t count, std::size_t first,
                   std::span<erb::ErbValues64> rows, const Scale& scale)
{
    const Spacing& d = settings.spacing;
    if (d.byCount) {
        erb::spaceByCountFrom64(settings.kind, d.wideLow, d.wideHigh, count, first, rows,
                                scale.profile);
    } else {
        erb::spaceByStepFrom64(settings.kind, d.wideLow, d.wideHigh, d.wideStep, first, rows,
                               scale.profile);
    }
}

// count matters only to a spacing by count; by step, the rows follow from LOW, STEP and first.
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
    // An infinite STEP is refused before the library is asked, because the messages further down
    // can blame only LOW or HIGH.
    if (!d.byCount && std::isinf(d.step)) {
        return name + ": STEP is beyond the scale";
    }
    erb::Status status = erb::Status::ok;
    if (d.byCount) {
        if (d.count > erb::maxSpacedRows) {
            return tooMany;
        }
        // The empty span asks for no rows: the call is made for its status alone.
        status = s.wide ? erb::spaceByCountFrom64(s.kind, d.wideLow, d.wideHigh, d.count, 0, {},
                                                  scale.profile)
                        : spaceByCountFrom(s.kind, d.low, d.high, d.count, 0, {}, scale);
        rows = d.count;
    } else if (s.wide) {
        status = erb::stepRows64(s.kind, d.wideLow, d.wideHigh, d.wideStep, rows, scale.profile);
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
        // The status does not tell which end failed, so each end is tried by itself; v and v64 are
        // scratch and their values are dropped.
        erb::ErbValues v{};
        erb::ErbValues64 v64{};
        const bool low =
            s.wide ? erb::onScale64(s.kind, d.wideLow, v64, scale.profile) != erb::Status::ok
                   : onScale(s.kind, d.low, v, scale) != erb::Status::ok;
        const bool high =
            s.wide ? erb::onScale64(s.kind, d.wideHigh, v64, scale.profile) != erb::Status::ok
                   : onScale(s.kind, d.high, v, scale) != erb::Status::ok;
        std::string why = name
                          + (low && high ? ": LOW and HIGH are beyond the scale"
                             : low       ? ": LOW is beyond the scale"
                                         : ": HIGH is beyond the scale");
        if (status == erb::Status::aboveScale) {
            char reason[160];
            const std::size_t n =
                s.wide ? erb::scaleReason64(s.kind, status, scale.profile, reason, sizeof reason)
                       : scaleReason(s.kind, status, scale, reason, sizeof reason);
            // The cut at 159 characters keeps the copy inside reason even if the length returned
            // is larger.
            why += " (" + std::string(reason, std::min(n, sizeof reason - 1)) + ")";
        }
        return why;
    }
    default:
        return spacingWants(d.byCount, s.kind, scale);
    }
}

} // namespace erbtable
