// The C interface of the conversions: the records are the same, so each function hands its
// arguments to the C++ one.
#include "bandcalc/erb_c.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "bandcalc/bands.h"
#include "bandcalc/bank.h"
#include "bandcalc/erb.h"
#include "bandcalc/filters.h"
#include "base/texts.h"
#include "scale/scale.h"

// Lets C callers use the C++ library: integers become enums, pointers with lengths become spans,
// opaque handles become references, and the library's status goes back as an int. Most calls run
// one of the small checkers first, and the library is entered only if it gives OK. The static
// assertions hold the numbers and layouts of both sides equal, which is what lets plain casts do
// the translating. Nothing is kept here between calls: lasting state sits behind the bank and
// framer handles, which the caller makes, uses and frees.
static_assert(erb::maxSpacedRows == BANDCALC_ERB_MAX_ROWS);

// The records' layout is part of the ABI: programs built against any 1.x header rely on it.
static_assert(sizeof(bandcalc_erb_constants) == 3 * sizeof(float));
// The size alone would miss a reordering: with c1 and c2 swapped the record still takes three
// floats. The offsets are written as byte numbers so that such a change stops the build.
static_assert(offsetof(bandcalc_erb_constants, c1) == 0);
static_assert(offsetof(bandcalc_erb_constants, c2) == 4);
static_assert(offsetof(bandcalc_erb_constants, c3) == 8);
// Five floats with no padding, so ErbNo, the third, starts at byte 2 * 4 = 8 and p, the fifth, at
// 16. A field put anywhere but in its old place moves one of these.
static_assert(sizeof(bandcalc_erb_values) == 5 * sizeof(float));
static_assert(offsetof(bandcalc_erb_values, freqHz) == 0);
static_assert(offsetof(bandcalc_erb_values, freqkHz) == 4);
static_assert(offsetof(bandcalc_erb_values, ErbNo) == 8);
static_assert(offsetof(bandcalc_erb_values, ERBwidth) == 12);
static_assert(offsetof(bandcalc_erb_values, p) == 16);

