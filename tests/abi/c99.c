/* A C99 program against bandcalc/erb_c.h alone: it builds with -std=c99 -pedantic-errors, links
 * the shared library and prints the row of 1000 Hz and the version loaded. */
#include <stdio.h>
#include <string.h>

#include <bandcalc/erb_c.h>

int main(void)
{
    bandcalc_erb_constants k = bandcalc_erb_make_constants();
    bandcalc_erb_values v;
    memset(&v, 0, sizeof v);
    v.freqHz = 1000.0f;
    if (bandcalc_erb_from_frequency(&v, &k) != BANDCALC_ERB_OK) {
        return 1;
    }
    printf("%s %.2f %.2f %.2f\n", bandcalc_erb_version(), (double)v.p, (double)v.ERBwidth,
           (double)v.ErbNo);
    return strcmp(bandcalc_erb_version(), BANDCALC_ERB_VERSION_STRING) == 0 ? 0 : 1;
}
