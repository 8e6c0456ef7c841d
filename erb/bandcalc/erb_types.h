/* The records of the ERB-scale conversions, shared by the C++ interface (bandcalc/erb.h, as
 * erb::ErbConstants and erb::ErbValues) and the C interface (bandcalc/erb_c.h). C99.
 * Their layout is part of the library's ABI: three and five floats, in this order, no padding
 * (12 and 20 bytes), the same for every release of libbandcalc-erb.so.1. */
#ifndef BANDCALC_ERB_TYPES_H
#define BANDCALC_ERB_TYPES_H

/* The scale constants. c1 is the ERB width at 0 Hz (Hz), c2 the slope (per kHz), and c3 the factor
 * of the ERB-rate scale, 2302.6 / (c1 * c2). */
typedef struct bandcalc_erb_constants {
    float c1;
    float c2;
    float c3;
} bandcalc_erb_constants;

/* One set of values on the scale: a conversion is given one field and fills the other four. */
typedef struct bandcalc_erb_values {
    float freqHz;   /* frequency, Hz */
    float freqkHz;  /* the same frequency, kHz */
    float ErbNo;    /* ERB number (position on the ERB-rate scale) */
    float ERBwidth; /* equivalent rectangular bandwidth, Hz */
    float p;        /* 4 * freqHz / ERBwidth, no unit */
} bandcalc_erb_values;

/* The same values in double precision (since 1.3): five doubles, in this order, no padding (40
 * bytes). */
typedef struct bandcalc_erb_values64 {
    double freqHz;
    double freqkHz;
    double ErbNo;
    double ERBwidth;
    double p;
} bandcalc_erb_values64;

#endif
