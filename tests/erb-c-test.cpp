// Tests of the C interface of the conversions: every function gives the rows of its C++
// counterpart to the bit, every status is reached, and a null for each pointer is refused.
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#ifndef _WIN32 // a child process with its address space limited: POSIX only
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "bandcalc/bands.h"
#include "bandcalc/erb.h"
#include "bandcalc/erb_c.h"
#include "bandcalc/filters.h"

namespace {

// Compares bit patterns, not float values, so a NaN equals a NaN with the same bits, and 0 differs
// from -0. The float operator == would say the opposite in both cases. Callers pass the C++ row as
// b, so the C++ type has to be the C struct or convert to it.
bool sameBytes(const bandcalc_erb_values& a, const bandcalc_erb_values& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameRows(const std::vector<bandcalc_erb_values>& a, const std::vector<erb::ErbValues>& b)
{
    // The sizes are compared first because the loop below indexes b by a's size; a shorter b would
    // be read past its end.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameBytes(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// The default constants, shared by the C calls (by address) and the C++ calls (by reference). The
// lambdas in the tables read k only when a test calls them, so both sides of a comparison work
// from the same three numbers.
const bandcalc_erb_constants k = bandcalc_erb_make_constants();
// Includes values off the scale on purpose: -5 is below it for each kind, and 0 is below the
// narrowest width, the default c1 = 24.673. The plain conversions still return OK for these, as
// eachOf and arrayOf expect; only the on_scale and spacing calls judge a value.
const std::vector<float> typed = {0.0F, 24.673F, 100.0F, 1000.0F, 1e30F, -5.0F};

// A row of a value of kind, as the C++ single conversion makes it.
erb::ErbValues cxx(erb::Kind kind, float value) { return erb::fromValue(kind, value, k); }

// Each C function's rows, by the C call and by the C++ one.
struct Rows {
    // Printed when the two sides differ, since the loop over the table has no other way to tell
    // which entry failed.
    const char* name;
    // Held as functions rather than as finished rows, so the library is called while the test runs
    // and the EXPECTs inside the lambdas are counted as that test's failures.
    std::function<std::vector<bandcalc_erb_values>()> c;
    std::function<std::vector<erb::ErbValues>()> cxx;
};

// Gathers the rows of a conversion that works in place: the typed value goes into the member that
// field points at, and the call fills the rest of the same struct. The function is a template
// argument, so one body serves all three single conversions. For typed it gives six rows, in the
// order of typed.
template <int (*convert)(bandcalc_erb_values*, const bandcalc_erb_constants*)>
std::vector<bandcalc_erb_values> eachOf(float bandcalc_erb_values::*field)
{
    std::vector<bandcalc_erb_values> rows;
    for (float t : typed) {
        // A new zeroed struct for each value, so nothing from the previous row can pass for a
        // result of this one.
        bandcalc_erb_values v{};
        v.*field = t;
        EXPECT_EQ(convert(&v, &k), BANDCALC_ERB_OK);
        rows.push_back(v);
    }
    return rows;
}

// Does for the array conversions what eachOf does for the single ones, but in one call with
// separate input and output. It takes no arguments, so an instantiation can stand in the table as
// it is, without a lambda round it.
template <int (*convert)(const float*, bandcalc_erb_values*, size_t, const bandcalc_erb_constants*)>
std::vector<bandcalc_erb_values> arrayOf()
{
    // Sized before the call, because the C function writes through a bare pointer and cannot make
    // the vector grow.
    std::vector<bandcalc_erb_values> rows(typed.size());
    EXPECT_EQ(convert(typed.data(), rows.data(), rows.size(), &k), BANDCALC_ERB_OK);
    return rows;
}

// The expected rows: each typed value goes through the C++ single conversion, even where the C
// side converts a whole array. The array calls are thus held to the same bits as the single ones.
std::vector<erb::ErbValues> cxxOf(erb::Kind kind)
{
    std::vector<erb::ErbValues> rows;
    for (float t : typed) {
        rows.push_back(cxx(kind, t));
    }
    return rows;
}

// Short names for the table below. Being constants of the namespace, they can be used in its
// lambdas without a capture.
constexpr erb::Kind hz = erb::Kind::frequency;
constexpr erb::Kind number = erb::Kind::erbNumber;
constexpr erb::Kind width = erb::Kind::erbWidth;

// Each entry makes the same rows twice, first through C and then through C++, and
// givesTheRowsOfCxx compares them. An entry's two lambdas must use the same kind, ends and step,
// and give the rows in the same order, or the comparison fails though the library is right.
const Rows rows[] = {
    {"from_frequency",
     [] { return eachOf<bandcalc_erb_from_frequency>(&bandcalc_erb_values::freqHz); },
     [] { return cxxOf(hz); }},
    {"from_erb_number",
     [] { return eachOf<bandcalc_erb_from_erb_number>(&bandcalc_erb_values::ErbNo); },
     [] { return cxxOf(number); }},
    {"from_erb_width",
     [] { return eachOf<bandcalc_erb_from_erb_width>(&bandcalc_erb_values::ERBwidth); },
     [] { return cxxOf(width); }},
    {"from_frequencies", arrayOf<bandcalc_erb_from_frequencies>, [] { return cxxOf(hz); }},
    {"from_erb_numbers", arrayOf<bandcalc_erb_from_erb_numbers>, [] { return cxxOf(number); }},
    {"from_erb_widths", arrayOf<bandcalc_erb_from_erb_widths>, [] { return cxxOf(width); }},
    {"from_values",
     [] {
         // One block of rows for each kind, end to end. With six typed values, kind 0 fills rows 0
         // to 5, kind 1 rows 6 to 11 and kind 2 rows 12 to 17.
         std::vector<bandcalc_erb_values> r(3 * typed.size());
         // The bare numbers 0, 1 and 2 are the frequency, the ERB number and the width;
         // everyStatusHasItsNumberAndText holds the header to that.
         for (int kind = 0; kind < 3; ++kind) {
             EXPECT_EQ(bandcalc_erb_from_values(kind, typed.data(),
                                                &r[typed.size() * static_cast<std::size_t>(kind)],
                                                typed.size(), &k),
                       BANDCALC_ERB_OK);
         }
         return r;
     },
     [] {
         std::vector<erb::ErbValues> r;
         // The order has to be that of the kind numbers 0, 1, 2, because the C side lays its
         // blocks out by number.
         for (erb::Kind kind : {hz, number, width}) {
             const auto some = cxxOf(kind);
             r.insert(r.end(), some.begin(), some.end());
         }
         return r;
     }},
    {"from_value",
     [] {
         std::vector<bandcalc_erb_values> r(3);
         // The same 500 is read three ways, so a call that ignored its kind would give three equal
         // rows and fail against the C++ ones.
         const int kinds[] = {BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_NUMBER, BANDCALC_ERB_WIDTH};
         for (int i = 0; i < 3; ++i) {
             EXPECT_EQ(
                 bandcalc_erb_from_value(kinds[i], 500.0F, &r[static_cast<std::size_t>(i)], &k),
                 BANDCALC_ERB_OK);
         }
         return r;
     },
     [] {
         return std::vector<erb::ErbValues>{cxx(hz, 500.0F), cxx(number, 500.0F),
                                            cxx(width, 500.0F)};
     }},
    {"space_by_count",
     [] {
         std::vector<bandcalc_erb_values> r(5);
         // As a width, 30 is above c1 = 24.673, so both ends are on the scale and the spacing is
         // not refused.
         EXPECT_EQ(bandcalc_erb_space_by_count(BANDCALC_ERB_WIDTH, 30.0F, 900.0F, 5, r.data(), &k),
                   BANDCALC_ERB_OK);
         return r;
     },
     [] {
         // The C++ call is given no count: it takes it from the size of r, so the 5 here has to
         // match the 5 passed to the C call.
         std::vector<erb::ErbValues> r(5);
         EXPECT_EQ(erb::spaceByCount(width, 30.0F, 900.0F, r, k), erb::SpacingStatus::ok);
         return r;
     }},
    {"space_by_count_from",
     [] {
         std::vector<bandcalc_erb_values> r(2);
         // Asks for two rows from row 3 of a spacing of five. Rows count from 0, so these are rows
         // 3 and 4, the last two; a third would go past the end.
         EXPECT_EQ(bandcalc_erb_space_by_count_from(BANDCALC_ERB_WIDTH, 30.0F, 900.0F, 5, 3, 2,
                                                    r.data(), &k),
                   BANDCALC_ERB_OK);
         return r;
     },
     [] {
         std::vector<erb::ErbValues> r(5);
         // Makes the whole spacing and keeps its tail. A part asked for by itself must have the
         // same bits as the same rows of the full spacing, so a caller can fill a long spacing in
         // pieces.
         erb::spaceByCount(width, 30.0F, 900.0F, r, k);
         return std::vector<erb::ErbValues>(r.begin() + 3, r.end());
     }},
    {"step_rows and space_by_step",
     [] {
         // The two calls belong together: the first counts the rows, the vector is made that long,
         // and the second fills it and reports how many it wrote. The rows compared below cover
         // both calls.
         std::size_t n = 0;
         EXPECT_EQ(bandcalc_erb_step_rows(BANDCALC_ERB_FREQUENCY, 50.0F, 300.0F, 1.0F, &n, &k),
                   BANDCALC_ERB_OK);
         std::vector<bandcalc_erb_values> r(n);
         std::size_t filled = 0;
         EXPECT_EQ(bandcalc_erb_space_by_step(BANDCALC_ERB_FREQUENCY, 50.0F, 300.0F, 1.0F, r.data(),
                                              n, &filled, &k),
                   BANDCALC_ERB_OK);
         // The count told beforehand must be the count filled. If the two disagreed, a caller who
         // sized the array by the first call would have too little room or rows left over.
         EXPECT_EQ(filled, n);
         return r;
     },
     [] {
         std::size_t n = 0;
         erb::stepRows(hz, 50.0F, 300.0F, 1.0F, n, k);
         std::vector<erb::ErbValues> r(n);
         // Here n is both the size r was made with and the place for the count of rows filled.
         EXPECT_EQ(erb::spaceByStep(hz, 50.0F, 300.0F, 1.0F, r, n, k), erb::SpacingStatus::ok);
         return r;
     }},
    {"space_by_step_from",
     [] {
         std::vector<bandcalc_erb_values> r(3);
         // ERB numbers 2 to 5 in steps of 0.5 make seven rows, both ends counted: 2, 2.5, 3, 3.5,
         // 4, 4.5 and 5. Three rows from row 4 are 4, 4.5 and 5, which reach the last row exactly.
         EXPECT_EQ(bandcalc_erb_space_by_step_from(BANDCALC_ERB_NUMBER, 2.0F, 5.0F, 0.5F, 4, 3,
                                                   r.data(), &k),
                   BANDCALC_ERB_OK);
         return r;
     },
     [] {
         std::vector<erb::ErbValues> r(3);
         // Takes the first row, 4, as an argument, but the number of rows from the size of r,
         // which is 3.
         EXPECT_EQ(erb::spaceByStepFrom(number, 2.0F, 5.0F, 0.5F, 4, r, k), erb::SpacingStatus::ok);
         return r;
     }},
};

TEST(CInterface, givesTheRowsOfCxx)
{
    // The comparison is an EXPECT, so one differing function does not keep the later entries from
    // being checked.
    for (const Rows& r : rows) {
        EXPECT_TRUE(sameRows(r.c(), r.cxx())) << r.name;
    }
}

TEST(CInterface, constantsAndVersion)
{
    const bandcalc_erb_constants d = bandcalc_erb_make_constants();
    const erb::ErbConstants e = erb::makeErbConstants();
    // Compares all the bytes of the C struct with the C++ one, which therefore needs the same
    // members in the same order.
    EXPECT_EQ(std::memcmp(&d, &e, sizeof d), 0);
    const bandcalc_erb_constants from = bandcalc_erb_make_constants_from(24.673F, 4.37F);
    EXPECT_EQ(std::memcmp(&from, &d, sizeof d), 0); // the defaults are these two, c3 worked out
    const bandcalc_erb_constants other = bandcalc_erb_make_constants_from(24.7F, 4.37F);
    EXPECT_EQ(other.c1, 24.7F);
    // The product and the quotient are worked out in double and rounded to float once, at the end.
    // Rounding in between could change the last bit, and EXPECT_EQ allows no difference. For 24.7
    // and 4.37 the product is about 107.94 and c3 about 21.332.
    EXPECT_EQ(other.c3, static_cast<float>(
                            2302.6 / (static_cast<double>(24.7F) * static_cast<double>(4.37F))));
    // The function gives the version the library was built as, the macro that of the header
    // included here. They differ when a program is compiled with the header of one version and
    // linked with the library of another.
    EXPECT_STREQ(bandcalc_erb_version(), BANDCALC_ERB_VERSION_STRING);
    EXPECT_STREQ(bandcalc_erb_version(), erb::version());
    // The text has to be exactly the three numbers with dots between them, so a release must
    // change the numbers and the string together.
    EXPECT_EQ(std::to_string(BANDCALC_ERB_VERSION_MAJOR) + "."
                  + std::to_string(BANDCALC_ERB_VERSION_MINOR) + "."
                  + std::to_string(BANDCALC_ERB_VERSION_PATCH),
              BANDCALC_ERB_VERSION_STRING);
}

// A call with arguments that C can get wrong, and the status it must give.
struct BadCall {
    // Tells which argument is at fault; printed with each failure of the entry.
    const char* name;
    std::function<int()> call;
    // May also be OK: some entries pass null pointers with a row count of 0, which is allowed.
    int status;
};

// The output of the calls in badCalls, shared so that the test can look at it after each one. The
// calls by step give its length, 4, as their room, so the two have to change together.
bandcalc_erb_values scratch[4];
// Where the calls by step put their count. Like scratch, it is set again before each call, so an
// entry does not depend on those before it.
std::size_t n = 0;
const float one[] = {1.0F};

// Kinds are bare numbers here: 0 frequency, 1 ERB number, 2 width. Most entries spoil one argument
// of a call that would otherwise work. Some worked cases: a width of 20 is below c1 = 24.673; rows
// 2 and 3 of a spacing of three go past its last row, 2; ERB numbers 1 to 9 in steps of 1 make
// nine rows, too many for a room of 4, and their last row is 8, so starting at row 9 is refused.
const BadCall badCalls[] = {
    {"count: kind", [] { return bandcalc_erb_space_by_count(7, 1, 2, 3, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"count: rows", [] { return bandcalc_erb_space_by_count(1, 1, 2, 3, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"count: constants", [] { return bandcalc_erb_space_by_count(1, 1, 2, 3, scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"count: below", [] { return bandcalc_erb_space_by_count(2, 20, 200, 3, scratch, &k); },
     BANDCALC_ERB_BELOW_SCALE},
    {"count: beyond", [] { return bandcalc_erb_space_by_count(1, 1, 800, 3, scratch, &k); },
     BANDCALC_ERB_BEYOND_SCALE},
    {"count: descending", [] { return bandcalc_erb_space_by_count(1, 2, 1, 3, scratch, &k); },
     BANDCALC_ERB_NOT_ASCENDING},
    {"count: one row", [] { return bandcalc_erb_space_by_count(1, 1, 2, 1, scratch, &k); },
     BANDCALC_ERB_BAD_COUNT},
    {"count from: kind",
     [] { return bandcalc_erb_space_by_count_from(3, 1, 2, 3, 0, 1, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"count from: rows",
     [] { return bandcalc_erb_space_by_count_from(1, 1, 2, 3, 0, 1, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"count from: no rows, null",
     [] { return bandcalc_erb_space_by_count_from(1, 1, 2, 3, 0, 0, nullptr, &k); },
     BANDCALC_ERB_OK},
    {"count from: constants",
     [] { return bandcalc_erb_space_by_count_from(1, 1, 2, 3, 0, 1, scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"count from: past the last",
     [] { return bandcalc_erb_space_by_count_from(1, 1, 2, 3, 2, 2, scratch, &k); },
     BANDCALC_ERB_PAST_LAST_ROW},
    {"step rows: kind", [] { return bandcalc_erb_step_rows(-1, 1, 2, 1, &n, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"step rows: count", [] { return bandcalc_erb_step_rows(1, 1, 2, 1, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"step rows: constants", [] { return bandcalc_erb_step_rows(1, 1, 2, 1, &n, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"step rows: step", [] { return bandcalc_erb_step_rows(1, 1, 2, 0, &n, &k); },
     BANDCALC_ERB_BAD_STEP},
    {"step rows: too many", [] { return bandcalc_erb_step_rows(0, 1, 20000, 1e-7F, &n, &k); },
     BANDCALC_ERB_TOO_MANY_ROWS},
    {"step: kind", [] { return bandcalc_erb_space_by_step(9, 1, 9, 1, scratch, 4, &n, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"step: rows", [] { return bandcalc_erb_space_by_step(1, 1, 9, 1, nullptr, 4, &n, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"step: count", [] { return bandcalc_erb_space_by_step(1, 1, 9, 1, scratch, 4, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"step: constants",
     [] { return bandcalc_erb_space_by_step(1, 1, 9, 1, scratch, 4, &n, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"step: too few", [] { return bandcalc_erb_space_by_step(1, 1, 9, 1, scratch, 4, &n, &k); },
     BANDCALC_ERB_TOO_FEW_ROWS},
    {"step from: kind",
     [] { return bandcalc_erb_space_by_step_from(5, 1, 9, 1, 0, 1, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"step from: rows",
     [] { return bandcalc_erb_space_by_step_from(1, 1, 9, 1, 0, 1, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"step from: constants",
     [] { return bandcalc_erb_space_by_step_from(1, 1, 9, 1, 0, 1, scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"space_by_step_from: no rows",
     [] { return bandcalc_erb_space_by_step_from(1, 1, 9, 1, 0, 0, nullptr, &k); },
     BANDCALC_ERB_OK},
    {"on_scale: kind", [] { return bandcalc_erb_on_scale(3, 1, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"on_scale: kind below", [] { return bandcalc_erb_on_scale(-1, 1, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"on_scale: values", [] { return bandcalc_erb_on_scale(0, 1, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"on_scale: constants", [] { return bandcalc_erb_on_scale(0, 1, scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"from_values: kind", [] { return bandcalc_erb_from_values(3, one, scratch, 1, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"from_values: typed", [] { return bandcalc_erb_from_values(0, nullptr, scratch, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"from_values: none", [] { return bandcalc_erb_from_values(2, nullptr, nullptr, 0, nullptr); },
     BANDCALC_ERB_OK},
    {"step from: past the last",
     [] { return bandcalc_erb_space_by_step_from(1, 1, 9, 1, 9, 1, scratch, &k); },
     BANDCALC_ERB_PAST_LAST_ROW},
    {"value: kind", [] { return bandcalc_erb_from_value(3, 1, scratch, &k); },
     BANDCALC_ERB_BAD_KIND},
    {"value: values", [] { return bandcalc_erb_from_value(0, 1, nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"value: constants", [] { return bandcalc_erb_from_value(0, 1, scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequency: values", [] { return bandcalc_erb_from_frequency(nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequency: constants", [] { return bandcalc_erb_from_frequency(scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb number: values", [] { return bandcalc_erb_from_erb_number(nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb number: constants", [] { return bandcalc_erb_from_erb_number(scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb width: values", [] { return bandcalc_erb_from_erb_width(nullptr, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb width: constants", [] { return bandcalc_erb_from_erb_width(scratch, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequencies: typed", [] { return bandcalc_erb_from_frequencies(nullptr, scratch, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequencies: values", [] { return bandcalc_erb_from_frequencies(one, nullptr, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequencies: constants",
     [] { return bandcalc_erb_from_frequencies(one, scratch, 1, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"frequencies: none",
     [] { return bandcalc_erb_from_frequencies(nullptr, nullptr, 0, nullptr); }, BANDCALC_ERB_OK},
    {"erb numbers: typed", [] { return bandcalc_erb_from_erb_numbers(nullptr, scratch, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb numbers: values", [] { return bandcalc_erb_from_erb_numbers(one, nullptr, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb numbers: constants",
     [] { return bandcalc_erb_from_erb_numbers(one, scratch, 1, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb numbers: none",
     [] { return bandcalc_erb_from_erb_numbers(nullptr, nullptr, 0, nullptr); }, BANDCALC_ERB_OK},
    {"erb widths: typed", [] { return bandcalc_erb_from_erb_widths(nullptr, scratch, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb widths: values", [] { return bandcalc_erb_from_erb_widths(one, nullptr, 1, &k); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb widths: constants", [] { return bandcalc_erb_from_erb_widths(one, scratch, 1, nullptr); },
     BANDCALC_ERB_NULL_POINTER},
    {"erb widths: none", [] { return bandcalc_erb_from_erb_widths(nullptr, nullptr, 0, nullptr); },
     BANDCALC_ERB_OK},
};

// Tests each refusal; a refused call leaves the rows as they were, and the count but where the
// rows given are too few: then it tells how many the spacing makes (ERB numbers 1 to 9, step 1).
TEST(CInterface, badArgumentsGetTheirStatus)
{
    for (const BadCall& c : badCalls) {
        // Rows of sevens make any write visible: a refused call that cleared or half filled a row
        // would change its bytes.
        const bandcalc_erb_values marked{7, 7, 7, 7, 7};
        for (auto& r : scratch) {
            r = marked;
        }
        // None of the counts that the spacings in the table could report is 99; 1 to 2 in steps of
        // 1 gives 2 rows and 1 to 9 gives 9. A count still at 99 was therefore not written.
        n = 99;
        EXPECT_EQ(c.call(), c.status) << c.name;
        // The entries that expect OK ask for no rows or convert none, and only their status is
        // checked.
        if (c.status != BANDCALC_ERB_OK) {
            for (const auto& r : scratch) {
                EXPECT_TRUE(sameBytes(r, marked)) << c.name;
            }
            // A room that is too small is the one refusal that writes the count: the caller learns
            // that nine rows are needed and can call again with enough.
            EXPECT_EQ(n, c.status == BANDCALC_ERB_TOO_FEW_ROWS ? 9U : 99U) << c.name;
        }
    }
}

// The numbers and texts of the statuses are part of the ABI: a program built against an older
// header compares with the numbers it was built with, and may show the texts, which are the C++
// statusText's, the first words of every reason for the status.
TEST(CInterface, everyStatusHasItsNumberAndText)
{
    // The header's name stands beside the number written out, so renumbering a status in the
    // header fails here even if the library follows it. The last two rows are the numbers just
    // outside the range; a new status 31 would have to take the place of the first of them.
    const struct {
        int status;
        int number;
        const char* text;
    } statuses[] = {
        {BANDCALC_ERB_OK, 0, "ok"},
        {BANDCALC_ERB_BELOW_SCALE, 1, "an end is below the scale"},
        {BANDCALC_ERB_BEYOND_SCALE, 2, "an end is beyond the scale"},
        {BANDCALC_ERB_NOT_ASCENDING, 3, "low is not below high"},
        {BANDCALC_ERB_BAD_COUNT, 4, "the count is below 2 or too large"},
        {BANDCALC_ERB_BAD_STEP, 5, "the step is not above 0 or not finite"},
        {BANDCALC_ERB_TOO_MANY_ROWS, 6, "the steps give too many rows"},
        {BANDCALC_ERB_TOO_FEW_ROWS, 7, "the rows given have too little room"},
        {BANDCALC_ERB_BAD_KIND, 8, "unknown kind of value"},
        {BANDCALC_ERB_NULL_POINTER, 9, "a pointer is null"},
        {BANDCALC_ERB_PAST_LAST_ROW, 10, "the rows asked for go past the last row"},
        {BANDCALC_ERB_BAD_CONSTANTS, 11, "a constant is not a finite number above 0"},
        {BANDCALC_ERB_ABOVE_SCALE, 12, "an end is above the scale"},
        {BANDCALC_ERB_BAD_PROFILE, 13, "the profile is not known"},
        {BANDCALC_ERB_BAD_FIELD, 14, "unknown field"},
        {BANDCALC_ERB_EMPTY_BAND, 15, "a band has no bin"},
        {BANDCALC_ERB_BAD_SAMPLE_RATE, 16, "the sample rate is not a finite number above 0"},
        {BANDCALC_ERB_BAD_FFT_LENGTH, 17, "the FFT length is below 2 or too large"},
        {BANDCALC_ERB_ABOVE_NYQUIST, 18, "the highest edge is above half the sample rate"},
        {BANDCALC_ERB_BAD_SHAPE, 19, "the shape or normalization of the weights is not known"},
        {BANDCALC_ERB_UNSTABLE, 20, "the filter is unstable"},
        {BANDCALC_ERB_BAD_FILTER, 21,
         "the filter's coefficients are none, too many, not all finite, with a0 of 0, or 0 "
         "everywhere"},
        {BANDCALC_ERB_BAD_ORDER, 22, "the order is below 1 or above 8"},
        {BANDCALC_ERB_BAD_FREQUENCY, 23,
         "the centre frequency is not above 0 Hz and below half the sample rate"},
        {BANDCALC_ERB_NO_DESIGN, 24, "no filter of the design has that ERB"},
        {BANDCALC_ERB_ILL_CONDITIONED, 25, "the filter is too ill-conditioned to measure"},
        {BANDCALC_ERB_NO_MEMORY, 26, "out of memory"},
        {BANDCALC_ERB_BAD_LAYOUT, 27, "the output's rows overlap or do not fit"},
        {BANDCALC_ERB_BAD_FRACTION, 28, "the fraction is not above 0 and below 1"},
        {BANDCALC_ERB_BAD_FRAMES, 29, "the frames' window, hop, measure or floor cannot be"},
        {BANDCALC_ERB_NOT_ANALYTIC, 30, "the call needs an analytic bank"},
        {31, 31, "unknown status"},
        {-1, -1, "unknown status"},
    };
    for (const auto& s : statuses) {
        EXPECT_EQ(s.status, s.number) << s.text;
        EXPECT_STREQ(bandcalc_erb_status_text(s.status), s.text) << s.number;
        // For these three only the C text is checked; the comparison with the C++ texts is
        // skipped.
        if (s.status != BANDCALC_ERB_BAD_KIND && s.status != BANDCALC_ERB_NULL_POINTER
            && s.status != BANDCALC_ERB_BAD_FIELD) {
            // The cast keeps the number and changes only the type, so the C++ enumerators need the
            // same numbers as the C ones for the texts to agree.
            const auto status = static_cast<erb::Status>(s.status);
            EXPECT_STREQ(erb::statusText(status), s.text) << s.number;
            char why[256];
            erb::filterReason(status, why, sizeof why);
            // Only the beginning is compared, because a reason may go on after the status text
            // with details. A reason shorter than the text fails too, since substr then gives less
            // than the whole text.
            EXPECT_EQ(std::string(why).substr(0, std::strlen(s.text)), s.text) << s.number;
        }
    }
    // The kinds' numbers are as fixed as those of the statuses. The tables in these tests also
    // write them as bare 0, 1 and 2.
    EXPECT_EQ(BANDCALC_ERB_FREQUENCY, 0);
    EXPECT_EQ(BANDCALC_ERB_NUMBER, 1);
    EXPECT_EQ(BANDCALC_ERB_WIDTH, 2);
    EXPECT_EQ(BANDCALC_ERB_MAX_ROWS, 10000000);
}

// Tests the rule for constants: each c not finite and above 0 is refused, by the check and by
// every call that takes constants and returns a status, before it does anything (a spacing by
// step with a c3 below 0 would count rows for ever).
TEST(CInterface, badConstantsAreRefusedEverywhere)
{
    const float nan = std::nanf("");
    std::vector<bandcalc_erb_constants> bad;
    // Puts each of six bad values in the place of each constant in turn, with the other two good,
    // which makes 18 sets. A check that looked at only one or two of the constants would let some
    // through. -0 is in the list because it is not above 0 either.
    for (float c : {0.0F, -0.0F, -21.0F, nan, INFINITY, -INFINITY}) {
        bad.push_back({c, k.c2, k.c3});
        bad.push_back({k.c1, c, k.c3});
        bad.push_back({k.c1, k.c2, c});
    }
    // Both arguments are finite and above 0, and only the derived constant is bad: 2302.6 / 1e60
    // is about 2.3e-57, far below the smallest float, so it becomes 0. The check thus has to look
    // at c3 itself and not only at the numbers a caller gave.
    bad.push_back(bandcalc_erb_make_constants_from(1e30F, 1e30F)); // c3 worked out: 0
    // The counterpart of the refusals: a check that refused everything would pass the loop below
    // but not this.
    EXPECT_EQ(bandcalc_erb_check_constants(&k), BANDCALC_ERB_OK);
    EXPECT_EQ(bandcalc_erb_check_constants(nullptr), BANDCALC_ERB_NULL_POINTER);
    for (const bandcalc_erb_constants& c : bad) {
        // Zeroed again for each set of constants, so the check for touched rows at the end
        // concerns this set alone.
        bandcalc_erb_values v[4]{};
        const float four[4] = {1, 2, 3, 4};
        std::size_t count = 0;
        // With good constants the spacing by step from 0 to 1000 would not fit the four rows
        // given. Expecting the status for bad constants there too fixes the order: the constants
        // are looked at before the rows are counted.
        const int statuses[] = {
            bandcalc_erb_check_constants(&c),
            bandcalc_erb_from_frequency(v, &c),
            bandcalc_erb_from_erb_number(v, &c),
            bandcalc_erb_from_erb_width(v, &c),
            bandcalc_erb_from_value(BANDCALC_ERB_FREQUENCY, 1.0F, v, &c),
            bandcalc_erb_on_scale(BANDCALC_ERB_FREQUENCY, 1.0F, v, &c),
            bandcalc_erb_from_frequencies(four, v, 4, &c),
            bandcalc_erb_from_values(BANDCALC_ERB_WIDTH, four, v, 4, &c),
            bandcalc_erb_space_by_count(BANDCALC_ERB_FREQUENCY, 0, 1000, 4, v, &c),
            bandcalc_erb_space_by_count_from(BANDCALC_ERB_FREQUENCY, 0, 1000, 9, 0, 4, v, &c),
            bandcalc_erb_step_rows(BANDCALC_ERB_FREQUENCY, 0, 1000, 1, &count, &c),
            bandcalc_erb_space_by_step(BANDCALC_ERB_FREQUENCY, 0, 1000, 1, v, 4, &count, &c),
            bandcalc_erb_space_by_step_from(BANDCALC_ERB_FREQUENCY, 0, 1000, 1, 0, 4, v, &c),
        };
        for (std::size_t i = 0; i < std::size(statuses); ++i) {
            // The index tells the call: 0 is the check itself, and the others follow in the order
            // of the list above.
            EXPECT_EQ(statuses[i], BANDCALC_ERB_BAD_CONSTANTS)
                << "call " << i << " with " << c.c1 << " " << c.c2 << " " << c.c3;
        }
        for (const auto& r : v) {
            EXPECT_TRUE(sameBytes(r, bandcalc_erb_values{})) << "touched";
        }
    }
}

// Tests the reasons the library gives for a value off the scale, and their writing as snprintf
// writes: cut to the room given, the length whole.
TEST(CInterface, scaleReasonsSayWhy)
{
    // The last three rows expect no reason: the status OK, a status that does not concern a
    // value's place on the scale, and a kind that does not exist. The 24.673 in the text for
    // widths is the c1 of the constants passed in.
    const struct {
        int kind;
        int status;
        const char* reason;
    } reasons[] = {
        {BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_BELOW_SCALE,
         "a frequency below 0 Hz, or not a number, is not on the scale"},
        {BANDCALC_ERB_NUMBER, BANDCALC_ERB_BELOW_SCALE,
         "an ERB number below 0, or not a number, is not on the scale"},
        {BANDCALC_ERB_WIDTH, BANDCALC_ERB_BELOW_SCALE,
         "an ERB width below c1 = 24.673 Hz has no frequency"},
        {BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_BEYOND_SCALE, "beyond the range of a float"},
        {BANDCALC_ERB_WIDTH, BANDCALC_ERB_BEYOND_SCALE,
         "it or its frequency is beyond the range of a float"},
        {BANDCALC_ERB_WIDTH, BANDCALC_ERB_OK, ""},
        {BANDCALC_ERB_WIDTH, BANDCALC_ERB_BAD_STEP, ""},
        {7, BANDCALC_ERB_BELOW_SCALE, ""},
    };
    for (const auto& r : reasons) {
        char text[128];
        // Filled with a visible character so that an empty reason has to be written as well:
        // without a terminating null in the first byte, the text would not compare equal to "".
        std::memset(text, '#', sizeof text);
        // The length returned leaves out the terminating null, as strlen does.
        EXPECT_EQ(bandcalc_erb_scale_reason(r.kind, r.status, &k, text, sizeof text),
                  std::strlen(r.reason));
        EXPECT_STREQ(text, r.reason);
    }
    char cut[8];
    // Eight bytes hold seven characters and the null, so "beyond the range of a float" is cut
    // after the space. The return value is still its whole length, 27, and a result not below the
    // room given tells the caller that the text was cut.
    EXPECT_EQ(bandcalc_erb_scale_reason(BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_BEYOND_SCALE, &k, cut,
                                        sizeof cut),
              27U);
    EXPECT_STREQ(cut, "beyond ");
    // A null text with no room only asks for the length, which a caller can use to make a buffer
    // of 27 + 1 bytes. A null with room for some is another matter and gives 0, as a later test
    // shows.
    EXPECT_EQ(bandcalc_erb_scale_reason(BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_BEYOND_SCALE, &k,
                                        nullptr, 0),
              27U);
}

// Tests the scale's rule through the C call: the status and the values of each value typed.
TEST(CInterface, onScaleTellsWhereAValueIs)
{
    // The cases sit close to the edges of the scale. 3.4028235e38 is the largest finite float and
    // still counts as a frequency, where infinity does not. ERB number 772 is on the scale and 773
    // beyond it. A width of exactly c1 = 24.673 is on it, and 24.6 is not. A NaN, which is not
    // above or below anything, is reported as below.
    const struct {
        int kind;
        float typed;
        int status;
    } cases[] = {
        {BANDCALC_ERB_FREQUENCY, 1000.0F, BANDCALC_ERB_OK},
        {BANDCALC_ERB_FREQUENCY, 0.0F, BANDCALC_ERB_OK},
        {BANDCALC_ERB_FREQUENCY, -1.0F, BANDCALC_ERB_BELOW_SCALE},
        {BANDCALC_ERB_FREQUENCY, std::nanf(""), BANDCALC_ERB_BELOW_SCALE},
        {BANDCALC_ERB_FREQUENCY, 3.4028235e38F, BANDCALC_ERB_OK},
        {BANDCALC_ERB_FREQUENCY, INFINITY, BANDCALC_ERB_BEYOND_SCALE},
        {BANDCALC_ERB_NUMBER, 772.0F, BANDCALC_ERB_OK},
        {BANDCALC_ERB_NUMBER, 773.0F, BANDCALC_ERB_BEYOND_SCALE},
        {BANDCALC_ERB_WIDTH, 24.673F, BANDCALC_ERB_OK},
        {BANDCALC_ERB_WIDTH, 24.6F, BANDCALC_ERB_BELOW_SCALE},
    };
    for (const auto& c : cases) {
        // The sevens must be gone afterwards even where the value is off the scale: on_scale gives
        // the plain conversion's values along with its status, unlike a call refused for a bad
        // kind, pointer or constant, which leaves them alone. Comparing by bytes lets NaN members
        // match.
        bandcalc_erb_values v{7, 7, 7, 7, 7};
        EXPECT_EQ(bandcalc_erb_on_scale(c.kind, c.typed, &v, &k), c.status) << c.typed;
        const erb::ErbValues want = cxx(static_cast<erb::Kind>(c.kind), c.typed);
        EXPECT_TRUE(sameBytes(v, want)) << c.typed;
    }
    // Kept out of the table because the value expected is the row of 0, not that of the value
    // typed. As sameBytes tells 0 from -0, a sign kept in the frequency would fail.
    bandcalc_erb_values minusZero{};
    EXPECT_EQ(bandcalc_erb_on_scale(BANDCALC_ERB_FREQUENCY, -0.0F, &minusZero, &k),
              BANDCALC_ERB_OK);
    EXPECT_TRUE(sameBytes(minusZero, cxx(hz, 0.0F))); // -0 is 0
}

// The profiles through the C interface: by name and number, the same values as the C++ calls,
// and bad profiles, kinds and pointers refused with their statuses.
TEST(CInterface, profilesAreTheCxxProfiles)
{
    // The names are matched exactly, so the capitals in "LTFAT" below make it unknown. The answer
    // to an unknown or null name is -1, because 0 is a profile's number.
    EXPECT_EQ(bandcalc_erb_profile_named("ltfat"), BANDCALC_ERB_PROFILE_LTFAT);
    EXPECT_EQ(bandcalc_erb_profile_named("moore-glasberg-1983"),
              BANDCALC_ERB_PROFILE_MOORE_GLASBERG_1983);
    EXPECT_EQ(bandcalc_erb_profile_named("LTFAT"), -1);
    EXPECT_EQ(bandcalc_erb_profile_named(nullptr), -1);
    EXPECT_STREQ(bandcalc_erb_profile_name(BANDCALC_ERB_PROFILE_ANSI_S3_4_2007), "ansi-s3.4-2007");
    // BANDCALC_ERB_PROFILES is itself not a profile's number, so it has no name. Such numbers give
    // a null pointer, which a caller has to test for before printing it.
    EXPECT_EQ(bandcalc_erb_profile_name(BANDCALC_ERB_PROFILES), nullptr);
    EXPECT_EQ(bandcalc_erb_profile_source(-1), nullptr);
    EXPECT_STREQ(bandcalc_erb_profile_formulas(BANDCALC_ERB_PROFILE_SLANEY),
                 erb::profileFormulas(erb::Profile::slaney));

    float lowest = 0.0F;
    float highest = 0.0F;
    ASSERT_EQ(bandcalc_erb_profile_limits(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER, &lowest,
                                          &highest),
              BANDCALC_ERB_OK);
    EXPECT_EQ(lowest, erb::lowestOf(erb::Kind::erbNumber, erb::Profile::praat));
    // This profile's ERB numbers stop short of 43, so the highest is the float just below it. Both
    // limits are themselves values that can be used.
    EXPECT_EQ(highest, std::nextafter(43.0F, 0.0F));
    // Two things are wrong in this call, the profile and the null pointer, and the profile's
    // status is the one expected.
    EXPECT_EQ(bandcalc_erb_profile_limits(8, BANDCALC_ERB_NUMBER, &lowest, nullptr),
              BANDCALC_ERB_BAD_PROFILE);

    // The four frequencies are converted once as an array and once one by one, and each result is
    // compared with the C++ row, so the two C calls are also held to each other.
    const float freq[] = {0.0F, 50.0F, 1000.0F, 20000.0F};
    bandcalc_erb_values values[4];
    ASSERT_EQ(bandcalc_erb_profile_from_values(BANDCALC_ERB_PROFILE_VOICEBOX,
                                               BANDCALC_ERB_FREQUENCY, freq, values, 4),
              BANDCALC_ERB_OK);
    for (int i = 0; i < 4; ++i) {
        const erb::ErbValues v =
            erb::fromValue(erb::Kind::frequency, freq[i], erb::Profile::voicebox);
        EXPECT_TRUE(sameBytes(values[i], v)) << i;
        bandcalc_erb_values single{};
        ASSERT_EQ(bandcalc_erb_profile_on_scale(BANDCALC_ERB_PROFILE_VOICEBOX,
                                                BANDCALC_ERB_FREQUENCY, freq[i], &single),
                  BANDCALC_ERB_OK);
        EXPECT_TRUE(sameBytes(single, v)) << i;
    }
    bandcalc_erb_values v{};
    // 43 is the first float above the highest value found earlier. The status is the one for above
    // the scale, not for beyond it: the number has no frequency in this profile, whereas beyond is
    // about what a float can hold.
    EXPECT_EQ(
        bandcalc_erb_profile_on_scale(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER, 43.0F, &v),
        BANDCALC_ERB_ABOVE_SCALE);
    char reason[100];
    bandcalc_erb_profile_scale_reason(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER,
                                      BANDCALC_ERB_ABOVE_SCALE, reason, sizeof reason);
    EXPECT_STREQ(reason, "an ERB number of 43 or more has no frequency");
    // The profile is checked with a good kind, then the kind and the null pointer with a good
    // profile, so each status has one cause.
    EXPECT_EQ(bandcalc_erb_profile_on_scale(-1, BANDCALC_ERB_NUMBER, 1.0F, &v),
              BANDCALC_ERB_BAD_PROFILE);
    EXPECT_EQ(bandcalc_erb_profile_on_scale(0, 3, 1.0F, &v), BANDCALC_ERB_BAD_KIND);
    EXPECT_EQ(bandcalc_erb_profile_on_scale(0, 0, 1.0F, nullptr), BANDCALC_ERB_NULL_POINTER);

    // Used first for the spacing by count and then again for the one by step, each with exactly
    // five rows.
    bandcalc_erb_values spaced[5];
    ASSERT_EQ(bandcalc_erb_profile_space_by_count(
                  BANDCALC_ERB_PROFILE_SLANEY, BANDCALC_ERB_FREQUENCY, 50.0F, 8000.0F, 5, spaced),
              BANDCALC_ERB_OK);
    std::vector<erb::ErbValues> expected(5);
    ASSERT_EQ(
        erb::spaceByCount(erb::Kind::frequency, 50.0F, 8000.0F, expected, erb::Profile::slaney),
        erb::Status::ok);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(sameBytes(spaced[i], expected[static_cast<std::size_t>(i)])) << i;
    }
    std::size_t count = 0;
    ASSERT_EQ(bandcalc_erb_profile_step_rows(BANDCALC_ERB_PROFILE_LTFAT, BANDCALC_ERB_NUMBER, 1.0F,
                                             5.0F, 1.0F, &count),
              BANDCALC_ERB_OK);
    // ERB numbers 1 to 5 in steps of 1, both ends counted, which is just the room that spaced has.
    EXPECT_EQ(count, 5U);
    ASSERT_EQ(bandcalc_erb_profile_space_by_step(BANDCALC_ERB_PROFILE_LTFAT, BANDCALC_ERB_NUMBER,
                                                 1.0F, 5.0F, 1.0F, spaced, 5, &count),
              BANDCALC_ERB_OK);
    // The last row has to be the high end exactly, with nothing gathered from adding up steps.
    EXPECT_EQ(spaced[4].ErbNo, 5.0F);
    // Rows 4 and 5 are asked for, but five rows end at row 4. Having the first row inside the
    // spacing is not enough.
    EXPECT_EQ(bandcalc_erb_profile_space_by_step_from(
                  BANDCALC_ERB_PROFILE_LTFAT, BANDCALC_ERB_NUMBER, 1.0F, 5.0F, 1.0F, 4, 2, spaced),
              BANDCALC_ERB_PAST_LAST_ROW);
}

// The arrays with the scale's rule: the rows on the scale are the conversions', those off it all
// not a number, the first of them told; one field of each as a plain array; in a profile too.
TEST(CInterface, arraysOnTheScaleMarkTheRowsOffIt)
{
    // The -1 at index 1 is the first value off the scale, and the NaN at index 3 a later one, so a
    // call that told the last instead of the first would give a wrong index. The -0 has to stay at
    // index 5, where its sign is checked below.
    const float mixed[] = {1000.0F, -1.0F, 0.0F, std::nanf(""), 3e38F, -0.0F, 50.0F};
    constexpr std::size_t count = std::size(mixed);
    const bandcalc_erb_constants own = bandcalc_erb_make_constants();
    // Here -1 is no profile: it chooses the calls that take constants. The other two choose the
    // calls that take a profile, so the same checks run over both families.
    for (const int profile : {-1, static_cast<int>(BANDCALC_ERB_PROFILE_BANDCALC),
                              static_cast<int>(BANDCALC_ERB_PROFILE_PRAAT)}) {
        bandcalc_erb_values marked[count];
        float widths[count];
        // Beyond any index of the seven values, so a call that did not write it would be noticed.
        std::size_t firstOff = 99;
        std::size_t fieldFirstOff = 99;
        if (profile < 0) { // with the constants
            ASSERT_EQ(bandcalc_erb_values_on_scale(BANDCALC_ERB_FREQUENCY, mixed, marked, count,
                                                   &firstOff, &own),
                      BANDCALC_ERB_OK);
            ASSERT_EQ(bandcalc_erb_field_on_scale(BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_FIELD_WIDTH,
                                                  mixed, widths, count, &fieldFirstOff, &own),
                      BANDCALC_ERB_OK);
        } else {
            ASSERT_EQ(bandcalc_erb_profile_values_on_scale(profile, BANDCALC_ERB_FREQUENCY, mixed,
                                                           marked, count, &firstOff),
                      BANDCALC_ERB_OK);
            ASSERT_EQ(bandcalc_erb_profile_field_on_scale(profile, BANDCALC_ERB_FREQUENCY,
                                                          BANDCALC_ERB_FIELD_WIDTH, mixed, widths,
                                                          count, &fieldFirstOff),
                      BANDCALC_ERB_OK);
        }
        EXPECT_EQ(firstOff, 1U) << profile;
        EXPECT_EQ(fieldFirstOff, 1U) << profile;
        for (std::size_t i = 0; i < count; ++i) {
            bandcalc_erb_values single{};
            // The single call decides for each row whether it is on the scale. The test thus needs
            // no list of its own, which matters where a profile's scale ends elsewhere than that
            // of the constants.
            const int status =
                profile < 0 ? bandcalc_erb_on_scale(BANDCALC_ERB_FREQUENCY, mixed[i], &single, &own)
                            : bandcalc_erb_profile_on_scale(profile, BANDCALC_ERB_FREQUENCY,
                                                            mixed[i], &single);
            if (status == BANDCALC_ERB_OK) {
                EXPECT_TRUE(sameBytes(marked[i], single)) << profile << " " << i;
                EXPECT_EQ(widths[i], single.ERBwidth) << profile << " " << i;
            } else {
                // Each member is tested with isnan rather than by bytes, since many bit patterns
                // are NaN and the rule does not say which one is written. A row with just some
                // members marked could be taken for a result.
                EXPECT_TRUE(std::isnan(marked[i].freqHz) && std::isnan(marked[i].freqkHz)
                            && std::isnan(marked[i].ErbNo) && std::isnan(marked[i].ERBwidth)
                            && std::isnan(marked[i].p))
                    << profile << " " << i;
                EXPECT_TRUE(std::isnan(widths[i])) << profile << " " << i;
            }
        }
        // Only the sign bit can show this, because -0 == 0 holds for floats.
        EXPECT_FALSE(std::signbit(marked[5].freqHz)); // -0 is 0
        // every field as a plain array is that member of the rows, p and kHz too
        for (int field = BANDCALC_ERB_FIELD_FREQUENCY; field <= BANDCALC_ERB_FIELD_P; ++field) {
            float column[count];
            // The null in the place of the first index off the scale is accepted: a caller who
            // does not want to know it may leave it out.
            ASSERT_EQ(profile < 0 ? bandcalc_erb_field_on_scale(BANDCALC_ERB_FREQUENCY, field,
                                                                mixed, column, count, nullptr, &own)
                                  : bandcalc_erb_profile_field_on_scale(
                                      profile, BANDCALC_ERB_FREQUENCY, field, mixed, column, count,
                                      nullptr),
                      BANDCALC_ERB_OK)
                << field;
            for (std::size_t i = 0; i < count; ++i) {
                // Indexed by the field's number, so the members must stand here in the order of
                // the header's field numbers, 0 to 4. That is not guaranteed by the struct and has
                // to be kept by hand.
                const float member[] = {marked[i].freqHz, marked[i].freqkHz, marked[i].ErbNo,
                                        marked[i].ERBwidth, marked[i].p};
                const float want = member[field];
                // A NaN does not equal itself, so rows off the scale need the isnan branch; the
                // others must match exactly.
                EXPECT_TRUE(std::isnan(want) ? std::isnan(column[i]) : column[i] == want)
                    << profile << " field " << field << " row " << i;
            }
        }
    }
    float out[1];
    // Starts at 7 so that the 0 expected at the end must have been written by one of the calls in
    // between.
    std::size_t firstOff = 7;
    // The fields are numbered 0 to 4, so 5 is the first that is none.
    EXPECT_EQ(bandcalc_erb_field_on_scale(BANDCALC_ERB_NUMBER, 5, mixed, out, 1, &firstOff, &own),
              BANDCALC_ERB_BAD_FIELD);
    EXPECT_EQ(
        bandcalc_erb_profile_field_on_scale(9, BANDCALC_ERB_NUMBER, 0, mixed, out, 1, &firstOff),
        BANDCALC_ERB_BAD_PROFILE);
    EXPECT_EQ(
        bandcalc_erb_values_on_scale(BANDCALC_ERB_NUMBER, nullptr, nullptr, 3, &firstOff, &own),
        BANDCALC_ERB_NULL_POINTER);
    // With a count of 0 no array is read or written, so null is allowed for both, as in the plain
    // array conversions.
    EXPECT_EQ(
        bandcalc_erb_field_on_scale(BANDCALC_ERB_NUMBER, 0, nullptr, nullptr, 0, &firstOff, &own),
        BANDCALC_ERB_OK);
    EXPECT_EQ(firstOff, 0U);
}

// The faces that cannot read the header look its numbers up by name: every status, every limit,
// -1 and 0 for names that are none.
TEST(CInterface, theHeadersNumbersByName)
{
// Makes a pair of the bare name as text and the header's number for it. The preprocessor does both
// from one word, so a name cannot be listed with the number of another status. The name looked up
// has no BANDCALC_ERB_ prefix.
#define BANDCALC_NAMED(x)                                                                          \
    std::pair<const char*, int> { #x, BANDCALC_ERB_##x }
    for (const auto& [name, value] : {BANDCALC_NAMED(OK),
                                      BANDCALC_NAMED(BELOW_SCALE),
                                      BANDCALC_NAMED(BEYOND_SCALE),
                                      BANDCALC_NAMED(NOT_ASCENDING),
                                      BANDCALC_NAMED(BAD_COUNT),
                                      BANDCALC_NAMED(BAD_STEP),
                                      BANDCALC_NAMED(TOO_MANY_ROWS),
                                      BANDCALC_NAMED(TOO_FEW_ROWS),
                                      BANDCALC_NAMED(BAD_KIND),
                                      BANDCALC_NAMED(NULL_POINTER),
                                      BANDCALC_NAMED(PAST_LAST_ROW),
                                      BANDCALC_NAMED(BAD_CONSTANTS),
                                      BANDCALC_NAMED(ABOVE_SCALE),
                                      BANDCALC_NAMED(BAD_PROFILE),
                                      BANDCALC_NAMED(BAD_FIELD),
                                      BANDCALC_NAMED(EMPTY_BAND),
                                      BANDCALC_NAMED(BAD_SAMPLE_RATE),
                                      BANDCALC_NAMED(BAD_FFT_LENGTH),
                                      BANDCALC_NAMED(ABOVE_NYQUIST),
                                      BANDCALC_NAMED(BAD_SHAPE),
                                      BANDCALC_NAMED(UNSTABLE),
                                      BANDCALC_NAMED(BAD_FILTER),
                                      BANDCALC_NAMED(BAD_ORDER),
                                      BANDCALC_NAMED(BAD_FREQUENCY),
                                      BANDCALC_NAMED(NO_DESIGN),
                                      BANDCALC_NAMED(ILL_CONDITIONED),
                                      BANDCALC_NAMED(NO_MEMORY)}) {
        EXPECT_EQ(bandcalc_erb_status_named(name), value) << name;
    }
#undef BANDCALC_NAMED
    // The names are those in the header, in capitals; "ok" is the text of the status, not its
    // name. Unknown names give -1 because 0 is already the number of OK.
    EXPECT_EQ(bandcalc_erb_status_named("ok"), -1);
    EXPECT_EQ(bandcalc_erb_status_named(nullptr), -1);
    // Limits come back as an unsigned size, so an unknown name gives 0 instead of -1, as the last
    // line of the test expects.
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_ROWS"), std::size_t{BANDCALC_ERB_MAX_ROWS});
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_BANDS"), erb::maxBands);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_FFT_LENGTH"), erb::maxFftLength);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_GAMMATONE_ORDER"), 8U);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_FILTER_SECTIONS"), erb::maxFilterSections);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_FILTER_COEFFICIENTS"), erb::maxFilterCoefficients);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_FIR_TAPS"), erb::maxFirTaps);
    EXPECT_EQ(bandcalc_erb_limit_named("MAX_NOTHING"), 0U);
}

// Every face quotes a refused value the same way: the library's text, the double given as the
// shortest text that reads back to it, the index where there is one.
TEST(CInterface, aRefusedValueIsQuotedTheOneWay)
{
    const bandcalc_erb_constants own = bandcalc_erb_make_constants();
    char text[320];
    // The value goes in as a double so that it can be quoted as it was typed. A -0.1 that had
    // passed through a float would read back as -0.10000000149011612. The first argument is put
    // before the message with a colon.
    const std::size_t length =
        bandcalc_erb_refusal("index 3", -0.1, BANDCALC_ERB_FREQUENCY, &own, text, sizeof text);
    EXPECT_EQ(length, std::strlen(text));
    EXPECT_STREQ(text, "index 3: out of range: \"-0.1\" (a frequency below 0 Hz, or not a number, "
                       "is not on the scale)");
    // A null prefix and an empty one, as in the next call, both leave out the prefix and its
    // colon. 43.0 is quoted as "43", the shortest text that reads back to it.
    bandcalc_erb_profile_refusal(BANDCALC_ERB_PROFILE_PRAAT, nullptr, 43.0, BANDCALC_ERB_NUMBER,
                                 text, sizeof text);
    EXPECT_STREQ(text, "out of range: \"43\" (an ERB number of 43 or more has no frequency)");
    bandcalc_erb_refusal("", 24.67, BANDCALC_ERB_WIDTH, &own, text, sizeof text);
    EXPECT_STREQ(text,
                 "out of range: \"24.67\" (an ERB width below c1 = 24.673 Hz has no frequency)");
    // With an unknown kind or profile there is no scale to speak of, so no message is made and the
    // length is 0.
    EXPECT_EQ(bandcalc_erb_refusal("", 1.0, 7, &own, text, sizeof text), 0U);
    EXPECT_EQ(bandcalc_erb_profile_refusal(99, "", 1.0, 0, text, sizeof text), 0U);
}

// The reasons into no text with room for some write nothing and give 0, and a bank of a kind out of
// range is refused before anything looks the kind up.
TEST(CInterface, reasonsIntoNullAndKindsOutOfRangeAreRefused)
{
    const bandcalc_erb_constants own = bandcalc_erb_make_constants();
    // An FFT of length 512 has 257 bins up to half the sample rate, fewer than the 400 bands asked
    // for, so a reason about an empty band suits this plan.
    const bandcalc_erb_band_plan plan = bandcalc_erb_make_band_plan(0, 16000.0, 512, 400);
    // The room claimed, 16, is what sets these calls apart from asking for a length: null with a
    // room of 0 gives the whole length, null with some room gives 0.
    EXPECT_EQ(bandcalc_erb_scale_reason(0, BANDCALC_ERB_BELOW_SCALE, &own, nullptr, 16), 0U);
    EXPECT_EQ(bandcalc_erb_profile_scale_reason(0, 0, BANDCALC_ERB_BELOW_SCALE, nullptr, 16), 0U);
    EXPECT_EQ(bandcalc_erb_band_reason(&plan, BANDCALC_ERB_EMPTY_BAND, nullptr, 16), 0U);
    EXPECT_EQ(bandcalc_erb_filter_reason(BANDCALC_ERB_UNSTABLE, nullptr, nullptr, 16), 0U);
    EXPECT_EQ(bandcalc_erb_gammatone_bank_reason(0, 0, 50.0F, 9000.0F, 8, 16000.0, 4, nullptr, 16),
              0U);
    bandcalc_erb_values channels[2];
    bandcalc_erb_section sections[8];
    // The numbers just outside the kinds 0 to 2, one at each end. The other arguments are ordinary
    // and the arrays have the room stated, so the kind alone is to blame.
    for (const int kind : {3, -1}) {
        EXPECT_EQ(
            bandcalc_erb_gammatone_bank(0, kind, 1.0F, 2.0F, 2, 16000.0, 4, channels, sections, 8),
            BANDCALC_ERB_BAD_KIND)
            << kind;
    }
}

#ifndef _WIN32
// The status body() returns in a child process whose address space is limited to limit bytes:
// what a call does where the memory it wants cannot be had (an exception out of it would end the
// child by abort instead).
int inLimitedChild(rlim_t limit, const std::function<int()>& body)
{
    // The limit on address space holds for a whole process and could not be raised again
    // afterwards, so it is set in a copy of it. The test process keeps its memory.
    const pid_t child = ::fork();
    if (child == 0) {
        // Sets both the soft and the hard limit. The child then leaves by _exit, which skips the
        // exit handlers and the flushing of buffers copied from the parent, so output is not
        // printed twice. An exit code has eight bits, so body must return a number from 0 to 255,
        // and an EXPECT inside it would not reach the parent.
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 128 plus the signal's number, as shells do. An abort, signal
    // 6, gives 134, which is well away from the statuses, 0 to 30.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true; // its shadow memory needs the address space limited here
#elif defined(__has_feature)
// For compilers that tell of the sanitizer through __has_feature instead of a macro. It is used
// only in this branch, where the preprocessor has already found it defined.
constexpr bool sanitized = __has_feature(address_sanitizer);
#else
constexpr bool sanitized = false;
#endif
#endif // _WIN32

// 64 bands over 2^24 + 1 bins: the weights' float matrix is 4.3 GB, the library's double one 8.6.
TEST(CInterface, aCallWithoutTheMemoryItNeedsSaysSo)
{
#ifdef _WIN32
    GTEST_SKIP() << "a child process with its address space limited (fork, setrlimit): Linux only";
#else
    if (sanitized) {
        GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
    }
    // An FFT of length 2^25 has 2^24 + 1 bins, counting both 0 Hz and half the sample rate.
    const bandcalc_erb_band_plan plan =
        bandcalc_erb_make_band_plan(0, 48000.0, std::size_t{1} << 25, 64);
    // 64 times 16777217 is 1073741888 weights, or 4294967552 bytes as floats. The product is
    // worked out in size_t, as it would leave too little margin in a 32-bit int once multiplied
    // further.
    const std::size_t size = 64 * ((std::size_t{1} << 24) + 1);
    // Too little room is said at once, before anything large is made: in 1 GB.
    EXPECT_EQ(inLimitedChild(rlim_t{1} << 30,
                             [&] {
                                 // Room for one weight where over a thousand million are needed. A
                                 // library that made its matrix before looking at the room would
                                 // run out of memory under this limit and give the wrong status.
                                 float room = 0.0F;
                                 return bandcalc_erb_band_weights(&plan, 1, 1, &room, 1);
                             }),
              BANDCALC_ERB_TOO_FEW_ROWS);
    // The room given in 6 GB (mapped, never touched), the library's own matrix beyond it.
    for (const auto call : {bandcalc_erb_band_weights, bandcalc_erb_band_inverse}) {
        // 6 GB is chosen to lie between two needs: the caller's 4.3 GB fit, and the 2 GB or so
        // left cannot hold the library's 8.6 GB. A smaller limit would make the mapping fail, and
        // a much larger one would let the call succeed.
        EXPECT_EQ(inLimitedChild(rlim_t{6} << 30,
                                 [&] {
                                     // Anonymous pages take address space at once, but memory only
                                     // when touched. The call is expected to fail before it
                                     // writes, so the test needs far less real memory than the
                                     // sizes suggest.
                                     void* room = ::mmap(
                                         nullptr, size * sizeof(float), PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                                     if (room == MAP_FAILED) {
                                         // 100 is no status, so a mapping that failed is not
                                         // mistaken for an answer of the library.
                                         return 100;
                                     }
                                     return call(&plan, 1, 1, static_cast<float*>(room), size);
                                 }),
                  BANDCALC_ERB_NO_MEMORY);
    }
#endif
}

TEST(CInterface, doublesAreTheCxxOnesWithTheStatusesOfTheFloats)
{
    // Only the middle value is off the scale, so the row after it shows that the conversion goes
    // on past a refused one.
    const double given[] = {1000.0, -1.0, 440.0};
    bandcalc_erb_values64 converted[3];
    double numbers[3];
    size_t firstOff = 99;
    ASSERT_EQ(bandcalc_erb_profile_values_on_scale64(BANDCALC_ERB_PROFILE_LTFAT,
                                                     BANDCALC_ERB_FREQUENCY, given, converted, 3,
                                                     &firstOff),
              BANDCALC_ERB_OK);
    EXPECT_EQ(firstOff, 1U);
    ASSERT_EQ(bandcalc_erb_profile_field_on_scale64(
                  BANDCALC_ERB_PROFILE_LTFAT, BANDCALC_ERB_FREQUENCY, BANDCALC_ERB_FIELD_NUMBER,
                  given, numbers, 3, &firstOff),
              BANDCALC_ERB_OK);
    // The row of 440 Hz by the C++ call in double. It is compared by bytes with row 2 of the
    // array, so a result worked out in float and widened would fail.
    const erb::ErbValues64 own = erb::fromValue64(erb::Kind::frequency, 440.0, erb::Profile::ltfat);
    EXPECT_EQ(std::memcmp(&converted[2], &own, sizeof own), 0);
    EXPECT_EQ(numbers[2], own.ErbNo);
    EXPECT_TRUE(std::isnan(numbers[1]));
    bandcalc_erb_values64 single{};
    EXPECT_EQ(bandcalc_erb_profile_on_scale64(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER, 43.0,
                                              &single),
              BANDCALC_ERB_ABOVE_SCALE);
    double lowest = 0.0;
    double highest = 0.0;
    EXPECT_EQ(bandcalc_erb_profile_limits64(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER,
                                            &lowest, &highest),
              BANDCALC_ERB_OK);
    // The double just below 43, much closer to it than the float that the single-precision limits
    // give. Each precision has its own highest value.
    EXPECT_EQ(highest, std::nextafter(43.0, 0.0));
    // what the single-precision calls refuse, these refuse
    EXPECT_EQ(bandcalc_erb_profile_from_value64(99, BANDCALC_ERB_FREQUENCY, 1.0, &single),
              BANDCALC_ERB_BAD_PROFILE);
    // The status expected is whatever the single-precision call gives, not a name written out
    // here, so the two precisions have to keep agreeing. That call is also given a null pointer,
    // and the kind has to be what it reports for the two to match.
    EXPECT_EQ(bandcalc_erb_profile_from_value64(BANDCALC_ERB_PROFILE_PRAAT, 7, 1.0, &single),
              bandcalc_erb_profile_from_value(BANDCALC_ERB_PROFILE_PRAAT, 7, 1.0F, nullptr));
    EXPECT_EQ(bandcalc_erb_profile_on_scale64(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER, 1.0,
                                              nullptr),
              bandcalc_erb_profile_on_scale(BANDCALC_ERB_PROFILE_PRAAT, BANDCALC_ERB_NUMBER, 1.0F,
                                            nullptr));
    EXPECT_EQ(bandcalc_erb_profile_field_on_scale64(BANDCALC_ERB_PROFILE_PRAAT,
                                                    BANDCALC_ERB_FREQUENCY, 9, given, numbers, 3,
                                                    nullptr),
              BANDCALC_ERB_BAD_FIELD);
}

} // namespace
