/* The gateway of the Octave and MATLAB functions to the conversions library: one MEX file, over
 * the library's C interface, with the documented MEX C API alone (mx* and mex* calls), so that
 * the same file builds with Octave's mkoctfile --mex and with MATLAB's mex. The functions'
 * .m files call it; it is not meant to be called by hand:
 *
 *   bandcalc_mex('field', kind, field, x, profile, constants, invalid)   a single array, x's shape
 *   bandcalc_mex('values', kind, x, profile, constants, invalid)         a struct of four of them
 *   bandcalc_mex('space', byCount, kind, low, high, third, profile, constants)   a struct of rows
 *   bandcalc_mex('bands', what, fs, nfft, count, low, high, step, profile, shape, normalize)
 *       the bands over a spectrum's bins (what 0, a struct of columns), their weights (1, bands x
 *       bins), the way back for values (2, bins x bands) or for gains (3, bins x bands); count 0
 *       for a step, high NaN for fs / 2
 *   bandcalc_mex('gammatone', fc, fs, order, profile)     its sections, order x 6
 *   bandcalc_mex('filterbank', kind, low, high, count, fs, order, profile)   count x order x 6
 *   bandcalc_mex('filter_erb', form, x, y, fs)   form 0 sections (x, n x 6), 1 b (x) and a (y),
 *       2 FIR taps (x): a struct of erb_hz, peak_hz, peak_gain, bandwidth_3db_hz, stable,
 *       pole_radius
 *   bandcalc_mex('analytic', kind, low, high, count, fs, order, profile)   the struct that stands
 *       for the analytic bank of that design, with its channels' centres and group delays
 *   bandcalc_mex('process', bank, x, z, key)    [y, z, key]: x through the bank (the sections of
 *       'filterbank', or the struct of 'analytic'), its state z (the doubles of the bank's state,
 *       [] for silence) carried from the call before, key the bank's (-1 for none)
 *   bandcalc_mex('cochleagram', x, fs, low, high, count, order, profile, window, hop, measure,
 *       floor)   [values, centres, times]; NaN for the library's default
 *   bandcalc_mex('resynthesize', bank, bands)   [y, delay] from an analytic bank's band signals
 *   bandcalc_mex('profile', name)      the profile's number (-1: none, the constants)
 *   bandcalc_mex('version')            the library's version
 *
 * kind 0 frequency, 1 ERB number, 2 ERB width; field 0 frequency, 2 ERB number, 3 ERB width;
 * profile the library's number or -1; constants [] or [c1 c2] or [c1 c2 c3]; invalid 0 raises
 * an error for a value off the scale, 1 makes its fields NaN. */
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "bandcalc/erb_c.h"
#include "mex.h"

#define OUT_OF_SCALE "bandcalc:outOfScale"
#define BAD_ARGUMENT "bandcalc:badArgument"
#define BAD_CONSTANTS "bandcalc:badConstants"
#define BAD_SPACING "bandcalc:badSpacing"
#define BAD_BANDS "bandcalc:badBands"
#define BAD_FILTER "bandcalc:badFilter"
#define UNSTABLE "bandcalc:unstable"
#define NO_MEMORY "bandcalc:noMemory"

static const char* fieldNames[] = {"frequency_hz", "p", "erb_width_hz", "erb_number"};

/* The values of a, any real numeric class, each rounded to single precision as the library's
 * float input is (a double to the nearest float); in memory of mxMalloc's, n of them. */
static float* singlesOf(const mxArray* a, size_t* n, const char* what)
{
    size_t i;
    float* out;
    const void* data;
    if (!mxIsNumeric(a) || mxIsComplex(a) || mxIsSparse(a)) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be real numbers", what);
    }
    *n = mxGetNumberOfElements(a);
    out = (float*)mxMalloc((*n > 0 ? *n : 1) * sizeof(float));
    data = mxGetData(a);
#define BANDCALC_COPY(type)                                                                        \
    for (i = 0; i < *n; ++i) {                                                                     \
        out[i] = (float)((const type*)data)[i];                                                    \
    }                                                                                              \
    break
    switch (mxGetClassID(a)) {
    case mxSINGLE_CLASS:
        if (*n > 0) {
            memcpy(out, data, *n * sizeof(float));
        }
        break;
    case mxDOUBLE_CLASS:
        BANDCALC_COPY(double);
    case mxINT8_CLASS:
        BANDCALC_COPY(signed char);
    case mxUINT8_CLASS:
        BANDCALC_COPY(unsigned char);
    case mxINT16_CLASS:
        BANDCALC_COPY(short);
    case mxUINT16_CLASS:
        BANDCALC_COPY(unsigned short);
    case mxINT32_CLASS:
        BANDCALC_COPY(int);
    case mxUINT32_CLASS:
        BANDCALC_COPY(unsigned int);
    case mxINT64_CLASS:
        BANDCALC_COPY(long long);
    case mxUINT64_CLASS:
        BANDCALC_COPY(unsigned long long);
    default:
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be real numbers", what);
    }
#undef BANDCALC_COPY
    return out;
}

static double scalarOf(const mxArray* a, const char* what)
{
    if (!mxIsNumeric(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != 1) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be one real number", what);
    }
    return mxGetScalar(a);
}

/* An integer, checked before the cast: a whole number, beyond an int's range the nearest end of
 * it (which the library then refuses with its own reason). */
static int intOf(const mxArray* a, const char* what)
{
    const double x = scalarOf(a, what);
    if (!(x == floor(x))) { /* NaN, infinities and fractions */
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be an integer", what);
    }
    return x > (double)INT_MAX ? INT_MAX : x < (double)INT_MIN ? INT_MIN : (int)x;
}

/* The constants of [] (the library's own), [c1 c2] (c3 worked out) or [c1 c2 c3], checked by the
 * library's rule. */
static bandcalc_erb_constants constantsOf(const mxArray* a)
{
    bandcalc_erb_constants k = bandcalc_erb_make_constants();
    size_t n = 0;
    float* c;
    if (mxIsEmpty(a)) {
        return k;
    }
    c = singlesOf(a, &n, "the constants");
    if (n != 2 && n != 3) {
        mexErrMsgIdAndTxt(BAD_CONSTANTS, "the constants must be [c1 c2] or [c1 c2 c3]");
    }
    k = bandcalc_erb_make_constants_from(c[0], c[1]);
    if (n == 3) {
        k.c3 = c[2];
    }
    mxFree(c);
    if (bandcalc_erb_check_constants(&k) != BANDCALC_ERB_OK) {
        mexErrMsgIdAndTxt(BAD_CONSTANTS, "the constants: %s",
                          bandcalc_erb_status_text(BANDCALC_ERB_BAD_CONSTANTS));
    }
    return k;
}

/* The error of the value x off the scale, at its index (from 1) in its array: erbtable's words
 * and the library's reason. */
