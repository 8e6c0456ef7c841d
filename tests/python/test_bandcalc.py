"""Tests of the Python package: its values against erbtable's rows (-D's for values in double
precision) and bandcalc's digits, the array and spacing forms, constants, errors and the finding
of the library; with numpy or, under BANDCALC_TEST_HIDE_NUMPY=1, without it."""
import math
import os
import struct
import subprocess
import sys

import pytest

import bandcalc

try:
    import numpy
except ImportError:
    numpy = None

ERBTABLE = os.environ["ERBTABLE"]
BANDCALC = os.environ["BANDCALC"]
SWITCH = {"frequency": [], "erb_number": ["-n"], "erb_width": ["-e"]}
SINGLE = {"frequency": bandcalc.from_frequency, "erb_number": bandcalc.from_erb_number,
          "erb_width": bandcalc.from_erb_width}
ARRAY = {"frequency": bandcalc.from_frequencies, "erb_number": bandcalc.from_erb_numbers,
         "erb_width": bandcalc.from_erb_widths}
# Values that are floats exactly, so that erbtable reads the very input the package gets.
TYPED = {"frequency": [0.0, 0.5, 100.0, 440.0, 1000.0, 12345.5, 20000.0],
         "erb_number": [0.0, 0.25, 1.0, 15.5, 30.0, 40.0],
         "erb_width": [25.0, 32.5, 100.0, 132.5, 1000.0]}


def bits(x):
    return struct.pack("<f", x)


def erbtable(*words):
    """erbtable's rows for words, as tuples of floats."""
    out = subprocess.run([ERBTABLE, "-H", *words], capture_output=True, text=True, check=True)
    return [tuple(float(f) for f in line.split("\t")) for line in out.stdout.splitlines()]


def same_rows(got, want):
    """Whether the rows got (Values, or a structured array) of single precision are want's (as
    erbtable writes them), to the bit."""
    if numpy is not None and isinstance(got, numpy.ndarray):
        got = [bandcalc.Values(float(r["frequency_hz"]), float(r["p"]), float(r["erb_width_hz"]),
                               float(r["erb_number"])) for r in got]
    return len(got) == len(want) and all(
        [bits(x) for x in g] == [bits(x) for x in w] for g, w in zip(got, want))


def same_doubles(got, want):
    """The same for rows in double precision: equal as doubles (NaN to NaN)."""
    if numpy is not None and isinstance(got, numpy.ndarray):
        got = [tuple(float(r[name]) for name in ("frequency_hz", "p", "erb_width_hz",
                                                  "erb_number")) for r in got]
    same = lambda x, y: x == y or (math.isnan(x) and math.isnan(y))
    return len(got) == len(want) and all(
        all(same(x, y) for x, y in zip(g, w)) for g, w in zip(got, want))


def float32s(values):
    return numpy.array(values, dtype=numpy.float32)


@pytest.mark.parametrize("kind", bandcalc.KINDS)
def test_values_are_erbtables_rows(kind):
    # Python floats are doubles: erbtable -D's rows
    wide = erbtable("-D", *SWITCH[kind], *[repr(x) for x in TYPED[kind]])
    assert same_doubles([SINGLE[kind](x) for x in TYPED[kind]], wide)
    assert same_doubles(ARRAY[kind](TYPED[kind]), wide)  # a list in, rows of doubles out
    if numpy is not None:  # float32 in, float32 out: erbtable's own rows
        want = erbtable(*SWITCH[kind], *[repr(x) for x in TYPED[kind]])
        assert same_rows([SINGLE[kind](x) for x in float32s(TYPED[kind])], want)
        rows = ARRAY[kind](float32s(TYPED[kind]))
        assert rows.dtype == bandcalc.DTYPE and same_rows(rows, want)
        assert ARRAY[kind](numpy.array(TYPED[kind])).dtype == bandcalc.DTYPE64


