// Marks the functions that the shared conversions library exports; everything else in it is
// hidden. Empty for the static library and for programs that use it.
#ifndef BANDCALC_ERB_EXPORT_H
#define BANDCALC_ERB_EXPORT_H

#if defined(BANDCALC_ERB_SHARED_BUILD) && (defined(__GNUC__) || defined(__clang__))
#define BANDCALC_ERB_API __attribute__((visibility("default")))
#else
#define BANDCALC_ERB_API
#endif

#endif