/* Element i of a, any real numeric class, as the double it is. */
static double givenAt(const mxArray* a, size_t i)
{
    const void* data = mxGetData(a);
    switch (mxGetClassID(a)) {
    case mxSINGLE_CLASS:
        return ((const float*)data)[i];
    case mxDOUBLE_CLASS:
        return ((const double*)data)[i];
    case mxINT8_CLASS:
        return ((const signed char*)data)[i];
    case mxUINT8_CLASS:
        return ((const unsigned char*)data)[i];
    case mxINT16_CLASS:
        return ((const short*)data)[i];
    case mxUINT16_CLASS:
        return ((const unsigned short*)data)[i];
    case mxINT32_CLASS:
        return ((const int*)data)[i];
    case mxUINT32_CLASS:
        return ((const unsigned int*)data)[i];
    case mxINT64_CLASS:
        return (double)((const long long*)data)[i];
    case mxUINT64_CLASS:
        return (double)((const unsigned long long*)data)[i];
    default:
        return mxGetNaN();
    }
}

/* The error for element index of x, off the scale: the library's text, "index I: out of range:
 * "V" (reason)", I counted from 1 as Octave counts, none for a single value. */
static void outOfScale(int profile, int kind, const mxArray* x, size_t index,
                       const bandcalc_erb_constants* k)
{
    char where[48] = "";
    char text[320];
    const double given = givenAt(x, index);
    if (mxGetNumberOfElements(x) > 1) {
        snprintf(where, sizeof where, "index %lu", (unsigned long)index + 1UL);
    }
    if (profile >= 0) {
        bandcalc_erb_profile_refusal(profile, where, given, kind, text, sizeof text);
    } else {
        bandcalc_erb_refusal(where, given, kind, k, text, sizeof text);
    }
    mexErrMsgIdAndTxt(OUT_OF_SCALE, "%s", text);
}

/* What one call converts: the values, their scale, and what a value off it does. */
struct Request {
    int kind;
    int profile;
    bandcalc_erb_constants constants;
    int invalid;
    size_t n;
    float* typed;
};

static struct Request requestOf(const mxArray* kind, const mxArray* x, const mxArray* profile,
                                const mxArray* constants, const mxArray* invalid)
{
    struct Request r;
    r.kind = intOf(kind, "kind");
    r.profile = intOf(profile, "profile");
    if (r.profile >= 0 && !mxIsEmpty(constants)) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "'profile' and 'constants' cannot be given together: "
                                        "the constants are those of the bandcalc profile");
    }
    r.constants = constantsOf(constants);
    r.invalid = intOf(invalid, "invalid");
    r.typed = singlesOf(x, &r.n, "the values");
    return r;
}

static void checkStatus(int status)
{
    if (status != BANDCALC_ERB_OK) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s", bandcalc_erb_status_text(status));
    }
}

static mxArray* singleLike(const mxArray* shape)
{
    return mxCreateNumericArray(mxGetNumberOfDimensions(shape), mxGetDimensions(shape),
                                mxSINGLE_CLASS, mxREAL);
}

/* The results keep the values' precision: single in, single out; double (or an integer class)
 * in, double out, each the double nearest the exact value. The constants are those of the
 * single-precision formulas: with them the values are rounded to single first. */
static int wideRequest(const mxArray* x, const mxArray* constants)
{
    return !mxIsSingle(x) && mxIsEmpty(constants);
}

/* The values of a as doubles (each exact, a 64-bit integer to the nearest double), n of them, in
 * memory of mxMalloc's. */
static double* numbersOf(const mxArray* a, size_t* n, const char* what)
{
    size_t i;
    double* out;
    if (!mxIsNumeric(a) || mxIsComplex(a) || mxIsSparse(a) || mxIsLogical(a)) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be real numbers", what);
    }
    *n = mxGetNumberOfElements(a);
    out = (double*)mxMalloc((*n > 0 ? *n : 1) * sizeof(double));
    for (i = 0; i < *n; ++i) {
        out[i] = givenAt(a, i);
    }
    return out;
}

/* The error for element index of x, off the scale in double precision. */
static void outOfScale64(int profile, int kind, const mxArray* x, size_t index)
{
    char where[48] = "";
    char text[320];
    if (mxGetNumberOfElements(x) > 1) {
        snprintf(where, sizeof where, "index %lu", (unsigned long)index + 1UL);
    }
    bandcalc_erb_profile_refusal64(profile, where, givenAt(x, index), kind, text, sizeof text);
    mexErrMsgIdAndTxt(OUT_OF_SCALE, "%s", text);
}

static mxArray* doubleLike(const mxArray* shape)
{
    return mxCreateNumericArray(mxGetNumberOfDimensions(shape), mxGetDimensions(shape),
                                mxDOUBLE_CLASS, mxREAL);
}

/* A single array as the double one of the same values (the constants' results for double
 * values). */
static mxArray* widened(mxArray* a)
{
    mxArray* out = doubleLike(a);
    const float* from = (const float*)mxGetData(a);
    double* into = mxGetPr(out);
    size_t i;
    for (i = 0; i < mxGetNumberOfElements(a); ++i) {
        into[i] = from[i];
    }
    mxDestroyArray(a);
    return out;
}

static mxArray* field64(const mxArray* kind, const mxArray* which, const mxArray* x,
                        const mxArray* profile, const mxArray* invalid)
{
    const int k = intOf(kind, "kind");
    const int p = intOf(profile, "profile");
    const int f = intOf(which, "field");
    const int raise = intOf(invalid, "invalid") == 0;
    size_t n = 0;
    /* a double array as it is; other numbers converted into a copy */
    const int asItIs = mxIsDouble(x) && !mxIsComplex(x) && !mxIsSparse(x);
    double* typed = asItIs ? mxGetPr(x) : numbersOf(x, &n, "the values");
    mxArray* out = doubleLike(x);
    size_t firstOff = 0;
    if (asItIs) {
        n = mxGetNumberOfElements(x);
    }
    firstOff = n;
    checkStatus(bandcalc_erb_profile_field_on_scale64(p >= 0 ? p : 0, k, f, typed, mxGetPr(out), n,
                                                      &firstOff));
    if (!asItIs) {
        mxFree(typed);
    }
    if (firstOff < n && raise) {
        outOfScale64(p >= 0 ? p : 0, k, x, firstOff);
    }
    return out;
}

