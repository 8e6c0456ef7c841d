/* hash-conversions: a hash of the library's conversions, to compare two builds of it (Linux and
 * Windows) bit for bit. For each profile and kind, every 4099th float bit pattern through the
 * single conversion (its status and five fields), the array conversion and the array of each
 * field alone; and 8,192 doubles (bit patterns from a fixed sequence, of every sign, size and
 * kind of value) through the double-precision calls the same way. Prints one line per profile,
 * kind and precision: the count and the 64-bit FNV-1a hash of the bytes. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "bandcalc/erb_c.h"

enum { every = 4099, part = 4096, doubles = 8192 };

static uint64_t mix(uint64_t hash, const void* bytes, size_t n)
{
    const unsigned char* b = (const unsigned char*)bytes;
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ b[i]) * 1099511628211ULL;
    }
    return hash;
}

/* One line, "NAME, kind K, WHAT: COUNT, HASH", formatted here: printf's %zu and %llx are not in
 * every C library that Windows programs are linked with. */
static void printLine(int profile, int kind, const char* what, size_t count, uint64_t hash)
{
    char digits[24];
    size_t at = sizeof digits;
    digits[--at] = '\0';
    do {
        digits[--at] = (char)('0' + count % 10);
        count /= 10;
    } while (count != 0);
    char hex[17];
    for (int i = 0; i < 16; ++i) {
        hex[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 15U];
    }
    hex[16] = '\0';
    printf("%s, kind %d, %s: %s, %s\n", bandcalc_erb_profile_name(profile), kind, what,
           &digits[at], hex);
}

static float typedFloats[part];
static bandcalc_erb_values rows[part];
static float fields[part];
static double typedDoubles[part];
static bandcalc_erb_values64 rows64[part];
static double fields64[part];

/* The floats' part at start, its single and array conversions into hash. */
static uint64_t floatPart(int profile, int kind, size_t n, uint64_t hash)
{
    for (size_t i = 0; i < n; ++i) {
        bandcalc_erb_values v;
        memset(&v, 0, sizeof v);
        const int status = bandcalc_erb_profile_on_scale(profile, kind, typedFloats[i], &v);
        hash = mix(mix(hash, &status, sizeof status), &v, sizeof v);
    }
    size_t firstOff = 0;
    int status = bandcalc_erb_profile_values_on_scale(profile, kind, typedFloats, rows, n, &firstOff);
    hash = mix(mix(mix(hash, &status, sizeof status), &firstOff, sizeof firstOff), rows,
               n * sizeof rows[0]);
    for (int field = 0; field < 5; ++field) {
        status = bandcalc_erb_profile_field_on_scale(profile, kind, field, typedFloats, fields, n,
                                                     &firstOff);
        hash = mix(mix(mix(hash, &status, sizeof status), &firstOff, sizeof firstOff), fields,
                   n * sizeof fields[0]);
    }
    return hash;
}

static uint64_t doublePart(int profile, int kind, size_t n, uint64_t hash)
{
    for (size_t i = 0; i < n; ++i) {
        bandcalc_erb_values64 v;
        memset(&v, 0, sizeof v);
        const int status = bandcalc_erb_profile_on_scale64(profile, kind, typedDoubles[i], &v);
        hash = mix(mix(hash, &status, sizeof status), &v, sizeof v);
    }
    size_t firstOff = 0;
    int status =
        bandcalc_erb_profile_values_on_scale64(profile, kind, typedDoubles, rows64, n, &firstOff);
    hash = mix(mix(mix(hash, &status, sizeof status), &firstOff, sizeof firstOff), rows64,
               n * sizeof rows64[0]);
    for (int field = 0; field < 5; ++field) {
        status = bandcalc_erb_profile_field_on_scale64(profile, kind, field, typedDoubles,
                                                       fields64, n, &firstOff);
        hash = mix(mix(mix(hash, &status, sizeof status), &firstOff, sizeof firstOff), fields64,
                   n * sizeof fields64[0]);
    }
    return hash;
}

/* A double of the fixed sequence: mostly the scales' own range (positive, exponents -10 to 40),
 * some of every bit pattern. */
static double doubleAt(uint64_t* state)
{
    uint64_t x = *state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    *state = x;
    uint64_t bits = x;
    if ((x >> 60) != 0) { /* 15 in 16: positive, 2^-10 to 2^40 */
        bits = (x & 0xFFFFFFFFFFFFFULL) | ((uint64_t)(1013 + (x >> 52) % 51) << 52);
    }
    double d;
    memcpy(&d, &bits, sizeof d);
    return d;
}

int main(void)
{
    for (int profile = 0; profile < BANDCALC_ERB_PROFILES; ++profile) {
        for (int kind = 0; kind < 3; ++kind) {
            uint64_t hash = 14695981039346656037ULL;
            size_t n = 0;
            size_t count = 0;
            for (uint64_t pattern = 0; pattern < (1ULL << 32); pattern += every) {
                const uint32_t bits = (uint32_t)pattern;
                memcpy(&typedFloats[n], &bits, sizeof bits);
                if (++n == part) {
                    hash = floatPart(profile, kind, n, hash);
                    count += n;
                    n = 0;
                }
            }
            hash = floatPart(profile, kind, n, hash);
            count += n;
            printLine(profile, kind, "floats", count, hash);
            hash = 14695981039346656037ULL;
            uint64_t state = 88172645463325252ULL;
            for (size_t done = 0; done < doubles; done += part) {
                for (size_t i = 0; i < part; ++i) {
                    typedDoubles[i] = doubleAt(&state);
                }
                hash = doublePart(profile, kind, part, hash);
            }
            printLine(profile, kind, "doubles", doubles, hash);
        }
    }
    return 0;
}