@pytest.mark.skipif(numpy is None, reason="single precision is asked for by numpy.float32")
@pytest.mark.parametrize("kind", SWITCH)
def test_printf_digits_are_bandcalcs_lines(kind):
    typed = [x for x in float32s(TYPED[kind]) if x > 0]
    out = subprocess.run([BANDCALC, *SWITCH[kind]], input="\n".join(map(str, typed)) + "\n0\n",
                         capture_output=True, text=True, check=True).stdout
    label = "ERBwidth" if kind == "erb_width" else "ERB width"
    lines = ["Frequency %.1f Hz:  p = %.2f  %s = %.2f Hz, ERB-Number is %.2f" % (
        v.frequency_hz, v.p, label, v.erb_width_hz, v.erb_number) for v in map(SINGLE[kind], typed)]
    assert out.splitlines() == lines


def test_results_keep_the_inputs_precision():
    assert bandcalc.from_frequency(0.1).frequency_hz == 0.1  # a double, taken as it is
    assert bandcalc.from_frequency(0.1, constants=(24.673, 4.37)).frequency_hz == \
        struct.unpack("<f", bits(0.1))[0]  # the single-precision formulas round it first
    if numpy is not None:
        assert bandcalc.from_frequency(numpy.float32(0.1)).frequency_hz == \
            struct.unpack("<f", bits(0.1))[0]
        for plain in (bandcalc.erb_number, bandcalc.erb_width):
            assert plain(numpy.arange(3)).dtype == numpy.float64  # integers: double
            assert plain(numpy.arange(3, dtype=numpy.float32)).dtype == numpy.float32
            assert plain([numpy.float32(1), numpy.float32(2)]).dtype == numpy.float32
            assert isinstance(plain(numpy.float32(1000)), numpy.float32)
            assert plain([100.0], constants=(24.7, 4.37)).dtype == numpy.float64


@pytest.mark.parametrize("value", [10**400, math.inf])
def test_values_beyond_the_double_range_are_out_of_range(value):
    with pytest.raises(ValueError, match=r'^out of range: ".*" \(beyond the range of a double\)$'):
        bandcalc.from_frequency(value)
    with pytest.raises(ValueError, match=r'\(it or its frequency is beyond the range of a double\)'):
        bandcalc.from_erb_number(value)
    assert math.isfinite(bandcalc.erb_number(1e39))  # beyond a float's, not a double's
    if numpy is not None:
        with pytest.raises(ValueError, match=r'\(beyond the range of a float\)$'):
            bandcalc.from_frequency(numpy.float32(math.inf))


@pytest.mark.skipif(numpy is None, reason="numpy is not installed")
def test_a_long_double_is_rounded_once_to_double():
    x = numpy.longdouble(1) + numpy.longdouble(2) ** -53 + numpy.longdouble(2) ** -60
    if float(x) == 1.0 and numpy.finfo(numpy.longdouble).nmant <= 52:
        pytest.skip("long double is double here")
    assert bandcalc.from_frequency(x).frequency_hz == 1 + 2 ** -52  # above the midpoint: up
    assert bandcalc.from_frequencies(numpy.array([x]))[0]["frequency_hz"] == 1 + 2 ** -52


@pytest.mark.parametrize("values", [b"123", "123", {100: 1}, bytearray(b"1")])
def test_text_and_mappings_are_no_sequences_of_numbers(values):
    with pytest.raises(TypeError):
        bandcalc.from_frequencies(values)


@pytest.mark.skipif(numpy is None, reason="numpy is not installed")
def test_numpy_edges():
    with pytest.raises(TypeError, match="must be numbers"):
        bandcalc.from_frequencies(numpy.array([True, False]))
    with pytest.raises(TypeError, match="must be a number"):
        bandcalc.from_frequency(numpy.bool_(True))
    scalar = bandcalc.from_frequencies(numpy.array(1000.0))
    assert scalar.shape == ()
    assert scalar["erb_width_hz"] == bandcalc.from_frequency(1000).erb_width_hz