/* One field of each conversion, in an array of x's shape. */
static mxArray* field(const mxArray* kind, const mxArray* which, const mxArray* x,
                      const mxArray* profile, const mxArray* constants, const mxArray* invalid)
{
    if (wideRequest(x, constants)) {
        return field64(kind, which, x, profile, invalid);
    }
    struct Request r = requestOf(kind, x, profile, constants, invalid);
    const int f = intOf(which, "field");
    mxArray* out = singleLike(x);
    size_t firstOff = r.n;
    float* into = (float*)mxGetData(out);
    checkStatus(r.profile >= 0 ? bandcalc_erb_profile_field_on_scale(r.profile, r.kind, f, r.typed,
                                                                     into, r.n, &firstOff)
                               : bandcalc_erb_field_on_scale(r.kind, f, r.typed, into, r.n,
                                                             &firstOff, &r.constants));
    if (firstOff < r.n && r.invalid == 0) {
        outOfScale(r.profile, r.kind, x, firstOff, &r.constants);
    }
    mxFree(r.typed);
    return mxIsSingle(x) ? out : widened(out);
}

/* The four values of rows, n of them, as a struct of arrays of shape's shape (or n by 1). */
static mxArray* structOf(const bandcalc_erb_values* rows, size_t n, const mxArray* shape)
{
    mxArray* s = mxCreateStructMatrix(1, 1, 4, fieldNames);
    int f;
    for (f = 0; f < 4; ++f) {
        mxArray* a =
            shape != NULL ? singleLike(shape) : mxCreateNumericMatrix(n, 1, mxSINGLE_CLASS, mxREAL);
        float* into = (float*)mxGetData(a);
        size_t i;
        for (i = 0; i < n; ++i) {
            const bandcalc_erb_values* v = &rows[i];
            into[i] = f == 0 ? v->freqHz : f == 1 ? v->p : f == 2 ? v->ERBwidth : v->ErbNo;
        }
        mxSetField(s, 0, fieldNames[f], a);
    }
    return s;
}

/* The four values of rows in double precision, as structOf's. */
static mxArray* structOf64(const bandcalc_erb_values64* rows, size_t n, const mxArray* shape)
{
    mxArray* s = mxCreateStructMatrix(1, 1, 4, fieldNames);
    int f;
    for (f = 0; f < 4; ++f) {
        mxArray* a = doubleLike(shape);
        double* into = mxGetPr(a);
        size_t i;
        for (i = 0; i < n; ++i) {
            const bandcalc_erb_values64* v = &rows[i];
            into[i] = f == 0 ? v->freqHz : f == 1 ? v->p : f == 2 ? v->ERBwidth : v->ErbNo;
        }
        mxSetField(s, 0, fieldNames[f], a);
    }
    return s;
}

static mxArray* values64(const mxArray* kind, const mxArray* x, const mxArray* profile,
                         const mxArray* invalid)
{
    const int k = intOf(kind, "kind");
    const int p = intOf(profile, "profile");
    const int raise = intOf(invalid, "invalid") == 0;
    size_t n = 0;
    double* typed = numbersOf(x, &n, "the values");
    bandcalc_erb_values64* rows =
        (bandcalc_erb_values64*)mxMalloc((n > 0 ? n : 1) * sizeof(bandcalc_erb_values64));
    size_t firstOff = n;
    mxArray* s;
    checkStatus(
        bandcalc_erb_profile_values_on_scale64(p >= 0 ? p : 0, k, typed, rows, n, &firstOff));
    if (firstOff < n && raise) {
        outOfScale64(p >= 0 ? p : 0, k, x, firstOff);
    }
    s = structOf64(rows, n, x);
    mxFree(rows);
    mxFree(typed);
    return s;
}

static mxArray* values(const mxArray* kind, const mxArray* x, const mxArray* profile,
                       const mxArray* constants, const mxArray* invalid)
{
    if (wideRequest(x, constants)) {
        return values64(kind, x, profile, invalid);
    }
    struct Request r = requestOf(kind, x, profile, constants, invalid);
    bandcalc_erb_values* rows =
        (bandcalc_erb_values*)mxMalloc((r.n > 0 ? r.n : 1) * sizeof(bandcalc_erb_values));
    size_t firstOff = r.n;
    mxArray* s;
    checkStatus(
        r.profile >= 0
            ? bandcalc_erb_profile_values_on_scale(r.profile, r.kind, r.typed, rows, r.n, &firstOff)
            : bandcalc_erb_values_on_scale(r.kind, r.typed, rows, r.n, &firstOff, &r.constants));
    if (firstOff < r.n && r.invalid == 0) {
        outOfScale(r.profile, r.kind, x, firstOff, &r.constants);
    }
    s = structOf(rows, r.n, x);
    mxFree(rows);
    mxFree(r.typed);
    if (!mxIsSingle(x)) { /* the constants' results for double values, in double */
        int f;
        for (f = 0; f < 4; ++f) {
            mxSetField(s, 0, fieldNames[f], widened(mxGetField(s, 0, fieldNames[f])));
        }
    }
    return s;
}

/* A whole count for a size_t, or 0 (which the library refuses) for what is none. */
/* A count: a whole number, taken as it is (2.5 is no count of 2); one beyond what a size holds
 * is 0, which the library refuses as it refuses a count too large. */
static size_t countOf(const mxArray* a, const char* what)
{
    const double x = scalarOf(a, what);
    if (!(x >= 0) || x != floor(x)) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be a whole number", what);
    }
    return x < 18446744073709551616.0 ? (size_t)x : 0;
}

/* The rows of a spacing by count (byCount) or by step, as a struct of column vectors. */
static mxArray* space(const mxArray* const* in)
{
    const int byCount = intOf(in[1], "byCount");
    const int kind = intOf(in[2], "kind");
    const float low = (float)scalarOf(in[3], "low");
    const float high = (float)scalarOf(in[4], "high");
    const double third = scalarOf(in[5], byCount ? "count" : "step");
    const int profile = intOf(in[6], "profile");
    bandcalc_erb_constants k;
    size_t count = 0;
    int status;
    bandcalc_erb_values* rows;
    mxArray* s;
    if (profile >= 0 && !mxIsEmpty(in[7])) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "'profile' and 'constants' cannot be given together: "
                                        "the constants are those of the bandcalc profile");
    }
    k = constantsOf(in[7]);
    if (byCount) {
        count = countOf(in[5], "count");
        status = profile >= 0
                     ? bandcalc_erb_profile_space_by_count_from(profile, kind, low, high, count, 0,
                                                                0, NULL)
                     : bandcalc_erb_space_by_count_from(kind, low, high, count, 0, 0, NULL, &k);
    } else {
        status = profile >= 0 ? bandcalc_erb_profile_step_rows(profile, kind, low, high,
                                                               (float)third, &count)
                              : bandcalc_erb_step_rows(kind, low, high, (float)third, &count, &k);
    }
    if (status != BANDCALC_ERB_OK) {
        mexErrMsgIdAndTxt(status == BANDCALC_ERB_BAD_KIND ? BAD_ARGUMENT : BAD_SPACING, "%s",
                          bandcalc_erb_status_text(status));
    }
    rows = (bandcalc_erb_values*)mxMalloc(count * sizeof(bandcalc_erb_values));
    if (byCount) {
        status = profile >= 0
                     ? bandcalc_erb_profile_space_by_count(profile, kind, low, high, count, rows)
                     : bandcalc_erb_space_by_count(kind, low, high, count, rows, &k);
    } else {
        status = profile >= 0 ? bandcalc_erb_profile_space_by_step_from(
                     profile, kind, low, high, (float)third, 0, count, rows)
                              : bandcalc_erb_space_by_step_from(kind, low, high, (float)third, 0,
                                                                count, rows, &k);
    }
    checkStatus(status);
    s = structOf(rows, count, NULL);
    mxFree(rows);
    return s;
}

