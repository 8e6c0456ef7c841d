/* Channels of a filterbank equally spaced on the ERB-number scale, with the C interface of the
 * bandcalc conversions. Build and run:
 *   cc channels.c $(pkg-config --cflags --libs bandcalc-erb) -o channels
 *   ./channels 3 30 10
 * Each line: the channel's ERB number, a tab, and the line bandcalc -n prints for it. */
#include <bandcalc/erb_c.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        fputs("usage: channels LOW HIGH COUNT (ERB numbers)\n", stderr);
        return 1;
    }
    const float low = strtof(argv[1], NULL);
    const float high = strtof(argv[2], NULL);
    const size_t count = strtoul(argv[3], NULL, 10);
    bandcalc_erb_values* rows = calloc(count > 0 ? count : 1, sizeof *rows);
    if (rows == NULL) {
        return 1;
    }
    const bandcalc_erb_constants k = bandcalc_erb_make_constants();
    const int status = bandcalc_erb_space_by_count(BANDCALC_ERB_NUMBER, low, high, count, rows, &k);
    if (status != BANDCALC_ERB_OK) {
        fprintf(stderr, "channels: %s\n", bandcalc_erb_status_text(status));
        free(rows);
        return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        const bandcalc_erb_values* r = &rows[i];
        printf("%.9g\tFrequency %.1f Hz:  p = %.2f  ERB width = %.2f Hz, ERB-Number is %.2f\n",
               (double)r->ErbNo, (double)r->freqHz, (double)r->p, (double)r->ERBwidth,
               (double)r->ErbNo);
    }
    free(rows);
    return 0;
}
