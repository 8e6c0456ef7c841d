// Numbers with a fixed count of decimals.
#include "fixed.h"

#include <utility>

namespace console {
namespace {

// Entry d of the table is putFixed<d>, so a run-time decimals of 2 calls putFixed<2>.
template <int... d>
char* putAny(char* at, char* end, float value, int decimals, std::integer_sequence<int, d...>)
{
    using Put = char* (*)(char*, char*, float);
    static constexpr Put put[] = {putFixed<d>...};
    return put[decimals](at, end, value);
}

} // namespace

char* putFixed(char* at, char* end, float value, int decimals)
{
    // The + 1 makes the sequence run 0 to 9, giving maxFixedDecimals itself an entry.
    return putAny(at, end, value, decimals,
                  std::make_integer_sequence<int, maxFixedDecimals + 1>());
}

} // namespace console