static const char* bandFields[] = {"band",     "low_hz", "centre_hz",    "high_hz",   "first_bin",
                                   "last_bin", "p",      "erb_width_hz", "erb_number"};

/* A column of n doubles or singles. */
static mxArray* column(size_t n, int single)
{
    return mxCreateNumericMatrix(n, 1, single ? mxSINGLE_CLASS : mxDOUBLE_CLASS, mxREAL);
}

/* The bands, their weights or the way back, as the library makes them. */
static mxArray* bands(const mxArray* const* in)
{
    const int what = intOf(in[1], "what");
    const double high = scalarOf(in[6], "high");
    bandcalc_erb_band_plan plan;
    size_t n = 0;
    size_t bins = 0;
    size_t i;
    int status;
    char reason[256];
    mxArray* out;
    plan = bandcalc_erb_make_band_plan(intOf(in[8], "profile"), scalarOf(in[2], "fs"),
                                       countOf(in[3], "nfft"), countOf(in[4], "count"));
    plan.low_hz = (float)scalarOf(in[5], "low");
    if (high == high) { /* not NaN: given */
        plan.high_hz = (float)high;
    }
    plan.step = (float)scalarOf(in[7], "step");
    status = bandcalc_erb_band_sizes(&plan, &n, &bins, NULL, NULL);
    if (status != BANDCALC_ERB_OK) {
        bandcalc_erb_band_reason(&plan, status, reason, sizeof reason);
        mexErrMsgIdAndTxt(BAD_BANDS, "%s", reason);
    }
    if (what == 0) {
        bandcalc_erb_band* made = (bandcalc_erb_band*)mxMalloc((n > 0 ? n : 1) * sizeof *made);
        checkStatus(bandcalc_erb_bands(&plan, made, n));
        out = mxCreateStructMatrix(1, 1, 9, bandFields);
        for (i = 0; i < 9; ++i) {
            mxSetFieldByNumber(out, 0, (int)i, column(n, i != 0 && i != 4 && i != 5));
        }
        for (i = 0; i < n; ++i) {
            const bandcalc_erb_band* b = &made[i];
            mxGetPr(mxGetFieldByNumber(out, 0, 0))[i] = (double)i;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 1)))[i] = b->low_hz;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 2)))[i] = b->centre.freqHz;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 3)))[i] = b->high_hz;
            mxGetPr(mxGetFieldByNumber(out, 0, 4))[i] = (double)b->first_bin;
            mxGetPr(mxGetFieldByNumber(out, 0, 5))[i] = (double)b->last_bin;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 6)))[i] = b->centre.p;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 7)))[i] = b->centre.ERBwidth;
            ((float*)mxGetData(mxGetFieldByNumber(out, 0, 8)))[i] = b->centre.ErbNo;
        }
        mxFree(made);
        return out;
    }
    {
        /* The library writes row by row; Octave's matrices are column by column: the library's
         * rows x columns matrix is the transpose of the one wanted, filled as it is. */
        const size_t rows = what == 1 ? n : bins;
        const size_t columns = what == 1 ? bins : n;
        float* filled = (float*)mxMalloc((rows * columns > 0 ? rows * columns : 1) * sizeof(float));
        const int shape = intOf(in[9], "shape");
        const int normalize = intOf(in[10], "normalize");
        float* to;
        size_t r;
        size_t c;
        status =
            what == 1   ? bandcalc_erb_band_weights(&plan, shape, normalize, filled, rows * columns)
            : what == 2 ? bandcalc_erb_band_inverse(&plan, shape, normalize, filled, rows * columns)
                        : bandcalc_erb_band_gains(&plan, shape, filled, rows * columns);
        if (status != BANDCALC_ERB_OK) {
            mexErrMsgIdAndTxt(status == BANDCALC_ERB_BAD_SHAPE   ? BAD_ARGUMENT
                              : status == BANDCALC_ERB_NO_MEMORY ? NO_MEMORY
                                                                 : BAD_BANDS,
                              "%s", bandcalc_erb_status_text(status));
        }
        out = mxCreateNumericMatrix(rows, columns, mxSINGLE_CLASS, mxREAL);
        to = (float*)mxGetData(out);
        for (r = 0; r < rows; ++r) {
            for (c = 0; c < columns; ++c) {
                to[c * rows + r] = filled[r * columns + c];
            }
        }
        mxFree(filled);
        return out;
    }
}

/* The error of a filter call's status, with what the call measured (NULL: nothing). */
static void filterFailed(int status, const bandcalc_erb_filter_erb* measured)
{
    char reason[192];
    bandcalc_erb_filter_reason(status, measured, reason, sizeof reason);
    mexErrMsgIdAndTxt(status == BANDCALC_ERB_UNSTABLE    ? UNSTABLE
                      : status == BANDCALC_ERB_NO_MEMORY ? NO_MEMORY
                                                         : BAD_FILTER,
                      "%s", reason);
}

static mxArray* gammatoneOf(const mxArray* const* in)
{
    const int order = intOf(in[3], "order");
    const size_t n = order > 0 && order <= 8 ? (size_t)order : 1;
    bandcalc_erb_section sections[8];
    mxArray* out;
    double* to;
    size_t i;
    const int status = bandcalc_erb_gammatone(intOf(in[4], "profile"), scalarOf(in[1], "fc"),
                                              scalarOf(in[2], "fs"), order, sections, 8);
    if (status != BANDCALC_ERB_OK) {
        filterFailed(status, NULL);
    }
    out = mxCreateDoubleMatrix(n, 6, mxREAL);
    to = mxGetPr(out);
    for (i = 0; i < n; ++i) {
        const double c[6] = {sections[i].b0, sections[i].b1, sections[i].b2,
                             sections[i].a0, sections[i].a1, sections[i].a2};
        size_t j;
        for (j = 0; j < 6; ++j) {
            to[j * n + i] = c[j];
        }
    }
    return out;
}

/* The channels of a bank designed between two looks at the interpreter's signals. */
#define BANK_PART 64