def test_values_outside_the_scale_are_refused_by_the_rule():
    # erbtable's message for the same word, after its "erbtable: argument N: "
    with pytest.raises(ValueError, match=r'^out of range: "10" \(an ERB width below c1 = 24.673 Hz '
                       r'has no frequency\)$'):
        bandcalc.from_erb_width(10)
    with pytest.raises(ValueError, match=r'^out of range: "nan" \(a frequency below 0 Hz, or not '):
        bandcalc.from_frequency(math.nan)
    with pytest.raises(ValueError, match=r'^index 2: out of range: "-1" \(a frequency below 0 Hz'):
        bandcalc.from_frequencies([100, 0, -1, math.nan])
    assert all(math.isnan(x) for x in bandcalc.from_frequency(-1, invalid="nan"))
    rows = bandcalc.from_frequencies([100, -1, math.nan, math.inf], invalid="nan")
    assert same_doubles(rows[:1], [tuple(bandcalc.from_frequency(100))])
    assert all(math.isnan(x) for r in rows[1:] for x in (tuple(r) if numpy is None else r.item()))
    with pytest.raises(ValueError, match="invalid must be 'raise' or 'nan'"):
        bandcalc.from_frequencies([1], invalid="ignore")


@pytest.mark.parametrize("plain, kind, field", [
    (bandcalc.erb_number, "frequency", 3), (bandcalc.erb_width, "frequency", 2),
    (bandcalc.frequency_of_erb_number, "erb_number", 0),
    (bandcalc.frequency_of_erb_width, "erb_width", 0),
])
def test_plain_arrays_are_one_column_of_the_rows(plain, kind, field):
    typed = TYPED[kind]
    wide = [row[field] for row in erbtable("-D", *SWITCH[kind], *[repr(x) for x in typed])]
    assert [float(x) for x in plain(typed)] == wide
    assert isinstance(plain(typed[1]), float) and plain(typed[1]) == wide[1]
    assert math.isnan(plain(-1.0, invalid="nan"))
    with pytest.raises(ValueError, match=r'^out of range: "-1" \('):  # one number: no index
        plain(-1)
    with pytest.raises(ValueError, match="out of range"):
        plain([typed[0], -1.0])
    assert plain(typed[1], profile="ltfat") == SINGLE[kind](typed[1], profile="ltfat")[field]
    if numpy is not None:
        grid = plain(numpy.array(typed[:4], dtype=numpy.float64).reshape(2, 2))
        assert grid.shape == (2, 2) and grid.dtype == numpy.float64
        assert [float(x) for x in grid.ravel()] == wide[:4]
        want = [row[field] for row in erbtable(*SWITCH[kind], *[repr(x) for x in typed])]
        single = plain(float32s(typed))
        assert single.dtype == numpy.float32
        assert [bits(float(x)) for x in single] == [bits(x) for x in want]


@pytest.mark.skipif(numpy is None, reason="numpy is not installed")
def test_array_likes_go_through_numpy():
    lists = bandcalc.from_frequencies([100, 1000])
    assert isinstance(lists, numpy.ndarray) and lists.dtype == bandcalc.DTYPE64
    assert same_doubles(bandcalc.from_frequencies((100, 1000)), [tuple(r) for r in
                                                                   [bandcalc.from_frequency(100),
                                                                    bandcalc.from_frequency(1000)]])
    assert same_doubles(lists, [tuple(bandcalc.from_frequency(x)) for x in (100, 1000)])
    # views over the library's records: four fields in erbtable's order, 20 and 40 bytes a row
    for dtype, size in ((bandcalc.DTYPE, 20), (bandcalc.DTYPE64, 40)):
        assert dtype.names == ("frequency_hz", "p", "erb_width_hz", "erb_number")
        assert dtype.itemsize == size
    pandas = pytest.importorskip("pandas")
    series = pandas.Series([100.0, 1000.0], index=["low", "high"])
    table = bandcalc.from_frequencies(series)
    assert isinstance(table, pandas.DataFrame) and list(table.index) == ["low", "high"]
    assert list(table.columns) == list(bandcalc.DTYPE.names)
    numbers = bandcalc.erb_number(series)
    assert isinstance(numbers, pandas.Series) and numbers.name == "erb_number"
    assert list(numbers.index) == ["low", "high"]
    assert numbers["high"] == bandcalc.from_frequency(1000).erb_number


