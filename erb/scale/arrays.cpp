// The array conversions: the vector path where this machine has one, as far as it goes, and the
// single conversions for the rest.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "bandcalc/erb.h"
#include "base/kinds.h"
#include "exact/profiles.h"
#include "scale/erb_arrays.h"
#include "scale/scale.h"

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

namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// The rule over rows that fromValues made of typed: each row off the scale made all not a
// number; the first of them, or the count when none is.
std::size_t applyRule(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                      const scale::Scale& s, std::size_t offset, std::size_t firstOff)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        const bool ok = s.profile == Profile::bandcalc
                            ? onScaleConverted(kind, typed[i], values[i], s.constants) == Status::ok
                            : scale::onScale(kind, typed[i], values[i], s) == Status::ok;
        if (!ok) {
            values[i] = {notANumber, notANumber, notANumber, notANumber, notANumber};
            firstOff = std::min(firstOff, offset + i);
        }
    }
    return firstOff;
}

// The rows of typed on scale, by the array conversion and the rule.
std::size_t rowsOnScale(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                        const scale::Scale& s, std::size_t offset, std::size_t firstOff)
{
    if (s.profile == Profile::bandcalc) {
        fromValues(kind, typed, values, s.constants); // the rule checks them as they are
    }
    return applyRule(kind, typed, values, s, offset, firstOff);
}

std::size_t valuesOn(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                     const scale::Scale& s)
{
    const std::size_t n = std::min(typed.size(), values.size());
    if (scale::check(s) != Status::ok) {
        std::fill_n(values.begin(), n,
                    ErbValues{notANumber, notANumber, notANumber, notANumber, notANumber});
        return 0;
    }
    return rowsOnScale(kind, typed.first(n), values.first(n), s, 0, n);
}

// A profile's field: worked out alone where every field is surely finite (the scale's rule then
// takes the value as it is), the whole conversion and the rule elsewhere.
std::size_t profileFieldOn(Kind kind, Field field, std::span<const float> typed,
                           std::span<float> out, Profile profile)
{
    const float lowest = profiles::lowest(profile, kind);
    const float highest = profiles::highest(profile, kind);
    const float safe = kind == Kind::erbNumber ? 300.0F : 1e15F;
    std::size_t firstOff = typed.size();
    // A part at a time: first the vector path, where one serves, for the values above the lowest
    // (which may stand for 0 Hz) up to the safe ones; then the rest one by one.
    constexpr std::size_t part = 4096;
    unsigned char done[part] = {};
    const float above = std::nextafter(lowest, std::numeric_limits<float>::infinity());
    for (std::size_t start = 0; start < typed.size(); start += part) {
        const std::size_t m = std::min(part, typed.size() - start);
        const bool vector =
            profiles::vectorField(profile, kind, static_cast<int>(field), &typed[start],
                                  &out[start], done, m, above, std::min(highest, safe));
        for (std::size_t j = vector ? profiles::nextLeft(done, 0, m) : 0; j < m;
             j = vector ? profiles::nextLeft(done, j + 1, m) : j + 1) {
            const std::size_t i = start + j;
            const float x = typed[i];
            if (x >= lowest && x <= highest && x <= safe) {
                out[i] = profiles::exactField(profile, kind, static_cast<int>(field), x);
                continue;
            }
            ErbValues v{};
            if (scale::onScale(kind, x, v, scale::of(profile)) != Status::ok) {
                v = {notANumber, notANumber, notANumber, notANumber, notANumber};
                firstOff = std::min(firstOff, i);
            }
            const float fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
            out[i] = fields[static_cast<int>(field)];
        }
    }
    return firstOff;
}

std::size_t fieldOn(Kind kind, Field field, std::span<const float> typed, std::span<float> out,
                    const scale::Scale& s)
{
    const std::size_t n = std::min(typed.size(), out.size());
    if (scale::check(s) != Status::ok) {
        std::fill_n(out.begin(), n, notANumber);
        return 0;
    }
    if (s.profile != Profile::bandcalc) {
        return profileFieldOn(kind, field, typed.first(n), out, s.profile);
    }
    const auto fieldOf = [field](const ErbValues& v) {
        const float fields[] = {v.freqHz, v.freqkHz, v.ErbNo, v.ERBwidth, v.p};
        return fields[static_cast<int>(field)];
    };
    std::size_t firstOff = n;
#ifdef BANDCALC_ERB_LANES
    // A frequency's number or width alone, with constants under which every field of a frequency
    // up to 10^15 Hz is finite (so that the rule takes it as it is): the lanes first (the
    // library's own kernels: no maths library to open), a part at a time; what they leave, row by
    // row.
    const bool moderate = s.constants.c1 >= 1e-6F && s.constants.c1 <= 1e6F
                          && s.constants.c2 >= 1e-6F && s.constants.c2 <= 1e6F
                          && s.constants.c3 >= 1e-6F && s.constants.c3 <= 1e6F;
    if (kind == Kind::frequency && (field == Field::ErbNo || field == Field::ERBwidth) && moderate
        && profiles::haveVectorKernels()) {
        constexpr std::size_t part = 4096;
        unsigned char done[part] = {};
        for (std::size_t start = 0; start < n; start += part) {
            const std::size_t m = std::min(part, n - start);
            profiles::ownField(field == Field::ErbNo, s.constants, &typed[start], &out[start], done,
                               m);
            for (std::size_t j = profiles::nextLeft(done, 0, m); j < m;
                 j = profiles::nextLeft(done, j + 1, m)) {
                const std::size_t i = start + j;
                ErbValues v{};
                firstOff = rowsOnScale(kind, typed.subspan(i, 1), {&v, 1}, s, i, firstOff);
                out[i] = fieldOf(v);
            }
        }
        return firstOff;
    }
#endif
    // A part at a time, in rows on the stack.
    constexpr std::size_t part = 512;
    ErbValues rows[part];
    for (std::size_t done = 0; done < n; done += part) {
        const std::size_t m = std::min(part, n - done);
        firstOff = rowsOnScale(kind, typed.subspan(done, m), {rows, m}, s, done, firstOff);
        for (std::size_t i = 0; i < m; ++i) {
            out[done + i] = fieldOf(rows[i]);
        }
    }
    return firstOff;
}

} // namespace

std::size_t valuesOnScale(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                          const ErbConstants& constants)
{
    return valuesOn(kind, typed, values, scale::of(constants));
}

std::size_t valuesOnScale(Kind kind, std::span<const float> typed, std::span<ErbValues> values,
                          Profile profile)
{
    return valuesOn(kind, typed, values, scale::of(profile));
}

std::size_t fieldOnScale(Kind kind, Field field, std::span<const float> typed, std::span<float> out,
                         const ErbConstants& constants)
{
    return fieldOn(kind, field, typed, out, scale::of(constants));
}

std::size_t fieldOnScale(Kind kind, Field field, std::span<const float> typed, std::span<float> out,
                         Profile profile)
{
    return fieldOn(kind, field, typed, out, scale::of(profile));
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