static mxArray* filterbankOf(const mxArray* const* in)
{
    const int kind = intOf(in[1], "kind");
    const float low = (float)scalarOf(in[2], "low");
    const float high = (float)scalarOf(in[3], "high");
    const size_t count = countOf(in[4], "count");
    const int order = intOf(in[6], "order");
    const int profile = intOf(in[7], "profile");
    const size_t n = order > 0 && order <= 8 ? (size_t)order : 1;
    bandcalc_erb_values* rows;
    bandcalc_erb_section* sections;
    mwSize dims[3];
    mxArray* out;
    double* to;
    size_t i;
    size_t k;
    /* the spacing checked before its rows are allocated */
    int status =
        bandcalc_erb_profile_space_by_count_from(profile, kind, low, high, count, 0, 0, NULL);
    if (status != BANDCALC_ERB_OK) {
        mexErrMsgIdAndTxt(status == BANDCALC_ERB_BAD_KIND ? BAD_ARGUMENT : BAD_SPACING, "%s",
                          bandcalc_erb_status_text(status));
    }
    rows = (bandcalc_erb_values*)mxMalloc(count * sizeof *rows);
    sections = (bandcalc_erb_section*)mxMalloc(count * n * sizeof *sections);
    /* The bank's channels, the gammatones of the spacing's rows, a part at a time: between parts
     * the interpreter hears a signal (Ctrl-C, SIGTERM), as it does between statements. */
    for (i = 0; i < count && status == BANDCALC_ERB_OK; i += BANK_PART) {
        const size_t part = count - i < BANK_PART ? count - i : BANK_PART;
        if (i > 0) {
            mexEvalString("drawnow;");
        }
        status = bandcalc_erb_profile_space_by_count_from(profile, kind, low, high, count, i, part,
                                                          rows + i);
        for (k = i; k < i + part && status == BANDCALC_ERB_OK; ++k) {
            status = bandcalc_erb_gammatone(profile, (double)rows[k].freqHz, scalarOf(in[5], "fs"),
                                            order, sections + k * n, n);
        }
    }
    if (status != BANDCALC_ERB_OK) { /* the library's reason names the channel refused */
        char reason[256];
        bandcalc_erb_gammatone_bank_reason(profile, kind, low, high, count, scalarOf(in[5], "fs"),
                                           order, reason, sizeof reason);
        mexErrMsgIdAndTxt(status == BANDCALC_ERB_NO_MEMORY ? NO_MEMORY : BAD_FILTER, "%s", reason);
    }
    dims[0] = count;
    dims[1] = n;
    dims[2] = 6;
    out = mxCreateNumericArray(3, dims, mxDOUBLE_CLASS, mxREAL);
    to = mxGetPr(out);
    for (i = 0; i < count; ++i) {
        for (k = 0; k < n; ++k) {
            const bandcalc_erb_section* s = &sections[i * n + k];
            const double c[6] = {s->b0, s->b1, s->b2, s->a0, s->a1, s->a2};
            size_t j;
            for (j = 0; j < 6; ++j) {
                to[i + count * (k + n * j)] = c[j];
            }
        }
    }
    mxFree(sections);
    mxFree(rows);
    return out;
}

/* The values of a real double array, in memory of mxMalloc's. */
static double* doublesOf(const mxArray* a, size_t* n, const char* what)
{
    double* out;
    size_t i;
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a)) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be real doubles, full (not sparse)", what);
    }
    *n = mxGetNumberOfElements(a);
    out = (double*)mxMalloc((*n > 0 ? *n : 1) * sizeof(double));
    for (i = 0; i < *n; ++i) {
        out[i] = mxGetPr(a)[i];
    }
    return out;
}

static mxArray* filterErbOf(const mxArray* const* in)
{
    static const char* names[] = {"erb_hz",           "peak_hz", "peak_gain",
                                  "bandwidth_3db_hz", "stable",  "pole_radius"};
    const int form = intOf(in[1], "form");
    const double fs = scalarOf(in[4], "fs");
    bandcalc_erb_filter_erb e;
    size_t nx = 0;
    size_t ny = 0;
    double* x = doublesOf(in[2], &nx, form == 0 ? "sos" : form == 1 ? "b" : "taps");
    double* y = doublesOf(in[3], &ny, "a");
    int status;
    mxArray* out;
    if (form == 0) {
        /* the rows of an n x 6 matrix, column by column in memory */
        const size_t rows = mxGetM(in[2]);
        bandcalc_erb_section* s =
            (bandcalc_erb_section*)mxMalloc((rows > 0 ? rows : 1) * sizeof *s);
        size_t i;
        if (mxGetN(in[2]) != 6) {
            mexErrMsgIdAndTxt(BAD_ARGUMENT, "sos must have rows of six: b0 b1 b2 a0 a1 a2");
        }
        for (i = 0; i < rows; ++i) {
            s[i].b0 = x[i];
            s[i].b1 = x[rows + i];
            s[i].b2 = x[2 * rows + i];
            s[i].a0 = x[3 * rows + i];
            s[i].a1 = x[4 * rows + i];
            s[i].a2 = x[5 * rows + i];
        }
        status = bandcalc_erb_sections_erb(s, rows, fs, &e);
        mxFree(s);
    } else if (form == 1) {
        status = bandcalc_erb_transfer_erb(x, nx, y, ny, fs, &e);
    } else {
        status = bandcalc_erb_fir_erb(x, nx, fs, &e);
    }
    mxFree(y);
    mxFree(x);
    if (status != BANDCALC_ERB_OK) {
        filterFailed(status, &e);
    }
    out = mxCreateStructMatrix(1, 1, 6, names);
    mxSetFieldByNumber(out, 0, 0, mxCreateDoubleScalar(e.erb_hz));
    mxSetFieldByNumber(out, 0, 1, mxCreateDoubleScalar(e.peak_hz));
    mxSetFieldByNumber(out, 0, 2, mxCreateDoubleScalar(e.peak_gain));
    mxSetFieldByNumber(out, 0, 3, mxCreateDoubleScalar(e.bandwidth_3db_hz));
    mxSetFieldByNumber(out, 0, 4, mxCreateLogicalScalar(e.stable != 0));
    mxSetFieldByNumber(out, 0, 5, mxCreateDoubleScalar(e.pole_radius));
    return out;
}

/* The bank of a call: the last one made is kept, with the key of what it was made from (a hash of
 * the sections' bytes, or of the analytic design's fields), so that a stream's blocks do not make
 * it again each time. It is only a saving: a call that finds another key, or none after clear
 * mex, makes the bank again; the stream's state is the caller's. */
static bandcalc_erb_bank* keptBank = NULL;
static double keptKey = -1.0;

static void dropKeptBank(void)
{
    bandcalc_erb_bank_free(keptBank);
    keptBank = NULL;
    keptKey = -1.0;
}

/* FNV-1a of the bytes, cut to 52 bits: a whole number a double holds, as the state's key. */
static unsigned long long hashOf(const void* bytes, size_t n, unsigned long long h)
{
    const unsigned char* b = (const unsigned char*)bytes;
    size_t i;
    for (i = 0; i < n; ++i) {
        h = (h ^ b[i]) * 1099511628211ULL;
    }
    return h;
}

