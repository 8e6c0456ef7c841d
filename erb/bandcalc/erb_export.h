// Marks the functions that the shared conversions library exports; everything else in it is
// hidden. Empty for the static library and for programs that use it.
#ifndef BANDCALC_ERB_EXPORT_H
#define BANDCALC_ERB_EXPORT_H

#if defined(BANDCALC_ERB_SHARED_BUILD) && (defined(__GNUC__) || defined(__clang__))
#define BANDCALC_ERB_API __attribute__((visibility("default")))
#else
#define BANDCALC_ERB_API
#endif

/* The array a pointer so marked is the only way the function reaches its memory: the arrays of
 * one call must not overlap (restrict in C99; the compilers' own word in C++). */
#if defined(__cplusplus)
#if defined(__GNUC__) || defined(__clang__)
#define BANDCALC_ERB_RESTRICT __restrict
#else
#define BANDCALC_ERB_RESTRICT
#endif
#else
#define BANDCALC_ERB_RESTRICT restrict
#endif

#endif