namespace {

// Statuses cross by a bare cast in both directions: out through toC, and back in where a reason
// function is given a status number. An enumerator inserted in the middle of erb::Status would
// shift those after it, and this stops the build before callers read wrong meanings.
static_assert(static_cast<int>(erb::Status::belowScale) == BANDCALC_ERB_BELOW_SCALE
              && static_cast<int>(erb::Status::beyondScale) == BANDCALC_ERB_BEYOND_SCALE
              && static_cast<int>(erb::Status::notAscending) == BANDCALC_ERB_NOT_ASCENDING
              && static_cast<int>(erb::Status::badCount) == BANDCALC_ERB_BAD_COUNT
              && static_cast<int>(erb::Status::badStep) == BANDCALC_ERB_BAD_STEP
              && static_cast<int>(erb::Status::tooManyRows) == BANDCALC_ERB_TOO_MANY_ROWS
              && static_cast<int>(erb::Status::tooFewRows) == BANDCALC_ERB_TOO_FEW_ROWS
              && static_cast<int>(erb::Status::pastLastRow) == BANDCALC_ERB_PAST_LAST_ROW
              && static_cast<int>(erb::Status::badConstants) == BANDCALC_ERB_BAD_CONSTANTS
              && static_cast<int>(erb::Status::aboveScale) == BANDCALC_ERB_ABOVE_SCALE
              && static_cast<int>(erb::Status::badProfile) == BANDCALC_ERB_BAD_PROFILE);
// fieldOf accepts the numbers from the frequency's to p's and casts them, so each field must carry
// the same number on both sides.
static_assert(static_cast<int>(erb::Field::freqHz) == BANDCALC_ERB_FIELD_FREQUENCY
              && static_cast<int>(erb::Field::freqkHz) == BANDCALC_ERB_FIELD_FREQUENCY_KHZ
              && static_cast<int>(erb::Field::ErbNo) == BANDCALC_ERB_FIELD_NUMBER
              && static_cast<int>(erb::Field::ERBwidth) == BANDCALC_ERB_FIELD_WIDTH
              && static_cast<int>(erb::Field::p) == BANDCALC_ERB_FIELD_P);
// The count is profileOf's upper bound. A profile added to the library without raising
// BANDCALC_ERB_PROFILES fails here instead of being refused at run time.
static_assert(erb::profileCount == BANDCALC_ERB_PROFILES
              && static_cast<int>(erb::Profile::voicebox) == BANDCALC_ERB_PROFILE_VOICEBOX
              && static_cast<int>(erb::Profile::slaney) == BANDCALC_ERB_PROFILE_SLANEY);
// kindOf uses the frequency as its lowest number and the width as its highest, and casts what lies
// between.
static_assert(static_cast<int>(erb::Kind::frequency) == BANDCALC_ERB_FREQUENCY
              && static_cast<int>(erb::Kind::erbNumber) == BANDCALC_ERB_NUMBER
              && static_cast<int>(erb::Kind::erbWidth) == BANDCALC_ERB_WIDTH);

// The assertions above make the cast the whole translation; a status added to the library needs
// its C number asserted as well.
int toC(erb::Status status) { return static_cast<int>(status); }

// Tests the range before casting, so that the library gets one of its own enumerators from here.
// The output is written only when true is returned, which is why callers start from a
// value-initialized kind.
bool kindOf(int kind, erb::Kind& to)
{
    if (kind < BANDCALC_ERB_FREQUENCY || kind > BANDCALC_ERB_WIDTH) {
        return false;
    }
    to = static_cast<erb::Kind>(kind);
    return true;
}

// The constants' status: BANDCALC_ERB_BAD_CONSTANTS for those the rule refuses, else OK (also for
// none given, which the caller tells apart).
int constantsStatus(const bandcalc_erb_constants* constants)
{
    // The null test comes first because checkConstants needs a reference. Whatever status it
    // refuses with, the caller sees BANDCALC_ERB_BAD_CONSTANTS.
    return constants != nullptr && erb::checkConstants(*constants) != erb::Status::ok
               ? BANDCALC_ERB_BAD_CONSTANTS
               : BANDCALC_ERB_OK;
}

// BANDCALC_ERB_OK with the kind asked for in k, or the status that refuses the call: a kind not
// known, a pointer it needs not given, or constants the rule refuses.
int checked(int kind, bool pointersGiven, const bandcalc_erb_constants* constants, erb::Kind& k)
{
    // The kind is judged before the pointers, so a call with both an unknown kind and a null
    // pointer reports BANDCALC_ERB_BAD_KIND.
    if (!kindOf(kind, k)) {
        return BANDCALC_ERB_BAD_KIND;
    }
    // The constants are read only once the pointers are known to be there. Callers that need
    // constants include them in pointersGiven; one that lets an empty call through without them
    // relies on constantsStatus taking null as OK.
    return pointersGiven ? constantsStatus(constants) : BANDCALC_ERB_NULL_POINTER;
}

// Profiles count from 0, so BANDCALC_ERB_PROFILES itself is the first number refused. As with
// kindOf, the output stays as it was on false.
bool profileOf(int profile, erb::Profile& to)
{
    if (profile < 0 || profile >= BANDCALC_ERB_PROFILES) {
        return false;
    }
    to = static_cast<erb::Profile>(profile);
    return true;
}

// Used after the other arguments have passed, since checked and checkedIn know nothing of fields;
// its callers turn false into BANDCALC_ERB_BAD_FIELD themselves.
bool fieldOf(int field, erb::Field& to)
{
    if (field < BANDCALC_ERB_FIELD_FREQUENCY || field > BANDCALC_ERB_FIELD_P) {
        return false;
    }
    to = static_cast<erb::Field>(field);
    return true;
}

// The index is an optional result: a null pointer means that the caller doesn't want it, and is no
// error.
void setFirstOff(size_t* firstOff, std::size_t index)
{
    if (firstOff != nullptr) {
        *firstOff = index;
    }
}

// BANDCALC_ERB_OK with the profile and the kind asked for, or the status that refuses the call.
int checkedIn(int profile, int kind, bool pointersGiven, erb::Profile& p, erb::Kind& k)
{
    // The order is profile, kind, pointers, and the first that fails names the status. There are
    // no constants to check, since a profile takes their place in the library's overloads.
    if (!profileOf(profile, p)) {
        return BANDCALC_ERB_BAD_PROFILE;
    }
    if (!kindOf(kind, k)) {
        return BANDCALC_ERB_BAD_KIND;
    }
    return pointersGiven ? BANDCALC_ERB_OK : BANDCALC_ERB_NULL_POINTER;
}

// A conversion of one set of values, with the pointers and the constants checked.
int convertOne(void (*convert)(erb::ErbValues&, const erb::ErbConstants&),
               bandcalc_erb_values* values, const bandcalc_erb_constants* constants)
{
    // Both pointers are tested before anything is read through them. constantsStatus would call
    // null constants OK, so they have to be caught here.
    if (values == nullptr || constants == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    if (constantsStatus(constants) != BANDCALC_ERB_OK) {
        return BANDCALC_ERB_BAD_CONSTANTS;
    }
    // The record is both input and output: convert gets it by non-const reference and changes it
    // in place. A refused call returns earlier and leaves it untouched.
    convert(*values, *constants);
    return BANDCALC_ERB_OK;
}

} // namespace

namespace {

// The statuses of the bands, tied in the same way as those above: the band functions return them
// by a cast to int.
static_assert(static_cast<int>(erb::Status::emptyBand) == BANDCALC_ERB_EMPTY_BAND
              && static_cast<int>(erb::Status::badSampleRate) == BANDCALC_ERB_BAD_SAMPLE_RATE
              && static_cast<int>(erb::Status::badFftLength) == BANDCALC_ERB_BAD_FFT_LENGTH
              && static_cast<int>(erb::Status::aboveNyquist) == BANDCALC_ERB_ABOVE_NYQUIST
              && static_cast<int>(erb::Status::badShape) == BANDCALC_ERB_BAD_SHAPE);
static_assert(static_cast<int>(erb::BandShape::triangular) == BANDCALC_ERB_TRIANGULAR
              && static_cast<int>(erb::BandNormalize::area) == BANDCALC_ERB_NORMALIZE_AREA);

// Arrays of sections are not copied: the caller's pointer is reinterpreted as one to erb::Section,
// for reading and for writing. Equal sizes keep element i of one at element i of the other, so a
// member added on one side only must stop the build.
static_assert(sizeof(bandcalc_erb_section) == sizeof(erb::Section)
              && offsetof(bandcalc_erb_section, a2) == offsetof(erb::Section, a2));
static_assert(static_cast<int>(erb::Status::unstable) == BANDCALC_ERB_UNSTABLE
              && static_cast<int>(erb::Status::noDesign) == BANDCALC_ERB_NO_DESIGN);

// Copies member by member, so the C record and erb::BandPlan needn't share a layout, unlike the
// sections. A member added to the plan has to be added here too, or the library sees its default.
erb::BandPlan planOf(const bandcalc_erb_band_plan& p)
{
    erb::BandPlan plan;
    // The profile's number goes on as it stands, without profileOf, so the band functions have no
    // status of their own for it here.
    plan.profile = static_cast<erb::Profile>(p.profile);
    plan.sampleRateHz = p.sample_rate_hz;
    plan.nfft = p.nfft;
    plan.lowHz = p.low_hz;
    plan.highHz = p.high_hz;
    plan.count = p.count;
    plan.step = p.step;
    return plan;
}

// Shapes and normalizations outside the enums' ranges are refused by the library, as numbers.
erb::BandShape shapeOf(int shape) { return static_cast<erb::BandShape>(shape); }
erb::BandNormalize normalizeOf(int normalize) { return static_cast<erb::BandNormalize>(normalize); }

} // namespace

namespace {

// The C handle is the library's bank.
erb::Bank* bankOf(bandcalc_erb_bank* bank) { return reinterpret_cast<erb::Bank*>(bank); }
// The const overload keeps a const handle const, so the functions that only ask about a bank can't
// pass it to a library call that changes it.
const erb::Bank* bankOf(const bandcalc_erb_bank* bank)
{
    return reinterpret_cast<const erb::Bank*>(bank);
}
// A null pointer stays null through the cast. The functions that make banks and framers rely on
// it: when the library makes nothing, the caller's handle is null.
bandcalc_erb_bank* handleOf(erb::Bank* bank) { return reinterpret_cast<bandcalc_erb_bank*>(bank); }
erb::Framer* framerOf(bandcalc_erb_framer* f) { return reinterpret_cast<erb::Framer*>(f); }
const erb::Framer* framerOf(const bandcalc_erb_framer* f)
{
    return reinterpret_cast<const erb::Framer*>(f);
}
bandcalc_erb_framer* handleOf(erb::Framer* f) { return reinterpret_cast<bandcalc_erb_framer*>(f); }

} // namespace

extern "C" {

// Functions with C linkage can't be overloaded, so what is one name in the library becomes several
// here: erb::process, for example, serves both bandcalc_erb_bank_process and
// bandcalc_erb_bank_process_float.
const char* bandcalc_erb_version(void) { return erb::version(); }

int bandcalc_erb_check_constants(const bandcalc_erb_constants* constants)
{
    // Null is told apart here, because constantsStatus gives OK for it.
    return constants == nullptr ? BANDCALC_ERB_NULL_POINTER : constantsStatus(constants);
}

bandcalc_erb_constants bandcalc_erb_make_constants(void) { return erb::makeErbConstants(); }

// Returns the record with no status, so constants made from a caller's own c1 and c2 are judged by
// bandcalc_erb_check_constants or by the first call that uses them.
bandcalc_erb_constants bandcalc_erb_make_constants_from(float c1, float c2)
{
    return erb::makeErbConstants(c1, c2);
}

// This and the next two differ only in the function handed to convertOne. The parameter's type
// also picks the right overload, should the library have several of that name.
int bandcalc_erb_from_frequency(bandcalc_erb_values* values,
                                const bandcalc_erb_constants* constants)
{
    return convertOne(erb::fromFrequency, values, constants);
}

int bandcalc_erb_from_erb_number(bandcalc_erb_values* values,
                                 const bandcalc_erb_constants* constants)
{
    return convertOne(erb::fromErbNumber, values, constants);
}

int bandcalc_erb_from_erb_width(bandcalc_erb_values* values,
                                const bandcalc_erb_constants* constants)
{
    return convertOne(erb::fromErbWidth, values, constants);
}

// OK says only that the arguments could be used: the status is that of checked, and nothing about
// typed itself comes back in it. bandcalc_erb_on_scale is the one that returns the library's
// verdict on the value.
int bandcalc_erb_from_value(int kind, float typed, bandcalc_erb_values* values,
                            const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status = checked(kind, values != nullptr && constants != nullptr, constants, k);
    // The record is written only after the checks, so a refused call leaves the caller's old
    // values in place.
    if (status == BANDCALC_ERB_OK) {
        *values = erb::fromValue(k, typed, *constants);
    }
    return status;
}

int bandcalc_erb_on_scale(int kind, float typed, bandcalc_erb_values* values,
                          const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status = checked(kind, values != nullptr && constants != nullptr, constants, k);
    // The conditional matters for more than the result: values and constants are dereferenced only
    // in the branch where checked found them given.
    return status != BANDCALC_ERB_OK ? status : toC(erb::onScale(k, typed, *values, *constants));
}

size_t bandcalc_erb_scale_reason(int kind, int status, const bandcalc_erb_constants* constants,
                                 char* text, size_t size)
{
    erb::Kind k{};
    // A null text is accepted when size is 0, since nothing can then be written to it. A null text
    // with a size above 0 is refused, as the library would have to write through it.
    if (!kindOf(kind, k) || constants == nullptr || (text == nullptr && size > 0)) {
        // On a refusal the text is made an empty string, so a caller that prints it without
        // looking at the length doesn't show what the buffer held before. The size test is needed
        // because even the NUL takes one byte.
        if (text != nullptr && size > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return erb::scaleReason(k, static_cast<erb::Status>(status), *constants, text, size);
}

// Converts an array in one call. An empty array needs no pointers at all: with n of 0 and a known
// kind, null typed, values and constants still give BANDCALC_ERB_OK.
int bandcalc_erb_from_values(int kind, const float* typed, bandcalc_erb_values* values, size_t n,
                             const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status =
        checked(kind, n == 0 || (typed != nullptr && values != nullptr && constants != nullptr),
                constants, k);
    // The test of n guards the dereference of constants, which may be null when n is 0. Constants
    // that are given are still checked then, so bad ones are refused even for an empty array.
    if (status == BANDCALC_ERB_OK && n > 0) {
        erb::fromValues(k, {typed, n}, {values, n}, *constants);
    }
    return status;
}

// This and the next two fix the kind and leave the rest to bandcalc_erb_from_values, so its rules
// for empty arrays and null pointers hold for them as well.
int bandcalc_erb_from_frequencies(const float* freqHz, bandcalc_erb_values* values, size_t n,
                                  const bandcalc_erb_constants* constants)
{
    return bandcalc_erb_from_values(BANDCALC_ERB_FREQUENCY, freqHz, values, n, constants);
}

int bandcalc_erb_from_erb_numbers(const float* ErbNo, bandcalc_erb_values* values, size_t n,
                                  const bandcalc_erb_constants* constants)
{
    return bandcalc_erb_from_values(BANDCALC_ERB_NUMBER, ErbNo, values, n, constants);
}

int bandcalc_erb_from_erb_widths(const float* ERBwidth, bandcalc_erb_values* values, size_t n,
                                 const bandcalc_erb_constants* constants)
{
    return bandcalc_erb_from_values(BANDCALC_ERB_WIDTH, ERBwidth, values, n, constants);
}

// The span's length carries the count to the library. Unlike the version that takes a first row,
// this one refuses null rows even when count is 0.
int bandcalc_erb_space_by_count(int kind, float low, float high, size_t count,
                                bandcalc_erb_values* rows, const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status = checked(kind, rows != nullptr && constants != nullptr, constants, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByCount(k, low, high, {rows, count}, *constants));
}

// Fills a part of a spacing: count describes the whole of it, while first and n pick the rows
// wanted now. A long table can so be made in pieces, for example 1000 rows with n of 100 and first
// going 0, 100, 200. Null rows pass with n of 0, but the constants are needed even then.
int bandcalc_erb_space_by_count_from(int kind, float low, float high, size_t count, size_t first,
                                     size_t n, bandcalc_erb_values* rows,
                                     const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status =
        checked(kind, (rows != nullptr || n == 0) && constants != nullptr, constants, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByCountFrom(k, low, high, count, first, {rows, n}, *constants));
}

// Gives the number of rows that a step makes, without needing room for them, so a caller can size
// the array for bandcalc_erb_space_by_step.
int bandcalc_erb_step_rows(int kind, float low, float high, float step, size_t* count,
                           const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status = checked(kind, count != nullptr && constants != nullptr, constants, k);
    return status != BANDCALC_ERB_OK ? status
                                     : toC(erb::stepRows(k, low, high, step, *count, *constants));
}

// capacity is the room the caller has and count receives the library's number of rows; the two are
// kept apart because the rows a step makes aren't known beforehand. rows must be given even with a
// capacity of 0.
int bandcalc_erb_space_by_step(int kind, float low, float high, float step,
                               bandcalc_erb_values* rows, size_t capacity, size_t* count,
                               const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status =
        checked(kind, rows != nullptr && count != nullptr && constants != nullptr, constants, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByStep(k, low, high, step, {rows, capacity}, *count, *constants));
}

// There is no count to hand back here: the caller states how many rows it wants, from which one,
// and the status tells whether the library agreed.
int bandcalc_erb_space_by_step_from(int kind, float low, float high, float step, size_t first,
                                    size_t n, bandcalc_erb_values* rows,
                                    const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    const int status =
        checked(kind, (rows != nullptr || n == 0) && constants != nullptr, constants, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByStepFrom(k, low, high, step, first, {rows, n}, *constants));
}

// Profiles count from 0, so -1 can't be mistaken for one. The null test must come first, since the
// name is handed on only when there is one.
int bandcalc_erb_profile_named(const char* name)
{
    erb::Profile p{};
    return name != nullptr && erb::profileNamed(name, p) ? static_cast<int>(p) : -1;
}

// An unknown profile gives a null pointer, not an empty string, here and in the next two
// functions, so test the result before printing it.
const char* bandcalc_erb_profile_name(int profile)
{
    erb::Profile p{};
    return profileOf(profile, p) ? erb::profileName(p) : nullptr;
}

const char* bandcalc_erb_profile_formulas(int profile)
{
    erb::Profile p{};
    return profileOf(profile, p) ? erb::profileFormulas(p) : nullptr;
}

const char* bandcalc_erb_profile_source(int profile)
{
    erb::Profile p{};
    return profileOf(profile, p) ? erb::profileSource(p) : nullptr;
}

// Both outputs are optional, which is why checkedIn is told that the pointers are given. A caller
// after one limit passes null for the other, and BANDCALC_ERB_NULL_POINTER can't come back.
int bandcalc_erb_profile_limits(int profile, int kind, float* lowest, float* highest)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, true, p, k);
    if (status == BANDCALC_ERB_OK) {
        if (lowest != nullptr) {
            *lowest = erb::lowestOf(k, p);
        }
        if (highest != nullptr) {
            *highest = erb::highestOf(k, p);
        }
    }
    return status;
}

// From here on a profile stands where the functions above take constants. The library's names are
// the same, and the type of the last argument selects the overload.
int bandcalc_erb_profile_from_value(int profile, int kind, float typed, bandcalc_erb_values* values)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, values != nullptr, p, k);
    if (status == BANDCALC_ERB_OK) {
        *values = erb::fromValue(k, typed, p);
    }
    return status;
}