static void bankFailed(int status, const char* why)
{
    mexErrMsgIdAndTxt(status == BANDCALC_ERB_NO_MEMORY  ? NO_MEMORY
                      : status == BANDCALC_ERB_UNSTABLE ? UNSTABLE
                                                        : BAD_FILTER,
                      "%s", why);
}

/* The fields of an analytic bank's struct. */
static const char* analyticFields[] = {
    "analytic", "kind",  "low",     "high",       "count",
    "fs",       "order", "profile", "centres_hz", "group_delays_s"};

static double fieldOf(const mxArray* s, const char* name)
{
    const mxArray* f = mxGetField(s, 0, name);
    if (f == NULL) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "bank must come from erb_filterbank (it has no '%s')",
                          name);
    }
    return scalarOf(f, name);
}

/* Makes the analytic bank of a design; its reason where it is refused. */
static bandcalc_erb_bank* analyticBankOf(int kind, float low, float high, size_t count, double fs,
                                         int order, int profile)
{
    bandcalc_erb_bank* bank = NULL;
    const int status = bandcalc_erb_bank_new(&bank, profile, kind, low, high, count, fs, order, 1);
    if (status != BANDCALC_ERB_OK) {
        char reason[256];
        bandcalc_erb_gammatone_bank_reason(profile, kind, low, high, count, fs, order, reason,
                                           sizeof reason);
        bankFailed(status, reason[0] != '\0' ? reason : bandcalc_erb_status_text(status));
    }
    return bank;
}

static mxArray* analyticOf(const mxArray* const* in)
{
    const int kind = intOf(in[1], "kind");
    const float low = (float)scalarOf(in[2], "low");
    const float high = (float)scalarOf(in[3], "high");
    const size_t count = countOf(in[4], "count");
    const double fs = scalarOf(in[5], "fs");
    const int order = intOf(in[6], "order");
    const int profile = intOf(in[7], "profile");
    bandcalc_erb_bank* bank = analyticBankOf(kind, low, high, count, fs, order, profile);
    mxArray* out = mxCreateStructMatrix(1, 1, 10, analyticFields);
    mxArray* centres = mxCreateDoubleMatrix(count, 1, mxREAL);
    mxArray* delays = mxCreateDoubleMatrix(count, 1, mxREAL);
    size_t c;
    for (c = 0; c < count; ++c) {
        bandcalc_erb_bank_figures f;
        bandcalc_erb_bank_channel(bank, c, &f);
        mxGetPr(centres)[c] = f.centre_hz;
        mxGetPr(delays)[c] = f.group_delay_samples / fs;
    }
    bandcalc_erb_bank_free(bank);
    mxSetFieldByNumber(out, 0, 0, mxCreateLogicalScalar(1));
    mxSetFieldByNumber(out, 0, 1, mxCreateDoubleScalar(kind));
    mxSetFieldByNumber(out, 0, 2, mxCreateDoubleScalar(low));
    mxSetFieldByNumber(out, 0, 3, mxCreateDoubleScalar(high));
    mxSetFieldByNumber(out, 0, 4, mxCreateDoubleScalar((double)count));
    mxSetFieldByNumber(out, 0, 5, mxCreateDoubleScalar(fs));
    mxSetFieldByNumber(out, 0, 6, mxCreateDoubleScalar(order));
    mxSetFieldByNumber(out, 0, 7, mxCreateDoubleScalar(profile));
    mxSetFieldByNumber(out, 0, 8, centres);
    mxSetFieldByNumber(out, 0, 9, delays);
    return out;
}

/* The bank a call names, made or the one kept, its key into *key. */
static bandcalc_erb_bank* bankNamed(const mxArray* given, double* key)
{
    unsigned long long h = 14695981039346656037ULL;
    bandcalc_erb_bank* bank = NULL;
    int status;
    if (mxIsStruct(given)) {
        const double fields[7] = {fieldOf(given, "kind"),   fieldOf(given, "low"),
                                  fieldOf(given, "high"),   fieldOf(given, "count"),
                                  fieldOf(given, "fs"),     fieldOf(given, "order"),
                                  fieldOf(given, "profile")};
        h = hashOf("analytic", 8, hashOf(fields, sizeof fields, h));
        *key = (double)(h >> 12U);
        if (keptBank != NULL && keptKey == *key) {
            return keptBank;
        }
        bank = analyticBankOf((int)fields[0], (float)fields[1], (float)fields[2], (size_t)fields[3],
                              fields[4], (int)fields[5], (int)fields[6]);
    } else {
        /* the sections of erb_filterbank: count x order x 6 (count x 6 for order 1) */
        const mwSize dims = mxGetNumberOfDimensions(given);
        const mwSize* d = mxGetDimensions(given);
        const size_t count = d[0];
        const size_t order = dims == 3 ? d[1] : 1;
        size_t c;
        size_t k;
        const double* from;
        bandcalc_erb_section* sections;
        size_t* counts;
        if (!mxIsDouble(given) || mxIsComplex(given) || mxIsSparse(given) || dims > 3
            || d[dims - 1] != 6 || count == 0) {
            mexErrMsgIdAndTxt(BAD_ARGUMENT, "bank must be erb_filterbank's count x order x 6 "
                                            "sections, or its analytic struct");
        }
        from = mxGetPr(given);
        h = hashOf(from, count * order * 6 * sizeof(double), hashOf(d, dims * sizeof *d, h));
        *key = (double)(h >> 12U);
        if (keptBank != NULL && keptKey == *key) {
            return keptBank;
        }
        sections = (bandcalc_erb_section*)mxMalloc(count * order * sizeof *sections);
        counts = (size_t*)mxMalloc(count * sizeof *counts);
        for (c = 0; c < count; ++c) {
            counts[c] = order;
            for (k = 0; k < order; ++k) {
                bandcalc_erb_section* s = &sections[c * order + k];
                s->b0 = from[c + count * (k + order * 0)];
                s->b1 = from[c + count * (k + order * 1)];
                s->b2 = from[c + count * (k + order * 2)];
                s->a0 = from[c + count * (k + order * 3)];
                s->a1 = from[c + count * (k + order * 4)];
                s->a2 = from[c + count * (k + order * 5)];
            }
        }
        /* the sections' own figures are not wanted here: a sample rate of 2, Nyquist 1 */
        status = bandcalc_erb_bank_from_sections(&bank, sections, counts, count, 2.0, &c, NULL);
        mxFree(counts);
        mxFree(sections);
        if (status != BANDCALC_ERB_OK) {
            char why[160];
            snprintf(why, sizeof why, "channel %u of the bank: %s", (unsigned)(c + 1),
                     bandcalc_erb_status_text(status));
            bankFailed(status, why);
        }
    }
    dropKeptBank();
    keptBank = bank;
    keptKey = *key;
    return bank;
}

