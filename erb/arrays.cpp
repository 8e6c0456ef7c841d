// The array conversions: the vector path where this machine has one, as far as it goes, and the
// single conversions for the rest.
#include <algorithm>
#include <atomic>

#include "bandcalc/erb.h"
#include "erb_arrays.h"
#include "kinds.h"

namespace erb {
namespace {

using ArrayConversion = std::size_t (*)(const float*, ErbValues*, std::size_t, const ErbConstants&);

std::atomic<bool> vectorsWorth{false};

#ifdef BANDCALC_ERB_AVX2
// The vector maths library costs a few hundred microseconds to open, the time of some 20,000
// values by the scalar loop; so it is opened once the run's arrays have come to that many values,
// and a program that converts a handful never opens it.
constexpr std::size_t valuesBeforeVectors = 16384;

bool worthVectors(std::size_t n)
{
    static std::atomic<std::size_t> seen{0};
    if (vectorsWorth.load(std::memory_order_relaxed)) {
        return true;
    }
    if (seen.fetch_add(n, std::memory_order_relaxed) + n < valuesBeforeVectors) {
        return false;
    }
    vectorsWorth.store(true, std::memory_order_relaxed);
    return true;
}
#endif

// The vector path of the array conversion of kind for n values, where this machine takes one;
// none else.
ArrayConversion vectorPath([[maybe_unused]] Kind kind, [[maybe_unused]] std::size_t n)
{
#ifdef BANDCALC_ERB_AVX2
    static constexpr ArrayConversion paths[] = {arrays::frequenciesAvx2, arrays::erbNumbersAvx2,
                                                arrays::erbWidthsAvx2};
    if (worthVectors(n) && arrays::haveAvx2()) {
        return paths[static_cast<int>(kind)];
    }
#endif
    return nullptr;
}

} // namespace

std::size_t fromValues(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                       const ErbConstants& constants)
{
    const std::size_t n = std::min(typed.size(), values.size());
    const ArrayConversion vector = vectorPath(kind, n);
    const std::size_t done =
        vector != nullptr ? vector(typed.data(), values.data(), n, constants) : 0;
    const kinds::Conversion convert = kinds::conversionOf(kind);
    for (std::size_t i = done; i < n; ++i) {
        ErbValues v = kinds::typedAs(kind, typed[i]);
        convert(v, constants);
        values[i] = v;
    }
    return n;
}

std::size_t fromValues(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                       Profile profile)
{
    if (profile == Profile::bandcalc) {
        return fromValues(kind, typed, values, makeErbConstants());
    }
    const std::size_t n = std::min(typed.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = fromValue(kind, typed[i], profile);
    }
    return n;
}

std::size_t fromFrequencies(std::span<const float> freqHz, std::span<ErbValues> values,
                            const ErbConstants& constants)
{
    return fromValues(Kind::frequency, freqHz, values, constants);
}

std::size_t fromErbNumbers(std::span<const float> ErbNo, std::span<ErbValues> values,
                           const ErbConstants& constants)
{
    return fromValues(Kind::erbNumber, ErbNo, values, constants);
}

std::size_t fromErbWidths(std::span<const float> ERBwidth, std::span<ErbValues> values,
                          const ErbConstants& constants)
{
    return fromValues(Kind::erbWidth, ERBwidth, values, constants);
}

void arrays::useVectorsAtOnce() { vectorsWorth.store(true, std::memory_order_relaxed); }

const char* arrays::path()
{
#ifdef BANDCALC_ERB_AVX2
    if (haveAvx2()) {
        return "avx2";
    }
#endif
    return "scalar";
}

} // namespace erb