@pytest.mark.parametrize("words, call", [
    (["-s", "50,8000,32"], lambda: bandcalc.space(50, 8000, 32)),
    (["-n", "-s", "1,30,7"], lambda: bandcalc.space(1, 30, 7, kind="erb_number")),
    (["-e", "-s", "30,900,5"], lambda: bandcalc.space(30, 900, 5, kind="erb_width")),
    (["-d", "50,300,1"], lambda: bandcalc.space_by_step(50, 300, 1)),
    (["-n", "-d", "1,5,0.5"], lambda: bandcalc.space_by_step(1, 5, 0.5, kind="erb_number")),
])
def test_spacings_are_erbtables(words, call):
    rows = call()
    assert same_rows(rows, erbtable(*words))
    if numpy is None:
        assert isinstance(rows[0], bandcalc.Values)
    else:
        assert rows.dtype == bandcalc.DTYPE


@pytest.mark.skipif(numpy is None, reason="numpy is not installed")
def test_numpy_arrays_keep_their_shape_and_make_a_table():
    typed = numpy.array([[100, 1000], [440, 4000]])
    rows = bandcalc.from_frequencies(typed)
    assert rows.shape == (2, 2)
    assert rows.dtype.names == ("frequency_hz", "p", "erb_width_hz", "erb_number")
    assert rows[0, 1]["frequency_hz"] == 1000
    assert same_doubles(rows.ravel(),
                        [tuple(bandcalc.from_frequency(x)) for x in (100, 1000, 440, 4000)])
    pandas = pytest.importorskip("pandas")
    table = pandas.DataFrame(bandcalc.from_frequencies(numpy.array([100, 1000])))
    assert list(table.columns) == list(rows.dtype.names)
    assert len(table) == 2


def test_constants():
    default = bandcalc.Constants(24.673, 4.37)
    assert same_rows([bandcalc.from_frequency(1000, constants=default)], erbtable("1000"))
    other = bandcalc.Constants(24.7, 4.37)
    c1, c2 = (struct.unpack("<f", bits(x))[0] for x in (24.7, 4.37))
    assert other.c3 == struct.unpack("<f", bits(2302.6 / (c1 * c2)))[0]
    assert bandcalc.from_frequency(0, constants=other).erb_width_hz == other.c1
    given = bandcalc.Constants(24.7, 4.37, 21.4)
    assert given.c3 == struct.unpack("<f", bits(21.4))[0]
    assert bandcalc.from_frequency(1000, constants=(24.7, 4.37, 21.4)) == \
        bandcalc.from_frequency(1000, constants=given)
    assert bandcalc.space(1, 5, 3, kind="erb_number", constants=given)[0][0] != \
        bandcalc.space(1, 5, 3, kind="erb_number")[0][0]


def test_the_records_help_gives_their_fields_and_they_stay_tuples():
    import pickle
    import pydoc
    for record in (bandcalc.Values, bandcalc.Constants, bandcalc.Profile, bandcalc.Band,
                   bandcalc.FilterErb):
        text = pydoc.render_doc(record, renderer=pydoc.plaintext)
        assert all(field in text for field in record._fields)
        assert "count(" not in text and "__getitem__" not in text, text
    v = bandcalc.from_frequency(1000)
    assert pickle.loads(pickle.dumps(v)) == v and tuple(v)[3] == v.erb_number
    c = bandcalc.Constants(24.7, 4.37)
    assert pickle.loads(pickle.dumps(c)) == c and c._replace(c1=24.0).c1 == 24.0


