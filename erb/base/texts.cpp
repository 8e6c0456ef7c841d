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

// Writes the shortest text that reads back to the same float. Either branch returns the count of
// characters and puts no terminating NUL after them, so a caller must use the returned length and
// not treat text as a C string.
std::size_t shortestOf(float value, char* text, std::size_t size)
{
#ifdef __cpp_lib_to_chars
    return static_cast<std::size_t>(std::to_chars(text, text + size, value).ptr - text);
#else
    return shortestByPrintf(value, text, size);
#endif
}

namespace {

// Of the fewest digits that read back to value (by read) in scientific notation and in fixed,
// the shorter, fixed where both are as short: what to_chars's shortest form is.
template <class T, class Read>
std::size_t shortestByPrintf(T value, int digits, int decimals, Read read, char* text,
                             std::size_t size)
{
    const auto x = static_cast<double>(value);
    char scientific[48] = "";
    char fixed[400] = "";
    // d counts the digits after the first, so a bound of 8 tries 1 to 9 significant digits and 16
    // tries 1 to 17, enough for every finite float or double to read back. A NaN equals nothing,
    // so the loop runs out and leaves "nan" in the buffer.
    for (int d = 0; d <= digits; ++d) {
        std::snprintf(scientific, sizeof scientific, "%.*e", d, x);
        if (read(scientific) == value) {
            break;
        }
    }
    // Fixed may run out of decimals first: 1e-20f is still all zeros after 12 of them.
    for (int d = 0; d <= decimals; ++d) {
        std::snprintf(fixed, sizeof fixed, "%.*f", d, x);
        if (read(fixed) == value) {
            break;
        }
    }
    // Read back again, since the loop above can end without a match. For 0.1f the texts are "0.1"
    // and "1e-01", so fixed wins; for 10000 both have 5 characters and the tie goes to fixed; for
    // 100000 "1e+05" beats the 6 of "100000".
    const bool useFixed = read(fixed) == value && std::strlen(fixed) <= std::strlen(scientific);
    const char* shortest = useFixed ? fixed : scientific;
    // One character of size is held back though no NUL is written, a longer text is cut, and a
    // size of 0 gives 0 rather than wrapping.
    const std::size_t n = std::min(std::strlen(shortest), size > 0 ? size - 1 : 0);
    std::copy_n(shortest, n, text);
    return n;
}

} // namespace

// Twelve decimals are just enough: with 9 digits, 1.23456789e-04 and 0.000123456789 both take 14
// characters, and one more leading zero makes fixed the longer.
std::size_t shortestByPrintf(float value, char* text, std::size_t size)
{
    // a float's shortest text has at most 9 digits; fixed can be shorter only with few decimals
    return shortestByPrintf(
        value, 8, 12, [](const char* t) { return std::strtof(t, nullptr); }, text, size);
}

std::size_t shortestDoubleByPrintf(double value, char* text, std::size_t size)
{
    return shortestByPrintf(
        value, 16, 22, [](const char* t) { return std::strtod(t, nullptr); }, text, size);
}

// Adds what fits and silently drops the rest. r.length must be at most sizeof r.text - 1 on entry,
// or the unsigned subtraction wraps; the minimum keeps it so for the next call. No NUL is added
// here, as copyOut terminates its own copy.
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

// Returns the whole reason's length, not the count copied, so a result of size or more tells the
// caller the text was cut: 10 characters into a size of 5 copy 4 and a NUL, and return 10. With
// size 0 text is not touched.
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
    char number[400];
#ifdef __cpp_lib_to_chars
    const std::size_t n =
        static_cast<std::size_t>(std::to_chars(number, number + sizeof number, value).ptr - number);
#else
    const std::size_t n = shortestDoubleByPrintf(value, number, sizeof number);
#endif
    append(r, std::string_view(number, n));
}

} // namespace texts

// The switch has no default, so a value outside the listed ones falls through to the last return.
// The results are string literals, which the caller must not free.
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
    case Status::badLayout:
        return "the output's rows overlap or do not fit";
    case Status::badFraction:
        return "the fraction is not above 0 and below 1";
    case Status::badFrames:
        return "the frames' window, hop, measure or floor cannot be";
    case Status::notAnalytic:
        return "the call needs an analytic bank";
    }
    return "unknown status";
}

// Starts from statusText's words and adds detail for three statuses; poleRadius is read only for
// unstable. With a radius of 1.25 the text is "the filter is unstable (its largest pole radius is
// 1.25): it has no ERB". The size and return value follow copyOut.
std::size_t filterReason(Status status, char* text, std::size_t size, double poleRadius)
{
    texts::ReasonText r;
    texts::append(r, statusText(status));
    switch (status) {
    case Status::unstable:
        // An infinite or NaN radius would print as "inf" or "nan", so the general wording stands
        // in for it.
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