int bandcalc_erb_profile_on_scale(int profile, int kind, float typed, bandcalc_erb_values* values)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, values != nullptr, p, k);
    return status != BANDCALC_ERB_OK ? status : toC(erb::onScale(k, typed, *values, p));
}

size_t bandcalc_erb_profile_scale_reason(int profile, int kind, int status, char* text, size_t size)
{
    erb::Profile p{};
    erb::Kind k{};
    // The checker's status serves only to decide, as this function returns a length: a bad
    // profile, a bad kind and a missing buffer all end in 0.
    if (checkedIn(profile, kind, text != nullptr || size == 0, p, k) != BANDCALC_ERB_OK) {
        if (text != nullptr && size > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return erb::scaleReason(k, static_cast<erb::Status>(status), p, text, size);
}

int bandcalc_erb_profile_from_values(int profile, int kind, const float* typed,
                                     bandcalc_erb_values* values, size_t n)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status =
        checkedIn(profile, kind, n == 0 || (typed != nullptr && values != nullptr), p, k);
    // No constants are dereferenced here, so the test of n merely spares the library an empty
    // call; in bandcalc_erb_from_values the same test also protects a pointer.
    if (status == BANDCALC_ERB_OK && n > 0) {
        erb::fromValues(k, {typed, n}, {values, n}, p);
    }
    return status;
}

// rows must be given even with a count of 0, as in the version with constants; the next function
// is the one that accepts null for an empty request.
int bandcalc_erb_profile_space_by_count(int profile, int kind, float low, float high, size_t count,
                                        bandcalc_erb_values* rows)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, rows != nullptr, p, k);
    return status != BANDCALC_ERB_OK ? status
                                     : toC(erb::spaceByCount(k, low, high, {rows, count}, p));
}