@pytest.mark.parametrize("call, error, text", [
    (lambda: bandcalc.space(100, 50, 3), ValueError, "low is not below high"),
    (lambda: bandcalc.from_frequency(1000, invalid="bogus"), ValueError, "invalid must be"),
    (lambda: bandcalc.from_frequency(1000, profile="bandcalc", constants=(24.7, 4.37)),
     ValueError, "profile and constants cannot be given together"),
    (lambda: bandcalc.space(-1, 50, 3), ValueError, "below the scale"),
    (lambda: bandcalc.space(1, 50, 1), ValueError, "count"),
    (lambda: bandcalc.space(1, 50, -1), ValueError, "count"),
    (lambda: bandcalc.space(1, 50, bandcalc.MAX_ROWS + 1), ValueError, "count"),
    (lambda: bandcalc.space(1, 50, 10**20), ValueError, "count"),
    (lambda: bandcalc.space(1, 50, 3.0), TypeError, "count must be an integer"),
    (lambda: bandcalc.space(1, 50, 3, kind="hz"), ValueError, "kind must be one of"),
    (lambda: bandcalc.space_by_step(1, 50, 0), ValueError, "step"),
    (lambda: bandcalc.space_by_step(0, 20000, 1e-7), ValueError, "rows"),
    (lambda: bandcalc.from_frequency("1000"), TypeError, "must be a number"),
    (lambda: bandcalc.from_frequency(None), TypeError, "must be a number"),
    (lambda: bandcalc.from_erb_number(True), TypeError, "must be a number"),
    (lambda: bandcalc.from_frequencies([1, "x"]), TypeError, "must be (a number|numbers)"),
    (lambda: bandcalc.Constants("a", 4.37), TypeError, "c1 must be a number"),
    (lambda: bandcalc.Constants(-24.673, 4.37), ValueError, "a constant is not a finite number"),
    (lambda: bandcalc.Constants(24.673, 4.37, math.nan), ValueError, "a constant is not"),
    (lambda: bandcalc.Constants(1e30, 1e30), ValueError, "a constant is not"),  # c3 is 0
    (lambda: bandcalc.space_by_step(0, 1000, 1, constants=(24.673, 4.37, -21)), ValueError,
     "a constant is not"),
])
def test_errors(call, error, text):
    with pytest.raises(error, match=text):
        call()


@pytest.mark.skipif(numpy is None, reason="numpy is not installed")
def test_array_of_no_numbers_is_refused():
    with pytest.raises(TypeError, match="must be numbers"):
        bandcalc.from_frequencies(numpy.array(["100"]))


def test_versions():
    assert bandcalc.__version__ == bandcalc.library_version() == "1.3.0"


# A library named in the environment is the only one tried: one not found, or one that loads but
# is no conversions library (libm), fails the import with a message that names it.
@pytest.mark.parametrize("named, said", [
    ("/nowhere/libbandcalc-erb.so.1", ["tried: /nowhere/libbandcalc-erb.so.1"]),
    ("libm.so.6", ["tried: libm.so.6 (", "bandcalc_erb_version"]),
])
def test_a_library_named_is_the_only_one_tried(named, said):
    env = dict(os.environ, BANDCALC_ERB_LIBRARY=named)
    run = subprocess.run([sys.executable, "-c", "import bandcalc"], env=env, capture_output=True,
                         text=True)
    assert run.returncode != 0
    assert "ImportError: bandcalc: cannot load the conversions library; " in run.stderr
    for text in said:
        assert text in run.stderr


def test_the_smallest_count_is_two():
    rows = bandcalc.space(100, 1000, 2)
    assert [r[0] for r in rows] == [100, 1000]


def test_the_largest_count_is_max_rows():
    pytest.importorskip("numpy")  # ten million rows: 160 MB as an array, gigabytes as a list
    rows = bandcalc.space(100, 1000, bandcalc.MAX_ROWS)
    assert rows.shape == (bandcalc.MAX_ROWS,)
    assert (rows["frequency_hz"][0], rows["frequency_hz"][-1]) == (100, 1000)


def test_library_named_in_the_environment_is_loaded():
    env = dict(os.environ, BANDCALC_ERB_LIBRARY=bandcalc._clib._lib._name)
    run = subprocess.run([sys.executable, "-c", "import bandcalc; print(bandcalc.library_version())"],
                         env=env, capture_output=True, text=True, check=True)
    assert run.stdout == "1.3.0\n"


def test_installed_package_loads_the_library_installed_with_it():
    prefix = os.environ.get("BANDCALC_TEST_PREFIX")
    if not prefix:
        pytest.skip("run on the build tree")
    assert bandcalc._clib._lib._name.startswith(prefix + "/")
    assert bandcalc.__file__.startswith(prefix + "/")


def test_a_wheel_loads_the_library_inside_it():
    if os.environ.get("BANDCALC_TEST_WHEEL") != "1":
        pytest.skip("not installed from the wheel")
    package = os.path.dirname(os.path.abspath(bandcalc.__file__))
    assert bandcalc._clib._lib._name == os.path.join(package, "libbandcalc-erb.so.1")
    assert not os.path.exists(os.path.join(package, "_library.py"))
