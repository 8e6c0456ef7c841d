/* bandcalc._ufuncs: the plain conversions as numpy ufuncs, a float32 and a float64 loop over the
 * conversions library's array calls (bandcalc_erb_profile_field_on_scale and its 64 form), for
 * each profile: ufuncs[4 * profile + function], the functions in the order of FUNCTIONS below.
 *
 * A value off the scale comes out as not a number and raises numpy's "invalid value" (a
 * RuntimeWarning, or what numpy.errstate makes of it), as numpy's own functions do; a value that
 * is not a number comes out as one, quietly. The library's own floating-point flags are not
 * passed on. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <fenv.h>
#include <math.h>
#include <stddef.h>
#include <string.h>

#include "bandcalc/erb_c.h"

enum { chunk = 512 };

typedef struct {
    int profile;
    int kind;
    int field;
} Conversion;

typedef struct {
    const char* name;
    int kind;
    int field;
    const char* doc;
} Function;

/* kind: 0 frequency, 1 ERB number, 2 ERB width; field: 0 Hz, 2 ERB number, 3 ERB width */
static const Function FUNCTIONS[] = {
    {"erb_number", 0, 2, "The ERB numbers of frequencies (Hz)."},
    {"erb_width", 0, 3, "The ERB widths (Hz) of frequencies (Hz)."},
    {"frequency_of_erb_number", 1, 0, "The frequencies (Hz) of ERB numbers."},
    {"frequency_of_erb_width", 2, 0, "The frequencies (Hz) of ERB widths (Hz)."},
};
enum { functionCount = sizeof FUNCTIONS / sizeof FUNCTIONS[0] };

static Conversion conversions[BANDCALC_ERB_PROFILES * functionCount];
static void* loopData[BANDCALC_ERB_PROFILES * functionCount][2];
static char docs[BANDCALC_ERB_PROFILES * functionCount][160];

/* m values in a precision: converted from in into out by the library's call, and whether some
 * value went off the scale (its result not a number, itself a number). */
typedef union {
    double doubles[chunk];
    float floats[chunk];
} Values;
typedef int (*Chunk)(const Conversion* c, const void* in, void* out, size_t m);

static int chunk64(const Conversion* c, const void* typed, void* out, size_t m)
{
    const double* in = typed;
    double* got = out;
    size_t first = m;
    bandcalc_erb_profile_field_on_scale64(c->profile, c->kind, c->field, in, got, m, &first);
    for (size_t k = first; k < m; ++k) {
        if (isnan(got[k]) && !isnan(in[k])) {
            return 1;
        }
    }
    return 0;
}

static int chunk32(const Conversion* c, const void* typed, void* out, size_t m)
{
    const float* in = typed;
    float* got = out;
    size_t first = m;
    bandcalc_erb_profile_field_on_scale(c->profile, c->kind, c->field, in, got, m, &first);
    for (size_t k = first; k < m; ++k) {
        if (isnan(got[k]) && !isnan(in[k])) {
            return 1;
        }
    }
    return 0;
}

/* The loop of either precision (size bytes a value): contiguous arrays, distinct, straight
 * through the library's call; others gathered a chunk at a time from their strides, converted,
 * and scattered back (an array converted in place, too: the call reads a value after writing
 * others). The library's own floating-point flags dropped, numpy's invalid flag raised where a
 * value went off the scale. */
static void loop(char** args, const npy_intp* dimensions, const npy_intp* steps,
                 const Conversion* c, size_t size, Chunk convert)
{
    const npy_intp n = dimensions[0];
    int off = 0;
    fenv_t saved;
    feholdexcept(&saved);
    if (steps[0] == (npy_intp)size && steps[1] == (npy_intp)size && args[0] != args[1]) {
        off = convert(c, args[0], args[1], (size_t)n);
    } else {
        Values typed;
        Values out;
        for (npy_intp start = 0; start < n; start += chunk) {
            const size_t m = (size_t)(n - start < chunk ? n - start : chunk);
            for (size_t k = 0; k < m; ++k) {
                memcpy((char*)&typed + k * size, args[0] + (start + (npy_intp)k) * steps[0], size);
            }
            off |= convert(c, &typed, &out, m);
            for (size_t k = 0; k < m; ++k) {
                memcpy(args[1] + (start + (npy_intp)k) * steps[1], (const char*)&out + k * size,
                       size);
            }
        }
    }
    fesetenv(&saved);
    if (off) {
        feraiseexcept(FE_INVALID);
    }
}

static void loop64(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data)
{
    loop(args, dimensions, steps, data, sizeof(double), chunk64);
}

static void loop32(char** args, const npy_intp* dimensions, const npy_intp* steps, void* data)
{
    loop(args, dimensions, steps, data, sizeof(float), chunk32);
}

static PyUFuncGenericFunction loops[] = {loop32, loop64};
static char types[] = {NPY_FLOAT, NPY_FLOAT, NPY_DOUBLE, NPY_DOUBLE};

static struct PyModuleDef module = {
    PyModuleDef_HEAD_INIT,
    "_ufuncs",
    "The plain conversions as numpy ufuncs, for each profile (bandcalc.ufuncs).",
    -1,
    NULL,
    NULL,
    NULL,
    NULL,
    NULL};

PyMODINIT_FUNC PyInit__ufuncs(void)
{
    import_array();
    import_umath();
    PyObject* m = PyModule_Create(&module);
    if (m == NULL) {
        return NULL;
    }
    PyObject* all = PyTuple_New(BANDCALC_ERB_PROFILES * functionCount);
    if (all == NULL) {
        Py_DECREF(m);
        return NULL;
    }
    for (int profile = 0; profile < BANDCALC_ERB_PROFILES; ++profile) {
        for (int f = 0; f < functionCount; ++f) {
            const int i = profile * functionCount + f;
            conversions[i] = (Conversion){profile, FUNCTIONS[f].kind, FUNCTIONS[f].field};
            loopData[i][0] = &conversions[i];
            loopData[i][1] = &conversions[i];
            snprintf(docs[i], sizeof docs[i], "%s In the profile %d.", FUNCTIONS[f].doc, profile);
            PyObject* u = PyUFunc_FromFuncAndData(loops, loopData[i], types, 2, 1, 1, PyUFunc_None,
                                                  FUNCTIONS[f].name, docs[i], 0);
            if (u == NULL) {
                Py_DECREF(all);
                Py_DECREF(m);
                return NULL;
            }
            PyTuple_SET_ITEM(all, i, u);
        }
    }
    if (PyModule_AddObject(m, "ufuncs", all) < 0) {
        Py_DECREF(all);
        Py_DECREF(m);
        return NULL;
    }
    return m;
}
