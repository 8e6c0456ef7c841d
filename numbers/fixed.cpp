// Numbers with a fixed count of decimals.
#include "fixed.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <version>

namespace numbers {
namespace {

template <int... d>
char* putAny(char* at, char* end, float value, int decimals, std::integer_sequence<int, d...>)
{
    using Put = char* (*)(char*, char*, float);
    static constexpr Put put[] = {putFixed<d>...};
    return put[decimals](at, end, value);
}

} // namespace

char* putFixedWide(char* at, const char* end, double value, int decimals)
{
#ifdef __cpp_lib_to_chars
    return std::to_chars(at, at + (end - at), value, std::chars_format::fixed, decimals).ptr;
#else // a standard library without floating-point to_chars: snprintf writes the same digits
    const int n = std::snprintf(at, static_cast<std::size_t>(end - at), "%.*f", decimals, value);
    return n < 0 ? at : at + std::min<std::ptrdiff_t>(n, end - at - 1);
#endif
}

char* putFixed(char* at, char* end, float value, int decimals)
{
    return putAny(at, end, value, decimals,
                  std::make_integer_sequence<int, maxFixedDecimals + 1>());
}

} // namespace numbers