int bandcalc_erb_profile_space_by_count_from(int profile, int kind, float low, float high,
                                             size_t count, size_t first, size_t n,
                                             bandcalc_erb_values* rows)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, rows != nullptr || n == 0, p, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByCountFrom(k, low, high, count, first, {rows, n}, p));
}

int bandcalc_erb_profile_step_rows(int profile, int kind, float low, float high, float step,
                                   size_t* count)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, count != nullptr, p, k);
    return status != BANDCALC_ERB_OK ? status : toC(erb::stepRows(k, low, high, step, *count, p));
}

// Both rows and count are required. To learn the number of rows alone, call
// bandcalc_erb_profile_step_rows, which needs no array.
int bandcalc_erb_profile_space_by_step(int profile, int kind, float low, float high, float step,
                                       bandcalc_erb_values* rows, size_t capacity, size_t* count)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, rows != nullptr && count != nullptr, p, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByStep(k, low, high, step, {rows, capacity}, *count, p));
}

int bandcalc_erb_profile_space_by_step_from(int profile, int kind, float low, float high,
                                            float step, size_t first, size_t n,
                                            bandcalc_erb_values* rows)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, rows != nullptr || n == 0, p, k);
    return status != BANDCALC_ERB_OK
               ? status
               : toC(erb::spaceByStepFrom(k, low, high, step, first, {rows, n}, p));
}

int bandcalc_erb_values_on_scale(int kind, const float* typed, bandcalc_erb_values* values,
                                 size_t n, size_t* first_off,
                                 const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    // The constants are required even for an empty array, unlike in bandcalc_erb_from_values,
    // where n of 0 excuses them.
    const int status =
        checked(kind, constants != nullptr && (n == 0 || (typed != nullptr && values != nullptr)),
                constants, k);
    if (status == BANDCALC_ERB_OK) {
        // What the library says about the values goes to first_off alone; the status returned
        // stays that of the argument check. A caller who passes null there therefore learns
        // nothing about values off the scale. An empty array sets 0 without a call.
        setFirstOff(first_off,
                    n == 0 ? 0 : erb::valuesOnScale(k, {typed, n}, {values, n}, *constants));
    }
    return status;
}

int bandcalc_erb_field_on_scale(int kind, int field, const float* typed, float* out, size_t n,
                                size_t* first_off, const bandcalc_erb_constants* constants)
{
    erb::Kind k{};
    erb::Field f{};
    const int status =
        checked(kind, constants != nullptr && (n == 0 || (typed != nullptr && out != nullptr)),
                constants, k);
    if (status != BANDCALC_ERB_OK) {
        return status;
    }
    // The field is tested last, so an unknown kind or a null pointer is reported ahead of it. It
    // is tested for an empty array too: n of 0 doesn't make a bad field acceptable.
    if (!fieldOf(field, f)) {
        return BANDCALC_ERB_BAD_FIELD;
    }
    setFirstOff(first_off, n == 0 ? 0 : erb::fieldOnScale(k, f, {typed, n}, {out, n}, *constants));
    return BANDCALC_ERB_OK;
}

int bandcalc_erb_profile_values_on_scale(int profile, int kind, const float* typed,
                                         bandcalc_erb_values* values, size_t n, size_t* first_off)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status =
        checkedIn(profile, kind, n == 0 || (typed != nullptr && values != nullptr), p, k);
    if (status == BANDCALC_ERB_OK) {
        setFirstOff(first_off, n == 0 ? 0 : erb::valuesOnScale(k, {typed, n}, {values, n}, p));
    }
    return status;
}

// The functions ending in 64 work in double and take a profile, not constants. Their checks are
// those of the float versions, so the same arguments are refused with the same status.
int bandcalc_erb_profile_limits64(int profile, int kind, double* lowest, double* highest)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, true, p, k);
    if (status == BANDCALC_ERB_OK) {
        if (lowest != nullptr) {
            *lowest = erb::lowestOf64(k, p);
        }
        if (highest != nullptr) {
            *highest = erb::highestOf64(k, p);
        }
    }
    return status;
}

// As with the float version, the status covers the profile, the kind and the pointer, not whether
// typed lies on the scale; bandcalc_erb_profile_on_scale64 answers that.
int bandcalc_erb_profile_from_value64(int profile, int kind, double typed,
                                      bandcalc_erb_values64* values)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, values != nullptr, p, k);
    if (status == BANDCALC_ERB_OK) {
        *values = erb::fromValue64(k, typed, p);
    }
    return status;
}

int bandcalc_erb_profile_on_scale64(int profile, int kind, double typed,
                                    bandcalc_erb_values64* values)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status = checkedIn(profile, kind, values != nullptr, p, k);
    return status != BANDCALC_ERB_OK ? status : toC(erb::onScale64(k, typed, *values, p));
}

int bandcalc_erb_profile_values_on_scale64(int profile, int kind, const double* typed,
                                           bandcalc_erb_values64* values, size_t n,
                                           size_t* first_off)
{
    erb::Profile p{};
    erb::Kind k{};
    const int status =
        checkedIn(profile, kind, n == 0 || (typed != nullptr && values != nullptr), p, k);
    if (status == BANDCALC_ERB_OK) {
        // For n of 0 the spans aren't built and first_off gets 0, so null arrays never reach the
        // library.
        setFirstOff(first_off, n == 0 ? 0 : erb::valuesOnScale64(k, {typed, n}, {values, n}, p));
    }
    return status;
}

int bandcalc_erb_profile_field_on_scale64(int profile, int kind, int field, const double* typed,
                                          double* out, size_t n, size_t* first_off)
{
    erb::Profile p{};
    erb::Kind k{};
    erb::Field f{};
    const int status =
        checkedIn(profile, kind, n == 0 || (typed != nullptr && out != nullptr), p, k);
    if (status != BANDCALC_ERB_OK) {
        return status;
    }
    // Returning here leaves both out and first_off unwritten, since setFirstOff runs only once all
    // the arguments have passed.
    if (!fieldOf(field, f)) {
        return BANDCALC_ERB_BAD_FIELD;
    }
    setFirstOff(first_off, n == 0 ? 0 : erb::fieldOnScale64(k, f, {typed, n}, {out, n}, p));
    return BANDCALC_ERB_OK;
}

int bandcalc_erb_profile_field_on_scale(int profile, int kind, int field, const float* typed,
                                        float* out, size_t n, size_t* first_off)
{
    erb::Profile p{};
    erb::Kind k{};
    erb::Field f{};
    const int status =
        checkedIn(profile, kind, n == 0 || (typed != nullptr && out != nullptr), p, k);
    if (status != BANDCALC_ERB_OK) {
        return status;
    }
    if (!fieldOf(field, f)) {
        return BANDCALC_ERB_BAD_FIELD;
    }
    setFirstOff(first_off, n == 0 ? 0 : erb::fieldOnScale(k, f, {typed, n}, {out, n}, p));
    return BANDCALC_ERB_OK;
}

// Returns a plan and no status. A plan that can't be used is found out when it is passed on, for
// example to bandcalc_erb_band_sizes, which returns the library's status for it.
bandcalc_erb_band_plan bandcalc_erb_make_band_plan(int profile, double sample_rate_hz, size_t nfft,
                                                   size_t count)
{
    const erb::BandPlan plan =
        erb::bandPlan(sample_rate_hz, nfft, count, static_cast<erb::Profile>(profile));
    // Filled by position, so the order here has to follow the members of the C record. The profile
    // is handed back as the caller's own number, without a trip through the enum.
    return {profile, plan.sampleRateHz, plan.nfft, plan.lowHz, plan.highHz, plan.count, plan.step};
}

double bandcalc_erb_bin_frequency(const bandcalc_erb_band_plan* plan, size_t bin)
{
    // There is no status to return, so 0.0 stands for a missing plan.
    return plan == nullptr ? 0.0 : erb::binFrequency(planOf(*plan), bin);
}