/* A signal: a real vector, single or double, full. */
static void checkSignal(const mxArray* x, const char* what)
{
    if (!(mxIsDouble(x) || mxIsSingle(x)) || mxIsComplex(x) || mxIsSparse(x)
        || (mxGetM(x) > 1 && mxGetN(x) > 1) || mxGetNumberOfDimensions(x) > 2) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "%s must be a vector of real samples, single or double",
                          what);
    }
}

/* process: y channels x samples in x's class (complex for an analytic bank), the state after. */
static void processOf(int nlhs, mxArray* plhs[], const mxArray* const* in)
{
    double key = -1.0;
    bandcalc_erb_bank* bank = bankNamed(in[1], &key);
    const mxArray* x = in[2];
    const int single = mxIsSingle(x);
    const size_t n = mxGetNumberOfElements(x);
    const size_t channels = bandcalc_erb_bank_channels(bank);
    const int analytic = bandcalc_erb_bank_is_analytic(bank);
    const size_t width = analytic ? 2 * n : n; /* a row of the library's output */
    const size_t stateSize = bandcalc_erb_bank_state_size(bank);
    void* rows;
    mxArray* y;
    mxArray* z;
    size_t c;
    size_t t;
    int status;
    checkSignal(x, "x");
    if (mxIsEmpty(in[3])) {
        bandcalc_erb_bank_reset(bank);
    } else {
        if (!mxIsDouble(in[3]) || mxIsComplex(in[3]) || scalarOf(in[4], "key") != key) {
            mexErrMsgIdAndTxt(BAD_ARGUMENT, "state is not this bank's: give the state that "
                                            "erb_filterbank_process returned for it, or []");
        }
        status = bandcalc_erb_bank_set_state(bank, mxGetPr(in[3]), mxGetNumberOfElements(in[3]));
        if (status != BANDCALC_ERB_OK) {
            mexErrMsgIdAndTxt(BAD_ARGUMENT, "state is not this bank's (%s)",
                              bandcalc_erb_status_text(status));
        }
    }
    rows = mxMalloc((channels * width > 0 ? channels * width : 1)
                    * (single ? sizeof(float) : sizeof(double)));
    status = single ? bandcalc_erb_bank_process_float(bank, (const float*)mxGetData(x), n,
                                                      (float*)rows, width)
                    : bandcalc_erb_bank_process(bank, mxGetPr(x), n, (double*)rows, width);
    if (status != BANDCALC_ERB_OK) {
        mxFree(rows);
        bankFailed(status, bandcalc_erb_status_text(status));
    }
    y = mxCreateNumericMatrix(channels, n, single ? mxSINGLE_CLASS : mxDOUBLE_CLASS,
                              analytic ? mxCOMPLEX : mxREAL);
    for (c = 0; c < channels; ++c) {
        for (t = 0; t < n; ++t) {
            const size_t at = c * width + (analytic ? 2 * t : t);
            if (single) {
                ((float*)mxGetData(y))[c + channels * t] = ((const float*)rows)[at];
                if (analytic) {
                    ((float*)mxGetImagData(y))[c + channels * t] = ((const float*)rows)[at + 1];
                }
            } else {
                mxGetPr(y)[c + channels * t] = ((const double*)rows)[at];
                if (analytic) {
                    mxGetPi(y)[c + channels * t] = ((const double*)rows)[at + 1];
                }
            }
        }
    }
    mxFree(rows);
    z = mxCreateDoubleMatrix(stateSize, 1, mxREAL);
    bandcalc_erb_bank_state(bank, mxGetPr(z), stateSize);
    plhs[0] = y;
    if (nlhs > 1) {
        plhs[1] = z;
    } else {
        mxDestroyArray(z);
    }
    if (nlhs > 2) {
        plhs[2] = mxCreateDoubleScalar(key);
    }
}

/* A given option, or the library's default where it is NaN. */
static double given(const mxArray* a, const char* what, double otherwise)
{
    const double v = scalarOf(a, what);
    return v != v ? otherwise : v;
}

static void cochleagramOf(int nlhs, mxArray* plhs[], const mxArray* const* in)
{
    const mxArray* x = in[1];
    const double fs = scalarOf(in[2], "fs");
    const bandcalc_erb_cochleagram_defaults d = bandcalc_erb_cochleagram_defaults_of(fs);
    const float low = (float)given(in[3], "low", d.low_hz);
    const float high = (float)given(in[4], "high", d.high_hz);
    const int countGiven =
        !mxIsEmpty(in[5]) && scalarOf(in[5], "count") == scalarOf(in[5], "count");
    const int order = (int)given(in[6], "order", d.order);
    const int profile = intOf(in[7], "profile");
    const double windowS = given(in[8], "window", d.window_s);
    const double hopS = given(in[9], "hop", d.hop_s);
    const int measure = (int)given(in[10], "measure", d.measure);
    const double floorDb = given(in[11], "floor", d.floor_db);
    const size_t window = bandcalc_erb_samples_of(windowS, fs);
    const size_t hop = bandcalc_erb_samples_of(hopS, fs);
    const int single = mxIsSingle(x);
    const size_t n = mxGetNumberOfElements(x);
    bandcalc_erb_bank* bank = NULL;
    bandcalc_erb_framer* framer = NULL;
    size_t count;
    size_t frames;
    size_t made = 0;
    size_t c;
    double* values;
    mxArray* out;
    mxArray* centres;
    mxArray* times;
    int status;
    checkSignal(x, "x");
    count =
        countGiven ? countOf(in[5], "count") : d.count; /* the library says what count it takes */
    status = bandcalc_erb_bank_new(&bank, profile, 0, low, high, count, fs, order,
                                   measure == BANDCALC_ERB_MEASURE_ENVELOPE);
    if (status != BANDCALC_ERB_OK) {
        char reason[256];
        bandcalc_erb_gammatone_bank_reason(profile, 0, low, high, count, fs, order, reason,
                                           sizeof reason);
        bankFailed(status, reason[0] != '\0' ? reason : bandcalc_erb_status_text(status));
    }
    status = bandcalc_erb_framer_new(&framer, bank, window, hop, measure, floorDb);
    if (status != BANDCALC_ERB_OK) {
        char reason[192];
        bandcalc_erb_frames_reason(bank, window, hop, measure, floorDb, reason, sizeof reason);
        bandcalc_erb_bank_free(bank);
        mexErrMsgIdAndTxt(status == BANDCALC_ERB_NO_MEMORY ? NO_MEMORY : BAD_ARGUMENT, "%s",
                          reason[0] != '\0' ? reason : bandcalc_erb_status_text(status));
    }
    frames = bandcalc_erb_frame_count(n, window, hop);
    values = (double*)mxMalloc((frames * count > 0 ? frames * count : 1) * sizeof(double));
    status =
        single ? bandcalc_erb_framer_process_float(framer, (const float*)mxGetData(x), n, values,
                                                   frames * count, &made)
               : bandcalc_erb_framer_process(framer, mxGetPr(x), n, values, frames * count, &made);
    centres = mxCreateDoubleMatrix(count, 1, mxREAL);
    for (c = 0; c < count; ++c) {
        bandcalc_erb_bank_figures f;
        bandcalc_erb_bank_channel(bank, c, &f);
        mxGetPr(centres)[c] = f.centre_hz;
    }
    bandcalc_erb_framer_free(framer);
    bandcalc_erb_bank_free(bank);
    if (status != BANDCALC_ERB_OK) {
        mxFree(values);
        bankFailed(status, bandcalc_erb_status_text(status));
    }
    /* the library's frames are rows of the channels, one after the other: channels x frames */
    out = mxCreateNumericMatrix(count, made, single ? mxSINGLE_CLASS : mxDOUBLE_CLASS, mxREAL);
    for (c = 0; c < count * made; ++c) {
        if (single) {
            ((float*)mxGetData(out))[c] = (float)values[c];
        } else {
            mxGetPr(out)[c] = values[c];
        }
    }
    mxFree(values);
    times = mxCreateDoubleMatrix(1, made, mxREAL);
    for (c = 0; c < made; ++c) {
        mxGetPr(times)[c] = (double)(c * hop) / fs;
    }
    plhs[0] = out;
    if (nlhs > 1) {
        plhs[1] = centres;
    } else {
        mxDestroyArray(centres);
    }
    if (nlhs > 2) {
        plhs[2] = times;
    } else {
        mxDestroyArray(times);
    }
}

