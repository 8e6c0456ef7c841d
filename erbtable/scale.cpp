// The spacings of erbtable -s and -d.
#include "scale.h"

#include <cmath>

namespace erbtable {

void spacingRows(const Settings& settings, std::size_t count, std::size_t first,
                 std::span<erb::ErbValues> rows, const erb::ErbConstants& constants)
{
    const Spacing& d = settings.spacing;
    if (d.byCount) {
        erb::spaceByCountFrom(settings.kind, d.low, d.high, count, first, rows, constants);
    } else {
        erb::spaceByStepFrom(settings.kind, d.low, d.high, d.step, first, rows, constants);
    }
}

std::string checkSpacing(const Settings& s, const erb::ErbConstants& constants, std::size_t& rows)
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
        status = erb::spaceByCountFrom(s.kind, d.low, d.high, d.count, 0, {}, constants);
        rows = d.count;
    } else {
        status = erb::stepRows(s.kind, d.low, d.high, d.step, rows, constants);
    }
    switch (status) {
    case erb::Status::ok:
        return {};
    case erb::Status::tooManyRows:
        return tooMany;
    case erb::Status::beyondScale: {
        erb::ErbValues v{};
        const bool low = erb::onScale(s.kind, d.low, v, constants) != erb::Status::ok;
        const bool high = erb::onScale(s.kind, d.high, v, constants) != erb::Status::ok;
        return name
               + (low && high ? ": LOW and HIGH are beyond the scale"
                  : low       ? ": LOW is beyond the scale"
                              : ": HIGH is beyond the scale");
    }
    default:
        return spacingWants(d.byCount, s.kind, constants);
    }
}

} // namespace erbtable
