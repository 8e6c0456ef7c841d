// The library's texts: the words of every status, and the builder of the reasons.
#include "base/texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bandcalc/filters.h"

namespace erb {

namespace texts {

std::size_t shortestOf(float value, char* text, std::size_t size)
{
#ifdef __cpp_lib_to_chars
    return static_cast<std::size_t>(std::to_chars(text, text + size, value).ptr - text);
#else
    return shortestByPrintf(value, text, size);
#endif
}

std::size_t shortestByPrintf(float value, char* text, std::size_t size)
{
    const auto x = static_cast<double>(value);
    char scientific[32] = "";
    char fixed[64] = "";
    for (int digits = 0; digits <= 8; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits, x);
        if (std::strtof(scientific, nullptr) == value) {
            break;
        }
    }
    for (int decimals = 0; decimals <= 12; ++decimals) {
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, x);
        if (std::strtof(fixed, nullptr) == value) {
            break;
        }
    }
    const bool useFixed =
        std::strtof(fixed, nullptr) == value && std::strlen(fixed) <= std::strlen(scientific);
    const char* shortest = useFixed ? fixed : scientific;
    const std::size_t n = std::min(std::strlen(shortest), size > 0 ? size - 1 : 0);
    std::copy_n(shortest, n, text);
    return n;
}

void append(ReasonText& r, std::string_view part)
{
    const std::size_t n = std::min(part.size(), sizeof r.text - 1 - r.length);
    std::memcpy(r.text + r.length, part.data(), n);
    r.length += n;
}

void appendNumber(ReasonText& r, float value)
{
    char number[32];
    append(r, std::string_view(number, shortestOf(value, number, sizeof number)));
}

std::size_t copyOut(const ReasonText& r, char* text, std::size_t size)
{
    if (size > 0) {
        const std::size_t n = std::min(r.length, size - 1);
        std::memcpy(text, r.text, n);
        text[n] = '\0';
    }
    return r.length;
}

void appendDouble(ReasonText& r, double value)
{
    char number[32];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(number, sizeof number, "%.*g", digits, value);
        if (std::strtod(number, nullptr) == value) {
            break;
        }
    }
    append(r, std::string_view(number, n < 0 ? 0 : static_cast<std::size_t>(n)));
}

} // namespace texts

const char* statusText(Status status)
{
    switch (status) {
    case Status::ok:
        return "ok";
    case Status::belowScale:
        return "an end is below the scale";
    case Status::beyondScale:
        return "an end is beyond the scale";
    case Status::notAscending:
        return "low is not below high";
    case Status::badCount:
        return "the count is below 2 or too large";
    case Status::badStep:
        return "the step is not above 0 or not finite";
    case Status::tooManyRows:
        return "the steps give too many rows";
    case Status::tooFewRows:
        return "the rows given have too little room";
    case Status::pastLastRow:
        return "the rows asked for go past the last row";
    case Status::badConstants:
        return "a constant is not a finite number above 0";
    case Status::aboveScale:
        return "an end is above the scale";
    case Status::badProfile:
        return "the profile is not known";
    case Status::emptyBand:
        return "a band has no bin";
    case Status::badSampleRate:
        return "the sample rate is not a finite number above 0";
    case Status::badFftLength:
        return "the FFT length is below 2 or too large";
    case Status::aboveNyquist:
        return "the highest edge is above half the sample rate";
    case Status::badShape:
        return "the shape or normalization of the weights is not known";
    case Status::unstable:
        return "the filter is unstable";
    case Status::badFilter:
        return "the filter's coefficients are none, too many, not all finite, with a0 of 0, or 0 "
               "everywhere";
    case Status::badOrder:
        return "the order is below 1 or above 8";
    case Status::badFrequency:
        return "the centre frequency is not above 0 Hz and below half the sample rate";
    case Status::noDesign:
        return "no filter of the design has that ERB";
    case Status::illConditioned:
        return "the filter is too ill-conditioned to measure";
    case Status::noMemory:
        return "out of memory";
    }
    return "unknown status";
}

std::size_t filterReason(Status status, char* text, std::size_t size, double poleRadius)
{
    texts::ReasonText r;
    texts::append(r, statusText(status));
    switch (status) {
    case Status::unstable:
        if (std::isfinite(poleRadius)) {
            texts::append(r, " (its largest pole radius is ");
            texts::appendDouble(r, poleRadius);
            texts::append(r, "): it has no ERB");
        } else {
            texts::append(r, " (a pole on or outside the unit circle): it has no ERB");
        }
        break;
    case Status::noDesign:
        texts::append(r, " at this sample rate to 1e-9 (an ERB beyond fs/2, or poles too near "
                         "z = 1 for double coefficients to place)");
        break;
    case Status::illConditioned:
        texts::append(r, ": no two precisions up to 4096 bits agree on its figures");
        break;
    default:
        break;
    }
    return texts::copyOut(r, text, size);
}

} // namespace erb