int bandcalc_erb_band_sizes(const bandcalc_erb_band_plan* plan, size_t* bands, size_t* bins,
                            size_t* first_empty, size_t* largest)
{
    if (plan == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // sizes is handed out below whatever the status is, so figures that the library leaves there
    // along with a refusal reach the caller too.
    erb::BandSizes sizes;
    const erb::Status status = erb::bandSizes(planOf(*plan), sizes);
    // Pairs each optional output with its figure, so that one null test serves all four. The
    // braced list compiles only if the pairs have one type, so a figure added here must be a
    // size_t with a size_t pointer.
    for (auto [out, value] :
         {std::pair{bands, sizes.bands}, std::pair{bins, sizes.bins},
          std::pair{first_empty, sizes.firstEmpty}, std::pair{largest, sizes.largest}}) {
        if (out != nullptr) {
            *out = value;
        }
    }
    return static_cast<int>(status);
}

size_t bandcalc_erb_band_reason(const bandcalc_erb_band_plan* plan, int status, char* text,
                                size_t size)
{
    // On a refused argument the text isn't touched, so a caller must look at the returned 0 before
    // reading its buffer.
    if (plan == nullptr || (text == nullptr && size > 0)) {
        return 0;
    }
    return erb::bandReason(planOf(*plan), static_cast<erb::Status>(status), text, size);
}

int bandcalc_erb_bands(const bandcalc_erb_band_plan* plan, bandcalc_erb_band* bands,
                       size_t capacity)
{
    if (plan == nullptr || (bands == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    const erb::BandPlan p = planOf(*plan);
    erb::BandSizes sizes;
    // Sizing the plan first gives the number of bands to compare with the room, and refuses a bad
    // plan before a band is written.
    if (const erb::Status s = erb::bandSizes(p, sizes); s != erb::Status::ok) {
        return static_cast<int>(s);
    }
    if (capacity < sizes.bands) {
        return BANDCALC_ERB_TOO_FEW_ROWS;
    }
    // Asks for the plan's own number of bands, not for capacity. With 32 bands and room for 40,
    // the last 8 elements stay as they were; with room for 20 the call has already returned
    // BANDCALC_ERB_TOO_FEW_ROWS and nothing is written.
    return bandcalc_erb_bands_from(plan, 0, bands, sizes.bands);
}

int bandcalc_erb_bands_from(const bandcalc_erb_band_plan* plan, size_t first,
                            bandcalc_erb_band* bands, size_t n)
{
    if (plan == nullptr || (bands == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    const erb::BandPlan p = planOf(*plan);
    // The library writes erb::Band and the caller wants bandcalc_erb_band, so the bands pass
    // through this buffer. Its fixed size keeps the function free of allocation however many bands
    // are asked for.
    std::array<erb::Band, 256> part{};
    std::size_t done = 0;
    do { // once at least, so that a first past the last is refused with no band asked for
        // The last round takes what is left: n of 600 goes as 256, 256 and 88. With n of 0 this is
        // 0, and the library still gets to judge the plan and first.
        const std::size_t made = std::min(part.size(), n - done);
        // first + done keeps the position in the plan in step with the position in the caller's
        // array. If a later round is refused, the bands of the earlier rounds remain written.
        if (const erb::Status s = erb::makeBandsFrom(p, first + done, std::span(part).first(made));
            s != erb::Status::ok) {
            return static_cast<int>(s);
        }
        for (std::size_t i = 0; i < made; ++i) {
            const erb::Band& b = part[i];
            // Converted member by member and by position, so a change in the order of
            // bandcalc_erb_band must be followed here.
            bands[done + i] = {b.lowHz, b.highHz, b.centre, b.firstBin, b.lastBin};
        }
        done += made;
    } while (done < n);
    return BANDCALC_ERB_OK;
}

// capacity counts floats, not bands, since it becomes the length of a span of float. Whether it is
// enough for the plan is the library's to judge, and its status says so.
int bandcalc_erb_band_weights(const bandcalc_erb_band_plan* plan, int shape, int normalize,
                              float* weights, size_t capacity)
{
    if (plan == nullptr || (weights == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bandWeights(planOf(*plan), shapeOf(shape), normalizeOf(normalize),
                                             std::span<float>(weights, capacity)));
}

// first and rows choose the bands, while capacity remains the room in floats. The two are passed
// separately, so the array may be larger than the rows need.
int bandcalc_erb_band_weights_from(const bandcalc_erb_band_plan* plan, int shape, int normalize,
                                   size_t first, size_t rows, float* weights, size_t capacity)
{
    if (plan == nullptr || (weights == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bandWeightsFrom(planOf(*plan), shapeOf(shape),
                                                 normalizeOf(normalize), first, rows,
                                                 std::span<float>(weights, capacity)));
}

// Takes no normalization, unlike the weights and the inverse: the library's bandGains is given
// only the plan and the shape.
int bandcalc_erb_band_gains(const bandcalc_erb_band_plan* plan, int shape, float* gains,
                            size_t capacity)
{
    if (plan == nullptr || (gains == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(
        erb::bandGains(planOf(*plan), shapeOf(shape), std::span<float>(gains, capacity)));
}

int bandcalc_erb_band_inverse(const bandcalc_erb_band_plan* plan, int shape, int normalize,
                              float* inverse, size_t capacity)
{
    if (plan == nullptr || (inverse == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bandInverse(planOf(*plan), shapeOf(shape), normalizeOf(normalize),
                                             std::span<float>(inverse, capacity)));
}

double bandcalc_erb_sections_power_db(const bandcalc_erb_section* sections, size_t n, double fs,
                                      double hz)
{
    // The result is itself the number wanted, so a missing array is answered with NaN, which no
    // level in dB can be confused with. Null is refused here even when n is 0, where
    // bandcalc_erb_sections_erb lets it through.
    if (sections == nullptr) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return erb::sectionsPowerDb(
        std::span<const erb::Section>(reinterpret_cast<const erb::Section*>(sections), n), fs, hz);
}

int bandcalc_erb_sections_erb(const bandcalc_erb_section* sections, size_t n, double fs,
                              bandcalc_erb_filter_erb* out)
{
    if (out == nullptr || (sections == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // Value-initialized, so the copy into out below reads set members even if the library refuses
    // and leaves the record alone. out is written whatever the status is; check the status before
    // using the figures.
    erb::FilterErb e{};
    const erb::Status s = erb::sectionsErb(
        std::span<const erb::Section>(reinterpret_cast<const erb::Section*>(sections), n), fs, e);
    *out = {e.erbHz, e.peakHz, e.peakGain, e.bandwidth3dbHz, e.stable ? 1 : 0, e.poleRadius};
    return static_cast<int>(s);
}

// The two arrays are judged separately: either may be null if its own length is 0, whatever the
// other holds, and the library decides about empty ones.
int bandcalc_erb_transfer_erb(const double* b, size_t nb, const double* a, size_t na, double fs,
                              bandcalc_erb_filter_erb* out)
{
    if (out == nullptr || (b == nullptr && nb > 0) || (a == nullptr && na > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    erb::FilterErb e{};
    const erb::Status s =
        erb::transferErb(std::span<const double>(b, nb), std::span<const double>(a, na), fs, e);
    *out = {e.erbHz, e.peakHz, e.peakGain, e.bandwidth3dbHz, e.stable ? 1 : 0, e.poleRadius};
    return static_cast<int>(s);
}

// Takes a single array of taps, so there is one pointer and one length to check; the result is
// copied out as for the other filters.
int bandcalc_erb_fir_erb(const double* taps, size_t n, double fs, bandcalc_erb_filter_erb* out)
{
    if (out == nullptr || (taps == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    erb::FilterErb e{};
    const erb::Status s = erb::firErb(std::span<const double>(taps, n), fs, e);
    *out = {e.erbHz, e.peakHz, e.peakGain, e.bandwidth3dbHz, e.stable ? 1 : 0, e.poleRadius};
    return static_cast<int>(s);
}

int bandcalc_erb_gammatone(int profile, double fc, double fs, int order,
                           bandcalc_erb_section* sections, size_t capacity)
{
    if (sections == nullptr && capacity > 0) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // The library writes into the caller's array through the reinterpreted pointer, so capacity
    // counts sections, not doubles.
    return static_cast<int>(erb::gammatone(
        fc, fs, order, static_cast<erb::Profile>(profile),
        std::span<erb::Section>(reinterpret_cast<erb::Section*>(sections), capacity)));
}

int bandcalc_erb_gammatone_bank(int profile, int kind, float low, float high, size_t count,
                                double fs, int order, bandcalc_erb_values* rows,
                                bandcalc_erb_section* sections, size_t capacity)
{
    // The pointers come before the kind here, the reverse of checked: null rows with an unknown
    // kind give BANDCALC_ERB_NULL_POINTER. Each array is excused only by its own length being 0.
    if ((rows == nullptr && count > 0) || (sections == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    if (kind < 0 || kind > 2) {
        return BANDCALC_ERB_BAD_KIND;
    }
    // rows needs no cast, because the value records are one type on both sides, while the sections
    // are two types of equal layout and do.
    return static_cast<int>(erb::gammatoneBank(
        static_cast<erb::Kind>(kind), low, high, count, fs, order,
        static_cast<erb::Profile>(profile), std::span<erb::ErbValues>(rows, count),
        std::span<erb::Section>(reinterpret_cast<erb::Section*>(sections), capacity)));
}

size_t bandcalc_erb_gammatone_bank_reason(int profile, int kind, float low, float high,
                                          size_t count, double fs, int order, char* text,
                                          size_t size)
{
    if (text == nullptr && size > 0) {
        return 0;
    }
    // An unknown kind can't be handed to the library as an erb::Kind, so its reason is built here
    // from the status's text. copyOut returns the whole length even when it cuts: a size of 8
    // leaves "unknown" and a NUL in text and returns 21.
    if (kind < 0 || kind > 2) {
        erb::texts::ReasonText r;
        erb::texts::append(r, bandcalc_erb_status_text(BANDCALC_ERB_BAD_KIND));
        return erb::texts::copyOut(r, text, size);
    }
    return erb::gammatoneBankReason(static_cast<erb::Kind>(kind), low, high, count, fs, order,
                                    static_cast<erb::Profile>(profile), text, size);
}

int bandcalc_erb_bank_new(bandcalc_erb_bank** bank, int profile, int kind, float low, float high,
                          size_t count, double fs, int order, int analytic)
{
    if (bank == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    *bank = nullptr;
    // The handle was set to null before this test, so a refused call never leaves the caller
    // holding an unset or older pointer that looks like a new bank.
    if (kind < 0 || kind > 2) {
        return BANDCALC_ERB_BAD_KIND;
    }
    // Filled by position, so the order must follow BankDesign's members. Any non-zero analytic
    // counts as true.
    const erb::BankDesign design{
        static_cast<erb::Kind>(kind),       low,          high, count, fs, order,
        static_cast<erb::Profile>(profile), analytic != 0};
    // Starts as null and is turned into the handle whatever the status is, so the caller gets null
    // unless makeBank stored a bank here.
    erb::Bank* made = nullptr;
    const erb::Status s = erb::makeBank(design, made);
    *bank = handleOf(made);
    return static_cast<int>(s);
}

// The sections of all channels lie end to end in one array, and counts tells how many belong to
// each: counts of 2 and 3 mean 5 sections, the second channel's starting at index 2.
int bandcalc_erb_bank_from_sections(bandcalc_erb_bank** bank, const bandcalc_erb_section* sections,
                                    const size_t* counts, size_t channels, double fs,
                                    size_t* refused_channel, double* pole_radius)
{
    if (bank == nullptr || (counts == nullptr && channels > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    *bank = nullptr;
    size_t total = 0;
    for (size_t c = 0; c < channels; ++c) {
        // Adds without wrapping round: a sum too large sticks at SIZE_MAX. Counts of SIZE_MAX - 1
        // and 5 would wrap to 3 and pass for a short array; here 5 > 1, so the total becomes
        // SIZE_MAX and stays there.
        total = counts[c] > SIZE_MAX - total ? SIZE_MAX : total + counts[c];
    }
    // Null sections are accepted when the counts add up to 0, so this has to wait for the sum.
    if (sections == nullptr && total > 0) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // SIZE_MAX marks a sum that overflowed, so no span may be built with it. The two optional
    // outputs are not written on this path or on the earlier refusals.
    if (total == SIZE_MAX) {
        return BANDCALC_ERB_BAD_FILTER;
    }
    erb::Bank* made = nullptr;
    size_t refused = 0;
    // NaN says that no radius was found, should the library return without setting one, where 0
    // would read as a real figure.
    double radius = std::numeric_limits<double>::quiet_NaN();
    const erb::Status s = erb::bankFromSections(
        std::span<const erb::Section>(reinterpret_cast<const erb::Section*>(sections), total),
        std::span<const std::size_t>(counts, channels), fs, made, refused, radius);
    *bank = handleOf(made);
    if (refused_channel != nullptr) {
        *refused_channel = refused;
    }
    if (pole_radius != nullptr) {
        *pole_radius = radius;
    }
    return static_cast<int>(s);
}

// Gets the handle by value, so the caller's variable still holds the old address afterwards and
// must not be used again.
void bandcalc_erb_bank_free(bandcalc_erb_bank* bank) { erb::freeBank(bankOf(bank)); }

bandcalc_erb_bank* bandcalc_erb_bank_copy(const bandcalc_erb_bank* bank)
{
    // A null result has two sources, a null bank or a copyBank that returned none, and the call
    // doesn't tell them apart.
    return bank == nullptr ? nullptr : handleOf(erb::copyBank(*bankOf(bank)));
}

// Returns nothing, so a null bank is passed over in silence.
void bandcalc_erb_bank_reset(bandcalc_erb_bank* bank)
{
    if (bank != nullptr) {
        erb::resetBank(*bankOf(bank));
    }
}

size_t bandcalc_erb_bank_state_size(const bandcalc_erb_bank* bank)
{
    return bank == nullptr ? 0 : erb::bankStateSize(*bankOf(bank));
}

// To save a state, ask bandcalc_erb_bank_state_size for the length, read the state into that many
// doubles, and give them back through bandcalc_erb_bank_set_state. The lengths go along in the
// spans, and the library's status tells whether it took them.
int bandcalc_erb_bank_state(const bandcalc_erb_bank* bank, double* state, size_t capacity)
{
    if (bank == nullptr || (state == nullptr && capacity > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bankState(*bankOf(bank), {state, capacity}));
}

int bandcalc_erb_bank_set_state(bandcalc_erb_bank* bank, const double* state, size_t n)
{
    if (bank == nullptr || (state == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::setBankState(*bankOf(bank), {state, n}));
}

int bandcalc_erb_bank_set_threads(bandcalc_erb_bank* bank, unsigned threads)
{
    if (bank == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::setBankThreads(*bankOf(bank), threads));
}

size_t bandcalc_erb_bank_channels(const bandcalc_erb_bank* bank)
{
    return bank == nullptr ? 0 : erb::bankChannels(*bankOf(bank));
}

int bandcalc_erb_bank_is_analytic(const bandcalc_erb_bank* bank)
{
    // The && binds before the conditional, so a null bank gives 0, the same answer as a bank that
    // isn't analytic.
    return bank != nullptr && erb::bankIsAnalytic(*bankOf(bank)) ? 1 : 0;
}

int bandcalc_erb_bank_channel(const bandcalc_erb_bank* bank, size_t channel,
                              bandcalc_erb_bank_figures* out)
{
    if (bank == nullptr || out == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // Value-initialized for the same reason as the filter records: the figures are copied to out
    // even when the channel is refused.
    erb::BankChannel c{};
    const erb::Status s = erb::bankChannel(*bankOf(bank), channel, c);
    *out = {c.centreHz, c.erbHz, c.peakGain, c.groupDelaySamples};
    return static_cast<int>(s);
}

size_t bandcalc_erb_bank_sections(const bandcalc_erb_bank* bank, size_t channel,
                                  bandcalc_erb_section* sections, size_t capacity)
{
    // This returns a count, not a status, so a null bank and a missing array both show as 0. Null
    // sections are allowed with a capacity of 0.
    if (bank == nullptr || (sections == nullptr && capacity > 0)) {
        return 0;
    }
    return erb::bankSections(
        *bankOf(bank), channel,
        std::span<erb::Section>(reinterpret_cast<erb::Section*>(sections), capacity));
}

int bandcalc_erb_bank_settling(const bandcalc_erb_bank* bank, size_t channel, double fraction,
                               size_t* samples)
{
    if (bank == nullptr || samples == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bankSettling(*bankOf(bank), channel, fraction, *samples));
}

// The bank is non-const, unlike in the functions that only ask about it. out is a bare pointer
// with a stride, so no length goes along with it: the room for the output is the caller's to
// provide.
int bandcalc_erb_bank_process(bandcalc_erb_bank* bank, const double* in, size_t n, double* out,
                              size_t stride)
{
    if (bank == nullptr || (in == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(
        erb::process(*bankOf(bank), std::span<const double>(in, n), out, stride));
}

int bandcalc_erb_bank_process_float(bandcalc_erb_bank* bank, const float* in, size_t n, float* out,
                                    size_t stride)
{
    if (bank == nullptr || (in == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // The span's element type picks the float overload of process; otherwise this is the double
    // version.
    return static_cast<int>(
        erb::process(*bankOf(bank), std::span<const float>(in, n), out, stride));
}

size_t bandcalc_erb_frame_count(size_t samples, size_t window, size_t hop)
{
    return erb::frameCount(samples, window, hop);
}

size_t bandcalc_erb_samples_of(double seconds, double fs) { return erb::samplesOf(seconds, fs); }

bandcalc_erb_cochleagram_defaults bandcalc_erb_cochleagram_defaults_of(double fs)
{
    const erb::CochleagramDefaults d = erb::cochleagramDefaults(fs);
    // Filled by position in the order of the C record. The measure goes out as the int that
    // bandcalc_erb_framer_new takes.
    return {d.lowHz,  d.highHz, d.count, d.order, d.windowS, d.hopS, static_cast<int>(d.measure),
            d.floorDb};
}

size_t bandcalc_erb_frames_reason(const bandcalc_erb_bank* bank, size_t window, size_t hop,
                                  int measure, double floor_db, char* text, size_t size)
{
    if (bank == nullptr) {
        return 0;
    }
    // The measure is cast without the range test of bandcalc_erb_framer_new, so that framesReason
    // gets the very number that was refused there.
    const erb::FrameSettings s{window, hop, static_cast<erb::FrameMeasure>(measure), floor_db};
    return erb::framesReason(*bankOf(bank), s, text, size);
}

int bandcalc_erb_framer_new(bandcalc_erb_framer** framer, bandcalc_erb_bank* bank, size_t window,
                            size_t hop, int measure, double floor_db)
{
    if (framer == nullptr || bank == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    *framer = nullptr;
    // Tested after the output is set to null, so a refused measure leaves a null framer. Its
    // status is the one for bad frames, not for a kind.
    if (measure < 0 || measure > 3) {
        return BANDCALC_ERB_BAD_FRAMES;
    }
    erb::Framer* made = nullptr;
    const erb::FrameSettings s{window, hop, static_cast<erb::FrameMeasure>(measure), floor_db};
    const erb::Status status = erb::makeFramer(*bankOf(bank), s, made);
    *framer = handleOf(made);
    return static_cast<int>(status);
}

void bandcalc_erb_framer_free(bandcalc_erb_framer* framer) { erb::freeFramer(framerOf(framer)); }

// Needs a bank as well as the framer, as bandcalc_erb_framer_new does, since the library's copy is
// made with the bank given here. Null for either gives null.
bandcalc_erb_framer* bandcalc_erb_framer_copy(const bandcalc_erb_framer* framer,
                                              bandcalc_erb_bank* bank)
{
    if (framer == nullptr || bank == nullptr) {
        return nullptr;
    }
    return handleOf(erb::copyFramer(*framerOf(framer), *bankOf(bank)));
}

void bandcalc_erb_framer_reset(bandcalc_erb_framer* framer)
{
    if (framer != nullptr) {
        erb::resetFramer(*framerOf(framer));
    }
}

// The framer is const here, so a caller can ask how many frames a block of samples will bring and
// size its output before processing it.
size_t bandcalc_erb_framer_frames_after(const bandcalc_erb_framer* framer, size_t samples)
{
    return framer == nullptr ? 0 : erb::framesAfter(*framerOf(framer), samples);
}

int bandcalc_erb_framer_process(bandcalc_erb_framer* framer, const double* in, size_t n,
                                double* out, size_t capacity, size_t* frames)
{
    // frames is required, since it is where the library reports the number of frames; the status
    // alone doesn't give it.
    if (framer == nullptr || frames == nullptr || (in == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // The erb:: is needed: the parameter named frames hides the library's function of that name
    // within this body.
    return static_cast<int>(
        erb::frames(*framerOf(framer), std::span<const double>(in, n), out, capacity, *frames));
}

int bandcalc_erb_framer_process_float(bandcalc_erb_framer* framer, const float* in, size_t n,
                                      double* out, size_t capacity, size_t* frames)
{
    if (framer == nullptr || frames == nullptr || (in == nullptr && n > 0)) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // Only the input changes to float; the frames are written as double in both versions.
    return static_cast<int>(
        erb::frames(*framerOf(framer), std::span<const float>(in, n), out, capacity, *frames));
}

int bandcalc_erb_bank_alignment(const bandcalc_erb_bank* bank, size_t* shifts, double* fractions,
                                size_t capacity)
{
    // Both arrays are required even with a capacity of 0, and the one capacity is the length of
    // each, so they must be equally long.
    if (bank == nullptr || shifts == nullptr || fractions == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::bankAlignment(*bankOf(bank),
                                               std::span<std::size_t>(shifts, capacity),
                                               std::span<double>(fractions, capacity)));
}

int bandcalc_erb_bank_align(const bandcalc_erb_bank* bank, const double* in, size_t stride,
                            size_t n, double* out, size_t out_stride)
{
    if (bank == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    // Only the bank is tested here, because it has to become a reference. in and out go on as bare
    // pointers with their strides, and their extent for n samples is the caller's to get right.
    return static_cast<int>(erb::alignBands(*bankOf(bank), in, stride, n, out, out_stride));
}

int bandcalc_erb_bank_resynthesis_gains(const bandcalc_erb_bank* bank, double* gains,
                                        size_t capacity, size_t* delay)
{
    // delay is required along with the gains, since resynthesisGains is given a reference to store
    // it in.
    if (bank == nullptr || gains == nullptr || delay == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(
        erb::resynthesisGains(*bankOf(bank), std::span<double>(gains, capacity), *delay));
}

int bandcalc_erb_bank_resynthesize(const bandcalc_erb_bank* bank, const double* in, size_t stride,
                                   size_t n, double* out)
{
    if (bank == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    return static_cast<int>(erb::resynthesize(*bankOf(bank), in, stride, n, out));
}

// Describes the filter by numbers alone, so out is the only pointer to check.
int bandcalc_erb_complex_pole_erb(double re, double im, int order, double gain, double fs,
                                  bandcalc_erb_filter_erb* out)
{
    if (out == nullptr) {
        return BANDCALC_ERB_NULL_POINTER;
    }
    erb::FilterErb e{};
    const erb::Status s = erb::complexPoleErb(re, im, order, gain, fs, e);
    *out = {e.erbHz, e.peakHz, e.peakGain, e.bandwidth3dbHz, e.stable ? 1 : 0, e.poleRadius};
    return static_cast<int>(s);
}

size_t bandcalc_erb_filter_reason(int status, const bandcalc_erb_filter_erb* filter, char* text,
                                  size_t size)
{
    if (text == nullptr && size > 0) {
        return 0;
    }
    // Without a filter record the reason is built from the status alone; with one, its pole radius
    // is added to the call. Pass the record that the refused call filled, as those functions write
    // it whatever their status.
    return filter == nullptr ? erb::filterReason(static_cast<erb::Status>(status), text, size)
                             : erb::filterReason(static_cast<erb::Status>(status), text, size,
                                                 filter->pole_radius);
}

size_t bandcalc_erb_refusal(const char* where, double given, int kind,
                            const bandcalc_erb_constants* constants, char* text, size_t size)
{
    erb::Kind k{};
    // The constants need only be given: the rule for them isn't applied here, so the text can be
    // asked for without a second refusal. Nothing is written to text when 0 is returned from here.
    if (!kindOf(kind, k) || constants == nullptr || (text == nullptr && size > 0)) {
        return 0;
    }
    // A null where is replaced by a string before the call, so that leaving it out isn't an error.
    return erb::refusalText(where == nullptr ? "" : where, given, k, *constants, text, size);
}

size_t bandcalc_erb_profile_refusal(int profile, const char* where, double given, int kind,
                                    char* text, size_t size)
{
    erb::Profile p{};
    erb::Kind k{};
    // checkedIn is used for its verdict alone; which argument was wrong isn't passed on, and text
    // is left as it was.
    if (checkedIn(profile, kind, text != nullptr || size == 0, p, k) != BANDCALC_ERB_OK) {
        return 0;
    }
    return erb::refusalText(where == nullptr ? "" : where, given, k, p, text, size);
}

size_t bandcalc_erb_profile_scale_reason64(int profile, int kind, int status, char* text,
                                           size_t size)
{
    erb::Profile p{};
    erb::Kind k{};
    if (checkedIn(profile, kind, text != nullptr || size == 0, p, k) != BANDCALC_ERB_OK) {
        // Empties the text on a refusal like the float version, while the refusal functions on
        // either side of this one leave it alone.
        if (text != nullptr && size > 0) {
            text[0] = '\0';
        }
        return 0;
    }
    return erb::scaleReason64(k, static_cast<erb::Status>(status), p, text, size);
}

size_t bandcalc_erb_profile_refusal64(int profile, const char* where, double given, int kind,
                                      char* text, size_t size)
{
    erb::Profile p{};
    erb::Kind k{};
    if (checkedIn(profile, kind, text != nullptr || size == 0, p, k) != BANDCALC_ERB_OK) {
        return 0;
    }
    return erb::refusalText64(where == nullptr ? "" : where, given, k, p, text, size);
}

int bandcalc_erb_status_named(const char* name)
{
    // The names are those of the C statuses without their common prefix. Nothing ties the table to
    // the enum at build time, so a new status must be added by hand or its name will give -1.
    static constexpr std::pair<std::string_view, int> statuses[] = {
        {"OK", BANDCALC_ERB_OK},
        {"BELOW_SCALE", BANDCALC_ERB_BELOW_SCALE},
        {"BEYOND_SCALE", BANDCALC_ERB_BEYOND_SCALE},
        {"NOT_ASCENDING", BANDCALC_ERB_NOT_ASCENDING},
        {"BAD_COUNT", BANDCALC_ERB_BAD_COUNT},
        {"BAD_STEP", BANDCALC_ERB_BAD_STEP},
        {"TOO_MANY_ROWS", BANDCALC_ERB_TOO_MANY_ROWS},
        {"TOO_FEW_ROWS", BANDCALC_ERB_TOO_FEW_ROWS},
        {"BAD_KIND", BANDCALC_ERB_BAD_KIND},
        {"NULL_POINTER", BANDCALC_ERB_NULL_POINTER},
        {"PAST_LAST_ROW", BANDCALC_ERB_PAST_LAST_ROW},
        {"BAD_CONSTANTS", BANDCALC_ERB_BAD_CONSTANTS},
        {"ABOVE_SCALE", BANDCALC_ERB_ABOVE_SCALE},
        {"BAD_PROFILE", BANDCALC_ERB_BAD_PROFILE},
        {"BAD_FIELD", BANDCALC_ERB_BAD_FIELD},
        {"EMPTY_BAND", BANDCALC_ERB_EMPTY_BAND},
        {"BAD_SAMPLE_RATE", BANDCALC_ERB_BAD_SAMPLE_RATE},
        {"BAD_FFT_LENGTH", BANDCALC_ERB_BAD_FFT_LENGTH},
        {"ABOVE_NYQUIST", BANDCALC_ERB_ABOVE_NYQUIST},
        {"BAD_SHAPE", BANDCALC_ERB_BAD_SHAPE},
        {"UNSTABLE", BANDCALC_ERB_UNSTABLE},
        {"BAD_FILTER", BANDCALC_ERB_BAD_FILTER},
        {"BAD_ORDER", BANDCALC_ERB_BAD_ORDER},
        {"BAD_FREQUENCY", BANDCALC_ERB_BAD_FREQUENCY},
        {"NO_DESIGN", BANDCALC_ERB_NO_DESIGN},
        {"ILL_CONDITIONED", BANDCALC_ERB_ILL_CONDITIONED},
        {"NO_MEMORY", BANDCALC_ERB_NO_MEMORY},
        {"BAD_LAYOUT", BANDCALC_ERB_BAD_LAYOUT},
        {"BAD_FRACTION", BANDCALC_ERB_BAD_FRACTION},
        {"BAD_FRAMES", BANDCALC_ERB_BAD_FRAMES},
        {"NOT_ANALYTIC", BANDCALC_ERB_NOT_ANALYTIC},
    };
    // A comparison with a null name would build a string_view from it, which the language leaves
    // undefined, so null is turned away before the loop.
    if (name != nullptr) {
        for (const auto& [named, number] : statuses) {
            // Compares whole names and their case: BAD alone finds nothing, though several names
            // begin with it.
            if (named == name) {
                return number;
            }
        }
    }
    return -1;
}

size_t bandcalc_erb_limit_named(const char* name)
{
    // The gammatone order is cast so that its entry has the table's size_t without narrowing.
    static constexpr std::pair<std::string_view, std::size_t> limits[] = {
        {"MAX_ROWS", erb::maxSpacedRows},
        {"MAX_BANDS", erb::maxBands},
        {"MAX_FFT_LENGTH", erb::maxFftLength},
        {"MAX_GAMMATONE_ORDER", static_cast<std::size_t>(erb::maxGammatoneOrder)},
        {"MAX_FILTER_SECTIONS", erb::maxFilterSections},
        {"MAX_FILTER_COEFFICIENTS", erb::maxFilterCoefficients},
        {"MAX_FIR_TAPS", erb::maxFirTaps},
    };
    if (name != nullptr) {
        for (const auto& [named, limit] : limits) {
            if (named == name) {
                return limit;
            }
        }
    }
    // An unknown name and a null one both give 0, so a caller must not take 0 for a limit.
    return 0;
}

const char* bandcalc_erb_status_text(int status)
{
    switch (status) { // the statuses of the C interface alone
    case BANDCALC_ERB_BAD_KIND:
        return "unknown kind of value";
    case BANDCALC_ERB_NULL_POINTER:
        return "a pointer is null";
    case BANDCALC_ERB_BAD_FIELD:
        return "unknown field";
    default:
        // Any other number goes to the library, an unknown one included, so what such a number
        // reads as is decided by statusText.
        return erb::statusText(static_cast<erb::Status>(status));
    }
}

} // extern "C"
