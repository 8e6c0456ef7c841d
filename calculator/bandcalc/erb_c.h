/* The ERB-scale conversions for C and for any language's foreign-function interface: the same
 * functions as bandcalc/erb.h, with the same results to the bit. C99; plain structs of floats. */
#ifndef BANDCALC_ERB_C_H
#define BANDCALC_ERB_C_H

#include <stddef.h>

#include "erb_export.h"
#include "erb_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kind of the two ends of a spacing. */
enum {
    BANDCALC_ERB_FREQUENCY = 0, /* Hz, from 0 */
    BANDCALC_ERB_NUMBER = 1,    /* from 0 */
    BANDCALC_ERB_WIDTH = 2      /* Hz, from c1 */
};

/* What a spacing function returns. */
enum {
    BANDCALC_ERB_OK = 0,
    BANDCALC_ERB_BELOW_SCALE = 1,   /* an end is below the kind's lower limit, or not a number */
    BANDCALC_ERB_BEYOND_SCALE = 2,  /* an end's values are not all finite */
    BANDCALC_ERB_NOT_ASCENDING = 3, /* low is not below high */
    BANDCALC_ERB_BAD_COUNT = 4,     /* a count below 2 or above BANDCALC_ERB_MAX_ROWS */
    BANDCALC_ERB_BAD_STEP = 5,      /* a step not above 0 or not finite */
    BANDCALC_ERB_TOO_MANY_ROWS = 6, /* the steps would give more than BANDCALC_ERB_MAX_ROWS */
    BANDCALC_ERB_TOO_FEW_ROWS = 7,  /* the rows given have room for fewer than the spacing makes */
    BANDCALC_ERB_BAD_KIND = 8,      /* kind is none of the three */
    BANDCALC_ERB_NULL_POINTER = 9,  /* a pointer that must point somewhere is null */
    BANDCALC_ERB_PAST_LAST_ROW = 10 /* the rows asked for go on past the spacing's last */
};

/* The most rows one spacing makes. */
#define BANDCALC_ERB_MAX_ROWS 10000000

/* c1 = 24.673, c2 = 4.37 and c3 computed from them. */
BANDCALC_ERB_API bandcalc_erb_constants bandcalc_erb_make_constants(void);

/* From values->freqHz, values->ErbNo or values->ERBwidth: fill the other four fields. */
BANDCALC_ERB_API void bandcalc_erb_from_frequency(bandcalc_erb_values* values,
                                                  const bandcalc_erb_constants* constants);
BANDCALC_ERB_API void bandcalc_erb_from_erb_number(bandcalc_erb_values* values,
                                                   const bandcalc_erb_constants* constants);
BANDCALC_ERB_API void bandcalc_erb_from_erb_width(bandcalc_erb_values* values,
                                                  const bandcalc_erb_constants* constants);

/* The conversion of kind (BANDCALC_ERB_FREQUENCY, _NUMBER or _WIDTH) of typed into *values;
 * returns BANDCALC_ERB_OK, BANDCALC_ERB_BAD_KIND or BANDCALC_ERB_NULL_POINTER. */
BANDCALC_ERB_API int bandcalc_erb_from_value(int kind, float typed, bandcalc_erb_values* values,
                                             const bandcalc_erb_constants* constants);

/* The same over arrays of n values: values[i] from typed[i]. */
BANDCALC_ERB_API void bandcalc_erb_from_frequencies(const float* freqHz,
                                                    bandcalc_erb_values* values, size_t n,
                                                    const bandcalc_erb_constants* constants);
BANDCALC_ERB_API void bandcalc_erb_from_erb_numbers(const float* ErbNo, bandcalc_erb_values* values,
                                                    size_t n,
                                                    const bandcalc_erb_constants* constants);
BANDCALC_ERB_API void bandcalc_erb_from_erb_widths(const float* ERBwidth,
                                                   bandcalc_erb_values* values, size_t n,
                                                   const bandcalc_erb_constants* constants);

/* count rows equally spaced in ERB number from low to high, ends of kind, into rows. */
BANDCALC_ERB_API int bandcalc_erb_space_by_count(int kind, float low, float high, size_t count,
                                                 bandcalc_erb_values* rows,
                                                 const bandcalc_erb_constants* constants);

/* Rows first to first + n - 1 of the spacing that bandcalc_erb_space_by_count makes with count
 * rows, the same to the bit, into rows (which has room for n): a long spacing a part at a time. */
BANDCALC_ERB_API int bandcalc_erb_space_by_count_from(int kind, float low, float high, size_t count,
                                                      size_t first, size_t n,
                                                      bandcalc_erb_values* rows,
                                                      const bandcalc_erb_constants* constants);

/* Rows from low in steps of step ERB numbers up to high: bandcalc_erb_step_rows sets *count to how
 * many there are; bandcalc_erb_space_by_step fills them into rows, which has room for capacity,
 * and sets *count. */
BANDCALC_ERB_API int bandcalc_erb_step_rows(int kind, float low, float high, float step,
                                            size_t* count, const bandcalc_erb_constants* constants);
BANDCALC_ERB_API int bandcalc_erb_space_by_step(int kind, float low, float high, float step,
                                                bandcalc_erb_values* rows, size_t capacity,
                                                size_t* count,
                                                const bandcalc_erb_constants* constants);

/* Rows first to first + n - 1 of the spacing that bandcalc_erb_space_by_step makes, the same to
 * the bit, into rows (which has room for n). */
BANDCALC_ERB_API int bandcalc_erb_space_by_step_from(int kind, float low, float high, float step,
                                                     size_t first, size_t n,
                                                     bandcalc_erb_values* rows,
                                                     const bandcalc_erb_constants* constants);

/* A short English text for a status, as "low is not below high". */
BANDCALC_ERB_API const char* bandcalc_erb_status_text(int status);

#ifdef __cplusplus
}
#endif

#endif