static void resynthesizeOf(int nlhs, mxArray* plhs[], const mxArray* const* in)
{
    double key = -1.0;
    bandcalc_erb_bank* bank;
    const mxArray* bands = in[2];
    size_t channels;
    size_t n;
    size_t c;
    size_t t;
    size_t delay = 0;
    double* pairs;
    double* gains;
    mxArray* y;
    int status;
    if (!mxIsStruct(in[1])) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "resynthesis needs the analytic bank: erb_filterbank "
                                        "(..., 'analytic', true); a real bank's band signals have "
                                        "no phase to turn");
    }
    bank = bankNamed(in[1], &key);
    channels = bandcalc_erb_bank_channels(bank);
    if (!mxIsDouble(bands) || mxIsSparse(bands) || mxGetNumberOfDimensions(bands) > 2
        || mxGetM(bands) != channels) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT,
                          "bands must be the bank's %u channels x samples, doubles "
                          "(as erb_filterbank_process gives them)",
                          (unsigned)channels);
    }
    n = mxGetN(bands);
    pairs = (double*)mxMalloc((channels * n > 0 ? 2 * channels * n : 1) * sizeof(double));
    for (c = 0; c < channels; ++c) {
        for (t = 0; t < n; ++t) {
            pairs[c * 2 * n + 2 * t] = mxGetPr(bands)[c + channels * t];
            pairs[c * 2 * n + 2 * t + 1] =
                mxIsComplex(bands) ? mxGetPi(bands)[c + channels * t] : 0.0;
        }
    }
    y = mxCreateDoubleMatrix(1, n, mxREAL);
    status = bandcalc_erb_bank_resynthesize(bank, pairs, 2 * n, n, n > 0 ? mxGetPr(y) : pairs);
    gains = (double*)mxMalloc(2 * channels * sizeof(double));
    if (status == BANDCALC_ERB_OK) {
        status = bandcalc_erb_bank_resynthesis_gains(bank, gains, 2 * channels, &delay);
    }
    mxFree(gains);
    mxFree(pairs);
    if (status != BANDCALC_ERB_OK) {
        mxDestroyArray(y);
        bankFailed(status, bandcalc_erb_status_text(status));
    }
    plhs[0] = y;
    if (nlhs > 1) {
        plhs[1] = mxCreateDoubleScalar((double)delay);
    }
}

static mxArray* profileNumber(const mxArray* name)
{
    char text[64];
    char names[512] = "";
    int number;
    int i;
    if (!mxIsChar(name) || mxGetString(name, text, sizeof text) != 0) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "'profile' must be a name");
    }
    number = bandcalc_erb_profile_named(text);
    if (number < 0) {
        for (i = 0; i < BANDCALC_ERB_PROFILES; ++i) {
            strncat(names, i == 0 ? "" : ", ", sizeof names - strlen(names) - 1);
            strncat(names, bandcalc_erb_profile_name(i), sizeof names - strlen(names) - 1);
        }
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "'profile' must be one of %s, not '%s'", names, text);
    }
    return mxCreateDoubleScalar((double)number);
}

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
    char op[16];
    static int atExit = 0;
    if (!atExit) {
        mexAtExit(dropKeptBank);
        atExit = 1;
    }
    if (nrhs < 1 || !mxIsChar(prhs[0]) || mxGetString(prhs[0], op, sizeof op) != 0) {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "bandcalc_mex is called by the bandcalc functions");
    }
    if (strcmp(op, "field") == 0 && nrhs == 7) {
        plhs[0] = field(prhs[1], prhs[2], prhs[3], prhs[4], prhs[5], prhs[6]);
    } else if (strcmp(op, "values") == 0 && nrhs == 6) {
        plhs[0] = values(prhs[1], prhs[2], prhs[3], prhs[4], prhs[5]);
    } else if (strcmp(op, "space") == 0 && nrhs == 8) {
        plhs[0] = space(prhs);
    } else if (strcmp(op, "bands") == 0 && nrhs == 11) {
        plhs[0] = bands(prhs);
    } else if (strcmp(op, "gammatone") == 0 && nrhs == 5) {
        plhs[0] = gammatoneOf(prhs);
    } else if (strcmp(op, "filterbank") == 0 && nrhs == 8) {
        plhs[0] = filterbankOf(prhs);
    } else if (strcmp(op, "filter_erb") == 0 && nrhs == 5) {
        plhs[0] = filterErbOf(prhs);
    } else if (strcmp(op, "analytic") == 0 && nrhs == 8) {
        plhs[0] = analyticOf(prhs);
    } else if (strcmp(op, "process") == 0 && nrhs == 5) {
        processOf(nlhs, plhs, prhs);
    } else if (strcmp(op, "cochleagram") == 0 && nrhs == 12) {
        cochleagramOf(nlhs, plhs, prhs);
    } else if (strcmp(op, "resynthesize") == 0 && nrhs == 3) {
        resynthesizeOf(nlhs, plhs, prhs);
    } else if (strcmp(op, "profile") == 0 && nrhs == 2) {
        plhs[0] = profileNumber(prhs[1]);
    } else if (strcmp(op, "version") == 0 && nrhs == 1) {
        plhs[0] = mxCreateString(bandcalc_erb_version());
    } else {
        mexErrMsgIdAndTxt(BAD_ARGUMENT, "bandcalc_mex: no such call");
    }
}
